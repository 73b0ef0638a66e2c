#include "app/Unit1.h"

#include "platform/dbus/DesktopBus.h"
#include "platform/dbus/LateStatusNotifier.h"
#include "app/MenuHotkey.h"
#include "app/QuickFind.h"
#include "app/TrayMenuView.h"
#include "app/Unit4.h"
#include "common/Failure.h"
#include "common/FailureTexts.h"
#include "launch/Launch.h"
#include "manage/ui/Unit2.h"
#include "reminder/ui/Unit7.h"
#include "ui/AppContext.h"
#include "ui/Look.h"
#include "ui/Messages.h"
#include "ui/StoredText.h"
#include "ui/Pictures.h"
#include "ui/QtServices.h"
#include "utils/RecentCleaner.h"
#include "utils/ui/Unit3.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QDialog>
#include <QListView>
#include <QMenu>
#include <QSystemTrayIcon>
#include <QTimer>

#include <exception>
#include <iostream>
#include <utility>

TForm1* Form1 = nullptr;

using namespace quorvel;

TForm1::TForm1() {
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(ui::kAppTitle);
    ui::applyWindowLook(this, 217, 213);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    // Named as the program's windows are where the menu is a window of its own (Wayland).
    PopupMenu1->setWindowTitle(ui::kAppTitle);
    PopupMenu1->setSeparatorsCollapsible(false);  // an alias "-" is a line of its own
    connect(PopupMenu1, &QMenu::aboutToShow, this, &TForm1::PopupMenu1Popup);
    utilsMenu_ = new QMenu(PopupMenu1);
    utilsMenu_->setObjectName(QStringLiteral("Utils1"));
    // Owned by the window, so that clearing the submenu keeps it.
    StartAtLogin1 = new QAction(tr("Start at &login"), this);
    StartAtLogin1->setObjectName(QStringLiteral("StartAtLogin1"));
    StartAtLogin1->setCheckable(true);
    connect(StartAtLogin1, &QAction::triggered, this, &TForm1::StartAtLogin1Click);
    // The tick follows the system's state, which the desktop's own settings can change.
    connect(utilsMenu_, &QMenu::aboutToShow, this,
            [this] { StartAtLogin1->setChecked(platform().startsAtLogin()); });
    menuView_ = new TrayMenuView(PopupMenu1, utilsMenu_, menuModel_, StartAtLogin1);
    // The caption's bytes as stored, not its text on screen (which may be shortened, or
    // decoded from another code page): each item finds its own entry.
    connect(menuView_, &TrayMenuView::launchChosen, this, [this](std::size_t position) {
        if (position < menuModel_.launchCount()) Button4Click(std::string(menuModel_.caption(position)));
    });
    connect(menuView_, &TrayMenuView::commandChosen, this, &TForm1::runMenuCommand);
    // After the view's own handler, which lays the rows out as the menu shows.
    connect(PopupMenu1, &QMenu::aboutToShow, this, [this] {
        if (!floatingMenu_) return;
        PopupMenu1->adjustSize();
        PopupMenu1->setFixedSize(PopupMenu1->size());
    });
    connect(PopupMenu1, &QMenu::aboutToHide, this, [this] {
        if (!std::exchange(floatingMenu_, false)) return;
        PopupMenu1->setMinimumSize(0, 0);
        PopupMenu1->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    });

    lateTray_ = new LateStatusNotifier(this);  // before the icon: Qt picks its tray then
    TrayIcon1 = new QSystemTrayIcon(pictures::appIcon(), this);
    TrayIcon1->setObjectName(QStringLiteral("TrayIcon1"));
    TrayIcon1->setToolTip(ui::kAppTitle);
    TrayIcon1->setContextMenu(PopupMenu1);  // the right button pops it up at the pointer
    connect(TrayIcon1, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::DoubleClick) TrayIcon1DefaultFunction();
    });
    lateTray_->attach(TrayIcon1, PopupMenu1, menuView_);
    menuHotkey_ = new MenuHotkey(this);
    connect(menuHotkey_, &MenuHotkey::pressed, this, &TForm1::popUpMenuAtPointer);
    findHotkey_ = new MenuHotkey(this, HotkeyUse::QuickFind);
    connect(findHotkey_, &MenuHotkey::pressed, this, [this] {
        // As the menu: not while the icon is out of the tray or a window waits for an answer.
        if (trayIconOn_ && !ending_ && !QApplication::activeModalWidget()) openQuickFind();
    });

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(58000);
    connect(Timer1, &QTimer::timeout, this, &TForm1::Timer1Timer);
    Timer1->start();

    connect(qApp, &QCoreApplication::aboutToQuit, this, [this] {
        lateTray_->setVisible(false);
        withdrawDesktopNotices();  // none stays on the screen of a program that ended
    });

    // The launch items' pictures show what their paths are, where the system can tell.
    menuModel_.setLocalPathLookup([](const std::string& path) { return platform().localPath(path); });

    FormCreate();
}

void TForm1::setTrayIconActive(bool on) {
    if (on == trayIconOn_) return;
    if (on && ending_) return;  // after "&Exit" the icon stays out of the tray
    trayIconOn_ = on;
    if (!on) {
        lateTray_->setVisible(false);
        return;
    }
    if (!trayReported_ && !QSystemTrayIcon::isSystemTrayAvailable()) {
        trayReported_ = true;
        std::cerr << "Quorvel: no system tray is available; the icon appears when a tray host starts."
                  << std::endl;
    }
    lateTray_->setVisible(true);
}

bool TForm1::trayIconActive() const { return trayIconOn_; }

QIcon TForm1::trayPicture() const { return TrayIcon1->icon(); }

QListView* TForm1::workingPaths() {
    // Made when the manage dialog first fills it: until then it would hold nothing.
    if (!LBDirs) {
        LBDirs = new QListView(this);
        LBDirs->setObjectName(QStringLiteral("LBDirs"));
        LBDirs->setUniformItemSizes(true);
        LBDirs->hide();
    }
    return LBDirs;
}

void TForm1::showWorkingPaths(QAbstractItemModel* model) {
    QListView* list = workingPaths();
    if (list->model() != model) list->setModel(model);
}

void TForm1::refreshPopupMenu() { menuView_->refresh(); }

void TForm1::runMenuCommand(MenuCommand command) {
    switch (command) {
    case MenuCommand::ClearDocuments:
        ClearDocumentsmenu1Click();
        break;
    case MenuCommand::ScreenSaver:
        ScreenSaver1Click();
        break;
    case MenuCommand::NoteBook:
        NoteBook1Click();
        break;
    case MenuCommand::ManageDirectories:
        ManageDirectories1Click();
        break;
    case MenuCommand::About:
        About1Click();
        break;
    case MenuCommand::Exit:
        Exit1Click();
        break;
    case MenuCommand::Launch:
    case MenuCommand::None:
        break;
    }
}

void TForm1::FormCreate() {
    setTrayIconActive(false);
    move(-5000, y());
    ui::letPendingEventsRun();
    // A settings file that is there but cannot be read is told once, here: the lists
    // then read empty and every save fails.
    const std::string unreadable = settingsFile().unreadableReport();
    if (!unreadable.empty()) ui::showErrorBox(unreadable);
    try {
        menuModel_.startupBuild(settingsFile());
    } catch (const std::exception& e) {
        if (e.what() != unreadable) ui::showErrorBox(e.what());
    }
    refreshPopupMenu();
    // Over the text the menu's build has just read: the file is not read again.
    const std::optional<std::string_view> text = menuModel_.startupSectionText(kHotkeySection);
    const QString menuKey = menuHotkey_->take(settingsFile(), text),
                  findKey = findHotkey_->take(settingsFile(), text);
    hotkeyReport_ = menuKey.isEmpty() || findKey.isEmpty() ? menuKey + findKey : menuKey + "\n\n" + findKey;
}

void TForm1::FormShow() { ui::letPendingEventsRun(); }

void TForm1::FormActivate() {
    // Only the first activation finds the splash not done; it runs once per run.
    if (activating_ || !Form4 || Form4->splashDone()) return;
    activating_ = true;
    setTrayIconActive(false);
    ui::letPendingEventsRun();
    if (!Form4->splashDone()) Form4->exec();  // ticks inside the step may have ended it
    setTrayIconActive(true);
    ui::letPendingEventsRun();
    activating_ = false;
    if (!hotkeyReport_.isEmpty()) {
        const QString report = std::exchange(hotkeyReport_, QString());
        ui::showPlainMessage(report);
    }
}

void TForm1::PopupMenu1Popup() { ui::letPendingEventsRun(); }

void TForm1::popUpMenuAtPointer() {
    if (!trayIconOn_ || ending_ || PopupMenu1->isVisible()) return;
    // A Wayland pop-up needs a window of ours under it, and there is none: the menu
    // becomes a window of its own, which the compositor floats (rather than tiling it
    // over the screen) when its size is fixed.
    floatingMenu_ = QGuiApplication::platformName().startsWith(QStringLiteral("wayland"));
    PopupMenu1->popup(QCursor::pos());
    PopupMenu1->activateWindow();
}

void TForm1::openQuickFind() {
    if (!quickFind_) {
        quickFind_ = new QuickFind(menuModel_);
        connect(this, &QObject::destroyed, quickFind_, &QObject::deleteLater);
        // The caption's bytes, as the menu item has them.
        connect(quickFind_, &QuickFind::launchChosen, this, &TForm1::Button4Click);
    }
    quickFind_->open();
}

void TForm1::TrayIcon1DefaultFunction() { ui::letPendingEventsRun(); }

void TForm1::Button4Click(const std::string& senderCaption) {
    try {
        launchEntry(platform(), settingsFile(), senderCaption, menuModel_.launchCount());
    } catch (const std::exception& e) {
        ui::showErrorBox(e.what());
    }
}

void TForm1::ManageDirectories1Click() {
    setTrayIconActive(false);
    Form2->exec();
}

void TForm1::About1Click() { Form3->exec(); }

void TForm1::NoteBook1Click() {
    setTrayIconActive(false);
    Form7->exec();  // its closing switches the icon on again
}

void TForm1::ClearDocumentsmenu1Click() {
    try {
        clearRecentFolder(platform());
    } catch (const std::exception& e) {
        ui::showErrorBox(e.what());
        return;
    }
    platform().clearSharedRecentList();
}

void TForm1::ScreenSaver1Click() {
    ScreenSaverStart start;
    try {
        start = platform().startScreenSaver();
    } catch (const std::exception& e) {
        ui::showErrorBox(e.what());
        return;
    }
    // The tray stays usable while the screen saver starts; a failure is told afterwards.
    carryOutScreenSaverStart(start, this, [](const QString& why) { ui::showPlainMessage(why); });
}

void TForm1::StartAtLogin1Click() {
    const SystemFailure why = platform().setStartAtLogin(!platform().startsAtLogin());
    if (why) ui::showErrorBox(failureText(why));
    StartAtLogin1->setChecked(platform().startsAtLogin());
}

void TForm1::Timer1Timer() { emit dueCheckTime(); }

void TForm1::tellMissingTray() {
    if (trayNoticeGiven_ || ending_ || QSystemTrayIcon::isSystemTrayAvailable() || lateTray_->hostPresent())
        return;
    trayNoticeGiven_ = true;
    const QString text = QString::fromStdString(noTrayNoticeText());
    if (hasNotificationServer())
        notifyDesktop(ui::kAppTitle, text);
    else
        ui::showPlainMessage(text);
}

void TForm1::endRun() {
    ending_ = true;
    setTrayIconActive(false);
    QCoreApplication::exit(0);  // leaves the loops of the modal windows too
}

void TForm1::Exit1Click() {
    // Modal windows are closed first, so that every nested loop can end; then the
    // run ends and the icon leaves the tray.
    ending_ = true;
    setTrayIconActive(false);
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (auto* dialog = qobject_cast<QDialog*>(window); dialog && dialog->isVisible()) dialog->reject();
    }
    QCoreApplication::exit(0);
}
