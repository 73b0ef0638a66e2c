#pragma once
// Quick find: a small frameless window with a filter field over the launch list. The
// words typed (any order, any letter case) keep the entries whose alias holds them all;
// Return launches the chosen one as its menu item does, Escape closes.

#include <QString>
#include <QWidget>

#include <cstddef>
#include <future>
#include <memory>
#include <string>
#include <vector>

class QLineEdit;
class QListView;

namespace quorvel {
class MenuModel;
}

// An alias as the filter compares it: case-folded, in UTF-8.
std::string quickFindKey(const QString& alias);
// The positions of the aliases (their keys) that hold every word of the query.
std::vector<int> quickFindMatches(const std::vector<std::string>& keys, const QString& query);

class QuickFind : public QWidget {
    Q_OBJECT
public:
    explicit QuickFind(const quorvel::MenuModel& menu);
    ~QuickFind() override;

    // Shown over the screen's middle with the field empty and every entry listed.
    void open();

signals:
    // The launch item at this position of the menu model was chosen.
    void launchChosen(std::size_t position);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    class Matches;
    void filter();
    void apply(unsigned generation, std::vector<int> rows);

    const quorvel::MenuModel& menu_;
    QLineEdit* edit_ = nullptr;
    QListView* list_ = nullptr;
    Matches* matches_ = nullptr;
    // The aliases' keys, made off the event loop at each opening.
    std::shared_future<std::shared_ptr<const std::vector<std::string>>> keys_;
    unsigned generation_ = 0;
};
