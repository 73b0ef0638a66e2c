#pragma once
// The tray icon in a StatusNotifierItem tray (KDE Plasma, GNOME with AppIndicator,
// waybar) that starts after Quorvel. Qt chooses the kind of tray once, when the first
// tray icon is made: without a StatusNotifierWatcher on the session bus then, its icon
// stays an X tray icon for the whole run. This item takes over as soon as a watcher
// appears (the usual login order), mirrors the icon, its tooltip and its menu over
// D-Bus, and gives the icon back to the X tray should the watcher go away.

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>

class QAction;
class QMenu;
class QSystemTrayIcon;

namespace quorvel {

class LateStatusNotifier : public QObject {
    Q_OBJECT
public:
    // Made before the tray icon, so that it sees the session bus as Qt does then.
    explicit LateStatusNotifier(QObject* parent);

    void attach(QSystemTrayIcon* icon, QMenu* menu);
    // The tray icon switch: puts the icon into whichever tray it is shown in, or
    // takes it out.
    void setVisible(bool on);
    // A StatusNotifierItem host that shows items has appeared since.
    bool hostPresent() const { return hostPresent_; }

    // For the D-Bus side of the item.
    QSystemTrayIcon* icon() const { return icon_; }
    QMenu* menu() const { return menu_; }
    int idOf(QAction* action);
    QAction* actionOf(int id) const;
    void noteMenu(QMenu* menu);                  // its changes are told to the host
    uint revision() const { return revision_; }  // of the menu's layout

signals:
    void layoutUpdated(uint revision, int parent);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private slots:
    void hostAppeared();  // a watcher with a host that shows its items

private:
    void watcherGone();
    void publish();
    void withdraw();

    bool qtTrayOnBus_ = false;  // Qt chose the bus itself: it follows the watcher alone
    bool hostPresent_ = false;
    bool wanted_ = false;
    bool published_ = false;
    bool layoutChangePending_ = false;
    uint revision_ = 1;
    QString serviceName_;
    QSystemTrayIcon* icon_ = nullptr;
    QMenu* menu_ = nullptr;
    QHash<QAction*, int> ids_;
    QHash<int, QPointer<QAction>> actions_;
    int nextId_ = 1;
};

}  // namespace quorvel
