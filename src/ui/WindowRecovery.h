#pragma once
// One window's unsaved list in the recovery file beside the settings file in use (see
// common/Recovery.h). What cannot be kept is said once on standard error.

#include "common/Recovery.h"

#include <functional>
#include <optional>
#include <string>

class QWidget;

namespace quorvel::ui {

class WindowRecovery {
public:
    // owner: how standard error names the window ("the manage dialog").
    WindowRecovery(RecoveryList list, std::string owner) : list_(list), owner_(std::move(owner)) {}

    // The rows are made only when their texts' bytes may fit in the file.
    void keep(std::size_t textBytes, const std::function<RecoveryRows()>& rows);
    std::optional<RecoveryRows> recovered() const;
    void forget();

    // "Unsaved changes from the last run were restored.", once the window is up.
    static void tellRestored(QWidget* window);

private:
    RecoveryList list_;
    std::string owner_;
    bool told_ = false;  // a failure said; said again only after a keep that worked
};

}  // namespace quorvel::ui
