#include "app/TrayMenuView.h"

#include "ui/Look.h"
#include "ui/Pictures.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QCursor>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QProxyStyle>
#include <QScreen>
#include <QStyle>
#include <QTimer>
#include <QWheelEvent>

#include <algorithm>

using namespace quorvel;

namespace {

// Should the rows ever be measured short (a screen smaller than the fixed block), the
// menu scrolls as a whole instead of opening further columns.
class ScrollingMenuStyle : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override {
        if (hint == QStyle::SH_Menu_Scrollable) return 1;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

constexpr int kWheelRows = 3;

// The fixed block's captions, marked in the model's table, in the user's language.
QString fixedCaption(std::string_view caption) {
    return QCoreApplication::translate("TrayMenu", std::string(caption).c_str());
}

}  // namespace

TrayMenuView::TrayMenuView(QMenu* menu, QMenu* utilsMenu, const MenuModel& model, QAction* utilsExtra)
    : QObject(menu), menu_(menu), utils_(utilsMenu), model_(model), utilsExtra_(utilsExtra) {
    menu_->installEventFilter(this);
    scrollTimer_ = new QTimer(this);
    scrollTimer_->setInterval(60);
    connect(scrollTimer_, &QTimer::timeout, this, &TrayMenuView::autoScroll);
    // One connection serves every launch row: a long list costs no connection each.
    connect(menu_, &QMenu::triggered, this, [this](QAction* action) {
        auto it = std::find(slots_.begin(), slots_.end(), action);
        if (it != slots_.end()) emit launchChosen(first_ + static_cast<std::size_t>(it - slots_.begin()));
    });
    // The screen the menu opens on decides the rows and the caption width.
    connect(menu_, &QMenu::aboutToShow, this, [this] {
        if (!scrollingStyle_) {  // made at the first showing, not at start-up
            scrollingStyle_ = new ScrollingMenuStyle(menu_->style()->name());
            scrollingStyle_->setParent(menu_);
            menu_->setStyle(scrollingStyle_);
        }
        // The launch rows are made at the first showing, not at start-up.
        if (!shown_ || captionWidth() != captionWidth_ || availableHeight() != builtHeight_) {
            shown_ = true;
            layOut();
        }
        scrollBy(-static_cast<std::ptrdiff_t>(first_));  // every popup starts at the top
    });
}

QScreen* TrayMenuView::menuScreen() const {
    // Asking where the pointer is waits for the display; with one screen it is there.
    if (const QList<QScreen*> screens = QGuiApplication::screens(); screens.size() == 1)
        return screens.front();
    if (QScreen* at = QGuiApplication::screenAt(QCursor::pos())) return at;
    return QGuiApplication::primaryScreen();
}

int TrayMenuView::availableHeight() const {
    QScreen* screen = menuScreen();
    return screen ? screen->availableGeometry().height() : 600;
}

int TrayMenuView::captionWidth() const {
    QScreen* screen = menuScreen();
    const int side = menu_->style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, menu_);
    return std::max(100, (screen ? screen->availableGeometry().width() : 800) - 4 * side - 48);
}

void TrayMenuView::refresh() {
    // The nine pictures are prepared once for the whole menu; every item of a picture
    // shares its icon.
    const int side = menu_->style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, menu_);
    for (std::size_t p = 0; p < icons_.size(); ++p) {
        const auto picture = static_cast<Picture>(p);
        if (picture == Picture::None) {
            icons_[p] = QIcon();
            continue;
        }
        // Drawn for the screen's pixels too, so that a scaled screen shows it sharp.
        icons_[p] = QIcon(pictures::onWhiteSquare(pictures::menuPicture(picture), side));
        if (const qreal ratio = qApp->devicePixelRatio(); ratio > 1)
            icons_[p].addPixmap(pictures::onWhiteSquare(pictures::menuPicture(picture), side, ratio));
    }
    first_ = 0;
    if (shown_)
        layOut();
    else
        build(0);  // the fixed block alone until the menu is first shown
}

void TrayMenuView::layOut() {
    const std::size_t launch = model_.launchCount();
    const int available = availableHeight();
    builtHeight_ = available;
    hostRows_ = 0;
    if (launch == 0) {
        build(0);
        return;
    }
    menu_->ensurePolished();
    const QFontMetrics metrics(menu_->font());
    const int side = menu_->style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, menu_);
    // A first guess from the font, then the rows as the menu lays them out.
    std::size_t rows = std::min<std::size_t>(
        launch, static_cast<std::size_t>(std::max(1, available / std::max(metrics.height(), side))));
    // While the rows are measured they show a stand-in picture of the same size: only
    // the rows finally shown decide theirs.
    measuring_ = true;
    for (int round = 0;; ++round) {
        build(rows);
        if (round == 3) break;
        int frame = 2 * (menu_->style()->pixelMetric(QStyle::PM_MenuPanelWidth, nullptr, menu_) +
                         menu_->style()->pixelMetric(QStyle::PM_MenuVMargin, nullptr, menu_));
        int rowHeight = 0;
        int others = 0;
        for (QAction* action : menu_->actions()) {
            const int height = menu_->actionGeometry(action).height();
            if (std::find(slots_.begin(), slots_.end(), action) == slots_.end())
                others += height;
            else
                rowHeight = std::max(rowHeight, height);
        }
        if (rowHeight == 0) rowHeight = std::max(metrics.height(), side) + 4;
        // Arrows come with a list longer than the rows.
        if (!up_) others += 2 * rowHeight;
        const int spare = available - frame - others;
        const std::size_t fit = static_cast<std::size_t>(std::max(1, spare / rowHeight));
        const std::size_t want = std::min(launch, fit);
        if (want == rows) break;
        rows = want;
    }
    measuring_ = false;
    showSlots();
    // A host draws the menu in its own style, with rows up to twice as tall as the
    // text: it gets the rows that fit so, then its fixed block and two blocks of the rest.
    const int hostRow = 2 * std::max(metrics.height(), side);
    int fixedRows = 2;
    for (std::size_t i = launch; i < model_.count(); ++i) fixedRows += model_.at(i).isSeparatorLine() ? 0 : 1;
    hostRows_ = std::min(slots_.size(),
                         static_cast<std::size_t>(std::max(1, (available - hostRow) / hostRow - fixedRows)));
}

QAction* TrayMenuView::addArrow(const QIcon& picture) {
    QAction* arrow = menu_->addAction(picture, QString());
    return arrow;
}

void TrayMenuView::build(std::size_t rows) {
    menu_->clear();
    utils_->clear();
    slots_.clear();
    up_ = down_ = firstFixed_ = lastFixed_ = nullptr;
    const std::size_t launch = model_.launchCount();
    rows = std::min(rows, launch);
    if (rows > 0 && rows < launch) up_ = addArrow(pictures::arrowUp());
    for (std::size_t s = 0; s < rows; ++s) slots_.push_back(menu_->addAction(QString()));
    if (up_) down_ = addArrow(pictures::arrowDown());
    for (std::size_t i = launch; i < model_.count(); ++i) {
        QAction* action = addItem(menu_, model_.at(i));
        if (!action->isSeparator()) {
            if (!firstFixed_) firstFixed_ = action;
            lastFixed_ = action;
        }
    }
    captionWidth_ = captionWidth();
    first_ = std::min(first_, launch - rows);
    showSlots();
}

void TrayMenuView::prepareRows() {
    if (!shown_) {
        shown_ = true;
        layOut();
    }
    scrollBy(-static_cast<std::ptrdiff_t>(first_));
}

bool TrayMenuView::leftOut(QAction* action) const {
    if (!action) return false;
    if (action == up_ || action == down_) return true;
    const auto row = std::find(slots_.begin(), slots_.end(), action);
    return row != slots_.end() && static_cast<std::size_t>(row - slots_.begin()) >= hostRows_;
}

QAction* TrayMenuView::lastMenuRow() const { return hostRows_ == 0 ? nullptr : slots_[hostRows_ - 1]; }

std::size_t TrayMenuView::menuRowCount() const { return hostRows_; }

std::size_t TrayMenuView::rowCount() const { return model_.launchCount(); }

QString TrayMenuView::rowText(std::size_t position) {
    return ui::shownCaption(model_.caption(position), QFontMetrics(menu_->font()), captionWidth_);
}

bool TrayMenuView::rowIsSeparator(std::size_t position) { return model_.caption(position) == "-"; }

QIcon TrayMenuView::rowIcon(std::size_t position) {
    return icons_[static_cast<std::size_t>(model_.picture(position))];
}

void TrayMenuView::chooseRow(std::size_t position) { emit launchChosen(position); }

void TrayMenuView::showRow(QAction* action, std::size_t position, const QFontMetrics& metrics) {
    const std::string_view caption = model_.caption(position);
    // Launch items are checked in the model, but the picture serves both states: the
    // action is not made checkable, which would change how the item is drawn.
    action->setSeparator(caption == "-");
    if (caption == "-") return;
    action->setText(ui::shownCaption(caption, metrics, captionWidth_));
    // Its picture is decided now, when the row is shown.
    const QIcon& icon =
        icons_[static_cast<std::size_t>(measuring_ ? Picture::Directory : model_.picture(position))];
    if (action->icon().cacheKey() != icon.cacheKey()) action->setIcon(icon);
}

void TrayMenuView::showSlots() {
    const QFontMetrics metrics(menu_->font());
    // The pictures of the rows shown, decided together: one walk for them all.
    if (!measuring_) model_.decidePictures(first_, slots_.size());
    for (std::size_t s = 0; s < slots_.size(); ++s) showRow(slots_[s], first_ + s, metrics);
    showArrows();
}

void TrayMenuView::showArrows() {
    if (!up_) return;
    up_->setEnabled(first_ > 0);
    down_->setEnabled(first_ + slots_.size() < model_.launchCount());
}

QAction* TrayMenuView::addItem(QMenu* menu, const MenuItem& item) {
    QAction* action = nullptr;
    if (item.kind == ItemKind::Submenu) {
        utils_->setTitle(fixedCaption(item.caption));
        utils_->setIcon(icons_[static_cast<std::size_t>(item.picture)]);
        for (std::size_t k = 0; k < kSubmenuItems; ++k) addItem(utils_, model_.submenuAt(k));
        if (utilsExtra_) utils_->addAction(utilsExtra_);
        action = menu->addMenu(utils_);
    } else if (item.isSeparatorLine()) {
        action = menu->addSeparator();
    } else {
        action = menu->addAction(icons_[static_cast<std::size_t>(item.picture)], fixedCaption(item.caption));
        if (item.command != MenuCommand::None && item.command != MenuCommand::Launch)
            connect(action, &QAction::triggered, this,
                    [this, command = item.command] { emit commandChosen(command); });
    }
    action->setObjectName(QString::fromStdString(item.identifier));
    return action;
}

void TrayMenuView::scrollBy(std::ptrdiff_t delta) {
    const std::size_t rows = slots_.size();
    const std::size_t last = model_.launchCount() - rows;
    const std::ptrdiff_t wanted = static_cast<std::ptrdiff_t>(first_) + delta;
    const std::size_t first = wanted < 0 ? 0 : std::min(static_cast<std::size_t>(wanted), last);
    if (first == first_ || rows == 0) return;
    // The highlighted row stays where it is while the entries move under it.
    QAction* active = menu_->activeAction();
    const auto activeRow = std::find(slots_.begin(), slots_.end(), active) - slots_.begin();
    const std::size_t moved = first > first_ ? first - first_ : first_ - first;
    if (moved >= rows) {
        first_ = first;
        showSlots();
    } else {
        // A few rows: each taken out at one end, filled while it is out of the menu and
        // put back at the other, so that the menu lays itself out twice per row, not once
        // per change of every row.
        const QFontMetrics metrics(menu_->font());
        for (std::size_t m = 0; m < moved; ++m) {
            if (first > first_) {
                QAction* row = slots_.front();
                menu_->removeAction(row);
                showRow(row, first_ + rows, metrics);
                menu_->insertAction(down_, row);
                std::rotate(slots_.begin(), slots_.begin() + 1, slots_.end());
                ++first_;
            } else {
                QAction* row = slots_.back();
                menu_->removeAction(row);
                showRow(row, first_ - 1, metrics);
                menu_->insertAction(slots_.front(), row);
                std::rotate(slots_.rbegin(), slots_.rbegin() + 1, slots_.rend());
                --first_;
            }
        }
        showArrows();
    }
    if (activeRow < static_cast<std::ptrdiff_t>(rows))
        menu_->setActiveAction(slots_[static_cast<std::size_t>(activeRow)]);
}

bool TrayMenuView::handleKey(int key) {
    if (!up_) return false;  // every launch item is on the screen
    QAction* active = menu_->activeAction();
    const std::size_t rows = slots_.size();
    const std::size_t last = model_.launchCount() - rows;
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        return active && (active == up_ || active == down_);  // an arrow is no item
    case Qt::Key_Down:
        if (!active || active == up_) {  // the arrows are for the mouse
            menu_->setActiveAction(slots_.front());
            return true;
        }
        if (active == slots_.back() && first_ < last) {
            scrollBy(1);
            return true;
        }
        if (active == lastFixed_ && first_ > 0)
            scrollBy(-static_cast<std::ptrdiff_t>(first_));  // wraps to the top
        return false;
    case Qt::Key_Up:
        if (active == down_) {
            menu_->setActiveAction(slots_.back());
            return true;
        }
        if (active == slots_.front() && first_ > 0) {
            scrollBy(-1);
            return true;
        }
        if (active == firstFixed_)
            scrollBy(static_cast<std::ptrdiff_t>(last));  // up from the fixed block: the last entry
        return false;
    case Qt::Key_PageDown:
        scrollBy(static_cast<std::ptrdiff_t>(rows));
        return true;
    case Qt::Key_PageUp:
        scrollBy(-static_cast<std::ptrdiff_t>(rows));
        return true;
    case Qt::Key_Home:
        scrollBy(-static_cast<std::ptrdiff_t>(first_));
        menu_->setActiveAction(slots_.front());
        return true;
    case Qt::Key_End:
        scrollBy(static_cast<std::ptrdiff_t>(last));
        menu_->setActiveAction(slots_.back());
        return true;
    default:
        return false;
    }
}

void TrayMenuView::autoScroll() {
    QAction* under = menu_->isVisible() ? menu_->actionAt(menu_->mapFromGlobal(QCursor::pos())) : nullptr;
    if (under && under == up_ && up_->isEnabled())
        scrollBy(-1);
    else if (under && under == down_ && down_->isEnabled())
        scrollBy(1);
    else
        scrollTimer_->stop();
}

bool TrayMenuView::eventFilter(QObject* watched, QEvent* event) {
    if (watched != menu_ || !up_) return QObject::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::KeyPress:
        return handleKey(static_cast<QKeyEvent*>(event)->key());
    case QEvent::Wheel: {
        wheel_ += static_cast<QWheelEvent*>(event)->angleDelta().y();
        const int steps = wheel_ / 120;
        wheel_ %= 120;
        scrollBy(-static_cast<std::ptrdiff_t>(steps) * kWheelRows);
        return true;
    }
    case QEvent::MouseMove: {
        // Resting on an arrow scrolls, as long as the pointer stays there.
        QAction* under = menu_->actionAt(static_cast<QMouseEvent*>(event)->position().toPoint());
        if ((under == up_ || under == down_) && under->isEnabled() && !scrollTimer_->isActive())
            scrollTimer_->start();
        return false;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick: {
        // An arrow is no item: pressing it scrolls and never closes the menu.
        QAction* under = menu_->actionAt(static_cast<QMouseEvent*>(event)->position().toPoint());
        if (under != up_ && under != down_) return false;
        if (event->type() == QEvent::MouseButtonPress) scrollBy(under == up_ ? -1 : 1);
        return true;
    }
    default:
        return QObject::eventFilter(watched, event);
    }
}
