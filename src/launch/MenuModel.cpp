#include "launch/MenuModel.h"

#include "common/Failure.h"
#include "common/FileSystem.h"
#include "common/IniLines.h"
#include "common/Integer.h"
#include "common/LocalText.h"
#include "launch/HighestOfEach.h"
#include "launch/NextKey.h"

#include <algorithm>
#include <optional>
#include <stdexcept>
#include <string_view>

namespace quorvel {

namespace {

struct FixedItem {
    const char* identifier;
    std::string_view caption;
    ItemKind kind;
    MenuCommand command;
};

constexpr std::array<FixedItem, kFixedItems> kFixedBlock = {{
    {"N1", "-", ItemKind::Separator, MenuCommand::None},
    {"Utils1", QUORVEL_TEXT_NOOP("TrayMenu", "Utils"), ItemKind::Submenu, MenuCommand::None},
    {"ManageDirectories1", QUORVEL_TEXT_NOOP("TrayMenu", "&Manage Directories and Applications"),
     ItemKind::Command, MenuCommand::ManageDirectories},
    {"About1", QUORVEL_TEXT_NOOP("TrayMenu", "&About Quorvel"), ItemKind::Command, MenuCommand::About},
    {"N2", "-", ItemKind::Separator, MenuCommand::None},
    {"Exit1", QUORVEL_TEXT_NOOP("TrayMenu", "&Exit"), ItemKind::Command, MenuCommand::Exit},
}};

constexpr std::array<FixedItem, kSubmenuItems> kUtilsItems = {{
    {"ClearDocumentsmenu1", QUORVEL_TEXT_NOOP("TrayMenu", "&Clear \"Documents\" menu"), ItemKind::Command,
     MenuCommand::ClearDocuments},
    {"ScreenSaver1", QUORVEL_TEXT_NOOP("TrayMenu", "Start &Screen Saver"), ItemKind::Command,
     MenuCommand::ScreenSaver},
    {"NoteBook1", QUORVEL_TEXT_NOOP("TrayMenu", "Quorvel's Event &Reminder"), ItemKind::Command,
     MenuCommand::NoteBook},
}};

MenuItem fixedItem(const FixedItem& item, Picture picture, bool checked) {
    return {item.identifier, item.caption, item.kind, picture, checked, item.command};
}

constexpr std::size_t kMostOffset = 0xFFFFFFFFu;

}  // namespace

Picture launchPicture(std::string_view path, LocalPath local) {
    switch (local) {
    case LocalPath::Folder:
        return kDirectoryPicture;
    case LocalPath::File:
        return kApplicationPicture;
    case LocalPath::Unknown:
        break;
    }
    return entryKind(path) == EntryKind::Application ? kApplicationPicture : kDirectoryPicture;
}

MenuModel::MenuModel() = default;

void MenuModel::keepLongSize(std::size_t offset, std::size_t size) {
    longSizes_[static_cast<std::uint32_t>(offset)] = size;
}

inline bool MenuModel::makeRow(Row& row, std::size_t caption, std::size_t captionSize, std::size_t path,
                               std::size_t pathSize) {
    if (caption + captionSize > kMostOffset || path + pathSize > kMostOffset) return false;
    row = Row{static_cast<std::uint32_t>(caption), static_cast<std::uint32_t>(path),
              packedSize(caption, captionSize), packedSize(path, pathSize)};
    return true;
}

void MenuModel::keepIndex(std::int64_t index) {
    if (indexes_.empty()) {
        indexes_.resize(rows_.size());
        for (std::size_t p = 0; p < rows_.size(); ++p) indexes_[p] = static_cast<std::int32_t>(p);
    }
    indexes_.push_back(static_cast<std::int32_t>(index));
}

const MenuModel::Fixed& MenuModel::fixedAt(std::size_t position) const {
    if (position < rows_.size() || position >= count()) throw std::out_of_range("no item at that position");
    return fixed_[position - rows_.size()];
}

std::string_view MenuModel::caption(std::size_t position) const {
    if (position < rows_.size()) return rowCaption(rows_[position]);
    fixedAt(position);
    return kFixedBlock[position - rows_.size()].caption;
}

Picture MenuModel::picture(std::size_t position) const {
    if (position >= rows_.size()) return fixedAt(position).picture;
    decidePictures(position, 1);
    return static_cast<Picture>(marks_[position] & kPictureBits);
}

void MenuModel::decidePictures(std::size_t first, std::size_t count) const {
    const std::size_t n = rows_.size();
    if (first >= n) return;
    count = std::min(count, n - first);
    std::vector<std::size_t> undecided;
    for (std::size_t p = first; p < first + count; ++p)
        if ((marks_[p] & kPictureBits) == kUndecided) undecided.push_back(p);
    if (undecided.empty()) return;
    if (!pending_.resolved) resolvePathsOf(undecided);
    for (const std::size_t p : undecided) {
        const std::string_view path = rowPath(rows_[p]);
        const Picture picture =
            launchPicture(path, localPath_ ? localPath_(std::string(path)) : LocalPath::Unknown);
        marks_[p] =
            static_cast<std::uint8_t>((marks_[p] & ~kPictureBits) | static_cast<std::uint8_t>(picture));
    }
}

MenuItem MenuModel::at(std::size_t position) const {
    if (position >= rows_.size()) {
        const Fixed& f = fixedAt(position);
        return fixedItem(kFixedBlock[position - rows_.size()], f.picture, f.checked);
    }
    return {"Menu" + std::to_string(number(position)),
            rowCaption(rows_[position]),
            ItemKind::Launch,
            picture(position),
            (marks_[position] & kChecked) != 0,
            MenuCommand::Launch};
}

MenuItem MenuModel::submenuAt(std::size_t position) const {
    const Fixed& f = submenu_.at(position);
    return fixedItem(kUtilsItems[position], f.picture, f.checked);
}

void MenuModel::setPicture(std::size_t position, Picture picture) {
    if (position < rows_.size())
        marks_[position] = static_cast<std::uint8_t>((marks_[position] & ~kPictureBits) |
                                                     static_cast<std::uint8_t>(picture));
    else
        const_cast<Fixed&>(fixedAt(position)).picture = picture;
}

void MenuModel::setChecked(std::size_t position, bool checked) {
    if (position < rows_.size())
        marks_[position] =
            static_cast<std::uint8_t>(checked ? marks_[position] | kChecked : marks_[position] & ~kChecked);
    else
        const_cast<Fixed&>(fixedAt(position)).checked = checked;
}

template <class Keep>
std::size_t MenuModel::removeRows(const Keep& keep) {
    resolvePaths();
    const std::size_t n = rows_.size();
    std::size_t to = 0;
    for (std::size_t from = 0; from < n; ++from) {
        if (!keep(rows_[from])) {
            // The numbers' rule counts positions, which a removal moves: each is kept from here.
            if (numbers_.empty()) {
                std::vector<std::int64_t> numbers(n);
                for (std::size_t p = 0; p < n; ++p) numbers[p] = number(p);
                numbers_ = std::move(numbers);
            }
            continue;
        }
        if (to != from) {
            rows_[to] = rows_[from];
            marks_[to] = marks_[from];
            if (!numbers_.empty()) numbers_[to] = numbers_[from];
        }
        ++to;
    }
    rows_.resize(to);
    marks_.resize(to);
    if (!numbers_.empty()) numbers_.resize(to);
    return n - to;
}

std::size_t MenuModel::removeLaunchItems(std::string_view caption) {
    return removeRows([&](const Row& r) { return rowCaption(r) != caption; });
}

std::size_t MenuModel::removeLaunchItems(const std::vector<std::string>& captions) {
    return removeLaunchItems(std::vector<std::string_view>(captions.begin(), captions.end()));
}

std::size_t MenuModel::removeLaunchItems(std::vector<std::string_view> gone) {
    std::sort(gone.begin(), gone.end());
    return removeRows(
        [&](const Row& r) { return !std::binary_search(gone.begin(), gone.end(), rowCaption(r)); });
}

void MenuModel::clearRows() {
    // The rows and the bytes keep their blocks for the next build.
    rows_.clear();
    marks_.clear();
    numbers_ = {};
    numberTop_ = 0;
    indexes_ = {};
    longSizes_.clear();
    bytes_.clear();
    bytesAreFile_ = false;
    pending_ = Pending{};
}

void MenuModel::setFixedBlockPictures() {
    const std::size_t m = count();
    setPicture(m - 3, Picture::About);
    setPicture(m - 4, Picture::Manage);
    setPicture(m - 1, Picture::Exit);
    setPicture(m - 5, Picture::Utils);
    setSubmenuPicture(0, Picture::ClearDocuments);
    setSubmenuPicture(1, Picture::ScreenSaver);
    setSubmenuPicture(2, Picture::Reminder);
}

void MenuModel::clearPictures() {
    for (std::uint8_t& mark : marks_) mark = static_cast<std::uint8_t>(mark & ~kPictureBits);
    for (Fixed& f : fixed_) f.picture = Picture::None;
    for (Fixed& f : submenu_) f.picture = Picture::None;
}

std::int64_t MenuModel::nextNumber(std::int64_t index) {
    ++counter_;
    std::int64_t number = counter_ + index;
    // Gaps in stored indexes can make the rule repeat a number: take the next free one.
    // Without gaps every number lies below the counter at the build's end, where no later
    // build reaches, so only the numbers of a build with gaps are kept, and those of a
    // build from the first number it skips: the next item's own number may be that one.
    if (!keepNumbers_ && !given_.empty() && given_.count(number) > 0) keepNumbers_ = true;
    if (keepNumbers_)
        while (!given_.insert(number).second) ++number;
    ++counter_;
    return number;
}

// Items are made from the last to the first, the rule's numbers falling as the positions
// rise: without gaps, and with none of them given before, they need no store.
void MenuModel::numberRows(bool consecutive) {
    const std::size_t n = rows_.size();
    consecutive = consecutive || indexes_.empty();
    const auto count = static_cast<std::int64_t>(n);
    const std::int64_t low = counter_ + count, high = counter_ + 2 * count - 1;
    bool met = false;  // a number given before lies in the rule's range
    if (consecutive && given_.size() < n)
        met =
            std::any_of(given_.begin(), given_.end(), [&](std::int64_t g) { return g >= low && g <= high; });
    else if (consecutive)
        for (std::int64_t k = low; k <= high && !met; ++k) met = given_.count(k) > 0;
    numbers_ = {};
    if (consecutive && !met) {
        numberTop_ = high;
        counter_ += 2 * count;
    } else {
        keepNumbers_ = !consecutive;
        if (keepNumbers_) given_.reserve(given_.size() + n);
        numbers_.resize(n);
        for (std::size_t p = n; p-- > 0;)
            numbers_[p] = nextNumber(consecutive ? static_cast<std::int64_t>(p) : indexes_[p]);
        keepNumbers_ = false;
    }
    indexes_ = {};  // the build's alone
}

// The launch keys of a build taken one at a time, in file order when inOrder (as a save
// writes them: the indexes of menu<i> and of path<i> each ascending, a path after its
// alias): ordered() turns false as soon as they are not. place(value) gives a value's
// offset in bytes_.
template <class Place>
class MenuModel::Collector {
public:
    Collector(MenuModel& model, const Place& place, std::int64_t m, bool inOrder)
        : model_(model), place_(place), m_(m), inOrder_(inOrder) {}

    bool ordered() const { return ordered_; }

    // A key of the section; false once it is out of order.
    bool key(const IniDocument::KeyValue& kv) {
        if (const std::int64_t i = nextAlias_.indexOf(kv.key); i != NextKey::kNone) return alias(i, kv.value);
        if (const std::int64_t j = nextPath_.indexOf(kv.key); j != NextKey::kNone) return path(j, kv.value);
        return true;
    }

    bool alias(std::int64_t i, std::string_view alias) {
        if (inOrder_ && i <= lastAlias_) return ordered_ = false;
        lastAlias_ = i;
        if (i > m_) return true;
        if (i == runEnd_ + 1)
            runEnd_ = i;
        else
            runStart_ = runEnd_ = i;
        if (i != m_ && alias == kAbsent) return true;
        Row row;
        const std::size_t at = place_(alias);
        if (!model_.makeRow(row, at, alias.size(), at, 0)) return true;
        if (i == m_) {
            model_.pending_.extra = true;
            model_.pending_.extraRow = row;
        } else {
            model_.pushRow(row, i);
        }
        return true;
    }

    bool path(std::int64_t j, std::string_view path) {
        if (inOrder_ && (j <= lastPath_ || j > lastAlias_)) return ordered_ = false;
        lastPath_ = j;
        if (j > m_) return true;
        const std::size_t n = model_.rows_.size();
        while (cursor_ < n && model_.indexAt(cursor_) < j) ++cursor_;
        Row* owner = nullptr;
        if (cursor_ < n && model_.indexAt(cursor_) == j)
            owner = &model_.rows_[cursor_];
        else if (model_.pending_.extra && j == m_)
            owner = &model_.pending_.extraRow;
        const std::size_t at = place_(path);
        if (owner) {
            if (at + path.size() <= kMostOffset) {
                owner->path = static_cast<std::uint32_t>(at);
                owner->pathSize = model_.packedSize(at, path.size());
            }
        } else {
            absentIndex_ = j;
            absentAt_ = at;
            absentSize_ = path.size();
        }
        return true;
    }

    // After the last key: where the empty caption's path is found.
    void finish() {
        // The highest index up to m without an alias key: m, or below the run that ends there.
        const std::int64_t highestAbsent = runEnd_ == m_ ? runStart_ - 1 : m_;
        if (highestAbsent < 0) return;
        Pending& pending = model_.pending_;
        pending.absent = true;
        const std::vector<std::int32_t>& indexes = model_.indexes_;
        pending.absentBefore =
            indexes.empty()
                ? std::min(static_cast<std::size_t>(highestAbsent), model_.rows_.size())
                : static_cast<std::size_t>(std::lower_bound(indexes.begin(), indexes.end(), highestAbsent) -
                                           indexes.begin());
        if (absentIndex_ == highestAbsent && absentAt_ + absentSize_ <= kMostOffset) {
            pending.absentPath = static_cast<std::uint32_t>(absentAt_);
            pending.absentPathSize = model_.packedSize(absentAt_, absentSize_);
        }
    }

private:
    MenuModel& model_;
    const Place& place_;
    const std::int64_t m_;
    const bool inOrder_;
    std::int64_t lastAlias_ = -1, lastPath_ = -1;
    std::int64_t runStart_ = -1, runEnd_ = -2;  // the latest run of alias indexes up to m
    std::int64_t absentIndex_ = -1;             // the highest path index up to m without a row
    std::size_t absentAt_ = 0;
    std::size_t absentSize_ = 0;
    std::size_t cursor_ = 0;
    bool ordered_ = true;
    NextKey nextAlias_{"menu"}, nextPath_{"path"};
};

// One pass over the keys, in file order when inOrder: false as soon as they are not.
template <class Walk, class Place>
bool MenuModel::collect(const Walk& walk, const Place& place, std::int64_t m, bool inOrder) {
    Collector<Place> collector(*this, place, m, inOrder);
    if (inOrder) {
        walk([&](const IniDocument::KeyValue& kv) { return collector.key(kv); });
        if (!collector.ordered()) return false;
    } else {
        const LaunchKeys keys = launchKeys(walk);
        for (const IndexedValue& alias : keys.aliases) collector.alias(alias.index, alias.value);
        for (const IndexedValue& path : keys.paths) collector.path(path.index, path.value);
    }
    collector.finish();
    return true;
}

void MenuModel::startBuild() {
    counter_ = 0;
    rows_.clear();
    marks_.clear();
    numbers_ = {};
    indexes_.clear();
    longSizes_.clear();
    pending_ = Pending{};
    clearPictures();
}

void MenuModel::prepareRows(std::int64_t m, std::size_t textSize) {
    // The picture follows the path that choosing the item launches: the highest index
    // with that alias, scanned up to m with empty defaults. Which one that is gets
    // found when a picture is first asked for.
    pending_.resolved = false;
    // Room for every stored entry at once, but never more than the text could hold.
    if (m > 0) {
        const std::size_t room = std::min<std::size_t>(static_cast<std::size_t>(m), textSize / 8 + 16);
        rows_.reserve(room);
        marks_.reserve(room);
    }
}

void MenuModel::finishBuild() {
    numberRows(false);
    counter_ += 3;
    setFixedBlockPictures();
}

template <class Walk, class Place>
void MenuModel::buildFrom(const Walk& walk, const Place& place, std::size_t keep) {
    startBuild();
    std::optional<std::string> countText;
    walk([&](const IniDocument::KeyValue& kv) {
        if (equalsIgnoreCase(kv.key, "nombre")) countText = std::string(kv.value);
        return !countText;
    });
    // May throw: the fixed block alone, no pictures.
    const std::int32_t m = toInteger(countText.value_or(std::to_string(kNoListCount)));
    if (m == kNoListCount) return;
    prepareRows(m, bytes_.size());
    if (!collect(walk, place, m, true)) {
        rows_.clear();
        marks_.clear();
        indexes_.clear();
        longSizes_.clear();
        bytes_.resize(keep);
        pending_ = Pending{};
        pending_.resolved = false;
        collect(walk, place, m, false);
    }
    finishBuild();
}

void MenuModel::startupBuild(const IniDocument& doc) {
    bytes_.clear();
    bytesAreFile_ = false;
    buildFrom([&](const KeyVisit& visit) { doc.forEachKey(kLaunchSection, visit); },
              [&](std::string_view value) {
                  const std::size_t at = bytes_.size();
                  bytes_.append(value);
                  return at;
              },
              0);
}

void MenuModel::startupBuild(const SettingsFile& file) {
    // One read, the file's bytes kept whole as the store (the items' texts are not
    // copied) and walked block by block while they are in the cache, when the count
    // comes before the launch keys as a save writes it; any other file is walked anew.
    ownFirst_ = std::string_view::npos;
    ownLast_ = 0;
    auto place = [&](std::string_view value) {
        const auto at = static_cast<std::size_t>(value.data() - bytes_.data());
        ownFirst_ = std::min(ownFirst_, at);
        ownLast_ = std::max(ownLast_, at);
        return at;
    };
    std::optional<Collector<decltype(place)>> collector;
    std::optional<std::string> countText;
    bool countFirst = true;  // no launch key before the count
    startBuild();
    const fs::ReadStatus status = ini_lines::forEachKeyReadingAll(
        file.path(), bytes_, kLaunchSection,
        [&](const IniDocument::KeyValue& kv) {
            if (collector) return collector->key(kv);
            if (equalsIgnoreCase(kv.key, "nombre")) {
                countText.emplace(kv.value);
                const std::optional<std::int32_t> m = decimalInteger(*countText);
                if (!m || *m == kNoListCount) return false;
                // bytes_ was made as large as the file: the rows' room stays within it.
                prepareRows(*m, bytes_.capacity());
                collector.emplace(*this, place, *m, true);
                return true;
            }
            countFirst = !indexOfKey(kv.key, "menu") && !indexOfKey(kv.key, "path");
            return countFirst;
        },
        fs::kReadBlock, &startupRead_);
    bytesAreFile_ = status == fs::ReadStatus::Ok;
    auto failed = [&] {
        clearRows();
        clearPictures();
        counter_ = 0;
    };
    if (status == fs::ReadStatus::TooLarge || status == fs::ReadStatus::Unsafe) {
        failed();
        reportRefusedReading(status, file.path());
    }
    if (status == fs::ReadStatus::OtherEncoding) {
        // UTF-16, which the file's reader decodes, or an encoding it says it cannot read.
        IniDocument doc;
        try {
            doc = file.read();
        } catch (const Failure&) {
            failed();
            throw;
        }
        startupBuild(doc);
        return;
    }
    if (status == fs::ReadStatus::Ok && countFirst && (!collector || collector->ordered())) {
        if (!collector) {
            // No count, the no-list count, or one that is no number, which throws: the
            // fixed block alone, no pictures.
            toInteger(countText.value_or(std::to_string(kNoListCount)));
            return;
        }
        collector->finish();
        finishBuild();
        return;
    }
    if (status != fs::ReadStatus::Ok) bytes_.clear();  // read as empty
    const std::string_view all(bytes_);
    buildFrom([&](const auto& visit) { ini_lines::forEachKeyIn(all, kLaunchSection, visit); }, place,
              bytes_.size());
}

std::optional<std::string_view> MenuModel::startupFileText() const {
    if (!bytesAreFile_) return std::nullopt;
    return std::string_view(bytes_);
}

std::optional<std::string_view> MenuModel::startupSectionText(std::string_view section) const {
    if (!bytesAreFile_) return std::nullopt;
    const std::string_view all(bytes_);
    const std::string_view wanted = ini_lines::trim(section);
    if (wanted.empty()) return all;  // the keys before the first header
    // Before the first of the build's values, then from the last on: the lines between
    // are keys of its own section.
    std::size_t start = ownFirst_ == std::string_view::npos
                            ? ini_lines::sectionStart(all, wanted)
                            : ini_lines::sectionStart(all.substr(0, ownFirst_), wanted);
    if (start == std::string_view::npos && ownFirst_ != std::string_view::npos)
        start = ini_lines::sectionStart(all, wanted, ownLast_);
    return start == std::string_view::npos ? std::string_view() : all.substr(start);
}

void MenuModel::resolvePaths() const {
    if (pending_.resolved) return;
    pending_.resolved = true;
    const std::size_t n = rows_.size();
    const std::size_t all = n + (pending_.extra ? 1 : 0);
    auto rowAt = [&](std::size_t p) -> Row& { return p < n ? rows_[p] : pending_.extraRow; };
    // Every row takes the path of the highest row of its caption.
    HighestOfEach highest;  // its table, twice the rows' count in slots, goes with this call
    highest.build(
        all, [&](std::size_t p) { return rowCaption(rowAt(p)); },
        [&](std::size_t p, std::size_t last) {
            if (last == p) return;
            Row& r = rowAt(p);
            const Row& highest = rowAt(last);
            r.path = highest.path;
            r.pathSize = highest.pathSize;
        });
    if (pending_.absent) {
        // The empty caption (the alias default) also matches the highest index without an
        // alias key: when that lies above the highest row of the empty caption, it wins.
        std::size_t highestEmpty = all;
        for (std::size_t p = all; p-- > 0;)
            if (rowAt(p).captionSize == 0) {
                highestEmpty = p;
                break;
            }
        if (highestEmpty < all && highestEmpty < n && pending_.absentBefore > highestEmpty)
            for (std::size_t p = 0; p <= highestEmpty; ++p)
                if (rows_[p].captionSize == 0) {
                    rows_[p].path = pending_.absentPath;
                    rows_[p].pathSize = pending_.absentPathSize;
                }
    }
}

void MenuModel::resolvePathsOf(const std::vector<std::size_t>& positions) const {
    const std::size_t n = rows_.size();
    const std::size_t all = n + (pending_.extra ? 1 : 0);
    auto rowAt = [&](std::size_t p) -> Row& { return p < n ? rows_[p] : pending_.extraRow; };
    // The captions asked, each with the highest position found for it. A row is first
    // told apart by a filter of its size and end bytes, which most rows fail, so the
    // walk down from the top compares few captions whole.
    struct Wanted {
        std::string_view caption;
        std::size_t highest;
    };
    std::vector<Wanted> wanted;
    std::vector<std::uint64_t> filter(64, 0);  // 4096 bits
    auto filterBit = [](std::string_view caption) -> std::size_t {
        std::size_t key = caption.size() * 0x9E37u;
        if (!caption.empty())
            key ^= static_cast<unsigned char>(caption.front()) * 131u ^
                   static_cast<unsigned char>(caption.back()) * 7919u ^
                   static_cast<unsigned char>(caption[caption.size() / 2]) * 31u;
        return key & 4095u;
    };
    const std::size_t lowest = positions.front();
    for (const std::size_t p : positions) {
        const std::string_view caption = rowCaption(rows_[p]);
        if (std::none_of(wanted.begin(), wanted.end(),
                         [&](const Wanted& w) { return w.caption == caption; })) {
            wanted.push_back({caption, all});
            const std::size_t bit = filterBit(caption);
            filter[bit / 64] |= std::uint64_t{1} << (bit % 64);
        }
    }
    std::size_t missing = wanted.size();
    // Each caption's highest row lies at or above its lowest row asked.
    for (std::size_t q = all; missing > 0 && q-- > lowest;) {
        const std::string_view caption = rowCaption(rowAt(q));
        const std::size_t bit = filterBit(caption);
        if (!(filter[bit / 64] >> (bit % 64) & 1)) continue;
        for (Wanted& w : wanted)
            if (w.highest == all && w.caption == caption) {
                w.highest = q;
                --missing;
                break;
            }
    }
    for (const std::size_t p : positions) {
        Row& r = rows_[p];
        const std::string_view caption = rowCaption(r);
        const auto w =
            std::find_if(wanted.begin(), wanted.end(), [&](const Wanted& x) { return x.caption == caption; });
        const std::size_t last = w->highest;
        // The empty caption (the alias default) also matches the highest index without an
        // alias key: when that lies above the highest row of the empty caption, it wins.
        if (caption.empty() && pending_.absent && last < n && pending_.absentBefore > last) {
            r.path = pending_.absentPath;
            r.pathSize = pending_.absentPathSize;
        } else if (last != p && last < all) {
            const Row& highest = rowAt(last);
            r.path = highest.path;
            r.pathSize = highest.pathSize;
        }
    }
}

void MenuModel::rebuildLaunchItems(const std::vector<LaunchEntry>& entries) {
    rebuild(
        entries.size(), [&](std::size_t k) { return std::string_view(entries[k].alias); },
        [&](std::size_t k) { return std::string_view(entries[k].path); });
}

void MenuModel::rebuildLaunchItems(const std::vector<std::string>& aliases,
                                   const std::vector<std::string>& paths) {
    rebuild(
        aliases.size(), [&](std::size_t k) { return std::string_view(aliases[k]); },
        [&](std::size_t k) { return std::string_view(paths[k]); });
}

void MenuModel::rebuildLaunchItems(std::size_t n, const std::function<std::string_view(std::size_t)>& aliasAt,
                                   const std::function<std::string_view(std::size_t)>& pathAt) {
    rebuild(n, aliasAt, pathAt);
}

template <class AliasAt, class PathAt>
void MenuModel::rebuild(std::size_t n, AliasAt aliasAt, PathAt pathAt) {
    clearRows();
    std::size_t total = 0;
    for (std::size_t k = 0; k < n; ++k) total += aliasAt(k).size() + pathAt(k).size();
    bytes_.reserve(std::min(total, kMostOffset));
    rows_.reserve(n);
    marks_.assign(n, kUndecided | kChecked);
    for (std::size_t k = 0; k < n; ++k) {
        const std::string_view alias = aliasAt(k), path = pathAt(k);
        const std::size_t at = bytes_.size();
        Row row;
        // Beyond 4 GiB of texts (which no file that can be read back holds) the rest is left out.
        if (!makeRow(row, at, alias.size(), at + alias.size(), path.size())) break;
        bytes_.append(alias).append(path);
        rows_.push_back(row);
    }
    marks_.resize(rows_.size());
    counter_ += 3;
    numberRows(true);
    counter_ += 3;
}

}  // namespace quorvel
