#include "manage/ui/Unit2.h"

#include "common/Failure.h"
#include "manage/ManageSession.h"
#include "manage/ui/Unit6.h"
#include "manage/ui/WorkingListModel.h"
#include "ui/AppContext.h"
#include "ui/Look.h"
#include "ui/Messages.h"
#include "ui/StoredText.h"
#include "ui/Pictures.h"

#include <QAbstractItemView>
#include <QCloseEvent>
#include <QCompleter>
#include <QCoreApplication>
#include <QDir>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QUrl>

#include <utility>
#include <QFileDialog>
#include <QLineEdit>
#include <QFontMetrics>
#include <QGroupBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QItemSelectionModel>
#include <QListView>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QShortcut>
#include <QSysInfo>
#include <QStandardPaths>
#include <QTimer>

#include <exception>
#include <iostream>
#include <QToolButton>

quorvel::ui::FormSlot<TForm2> Form2;

using namespace quorvel;

// The windows the editing commands show over the manage dialog.
class TForm2::Dialogs : public ManageDialogs {
public:
    explicit Dialogs(TForm2& form) : form_(form) {}

    std::optional<std::string> pickFolder() override {
        // A dropped path takes the picker's place.
        if (form_.dropped_) return std::exchange(form_.dropped_, std::nullopt)->toStdString();
        std::optional<QString> chosen = form_.pickFolder ? form_.pickFolder() : std::nullopt;
        if (!chosen) return std::nullopt;
        return chosen->toStdString();
    }
    void plainMessage(const std::string& text) override {
        ui::showPlainMessage(QString::fromStdString(text));
    }
    std::string askAlias(const AliasRequest& request) override { return Form6->askAlias(request); }
    int confirmClear() override { return form_.confirmClear(); }

private:
    TForm2& form_;
};

TForm2::TForm2(MenuModel& menu, QWidget* parent)
    : QDialog(parent),
      menu_(menu),
      dialogs_(std::make_unique<Dialogs>(*this)),
      recovery_(kManageRecovery, "the manage dialog") {
    setObjectName("Form2");
    setWindowTitle(tr("Quorvel 1.0 - Manage directories"));
    ui::applyWindowLook(this, 392, 216);

    auto button = [this](const char* name, const QString& caption, QRect place, const QIcon& picture) {
        QToolButton* b = ui::flatButton(this, caption, place, picture, ui::PictureSide::Right, 11);
        b->setObjectName(name);
        return b;
    };
    SpeedButton4 = button("SpeedButton4", tr("  &Add       "), {14, 9, 77, 27}, pictures::add());
    SpeedButton3 = button("SpeedButton3", tr(" &Remove  "), {14, 40, 77, 27}, pictures::remove());
    SpeedButton1 = button("SpeedButton1", tr("&Clear List"), {14, 71, 77, 28}, pictures::clear());
    SpeedButton5 = button("SpeedButton5", tr(" A&bout    "), {14, 147, 77, 27}, pictures::about());
    SpeedButton2 = button("SpeedButton2", tr("&Minimize"), {14, 175, 77, 27}, pictures::minimize());
    SpeedButton7 = button("SpeedButton7", QString(), {341, 38, 42, 52}, pictures::arrowUp());
    SpeedButton8 = button("SpeedButton8", QString(), {341, 105, 42, 52}, pictures::arrowDown());
    // The arrows are the only content of their tall buttons: drawn twice as large.
    for (QToolButton* arrow : {SpeedButton7, SpeedButton8}) {
        arrow->setIcon(QIcon(pictures::doubled(arrow->icon())));
        arrow->setToolButtonStyle(Qt::ToolButtonIconOnly);
        arrow->setIconSize(QSize(24, 24));
    }

    GroupBox1 = new QGroupBox(this);
    GroupBox1->setObjectName("GroupBox1");
    GroupBox1->setGeometry(14, 101, 76, 7);

    Label2 = new QLabel(tr("Registered Directories and Files"), this);
    Label2->setObjectName("Label2");
    Label2->setTextFormat(Qt::PlainText);
    Label2->setGeometry(94, 7, 235, 19);
    Label2->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    Label2->setFont(ui::fontPx(11));
    Label2->setAutoFillBackground(true);
    QPalette maroon = Label2->palette();
    maroon.setColor(QPalette::Window, QColor(128, 0, 0));
    maroon.setColor(QPalette::WindowText, Qt::white);
    Label2->setPalette(maroon);

    // Made after Label2, so the list lies over the label's lower edge.
    model_ = new WorkingListModel(this);
    pathsModel_ = new WorkingPathsModel(this);
    pathsModel_->setSourceModel(model_);
    lb1 = new QListView(this);
    lb1->setObjectName("lb1");
    lb1->setModel(model_);
    lb1->setGeometry(93, 21, 236, 180);
    lb1->setFont(ui::fontPx(13, true));
    lb1->setToolTip(tr("Double-click an item to modify it's alias."));
    lb1->setSelectionMode(QAbstractItemView::SingleSelection);
    lb1->setUniformItemSizes(true);
    // Rows hold long aliases cut without being measured; each is fitted as it is painted.
    lb1->setTextElideMode(Qt::ElideRight);
    ui::paintWhiteField(lb1);
    lb1->viewport()->installEventFilter(this);
    lb1->installEventFilter(this);           // its keys: F2 and Return rename, Delete removes
    SpeedButton2->installEventFilter(this);  // its access key saves at once

    // Controls without a caption are known by what they do.
    lb1->setAccessibleName(tr("Launch list"));
    SpeedButton7->setAccessibleName(tr("Move up"));
    SpeedButton8->setAccessibleName(tr("Move down"));
    ui::setTabOrder({SpeedButton4, SpeedButton3, SpeedButton1, SpeedButton5, SpeedButton2, lb1, SpeedButton7,
                     SpeedButton8});
    // The arrows have no caption to give an access key.
    auto* moveUp = new QShortcut(QKeySequence(Qt::ALT | Qt::Key_Up), this);
    auto* moveDown = new QShortcut(QKeySequence(Qt::ALT | Qt::Key_Down), this);
    connect(moveUp, &QShortcut::activated, this, [this] {
        takeKeyboardRow();
        SpeedButton7Click();
    });
    connect(moveDown, &QShortcut::activated, this, [this] {
        takeKeyboardRow();
        SpeedButton8Click();
    });
    // Folders and programs dropped from a file manager are added as Add adds them.
    lb1->viewport()->setAcceptDrops(true);

    pickFolder = [this] { return runFolderPicker(); };

    connect(SpeedButton4, &QToolButton::clicked, this, &TForm2::SpeedButton4Click);
    connect(SpeedButton3, &QToolButton::clicked, this, &TForm2::SpeedButton3Click);
    connect(SpeedButton1, &QToolButton::clicked, this, &TForm2::SpeedButton1Click);
    connect(SpeedButton7, &QToolButton::clicked, this, &TForm2::SpeedButton7Click);
    connect(SpeedButton8, &QToolButton::clicked, this, &TForm2::SpeedButton8Click);
    connect(SpeedButton5, &QToolButton::clicked, this, &TForm2::SpeedButton5Click);
    connect(SpeedButton2, &QToolButton::clicked, this, &TForm2::SpeedButton2Click);
    connect(lb1->selectionModel(), &QItemSelectionModel::selectionChanged, this, &TForm2::takeSelection);
}

TForm2::~TForm2() = default;

std::optional<QString> TForm2::runFolderPicker() {
    const int result = bddlg1->exec();
    // A path typed and confirmed with Return leaves the name field's completion list
    // open: it would stay on the screen and take the next keys meant for the alias.
    for (QCompleter* completer : bddlg1->findChildren<QCompleter*>())
        if (completer->popup()->isVisible()) completer->popup()->hide();
    if (result != QDialog::Accepted || bddlg1->selectedFiles().isEmpty()) return std::nullopt;
    // Qt hands back '/' on every system; the list keeps the system's own separators.
    return QDir::toNativeSeparators(typedOrChosenFolder());
}

QString TForm2::typedOrChosenFolder() const {
    const QString chosen = bddlg1->selectedFiles().first();
    // The dialog may answer with the folder it was showing rather than the one typed in
    // its name field (seen on Wayland after a typed path and Return): an existing
    // folder typed there is what the user asked for.
    const auto* field = bddlg1->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    if (!field) return chosen;
    const QString typed = field->text().trimmed();
    if (typed.isEmpty() || typed.startsWith(QLatin1Char('"'))) return chosen;
    const QString folder = QDir::cleanPath(QDir(bddlg1->directory()).absoluteFilePath(typed));
    if (!QFileInfo(folder).isDir() || folder == QDir::cleanPath(chosen)) return chosen;
    return folder;
}

int TForm2::confirmClear() {
    MsgBox1->exec();
    QAbstractButton* pressed = MsgBox1->clickedButton();
    if (pressed == MsgBox1->button(QMessageBox::Yes)) return 1;
    if (pressed == MsgBox1->button(QMessageBox::No)) return 2;
    return 0;
}

void TForm2::makeChildDialogs() {
    MsgBox1 = new QMessageBox(QMessageBox::Information, tr("Clear Directories List ?"),
                              tr("Are tyou sure you want to clear all listes directories ?"),
                              QMessageBox::Yes | QMessageBox::No, this);
    MsgBox1->setObjectName("MsgBox1");
    MsgBox1->setTextFormat(Qt::PlainText);
    MsgBox1->button(QMessageBox::Yes)->setText(tr("&Yes"));
    MsgBox1->button(QMessageBox::No)->setText(tr("&No"));

    // Qt's file dialog keeps its history and view in QSettings' user scope
    // ("QtProject"), which would put a file of Qt's own beside the user's settings.
    // Quorvel has no QSettings of its own: that scope goes to a place under the
    // executable file, which cannot be made, so nothing is kept. (On Windows the
    // native format is the registry, which no path moves.)
    const QString nowhere = QCoreApplication::applicationFilePath() + "/nowhere";
    for (QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat})
        QSettings::setPath(format, QSettings::UserScope, nowhere);
    bddlg1 = new QFileDialog(this, tr("Choose a directory to add"));
    bddlg1->setObjectName("bddlg1");
    bddlg1->setFileMode(QFileDialog::Directory);
    bddlg1->setOption(QFileDialog::ShowDirsOnly);
    const QString desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    bddlg1->setDirectory(QDir(desktop).exists() ? desktop : QDir::homePath());
}

void TForm2::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (event->spontaneous()) return;
    // Made at the first opening, not at start-up: building the file dialog and the
    // message box (their models, their icons looked up in the theme) would cost the
    // start-up more than everything else together.
    if (!MsgBox1) makeChildDialogs();
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - QPoint(width() / 2, height() / 2));
    lb1->setFocus();  // each opening starts in the list, whatever had the focus last time
    FormActivate();
}

void TForm2::hideEvent(QHideEvent* event) {
    QDialog::hideEvent(event);
    if (!event->spontaneous()) FormDeactivate();
}

void TForm2::FormActivate() {
    ui::letPendingEventsRun();
    model_->showList(nullptr);  // the list it shows goes with the session
    session_ = std::make_unique<ManageSession>(menu_, *dialogs_);
    try {
        session_->load(settingsFile());
    } catch (const std::exception& e) {
        // Shown once the dialog is up, over it.
        QTimer::singleShot(0, this, [text = std::string(e.what())] { ui::showErrorBox(text); });
    }
    // The list of a run that ended before it was saved comes back where it was edited.
    if (std::optional<RecoveryRows> recovered = recovery_.recovered()) {
        session_->restore(*recovered);
        ui::WindowRecovery::tellRestored(this);
    }
    showList();
    ui::letPendingEventsRun();
    emit activated();
}

void TForm2::FormDeactivate() { ui::letPendingEventsRun(); }

namespace {

int widestCaption(const QWidget* window) {
    const QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    return screen ? screen->geometry().width() : 1024;
}

}  // namespace

void TForm2::showList() {
    showingList_ = true;
    model_->setWidestCaption(widestCaption(this));
    model_->showList(&session_->list());
    emit workingPathsShown(pathsModel_);
    showCurrent();
    showingList_ = false;
}

void TForm2::showRows(int first, int removed, int inserted) {
    showingList_ = true;
    model_->spliceRows(first, removed, inserted);
    showCurrent();
    showingList_ = false;
}

// As a list shown anew: the working list's current entry, or none.
void TForm2::showCurrent() {
    const int current = session_->list().current();
    // With none, the keyboard keeps its row (framed, not selected) after an edit: the
    // list's keys would otherwise start again from the first row.
    const QModelIndex keyboardRow = lb1->currentIndex();
    // An index outside the rows is none, which clears the selection too.
    lb1->selectionModel()->setCurrentIndex(model_->index(current, 0), QItemSelectionModel::ClearAndSelect);
    if (current < 0 && focusWidget() == lb1 && keyboardRow.isValid())
        lb1->selectionModel()->setCurrentIndex(keyboardRow, QItemSelectionModel::NoUpdate);
}

// The list shows the keyboard's row framed but not selected (after Tab into the list,
// or once an edit has left nothing selected): a key meant for an entry takes that row.
void TForm2::takeKeyboardRow() {
    if (!session_ || focusWidget() != lb1 || !lb1->selectionModel()->selectedIndexes().isEmpty()) return;
    if (const QModelIndex row = lb1->currentIndex(); row.isValid()) lb1->setCurrentIndex(row);
}

void TForm2::takeSelection() {
    if (showingList_ || !session_) return;
    const QModelIndexList selected = lb1->selectionModel()->selectedIndexes();
    session_->list().select(selected.isEmpty() ? -1 : selected.first().row());
}

void TForm2::SpeedButton4Click() {
    if (!session_) return;
    const auto before = static_cast<int>(session_->list().size());
    const unsigned edits = session_->edits();
    session_->add();
    if (static_cast<int>(session_->list().size()) > before) showRows(before, 0, 1);
    keepForRecovery(edits);
}

void TForm2::SpeedButton3Click() {
    if (!session_) return;
    const int at = session_->list().current();
    const unsigned edits = session_->edits();
    session_->remove();
    emit launchListChanged();
    if (at >= 0) showRows(at, 1, 0);
    keepForRecovery(edits);
}

void TForm2::SpeedButton1Click() {
    if (!session_) return;
    const unsigned edits = session_->edits();
    session_->clearList();
    emit launchListChanged();
    showList();
    keepForRecovery(edits);
}

void TForm2::SpeedButton7Click() {
    if (!session_) return;
    const int at = session_->list().current();
    const unsigned edits = session_->edits();
    session_->moveUp();
    if (session_->list().current() != at) showRows(at - 1, 2, 2);
    keepForRecovery(edits);
}

void TForm2::SpeedButton8Click() {
    if (!session_) return;
    const int at = session_->list().current();
    const unsigned edits = session_->edits();
    session_->moveDown();
    if (session_->list().current() != at) showRows(at, 2, 2);
    keepForRecovery(edits);
}

void TForm2::lb1DblClick() {
    if (!session_) return;
    const int at = session_->list().current();
    const unsigned edits = session_->edits();
    session_->editAlias();
    if (at >= 0) showRows(at, 1, 1);
    keepForRecovery(edits);
}

void TForm2::SpeedButton5Click() { emit aboutRequested(); }

void TForm2::SpeedButton2Click() {
    if (!session_) return;
    try {
        session_->save(settingsFile());
    } catch (const std::exception& e) {
        // The menu is rebuilt already. Kept editing, the icon stays hidden and the
        // dialog open, so "&Minimize" can be pressed again; or the dialog is left.
        emit launchListChanged();
        if (ui::askCloseWithoutSaving(this, e.what())) closeWithoutSaving();
        return;
    }
    recovery_.forget();
    emit launchListChanged();
    emit trayIconWanted(true);
    done(2);
    endSession();
}

// Once the dialog is gone: kept, a long working list would hold its memory until the
// next opening. Let go from the event loop, after the dialog's going has been shown (a
// million entries take some 20 ms to free).
void TForm2::endSession() {
    QTimer::singleShot(0, this, [this, ended = session_.get()] {
        if (isVisible() || session_.get() != ended) return;  // opened again meanwhile
        model_->showList(nullptr);
        session_.reset();
    });
}

void TForm2::forgetRecovery() { recovery_.forget(); }

void TForm2::keepForRecovery(unsigned editsBefore) {
    if (session_ && session_->edits() != editsBefore)
        recovery_.keep(session_->list().textBytes(), [this] { return session_->recoveryRows(); });
}

void TForm2::closeWithoutSaving() {
    session_->discard(settingsFile());
    recovery_.forget();  // the user chose to let the edits go
    emit launchListChanged();
    emit editsDiscarded();
    emit trayIconWanted(true);
    done(2);
    endSession();
}

bool TForm2::saveAtEnd() {
    if (!session_) return true;
    try {
        session_->save(settingsFile());
        recovery_.forget();
        return true;
    } catch (const std::exception& e) {
        std::cerr << "Quorvel: the list of the manage dialog was not saved: " << e.what() << std::endl;
        return false;
    }
}

// A close request from the window system saves as "&Minimize" does; without it the
// tray icon would stay hidden and the program out of reach.
void TForm2::closeEvent(QCloseEvent* event) {
    event->ignore();
    if (isVisible()) SpeedButton2Click();
}

// The dialog has no cancel: Escape is a close request, which saves as "&Minimize" does.
void TForm2::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        event->accept();
        SpeedButton2Click();
        return;
    }
    QDialog::keyPressEvent(event);
}

namespace {

// The file an address names on this machine. A file manager may put the machine's name
// in it (file://localhost/…, or its host name, as the drag-and-drop protocol suggests):
// that is a file here all the same, where Qt would make a network path of it. On
// Windows such an address may name a share of this machine instead, which Qt's path is.
QString localFile(const QUrl& url) {
    const QString host = url.host();
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0 ||
        (!host.isEmpty() && host.compare(QSysInfo::machineHostName(), Qt::CaseInsensitive) == 0)) {
        QUrl here = url;
        here.setHost(QString());
        if (QString path = here.toLocalFile(); QFileInfo::exists(path)) return path;
    }
    return url.toLocalFile();
}

}  // namespace

QStringList TForm2::addablePaths(const QMimeData* data) const {
    QStringList paths;
    if (!session_ || !data || !data->hasUrls()) return paths;
    for (const QUrl& url : data->urls()) {
        if (!url.isLocalFile()) continue;
        const QFileInfo file(localFile(url));
        if (file.isDir() || (file.isFile() && file.isExecutable()))
            paths << QDir::toNativeSeparators(QDir::cleanPath(file.absoluteFilePath()));
    }
    return paths;
}

void TForm2::addDropped(const QStringList& paths) {
    for (const QString& path : paths) {
        if (!session_ || !isVisible()) return;
        dropped_ = path;
        SpeedButton4Click();
        dropped_.reset();
    }
}

bool TForm2::eventFilter(QObject* watched, QEvent* event) {
    // Qt shows a button pressed for 100 ms before its access key clicks it; the dialog
    // goes away at the click, so that would only keep the user waiting.
    if (watched == SpeedButton2 && event->type() == QEvent::Shortcut &&
        !static_cast<QShortcutEvent*>(event)->isAmbiguous()) {
        SpeedButton2->setFocus(Qt::ShortcutFocusReason);
        setAttribute(Qt::WA_KeyboardFocusChange);
        SpeedButton2->click();
        return true;
    }
    if (watched == lb1 && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool plain = (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
        if (plain &&
            (key->key() == Qt::Key_F2 || key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
            takeKeyboardRow();
            lb1DblClick();
            return true;
        }
        if (plain && key->key() == Qt::Key_Delete) {
            takeKeyboardRow();
            SpeedButton3Click();
            return true;
        }
    }
    if (watched == lb1->viewport() && event->type() == QEvent::MouseButtonDblClick) {
        lb1DblClick();
        return true;
    }
    if (watched == lb1->viewport() &&
        (event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove)) {
        auto* drag = static_cast<QDragMoveEvent*>(event);
        if (!addablePaths(drag->mimeData()).isEmpty()) {
            drag->setDropAction(Qt::CopyAction);
            drag->accept();
        } else {
            drag->ignore();
        }
        return true;
    }
    if (watched == lb1->viewport() && event->type() == QEvent::Drop) {
        auto* drop = static_cast<QDropEvent*>(event);
        const QStringList paths = addablePaths(drop->mimeData());
        if (paths.isEmpty()) {
            drop->ignore();
            return true;
        }
        drop->setDropAction(Qt::CopyAction);
        drop->accept();
        // After the drop has been answered: the file manager is not kept waiting on the
        // alias dialogs.
        QTimer::singleShot(0, this, [this, paths] { addDropped(paths); });
        return true;
    }
    return QDialog::eventFilter(watched, event);
}
