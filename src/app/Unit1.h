#pragma once
// The hidden main window: owns the tray icon, the tray menu and the due-check timer.

#include "launch/MenuModel.h"

#include <QIcon>
#include <QStringList>
#include <QWidget>

class QAction;
class QuickFind;
class TrayMenuView;
class QAbstractItemModel;
class QListView;
class QMenu;
class QSystemTrayIcon;
class QTimer;

namespace quorvel {
class LateStatusNotifier;
class MenuHotkey;
}  // namespace quorvel

class TForm1 : public QWidget {
    Q_OBJECT
public:
    TForm1();

    // The tray menu's model; the manage dialog's save rebuilds its launch items.
    quorvel::MenuModel& menuModel() { return menuModel_; }
    bool trayIconActive() const;
    // The tray icon's picture, which the other windows take too.
    QIcon trayPicture() const;

signals:
    // Timer1's tick: time for the due check over the live event list.
    void dueCheckTime();

public slots:
    // The tray icon switch: switching to the state that holds already does nothing.
    void setTrayIconActive(bool on);
    // Makes PopupMenu1 show the menu model as it is now.
    void refreshPopupMenu();
    // LBDirs shows the paths of the manage dialog's working list, a view of its model.
    void showWorkingPaths(QAbstractItemModel* model);

    void FormCreate();
    void FormShow();
    void FormActivate();
    void PopupMenu1Popup();
    // The tray menu at the mouse pointer, as the right button on the icon pops it up;
    // nothing while the icon is out of the tray.
    void popUpMenuAtPointer();
    // The quick find window over the launch list.
    void openQuickFind();
    void TrayIcon1DefaultFunction();
    // The caption's bytes, as the menu model holds them.
    void Button4Click(const std::string& senderCaption);
    void ManageDirectories1Click();
    void About1Click();
    void NoteBook1Click();
    void Exit1Click();
    // Ends the run at once, every loop with it, the icon out of the tray.
    void endRun();
    void ClearDocumentsmenu1Click();
    void ScreenSaver1Click();
    void StartAtLogin1Click();
    void Timer1Timer();
    // Some seconds into the run: when no tray host has come, says once how to reach it.
    void tellMissingTray();

private:
    void runMenuCommand(quorvel::MenuCommand command);
    QListView* workingPaths();

    QSystemTrayIcon* TrayIcon1 = nullptr;
    QMenu* PopupMenu1 = nullptr;       // shows menuModel_; refreshPopupMenu after changes
    QTimer* Timer1 = nullptr;          // 58000 ms, from creation to exit
    QListView* LBDirs = nullptr;       // never shown: the paths of the manage dialog's working list
    QAction* StartAtLogin1 = nullptr;  // the last item of Utils1, ticked while its entry exists

    quorvel::MenuModel menuModel_;                     // the tray menu
    quorvel::LateStatusNotifier* lateTray_ = nullptr;  // a StatusNotifierItem tray that starts later
    QMenu* utilsMenu_ = nullptr;                       // the Utils1 submenu, kept across rebuilds
    TrayMenuView* menuView_ = nullptr;                 // shows menuModel_ in PopupMenu1
    quorvel::MenuHotkey* menuHotkey_ = nullptr;        // pops PopupMenu1 up from anywhere
    quorvel::MenuHotkey* findHotkey_ = nullptr;        // opens the quick find from anywhere
    QString hotkeyReport_;                             // why it could not, told after the splash
    QuickFind* quickFind_ = nullptr;                   // made at its first opening
    bool trayIconOn_ = false;
    bool trayReported_ = false;  // the missing tray is told once
    bool trayNoticeGiven_ = false;
    bool ending_ = false;  // "&Exit" chosen
    bool activating_ = false;
    bool floatingMenu_ = false;  // popped up by a command on Wayland: a window of its own
};

extern TForm1* Form1;
