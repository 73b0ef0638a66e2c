#pragma once
// The manage dialog: edits a working copy of the launch list; "&Minimize" saves it,
// rebuilds the tray menu's launch items and brings the tray icon back.

#include "ui/FormSlot.h"
#include "ui/WindowRecovery.h"

#include <QAbstractItemModel>
#include <QDialog>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class QFileDialog;
class QGroupBox;
class QLabel;
class QListView;
class QMimeData;
class WorkingListModel;
class WorkingPathsModel;
class QMessageBox;
class QToolButton;

namespace quorvel {
class ManageSession;
class MenuModel;
}  // namespace quorvel

class TForm2 : public QDialog {
    Q_OBJECT
public:
    // The save rebuilds the launch items of this menu model.
    explicit TForm2(quorvel::MenuModel& menu, QWidget* parent = nullptr);
    ~TForm2() override;

    // The folder picker of Add: the chosen folder, nothing when not confirmed.
    // Runs bddlg1; tests put their own answer here.
    std::function<std::optional<QString>()> pickFolder;

    // The Clear List confirmation: 1 for "&Yes", 2 for "&No", 0 when closed otherwise.
    int confirmClear();

    // The save of "&Minimize", without a box: the session is ending. False when it failed.
    bool saveAtEnd();

    // Removes the working list's recovery file: for edits the user chose to throw away
    // (a save removes it by itself).
    void forgetRecovery();

signals:
    // The working list has been loaded for this opening.
    void activated();
    // The tray menu's launch items have changed (Remove, Clear List, every save).
    void launchListChanged();
    // The working list's model, whose column 1 holds the paths parallel to the aliases
    // in lb1; it follows every edit by itself.
    void workingPathsShown(QAbstractItemModel* model);
    // The dialog has closed (saved, or left without saving): the tray icon comes back.
    void trayIconWanted(bool on);
    // " A&bout    ": the About window, over this dialog.
    void aboutRequested();
    // The save failed and the user chose to close without saving: the edits of this
    // opening are gone (the tray menu shows the stored list again).
    void editsDiscarded();

public slots:
    void FormActivate();
    void FormDeactivate();
    void SpeedButton4Click();
    void SpeedButton3Click();
    void SpeedButton1Click();
    void SpeedButton7Click();
    void SpeedButton8Click();
    void lb1DblClick();
    void SpeedButton5Click();
    void SpeedButton2Click();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    class Dialogs;
    // MsgBox1 and bddlg1, made at the dialog's first opening.
    void makeChildDialogs();
    // Shows the working list in lb1 and hands its paths on.
    void showList();
    // After an edit of the rows from first on: removed rows there give way to inserted
    // rows of the working list; the rest of a long list is left as it is.
    void showRows(int first, int removed, int inserted);
    void showCurrent();
    void takeSelection();
    void takeKeyboardRow();
    // After a command: the working list into the recovery file when it changed.
    void keepForRecovery(unsigned editsBefore);
    std::optional<QString> runFolderPicker();
    QString typedOrChosenFolder() const;
    // The dropped folders and program files, in the order given.
    QStringList addablePaths(const QMimeData* data) const;
    // Adds each as Add does, the alias dialog asking for each in turn.
    void addDropped(const QStringList& paths);
    // Hides the dialog without saving, the tray icon back.
    void closeWithoutSaving();
    // The working list let go, with what shows it.
    void endSession();

    QToolButton* SpeedButton4 = nullptr;  // "  &Add       "
    QToolButton* SpeedButton3 = nullptr;  // " &Remove  "
    QToolButton* SpeedButton1 = nullptr;  // "&Clear List"
    QGroupBox* GroupBox1 = nullptr;
    QToolButton* SpeedButton5 = nullptr;  // " A&bout    "
    QToolButton* SpeedButton2 = nullptr;  // "&Minimize"
    QLabel* Label2 = nullptr;
    QListView* lb1 = nullptr;                  // the aliases; the paths go to the main window's LBDirs
    WorkingListModel* model_ = nullptr;        // the working list, for lb1
    WorkingPathsModel* pathsModel_ = nullptr;  // its paths, for LBDirs
    QToolButton* SpeedButton7 = nullptr;       // up
    QToolButton* SpeedButton8 = nullptr;       // down
    QMessageBox* MsgBox1 = nullptr;
    QFileDialog* bddlg1 = nullptr;

    quorvel::MenuModel& menu_;
    std::unique_ptr<Dialogs> dialogs_;
    std::unique_ptr<quorvel::ManageSession> session_;
    bool showingList_ = false;
    std::optional<QString> dropped_;  // for Add instead of the folder picker
    quorvel::ui::WindowRecovery recovery_;
};

// Made at its first use (see ui/FormSlot.h).
extern quorvel::ui::FormSlot<TForm2> Form2;
