#pragma once
// The tray icon in a StatusNotifierItem tray (KDE Plasma, GNOME with AppIndicator,
// waybar) that starts after Quorvel. Qt chooses the kind of tray once, when the first
// tray icon is made: without a StatusNotifierWatcher on the session bus then, its icon
// stays an X tray icon for the whole run. This item takes over as soon as a watcher
// appears (the usual login order), mirrors the icon, its tooltip and its menu over
// D-Bus, and gives the icon back to the X tray should the watcher go away. It serves a
// host that is there at start-up too, in place of Qt's own item, whose labels and
// first layout hosts built on libdbusmenu show wrong.

#include <QAction>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>

#include <cstddef>
#include <vector>

class QIcon;
class QMenu;
class QSystemTrayIcon;

namespace quorvel {

// The launch rows as a host sees them. A host shows what the layout holds and cannot
// scroll, so the menu's scroll arrows are left out and the rows past those a host's
// menu has room for are offered in submenus of blocks, nested for long lists; a row is
// made only when a layout that holds it is asked for.
class HostRows {
public:
    virtual ~HostRows() = default;
    // Makes the menu's own rows, should it not hold them yet, from the first entry on.
    virtual void prepareRows() = 0;
    // The menu's scroll arrows, and the rows past those a host's menu has room for.
    virtual bool leftOut(QAction* action) const = 0;
    virtual QAction* lastMenuRow() const = 0;           // the blocks follow it
    virtual std::size_t menuRowCount() const = 0;       // rows a host shows, from position 0
    virtual std::size_t rowCount() const = 0;           // every launch row
    virtual QString rowText(std::size_t position) = 0;  // "&" before the access key
    virtual bool rowIsSeparator(std::size_t position) = 0;
    virtual QIcon rowIcon(std::size_t position) = 0;
    virtual void chooseRow(std::size_t position) = 0;
};

class LateStatusNotifier : public QObject {
    Q_OBJECT
public:
    // Made before the tray icon, so that it sees the session bus as Qt does then.
    explicit LateStatusNotifier(QObject* parent);

    void attach(QSystemTrayIcon* icon, QMenu* menu, HostRows* rows = nullptr);
    // The tray icon switch: puts the icon into whichever tray it is shown in, or
    // takes it out.
    void setVisible(bool on);
    // A StatusNotifierItem host that shows items has appeared since.
    bool hostPresent() const { return hostPresent_; }

    // For the D-Bus side of the item.
    QSystemTrayIcon* icon() const { return icon_; }
    QMenu* menu() const { return menu_; }
    HostRows* rows() const { return rows_; }
    int idOf(QAction* action);
    QAction* actionOf(int id) const;
    void noteMenu(QMenu* menu);                  // its changes are told to the host
    uint revision() const { return revision_; }  // of the menu's layout
    // The blocks whose rows the layout holds: the one the host opened last and those
    // around it. Returns whether that changed the layout.
    bool openBlocks(std::vector<int> chain);
    const std::vector<int>& openedBlocks() const { return opened_; }

signals:
    void layoutUpdated(uint revision, int parent);
    void actionsChanged(const QList<QAction*>& actions);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private slots:
    void hostAppeared();  // a watcher with a host that shows its items

private:
    void watcherGone();
    void publish();
    void withdraw();

    bool qtTrayOnBus_ = false;  // Qt chose the bus at start-up: its own icon never shows
    bool hostPresent_ = false;
    bool wanted_ = false;
    bool published_ = false;
    bool layoutChangePending_ = false;
    QList<QPointer<QAction>> changed_;  // actions whose properties the host has not heard of
    uint revision_ = 1;
    QString serviceName_;
    QSystemTrayIcon* icon_ = nullptr;
    QMenu* menu_ = nullptr;
    HostRows* rows_ = nullptr;
    std::vector<int> opened_;
    QHash<QAction*, int> ids_;
    QHash<int, QPointer<QAction>> actions_;
    int nextId_ = 1;
};

}  // namespace quorvel
