#pragma once
// Quick find: a small frameless window with a filter field over the launch list. The
// words typed (any order, any letter case) keep the entries whose alias holds them all;
// Return launches the chosen one as its menu item does, Escape closes.

#include <QString>
#include <QWidget>

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class QLineEdit;
class QListView;

namespace quorvel {
class MenuModel;
}

// Text as the filter compares it: fully case-folded ("Straße" as "strasse"), in UTF-8.
std::string quickFindFolded(const QString& text);

// The aliases as the menu held them at an opening, in one buffer: what the list shows
// and launches, whatever the menu becomes meanwhile.
class QuickFindAliases {
public:
    void reserve(std::size_t count, std::size_t bytes);
    void add(std::string_view alias);
    std::size_t size() const { return ends_.size(); }
    std::size_t bytes() const { return bytes_.size(); }
    std::string_view at(std::size_t i) const {
        const std::size_t begin = i == 0 ? 0 : ends_[i - 1];
        return {bytes_.data() + begin, ends_[i] - begin};
    }

private:
    std::string bytes_;
    std::vector<std::size_t> ends_;
};

// The aliases as their menu items read (no access-key marks), folded, one after another,
// each ended by a line break, which no word holds: a word is looked for in the whole text
// at once.
class QuickFindKeys {
public:
    explicit QuickFindKeys(const QuickFindAliases& aliases);
    std::size_t size() const { return ends_.size(); }
    // The positions of the aliases that hold every word of the query.
    std::vector<int> matches(const QString& query) const;

private:
    std::string text_;
    std::vector<std::size_t> ends_;  // of each key, at its line break
};

class QuickFind : public QWidget {
    Q_OBJECT
public:
    explicit QuickFind(const quorvel::MenuModel& menu);
    ~QuickFind() override;

    // Shown over the screen's middle with the field empty and every entry listed.
    void open();

signals:
    // This launch item's caption, as the menu held it when the window opened, was chosen.
    void launchChosen(const std::string& caption);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    class Matches;
    void filter();
    void search();
    void keysReady(unsigned opening, std::shared_ptr<const QuickFindKeys> keys);
    void apply(unsigned generation, std::vector<int> rows, bool all);
    void moveCurrent(int step);
    void launchCurrent();

    const quorvel::MenuModel& menu_;
    QLineEdit* edit_ = nullptr;
    QListView* list_ = nullptr;
    Matches* matches_ = nullptr;
    std::shared_ptr<const QuickFindAliases> aliases_;
    std::shared_ptr<const QuickFindKeys> keys_;  // none until folded elsewhere
    unsigned opening_ = 0;
    unsigned generation_ = 0;  // of the field's text
    unsigned shown_ = 0;       // of the text the list shows
    // Up/Down and Return typed while the list is behind the field, done when it catches up.
    std::vector<int> steps_;
    bool launchWhenShown_ = false;
};
