#pragma once
// One key combination taken for the whole desktop: pressed anywhere, it is told here,
// whichever program has the focus.

#include <QKeySequence>
#include <QObject>

#include <memory>

namespace quorvel {

class GlobalHotkey : public QObject {
    Q_OBJECT
public:
    enum class Outcome {
        Taken,        // the combination is ours until release() or the end of the run
        HeldByOther,  // another program holds it
        NotHere,      // the session lets no program take keys (Wayland)
        Unknown,      // no key the system can be asked for (several keys, an odd key)
    };

    // The system's, for this session.
    static std::unique_ptr<GlobalHotkey> make();
    ~GlobalHotkey() override = default;

    virtual Outcome take(const QKeySequence& keys) = 0;
    virtual void release() = 0;

signals:
    void pressed();

protected:
    GlobalHotkey() = default;
};

}  // namespace quorvel
