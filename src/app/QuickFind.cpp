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

#include <algorithm>
#include <iterator>
#include <utility>

namespace {

// The characters whose full case folding is more than one character, which Qt's
// toCaseFolded (the simple folding) keeps as they are; from Unicode's CaseFolding.txt,
// status F. Each folds to characters that fold to themselves.
struct FullFolding {
    char16_t from;
    const char16_t* to;
};
// clang-format off
constexpr FullFolding kFullFoldings[] = {
    {0x00DF, u"ss"}, {0x0130, u"i\u0307"}, {0x0149, u"\u02BCn"}, {0x01F0, u"j\u030C"},
    {0x0390, u"\u03B9\u0308\u0301"}, {0x03B0, u"\u03C5\u0308\u0301"}, {0x0587, u"\u0565\u0582"},
    {0x1E96, u"h\u0331"}, {0x1E97, u"t\u0308"}, {0x1E98, u"w\u030A"}, {0x1E99, u"y\u030A"},
    {0x1E9A, u"a\u02BE"}, {0x1E9E, u"ss"}, {0x1F50, u"\u03C5\u0313"}, {0x1F52, u"\u03C5\u0313\u0300"},
    {0x1F54, u"\u03C5\u0313\u0301"}, {0x1F56, u"\u03C5\u0313\u0342"}, {0x1F80, u"\u1F00\u03B9"},
    {0x1F81, u"\u1F01\u03B9"}, {0x1F82, u"\u1F02\u03B9"}, {0x1F83, u"\u1F03\u03B9"},
    {0x1F84, u"\u1F04\u03B9"}, {0x1F85, u"\u1F05\u03B9"}, {0x1F86, u"\u1F06\u03B9"},
    {0x1F87, u"\u1F07\u03B9"}, {0x1F88, u"\u1F00\u03B9"}, {0x1F89, u"\u1F01\u03B9"},
    {0x1F8A, u"\u1F02\u03B9"}, {0x1F8B, u"\u1F03\u03B9"}, {0x1F8C, u"\u1F04\u03B9"},
    {0x1F8D, u"\u1F05\u03B9"}, {0x1F8E, u"\u1F06\u03B9"}, {0x1F8F, u"\u1F07\u03B9"},
    {0x1F90, u"\u1F20\u03B9"}, {0x1F91, u"\u1F21\u03B9"}, {0x1F92, u"\u1F22\u03B9"},
    {0x1F93, u"\u1F23\u03B9"}, {0x1F94, u"\u1F24\u03B9"}, {0x1F95, u"\u1F25\u03B9"},
    {0x1F96, u"\u1F26\u03B9"}, {0x1F97, u"\u1F27\u03B9"}, {0x1F98, u"\u1F20\u03B9"},
    {0x1F99, u"\u1F21\u03B9"}, {0x1F9A, u"\u1F22\u03B9"}, {0x1F9B, u"\u1F23\u03B9"},
    {0x1F9C, u"\u1F24\u03B9"}, {0x1F9D, u"\u1F25\u03B9"}, {0x1F9E, u"\u1F26\u03B9"},
    {0x1F9F, u"\u1F27\u03B9"}, {0x1FA0, u"\u1F60\u03B9"}, {0x1FA1, u"\u1F61\u03B9"},
    {0x1FA2, u"\u1F62\u03B9"}, {0x1FA3, u"\u1F63\u03B9"}, {0x1FA4, u"\u1F64\u03B9"},
    {0x1FA5, u"\u1F65\u03B9"}, {0x1FA6, u"\u1F66\u03B9"}, {0x1FA7, u"\u1F67\u03B9"},
    {0x1FA8, u"\u1F60\u03B9"}, {0x1FA9, u"\u1F61\u03B9"}, {0x1FAA, u"\u1F62\u03B9"},
    {0x1FAB, u"\u1F63\u03B9"}, {0x1FAC, u"\u1F64\u03B9"}, {0x1FAD, u"\u1F65\u03B9"},
    {0x1FAE, u"\u1F66\u03B9"}, {0x1FAF, u"\u1F67\u03B9"}, {0x1FB2, u"\u1F70\u03B9"},
    {0x1FB3, u"\u03B1\u03B9"}, {0x1FB4, u"\u03AC\u03B9"}, {0x1FB6, u"\u03B1\u0342"},
    {0x1FB7, u"\u03B1\u0342\u03B9"}, {0x1FBC, u"\u03B1\u03B9"}, {0x1FC2, u"\u1F74\u03B9"},
    {0x1FC3, u"\u03B7\u03B9"}, {0x1FC4, u"\u03AE\u03B9"}, {0x1FC6, u"\u03B7\u0342"},
    {0x1FC7, u"\u03B7\u0342\u03B9"}, {0x1FCC, u"\u03B7\u03B9"}, {0x1FD2, u"\u03B9\u0308\u0300"},
    {0x1FD3, u"\u03B9\u0308\u0301"}, {0x1FD6, u"\u03B9\u0342"}, {0x1FD7, u"\u03B9\u0308\u0342"},
    {0x1FE2, u"\u03C5\u0308\u0300"}, {0x1FE3, u"\u03C5\u0308\u0301"}, {0x1FE4, u"\u03C1\u0313"},
    {0x1FE6, u"\u03C5\u0342"}, {0x1FE7, u"\u03C5\u0308\u0342"}, {0x1FF2, u"\u1F7C\u03B9"},
    {0x1FF3, u"\u03C9\u03B9"}, {0x1FF4, u"\u03CE\u03B9"}, {0x1FF6, u"\u03C9\u0342"},
    {0x1FF7, u"\u03C9\u0342\u03B9"}, {0x1FFC, u"\u03C9\u03B9"}, {0xFB00, u"ff"}, {0xFB01, u"fi"},
    {0xFB02, u"fl"}, {0xFB03, u"ffi"}, {0xFB04, u"ffl"}, {0xFB05, u"st"}, {0xFB06, u"st"},
    {0xFB13, u"\u0574\u0576"}, {0xFB14, u"\u0574\u0565"}, {0xFB15, u"\u0574\u056B"},
    {0xFB16, u"\u057E\u0576"}, {0xFB17, u"\u0574\u056D"},
};
// clang-format on

const char16_t* fullFolding(QChar ch) {
    if (ch.unicode() < kFullFoldings[0].from) return nullptr;
    const auto* end = std::end(kFullFoldings);
    const auto* found = std::lower_bound(std::begin(kFullFoldings), end, ch.unicode(),
                                         [](const FullFolding& f, char16_t c) { return f.from < c; });
    return found != end && found->from == ch.unicode() ? found->to : nullptr;
}

}  // namespace

std::string quickFindFolded(const QString& text) {
    QString expanded;
    bool any = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (const char16_t* to = fullFolding(text[i])) {
            if (!any) expanded = text.left(i);
            any = true;
            expanded += QStringView(to);
        } else if (any) {
            expanded += text[i];
        }
    }
    return (any ? expanded : text).toCaseFolded().toStdString();
}

void QuickFindAliases::reserve(std::size_t count, std::size_t bytes) {
    ends_.reserve(count);
    bytes_.reserve(bytes);
}

void QuickFindAliases::add(std::string_view alias) {
    bytes_ += alias;
    ends_.push_back(bytes_.size());
}

namespace {

bool isAscii(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// The alias as its menu item reads, folded; the line break that ends each key kept out.
void appendKey(std::string& out, std::string_view alias) {
    const std::size_t start = out.size();
    if (isAscii(alias)) {
        // What the general way below gives for plain ASCII, without its conversions: a
        // million aliases are folded at each opening.
        for (std::size_t i = 0; i < alias.size(); ++i) {
            if (alias[i] == '&' && ++i == alias.size()) break;
            const char c = alias[i];
            out += c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
        }
    } else {
        out += quickFindFolded(quorvel::ui::withoutAccessKeys(quorvel::ui::shownText(alias)));
    }
    std::replace(out.begin() + static_cast<std::ptrdiff_t>(start), out.end(), '\n', ' ');
}

std::vector<std::string> foldedWords(const QString& query) {
    std::vector<std::string> words;
    qsizetype begin = 0;
    for (qsizetype i = 0; i <= query.size(); ++i) {
        if (i < query.size() && !query[i].isSpace()) continue;
        if (i > begin) words.push_back(quickFindFolded(query.mid(begin, i - begin)));
        begin = i + 1;
    }
    return words;
}

std::size_t occurrences(std::string_view text, std::string_view word) {
    std::size_t count = 0;
    for (std::size_t at = text.find(word); at != std::string_view::npos;
         at = text.find(word, at + word.size()))
        ++count;
    return count;
}

// Puts first the word that the fewest keys hold at the start of the text (the longest of
// those): the fewest places to look at the others.
void rarestFirst(std::vector<std::string>& words, std::string_view text) {
    const std::string_view sample = text.substr(0, std::min<std::size_t>(text.size(), 64 * 1024));
    auto rarest = words.begin();
    std::size_t fewest = occurrences(sample, *rarest);
    for (auto word = words.begin() + 1; word != words.end(); ++word) {
        const std::size_t count = occurrences(sample, *word);
        if (count < fewest || (count == fewest && word->size() > rarest->size())) {
            rarest = word;
            fewest = count;
        }
    }
    std::iter_swap(words.begin(), rarest);
}

}  // namespace

QuickFindKeys::QuickFindKeys(const QuickFindAliases& aliases) {
    text_.reserve(aliases.bytes() + aliases.size());
    ends_.reserve(aliases.size());
    for (std::size_t i = 0; i < aliases.size(); ++i) {
        appendKey(text_, aliases.at(i));
        ends_.push_back(text_.size());
        text_ += '\n';
    }
}

std::vector<int> QuickFindKeys::matches(const QString& query) const {
    std::vector<std::string> words = foldedWords(query);
    std::vector<int> rows;
    if (words.empty()) {
        rows.resize(ends_.size());
        for (std::size_t i = 0; i < rows.size(); ++i) rows[i] = static_cast<int>(i);
        return rows;
    }
    const std::string_view text = text_;
    rarestFirst(words, text);
    std::size_t row = 0;
    std::size_t from = 0;
    while (row < ends_.size()) {
        const std::size_t hit = text.find(words.front(), from);
        if (hit == std::string_view::npos) break;
        // The key that holds it: the first that ends past it, galloping from the last.
        std::size_t step = 1;
        while (row + step < ends_.size() && ends_[row + step] <= hit) step *= 2;
        const auto first = ends_.begin() + static_cast<std::ptrdiff_t>(row + step / 2);
        const auto last = ends_.begin() + static_cast<std::ptrdiff_t>(std::min(row + step + 1, ends_.size()));
        row = static_cast<std::size_t>(std::upper_bound(first, last, hit) - ends_.begin());
        const std::size_t begin = row == 0 ? 0 : ends_[row - 1] + 1;
        const std::string_view key = text.substr(begin, ends_[row] - begin);
        if (std::all_of(words.begin() + 1, words.end(),
                        [key](const std::string& word) { return key.find(word) != std::string_view::npos; }))
            rows.push_back(static_cast<int>(row));
        from = ends_[row] + 1;
        ++row;
    }
    return rows;
}

// The rows shown: every alias of the opening, or the matches of the text typed. A view
// lays out every row it is given, at each change: it is given them a screenful and more
// at a time, as it scrolls towards their end.
class QuickFind::Matches : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : shown_; }
    QModelIndex index(int row, int column, const QModelIndex& parent) const override {
        return row >= 0 && row < shown_ && column == 0 && !parent.isValid() ? createIndex(row, 0)
                                                                            : QModelIndex();
    }
    QVariant data(const QModelIndex& index, int role) const override {
        if (role != Qt::DisplayRole || !index.isValid()) return {};
        const int position = positionAt(index.row());
        if (position < 0) return {};
        return quorvel::ui::withoutAccessKeys(
            quorvel::ui::shownText(aliases_->at(static_cast<std::size_t>(position))));
    }
    bool canFetchMore(const QModelIndex& parent) const override {
        return !parent.isValid() && shown_ < total();
    }
    void fetchMore(const QModelIndex& parent) override {
        if (!canFetchMore(parent)) return;
        const int more = std::min(total() - shown_, std::max(shown_, kFirstRows));
        beginInsertRows({}, shown_, shown_ + more - 1);
        shown_ += more;
        endInsertRows();
    }
    void show(std::shared_ptr<const QuickFindAliases> aliases, std::vector<int> rows, bool all) {
        beginResetModel();
        aliases_ = std::move(aliases);
        rows_ = std::move(rows);
        all_ = all;
        shown_ = std::min(total(), kFirstRows);
        endResetModel();
    }
    int positionAt(int row) const {
        if (row < 0 || row >= shown_) return -1;
        return all_ ? row : rows_[static_cast<std::size_t>(row)];
    }

private:
    static constexpr int kFirstRows = 256;
    int total() const {
        if (!aliases_) return 0;
        return static_cast<int>(all_ ? aliases_->size() : rows_.size());
    }

    std::shared_ptr<const QuickFindAliases> aliases_;
    std::vector<int> rows_;
    bool all_ = false;
    int shown_ = 0;  // the first rows, given to the view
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
    list_->setUniformItemSizes(true);
    // Rows scrolled to by the pixel: by the item, each move would walk every row laid out.
    list_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    list_->setFocusPolicy(Qt::NoFocus);
    matches_ = new Matches(this);
    list_->setModel(matches_);
    layout->addWidget(edit_);
    layout->addWidget(list_);
    resize(360, 280);
    edit_->installEventFilter(this);
    connect(edit_, &QLineEdit::textChanged, this, &QuickFind::filter);
    connect(list_, &QListView::activated, this, [this](const QModelIndex& index) {
        list_->setCurrentIndex(index);
        launchCurrent();
    });
}

QuickFind::~QuickFind() = default;

void QuickFind::open() {
    // The aliases as they are now, copied at once into one buffer; folded elsewhere.
    std::size_t bytes = 0;
    const std::size_t count = menu_.launchCount();
    for (std::size_t i = 0; i < count; ++i) bytes += menu_.caption(i).size();
    auto aliases = std::make_shared<QuickFindAliases>();
    aliases->reserve(count, bytes);
    for (std::size_t i = 0; i < count; ++i) aliases->add(menu_.caption(i));
    aliases_ = aliases;
    keys_.reset();
    const unsigned opening = ++opening_;
    QPointer<QuickFind> self(this);
    QThreadPool::globalInstance()->start([self, opening, aliases = std::move(aliases)] {
        auto keys = std::make_shared<const QuickFindKeys>(*aliases);
        QMetaObject::invokeMethod(
            qApp,
            [self, opening, keys = std::move(keys)]() mutable {
                if (self) self->keysReady(opening, std::move(keys));
            },
            Qt::QueuedConnection);
    });

    steps_.clear();
    launchWhenShown_ = false;
    edit_->setReadOnly(false);
    {
        const QSignalBlocker quiet(edit_);
        edit_->clear();
    }
    apply(++generation_, {}, true);  // every entry until the first word
    if (QScreen* screen = QGuiApplication::primaryScreen())
        QWidget::move(screen->availableGeometry().center() - rect().center());
    show();
    raise();
    activateWindow();
    edit_->setFocus();
}

void QuickFind::filter() {
    ++generation_;
    steps_.clear();  // the list starts again at its first row
    if (edit_->text().trimmed().isEmpty())
        apply(generation_, {}, true);
    else if (keys_)
        search();
    // else the search starts when the keys are ready
}

void QuickFind::search() {
    // Off the event loop: each key only starts a search, and the last one's result shows.
    QPointer<QuickFind> self(this);
    QThreadPool::globalInstance()->start(
        [self, generation = generation_, keys = keys_, query = edit_->text()] {
            std::vector<int> rows = keys->matches(query);
            QMetaObject::invokeMethod(
                qApp,
                [self, generation, rows = std::move(rows)]() mutable {
                    if (self) self->apply(generation, std::move(rows), false);
                },
                Qt::QueuedConnection);
        });
}

void QuickFind::keysReady(unsigned opening, std::shared_ptr<const QuickFindKeys> keys) {
    if (opening != opening_) return;  // an earlier opening's, or the window closed since
    keys_ = std::move(keys);
    if (shown_ != generation_) search();
}

void QuickFind::apply(unsigned generation, std::vector<int> rows, bool all) {
    if (generation != generation_) return;  // a later key's search is on its way
    shown_ = generation;
    matches_->show(aliases_, std::move(rows), all);
    if (matches_->rowCount({}) > 0) list_->setCurrentIndex(matches_->index(0, 0, {}));
    // What was typed for these rows before they came.
    for (const int step : steps_) moveCurrent(step);
    steps_.clear();
    if (launchWhenShown_) {
        launchWhenShown_ = false;
        edit_->setReadOnly(false);
        launchCurrent();
    }
}

void QuickFind::moveCurrent(int step) {
    const int next = list_->currentIndex().row() + step;
    if (next == matches_->rowCount({})) matches_->fetchMore({});
    if (next >= 0 && next < matches_->rowCount({})) list_->setCurrentIndex(matches_->index(next, 0, {}));
}

void QuickFind::launchCurrent() {
    const int position = matches_->positionAt(list_->currentIndex().row());
    if (position < 0) return;
    const std::string caption(aliases_->at(static_cast<std::size_t>(position)));
    hide();
    emit launchChosen(caption);
}

void QuickFind::hideEvent(QHideEvent* event) {
    // Closed by us (a launch, Escape): nothing typed waits any more, and the copies go
    // until the next opening. A hide the system makes (a minimized window) keeps them:
    // the window comes back as it was.
    if (event->spontaneous()) return QWidget::hideEvent(event);
    ++opening_;
    ++generation_;
    steps_.clear();
    launchWhenShown_ = false;
    edit_->setReadOnly(false);
    matches_->show(nullptr, {}, false);
    aliases_.reset();
    keys_.reset();
    QWidget::hideEvent(event);
}

bool QuickFind::eventFilter(QObject* watched, QEvent* event) {
    if (watched == edit_ && event->type() == QEvent::KeyPress) {
        const bool behind = shown_ != generation_;  // the list is not yet the text's
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Down || key == Qt::Key_Up) {
            const int step = key == Qt::Key_Down ? 1 : -1;
            if (behind)
                steps_.push_back(step);
            else
                moveCurrent(step);
            return true;
        }
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (behind) {
                // The launch is for the text as it stands: it stays so until the rows come.
                launchWhenShown_ = true;
                edit_->setReadOnly(true);
            } else {
                launchCurrent();
            }
            return true;
        }
        if (key == Qt::Key_Escape) {
            hide();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
