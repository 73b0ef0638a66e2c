#include "app/QuickFind.h"

#include "launch/MenuModel.h"
#include "ui/Look.h"
#include "ui/StoredText.h"

#include <QAbstractListModel>
#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QPointer>
#include <QScreen>
#include <QSignalBlocker>
#include <QThreadPool>
#include <QVBoxLayout>

#include <string_view>
#include <utility>

std::string quickFindKey(const QString& alias) { return alias.toCaseFolded().toStdString(); }

std::vector<int> quickFindMatches(const std::vector<std::string>& keys, const QString& query) {
    std::vector<std::string> words;
    for (const QString& word : query.toCaseFolded().split(QLatin1Char(' '), Qt::SkipEmptyParts))
        words.push_back(word.toStdString());
    std::vector<int> rows;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        const std::string_view key = keys[i];
        bool all = true;
        for (const std::string& word : words) {
            if (key.find(word) == std::string_view::npos) {
                all = false;
                break;
            }
        }
        if (all) rows.push_back(static_cast<int>(i));
    }
    return rows;
}

// The matching rows, each shown by its alias.
class QuickFind::Matches : public QAbstractListModel {
public:
    explicit Matches(const quorvel::MenuModel& menu, QObject* parent)
        : QAbstractListModel(parent), menu_(menu) {}

    int rowCount(const QModelIndex& parent) const override {
        return parent.isValid() ? 0 : static_cast<int>(rows_.size());
    }
    QVariant data(const QModelIndex& index, int role) const override {
        if (role != Qt::DisplayRole || !index.isValid() || index.row() >= static_cast<int>(rows_.size()))
            return {};
        const auto position = static_cast<std::size_t>(rows_[static_cast<std::size_t>(index.row())]);
        if (position >= menu_.launchCount()) return {};
        return quorvel::ui::withoutAccessKeys(quorvel::ui::shownText(menu_.caption(position)));
    }
    void show(std::vector<int> rows) {
        beginResetModel();
        rows_ = std::move(rows);
        endResetModel();
    }
    int positionAt(int row) const {
        return row >= 0 && row < static_cast<int>(rows_.size()) ? rows_[row] : -1;
    }

private:
    const quorvel::MenuModel& menu_;
    std::vector<int> rows_;
};

QuickFind::QuickFind(const quorvel::MenuModel& menu)
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint), menu_(menu) {
    setObjectName(QStringLiteral("QuickFind"));
    setWindowTitle(QStringLiteral("Quorvel 1.0 - Find"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    edit_ = new QLineEdit(this);
    edit_->setObjectName(QStringLiteral("FindEdit"));
    edit_->setPlaceholderText(tr("Type words of an alias"));
    list_ = new QListView(this);
    list_->setObjectName(QStringLiteral("FindList"));
    list_->setUniformItemSizes(true);  // a million rows are laid out at once
    list_->setFocusPolicy(Qt::NoFocus);
    matches_ = new Matches(menu_, this);
    list_->setModel(matches_);
    layout->addWidget(edit_);
    layout->addWidget(list_);
    resize(360, 280);
    edit_->installEventFilter(this);
    connect(edit_, &QLineEdit::textChanged, this, &QuickFind::filter);
    connect(list_, &QListView::activated, this, [this](const QModelIndex& index) {
        const int position = matches_->positionAt(index.row());
        if (position < 0) return;
        hide();
        emit launchChosen(static_cast<std::size_t>(position));
    });
}

QuickFind::~QuickFind() = default;

void QuickFind::open() {
    // The aliases as they are now, copied at once and folded elsewhere.
    std::vector<std::string> aliases;
    aliases.reserve(menu_.launchCount());
    for (std::size_t i = 0; i < menu_.launchCount(); ++i) aliases.emplace_back(menu_.caption(i));
    auto folding = std::make_shared<std::promise<std::shared_ptr<const std::vector<std::string>>>>();
    keys_ = folding->get_future().share();
    QThreadPool::globalInstance()->start([folding, aliases = std::move(aliases)] {
        auto keys = std::make_shared<std::vector<std::string>>();
        keys->reserve(aliases.size());
        for (const std::string& alias : aliases) keys->push_back(quickFindKey(quorvel::ui::shownText(alias)));
        folding->set_value(std::move(keys));
    });
    // Every entry is listed until the first key.
    std::vector<int> all(menu_.launchCount());
    for (std::size_t i = 0; i < all.size(); ++i) all[i] = static_cast<int>(i);
    const QSignalBlocker quiet(edit_);
    edit_->clear();
    ++generation_;
    apply(generation_, std::move(all));
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    show();
    raise();
    activateWindow();
    edit_->setFocus();
}

void QuickFind::filter() {
    // Off the event loop: each key only starts a search, and the last one's result shows.
    const unsigned generation = ++generation_;
    QPointer<QuickFind> self(this);
    QThreadPool::globalInstance()->start([self, generation, keys = keys_, query = edit_->text()] {
        std::vector<int> rows = keys.valid() ? quickFindMatches(*keys.get(), query) : std::vector<int>();
        QMetaObject::invokeMethod(
            qApp,
            [self, generation, rows = std::move(rows)]() mutable {
                if (self) self->apply(generation, std::move(rows));
            },
            Qt::QueuedConnection);
    });
}

void QuickFind::apply(unsigned generation, std::vector<int> rows) {
    if (generation != generation_) return;  // a later key's search is on its way
    matches_->show(std::move(rows));
    if (matches_->rowCount({}) > 0) list_->setCurrentIndex(matches_->index(0));
}

bool QuickFind::eventFilter(QObject* watched, QEvent* event) {
    if (watched == edit_ && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        const int row = list_->currentIndex().row();
        if (key == Qt::Key_Down || key == Qt::Key_Up) {
            const int next = row + (key == Qt::Key_Down ? 1 : -1);
            if (next >= 0 && next < matches_->rowCount({})) list_->setCurrentIndex(matches_->index(next));
            return true;
        }
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (list_->currentIndex().isValid()) emit list_->activated(list_->currentIndex());
            return true;
        }
        if (key == Qt::Key_Escape) {
            hide();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
