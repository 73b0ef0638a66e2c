#include "reminder/ui/Unit7.h"

#include "ui/AppContext.h"
#include "ui/Look.h"
#include "ui/Messages.h"
#include "ui/Pictures.h"
#include "common/Failure.h"
#include "reminder/EventRules.h"
#include "reminder/EventSchedule.h"
#include "reminder/ui/EventTableModel.h"
#include "reminder/ui/Unit8.h"

#include <QEvent>
#include <QGuiApplication>
#include <QHash>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <exception>
#include <iostream>

quorvel::ui::FormSlot<TForm7> Form7;

using namespace quorvel;

namespace {

// Lines between the rows only, none between the two columns.
class RowLineDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        QStyledItemDelegate::paint(painter, option, index);
        painter->save();
        painter->setPen(option.palette.color(QPalette::Mid));
        painter->drawLine(option.rect.bottomLeft(), option.rect.bottomRight());
        painter->restore();
    }

    // The time column's hint is asked of up to a thousand rows at each fit. Its texts
    // repeat (times of day, their rules) and laying one out costs far more than the
    // rest, so each text's size is kept while the options it was laid out with hold.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        // A wrapped text's size depends on the cell's width too.
        if (index.column() != 0 || option.features.testFlag(QStyleOptionViewItem::WrapText))
            return QStyledItemDelegate::sizeHint(option, index);
        if (option.font != laidOut_.font || option.state != laidOut_.state ||
            option.features != laidOut_.features || option.decorationSize != laidOut_.decorationSize ||
            option.decorationPosition != laidOut_.decorationPosition ||
            option.displayAlignment != laidOut_.displayAlignment ||
            option.textElideMode != laidOut_.textElideMode || option.widget != laidOut_.widget) {
            sizes_.clear();
            laidOut_ = option;
        }
        const QString text = index.data(Qt::DisplayRole).toString();
        if (const auto known = sizes_.constFind(text); known != sizes_.cend()) return *known;
        const QSize size = QStyledItemDelegate::sizeHint(option, index);
        if (sizes_.size() >= kMostSizes) sizes_.clear();
        sizes_.insert(text, size);
        return size;
    }

private:
    static constexpr qsizetype kMostSizes = 4096;
    mutable QStyleOptionViewItem laidOut_;
    mutable QHash<QString, QSize> sizes_;
};

int screenWidth(const QWidget* widget) {
    const QScreen* screen = widget->screen() ? widget->screen() : QGuiApplication::primaryScreen();
    return screen ? screen->geometry().width() : 1024;
}

}  // namespace

TForm7::TForm7(EventList& liveEvents, QWidget* parent)
    : QDialog(parent), events_(liveEvents), recovery_(kReminderRecovery, "the reminder list") {
    setObjectName(QStringLiteral("Form7"));
    setWindowTitle(tr("Quorvel's Reminder"));
    ui::applyWindowLook(this, 398, 213);
    setFont(ui::fontPx(11));

    model_ = new EventTableModel(events_, this);
    StringGrid1 = new QTableView(this);
    StringGrid1->setObjectName(QStringLiteral("StringGrid1"));
    // Before the rows come: setting it resizes every row there is, one signal each.
    StringGrid1->verticalHeader()->setDefaultSectionSize(StringGrid1->fontMetrics().height() + 8);
    StringGrid1->setModel(model_);
    StringGrid1->setGeometry(8, 8, 289, 193);
    StringGrid1->horizontalHeader()->hide();
    StringGrid1->verticalHeader()->hide();
    StringGrid1->setShowGrid(false);
    StringGrid1->setItemDelegate(new RowLineDelegate(StringGrid1));
    StringGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    StringGrid1->setSelectionMode(QAbstractItemView::ContiguousSelection);
    StringGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    StringGrid1->setWordWrap(false);
    StringGrid1->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    StringGrid1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    StringGrid1->setFocus();
    StringGrid1->setAccessibleName(tr("Events"));
    // The header is hidden; its names (the model's) are the columns' for a screen reader.
    StringGrid1->installEventFilter(this);  // its keys: F2 and Return edit, Delete deletes
    // Rows chosen without moving the current row (by a screen reader) make the first of
    // them current, so that Delete and Edit act on what was chosen.
    connect(StringGrid1->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this](const QItemSelection& chosen) {
                const QModelIndexList rows = chosen.indexes();
                if (rows.isEmpty() || chosen.contains(StringGrid1->currentIndex())) return;
                StringGrid1->selectionModel()->setCurrentIndex(rows.first(), QItemSelectionModel::NoUpdate);
            });
    // Anywhere in the grid, the empty area below the last row included.
    StringGrid1->viewport()->installEventFilter(this);
    // Any change of the rows may change the time column's width.
    auto rowsChanged = [this] { timeWidth_.reset(); };
    connect(model_, &QAbstractItemModel::modelReset, this, rowsChanged);
    connect(model_, &QAbstractItemModel::rowsInserted, this, rowsChanged);
    connect(model_, &QAbstractItemModel::rowsRemoved, this, rowsChanged);
    connect(model_, &QAbstractItemModel::dataChanged, this, rowsChanged);
    connect(model_, &QAbstractItemModel::layoutChanged, this, rowsChanged);

    SpeedButton1 = ui::flatButton(this, tr("    &Add  "), QRect(304, 8, 89, 33), pictures::add());
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton2 = ui::flatButton(this, tr("  &Delete"), QRect(304, 48, 89, 33), pictures::deleteItem());
    SpeedButton2->setObjectName(QStringLiteral("SpeedButton2"));
    SpeedButton3 = ui::flatButton(this, tr("&Close"), QRect(304, 168, 89, 33), pictures::closeCheck(),
                                  ui::PictureSide::Left);
    SpeedButton3->setObjectName(QStringLiteral("SpeedButton3"));
    connect(SpeedButton1, &QToolButton::clicked, this, &TForm7::SpeedButton1Click);
    connect(SpeedButton2, &QToolButton::clicked, this, &TForm7::SpeedButton2Click);
    connect(SpeedButton3, &QToolButton::clicked, this, &TForm7::SpeedButton3Click);

    showRows(0);
}

void TForm7::loadEventList() { events_.reload(settingsFile()); }

void TForm7::showRows(int current) {
    model_->setWidestText(screenWidth(StringGrid1));
    model_->showList();
    setCurrentRow(current);
    if (isVisible()) fitColumns();
}

void TForm7::setCurrentRow(int row) {
    const int count = model_->rowCount();
    StringGrid1->setCurrentIndex(model_->index(std::clamp(row, 0, count - 1), 0));
}

int TForm7::currentRow() const { return std::max(StringGrid1->currentIndex().row(), 0); }

void TForm7::FormShow() {
    try {
        loadEventList();
    } catch (const std::exception& e) {
        // The list in memory stays; shown once the window is up, over it.
        QTimer::singleShot(0, this, [text = std::string(e.what())] { ui::showErrorBox(text); });
    }
    // The list of a run that ended before it was saved comes back where it was edited.
    if (std::optional<RecoveryRows> recovered = recovery_.recovered()) {
        events_.restore(*recovered);
        ui::WindowRecovery::tellRestored(this);
    }
    showRows(0);
    fittedSinceShown_ = isVisible();
    StringGrid1->setFocus();  // each opening starts in the list, whatever had the focus last time
    ui::centreOnScreen(this);
}

void TForm7::FormActivate() {
    fitColumns();
    ui::letPendingEventsRun();
}

void TForm7::fitColumns() {
    // 64 pixels for the time, wider for a time with its rule; the note takes the rest
    // of the view, narrower once the vertical scroll bar takes its share. The grid's
    // hint lays out the text of up to a thousand rows: asked again only when the rows,
    // or the rows it looks at, may have changed.
    const TimeWidthKey key{StringGrid1->isVisible(), StringGrid1->verticalScrollBar()->value(),
                           StringGrid1->viewport()->height()};
    if (!timeWidth_ || timeWidth_->first != key)
        timeWidth_.emplace(key, static_cast<QAbstractItemView*>(StringGrid1)->sizeHintForColumn(0));
    const int time = std::max(64, timeWidth_->second);
    StringGrid1->setColumnWidth(0, time);
    StringGrid1->setColumnWidth(
        1, std::max(0, std::min(StringGrid1->width() - 70, StringGrid1->viewport()->width() - time)));
}

void TForm7::SpeedButton1Click() {
    const int current = currentRow();
    const std::optional<ReminderRow> added = Form8->askEvent(addEventRequest());
    if (!added) return;
    const std::size_t before = events_.rowCount();
    events_.addEvent(*added);
    if (events_.rowCount() > before)
        model_->rowAppended();
    else
        model_->rowChanged(static_cast<int>(before) - 1);
    setCurrentRow(current);
    if (isVisible()) fitColumns();
    keepForRecovery();
}

void TForm7::StringGrid1DblClick() {
    const int r = currentRow();
    const ReminderRow row = events_.row(static_cast<std::size_t>(r));
    const std::optional<ReminderRow> edited = Form8->askEvent(editEventRequest(row));
    if (!edited) return;
    events_.replaceRow(static_cast<std::size_t>(r), *edited);
    model_->rowChanged(r);
    setCurrentRow(r);
    if (isVisible()) fitColumns();
    keepForRecovery();
}

void TForm7::SpeedButton2Click() {
    const int r = currentRow();
    const std::size_t before = events_.rowCount();
    events_.deleteRow(static_cast<std::size_t>(r));
    if (events_.rowCount() < before)
        model_->rowRemoved(r);
    else
        model_->rowChanged(r);
    setCurrentRow(r);
    keepForRecovery();
}

void TForm7::keepForRecovery() {
    recovery_.keep(events_.textBytes(), [this] { return events_.recoveryRows(); });
}

void TForm7::forgetRecovery() { recovery_.forget(); }

void TForm7::SpeedButton3Click() { close(); }

bool TForm7::FormClose() {
    try {
        events_.save(settingsFile());
    } catch (const std::exception& e) {
        // The window can always be left: kept editing, Close tries the save again.
        if (!ui::askCloseWithoutSaving(this, e.what())) return false;
        // The list as stored (none when the file cannot be read) is live again.
        try {
            events_.load(settingsFile());
        } catch (const std::exception&) {
            events_ = EventList();
        }
        showRows(0);
        emit editsDiscarded();
    }
    recovery_.forget();
    return true;
}

bool TForm7::saveAtEnd() {
    try {
        events_.save(settingsFile());
        recovery_.forget();
        return true;
    } catch (const std::exception& e) {
        std::cerr << "Quorvel: the reminder list was not saved: " << e.what() << std::endl;
        return false;
    }
}

void TForm7::FormDeactivate() {
    fittedSinceShown_ = false;
    emit trayIconWanted(true);
    hide();
    ui::letPendingEventsRun();
}

void TForm7::done(int result) {
    // Every way of closing ("&Close", Escape, a close request) saves first; a failed
    // save keeps the window open unless the user chooses to close without saving.
    if (!FormClose()) return;
    QDialog::done(result);
    FormDeactivate();
}

void TForm7::showEvent(QShowEvent* event) {
    FormShow();
    QDialog::showEvent(event);
}

void TForm7::changeEvent(QEvent* event) {
    QDialog::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) FormActivate();
}

bool TForm7::eventFilter(QObject* watched, QEvent* event) {
    if (watched == StringGrid1 && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if ((key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            switch (key->key()) {
            case Qt::Key_F2:
            case Qt::Key_Return:
            case Qt::Key_Enter:
                StringGrid1DblClick();
                return true;
            case Qt::Key_Delete:
                SpeedButton2Click();
                return true;
            default:
                break;
            }
        }
    }
    // The resizes of a showing come before its own fit, which sets both widths anew.
    if (watched == StringGrid1->viewport() && event->type() == QEvent::Resize && fittedSinceShown_)
        fitColumns();
    if (watched == StringGrid1->viewport() && event->type() == QEvent::MouseButtonDblClick &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        StringGrid1DblClick();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}
