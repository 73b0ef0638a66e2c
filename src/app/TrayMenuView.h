#pragma once
// The tray menu model shown in a QMenu. Launch items beyond what the screen can hold
// scroll within a window of actions (arrows, wheel and keys, as a long Windows menu
// scrolls), so that the fixed block stays on the screen and a list of any length costs
// the menu only the rows it shows.

#include "launch/MenuModel.h"
#include "platform/dbus/LateStatusNotifier.h"

#include <QIcon>
#include <QObject>
#include <QString>

#include <array>
#include <cstddef>
#include <vector>

class QAction;
class QFontMetrics;
class QMenu;
class QScreen;
class QStyle;
class QTimer;

class TrayMenuView : public QObject, public quorvel::HostRows {
    Q_OBJECT
public:
    // utilsExtra (when given) ends the Utils submenu after the model's items.
    TrayMenuView(QMenu* menu, QMenu* utilsMenu, const quorvel::MenuModel& model,
                 QAction* utilsExtra = nullptr);

    // Shows the model as it is now, from its first launch item on.
    void refresh();

    // Moves the shown launch items by delta rows, kept within the list.
    void scrollBy(std::ptrdiff_t delta);

    // The rows for a host that draws the menu itself; any range of them is made when
    // asked for.
    void prepareRows() override;
    bool leftOut(QAction* action) const override;
    QAction* lastMenuRow() const override;
    std::size_t menuRowCount() const override;
    std::size_t rowCount() const override;
    QString rowText(std::size_t position) override;
    bool rowIsSeparator(std::size_t position) override;
    QIcon rowIcon(std::size_t position) override;
    void chooseRow(std::size_t position) override;

signals:
    void launchChosen(std::size_t position);
    void commandChosen(quorvel::MenuCommand command);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build(std::size_t rows);
    // Builds as many launch rows as fit beside the fixed block on the screen the menu
    // opens on.
    void layOut();
    int availableHeight() const;
    void showSlots();
    void showRow(QAction* action, std::size_t position, const QFontMetrics& metrics);
    void showArrows();
    QAction* addItem(QMenu* menu, const quorvel::MenuItem& item);
    QAction* addArrow(const QIcon& picture);
    bool handleKey(int key);
    void autoScroll();
    QScreen* menuScreen() const;
    int captionWidth() const;

    QMenu* menu_;
    QMenu* utils_;
    const quorvel::MenuModel& model_;
    QAction* utilsExtra_;
    std::array<QIcon, 10> icons_;  // the pictures of the latest refresh, by Picture
    std::vector<QAction*> slots_;  // the launch rows, top down
    QAction* up_ = nullptr;        // scroll arrows, only when the list is longer than the rows
    QAction* down_ = nullptr;
    QAction* firstFixed_ = nullptr;  // the first item of the fixed block that can be chosen
    QAction* lastFixed_ = nullptr;
    std::size_t first_ = 0;  // the launch position of the top row
    int wheel_ = 0;          // wheel angle not yet turned into rows
    int captionWidth_ = 0;
    int builtHeight_ = 0;
    std::size_t hostRows_ = 0;  // of the launch rows, those a host shows in the menu itself
    bool shown_ = false;        // the menu has been shown: its launch rows exist
    bool measuring_ = false;    // rows being measured: no picture decided
    QTimer* scrollTimer_ = nullptr;
    QStyle* scrollingStyle_ = nullptr;
};
