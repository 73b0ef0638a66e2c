/*
 * Shows the program's tray icon and menu through the session bus, for a desktop whose tray host
 * may appear, vanish or come back while the program runs. The notifier follows the host and
 * switches between the QSystemTrayIcon and a published bus item. One adaptor answers for the icon;
 * the other turns QActions and the rows that don't fit the menu into numbered nodes, checking each
 * row id against the current row count. Menu changes reach the notifier through an event filter
 * and leave as batched signals beside a growing revision. attach() must run before setVisible(),
 * which uses the icon.
 */
#include "platform/dbus/LateStatusNotifier.h"

#include <QAction>
#include <QActionGroup>
#include <QBuffer>
#include <QCoreApplication>
#include <QDBusAbstractAdaptor>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusInterface>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusServiceWatcher>
#include <QDBusVariant>
#include <QActionEvent>
#include <QEvent>
#include <QGuiApplication>
#include <QImage>
#include <QMenu>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QtEndian>

#include <algorithm>
#include <climits>
#include <optional>
#include <vector>

namespace {

const QString kWatcher = QStringLiteral("org.kde.StatusNotifierWatcher");
const QString kItemPath = QStringLiteral("/StatusNotifierItem");
const QString kMenuPath = QStringLiteral("/MenuBar");
const QString kIconName = QStringLiteral("org.example.Quorvel");

// The types of the two interfaces, as their D-Bus signatures give them.
struct SniPixmap {  // (iiay): ARGB32 in network byte order
    int width = 0;
    int height = 0;
    // Holds width * height * 4 bytes, row after row without padding, each pixel in the order A, R,
    // G, B.
    QByteArray bytes;
};
using SniPixmaps = QList<SniPixmap>;

struct SniToolTip {  // (sa(iiay)ss)
    QString iconName;
    SniPixmaps pixmaps;
    QString title;
    QString text;
};

struct MenuLayout {  // (ia{sv}av), the children as variants of the same
    int id = 0;
    QVariantMap properties;
    // D-Bus signatures can't be recursive, so on the wire each child is wrapped in a variant, and
    // this struct's own signature stays finite.
    QList<MenuLayout> children;
};

struct MenuItemProperties {  // (ia{sv})
    int id = 0;
    QVariantMap properties;
};
using MenuItemPropertiesList = QList<MenuItemProperties>;

struct MenuItemKeys {  // (ias)
    int id = 0;
    QStringList names;
};
using MenuItemKeysList = QList<MenuItemKeys>;

struct MenuEvent {  // (isvu)
    int id = 0;
    QString eventId;
    QDBusVariant data;
    uint timestamp = 0;
};
using MenuEventList = QList<MenuEvent>;

}  // namespace

// Q_DECLARE_METATYPE specialises a Qt template and must stand at global scope, so the unnamed
// namespace is closed here and opened again below. The stream operators go back into it because
// QtDBus's list templates find them through the namespace of the element type.
Q_DECLARE_METATYPE(SniPixmap)
Q_DECLARE_METATYPE(SniToolTip)
Q_DECLARE_METATYPE(MenuLayout)
Q_DECLARE_METATYPE(MenuItemProperties)
Q_DECLARE_METATYPE(MenuItemKeys)
Q_DECLARE_METATYPE(MenuEvent)

namespace {

// Each pair of operators must stream the fields in the order of the struct's signature. Changing
// one side alone changes what is sent or makes the reader take a value of the wrong type.
QDBusArgument& operator<<(QDBusArgument& arg, const SniPixmap& p) {
    arg.beginStructure();
    arg << p.width << p.height << p.bytes;
    arg.endStructure();
    return arg;
}
const QDBusArgument& operator>>(const QDBusArgument& arg, SniPixmap& p) {
    arg.beginStructure();
    arg >> p.width >> p.height >> p.bytes;
    arg.endStructure();
    return arg;
}

QDBusArgument& operator<<(QDBusArgument& arg, const SniToolTip& t) {
    arg.beginStructure();
    arg << t.iconName << t.pixmaps << t.title << t.text;
    arg.endStructure();
    return arg;
}
const QDBusArgument& operator>>(const QDBusArgument& arg, SniToolTip& t) {
    arg.beginStructure();
    arg >> t.iconName >> t.pixmaps >> t.title >> t.text;
    arg.endStructure();
    return arg;
}

QDBusArgument& operator<<(QDBusArgument& arg, const MenuLayout& item) {
    arg.beginStructure();
    arg << item.id << item.properties;
    // The element type is named explicitly so that an item without children still sends an empty
    // array of variants, and the signature remains (ia{sv}av).
    arg.beginArray(qMetaTypeId<QDBusVariant>());
    for (const MenuLayout& child : item.children) arg << QDBusVariant(QVariant::fromValue(child));
    arg.endArray();
    arg.endStructure();
    return arg;
}
const QDBusArgument& operator>>(const QDBusArgument& arg, MenuLayout& item) {
    arg.beginStructure();
    arg >> item.id >> item.properties;
    arg.beginArray();
    while (!arg.atEnd()) {
        QDBusVariant child;
        arg >> child;
        // The cast runs this same operator on the nested structure, so the depth of the tree is
        // the depth of the recursion. Children are appended, so the item passed in must start out
        // empty.
        item.children << qdbus_cast<MenuLayout>(child.variant());
    }
    arg.endArray();
    arg.endStructure();
    return arg;
}

QDBusArgument& operator<<(QDBusArgument& arg, const MenuItemProperties& item) {
    arg.beginStructure();
    arg << item.id << item.properties;
    arg.endStructure();
    return arg;
}
const QDBusArgument& operator>>(const QDBusArgument& arg, MenuItemProperties& item) {
    arg.beginStructure();
    arg >> item.id >> item.properties;
    arg.endStructure();
    return arg;
}

QDBusArgument& operator<<(QDBusArgument& arg, const MenuItemKeys& item) {
    arg.beginStructure();
    arg << item.id << item.names;
    arg.endStructure();
    return arg;
}
const QDBusArgument& operator>>(const QDBusArgument& arg, MenuItemKeys& item) {
    arg.beginStructure();
    arg >> item.id >> item.names;
    arg.endStructure();
    return arg;
}

QDBusArgument& operator<<(QDBusArgument& arg, const MenuEvent& e) {
    arg.beginStructure();
    arg << e.id << e.eventId << e.data << e.timestamp;
    arg.endStructure();
    return arg;
}
const QDBusArgument& operator>>(const QDBusArgument& arg, MenuEvent& e) {
    arg.beginStructure();
    arg >> e.id >> e.eventId >> e.data >> e.timestamp;
    arg.endStructure();
    return arg;
}

// An element type is registered before the lists and structs that hold it. QtDBus finds a
// signature by marshalling an empty value, and for a list that looks up the element's signature,
// so SniPixmap comes before SniPixmaps and both come before SniToolTip.
void registerTypes() {
    qDBusRegisterMetaType<SniPixmap>();
    qDBusRegisterMetaType<SniPixmaps>();
    qDBusRegisterMetaType<SniToolTip>();
    qDBusRegisterMetaType<MenuLayout>();
    qDBusRegisterMetaType<MenuItemProperties>();
    qDBusRegisterMetaType<MenuItemPropertiesList>();
    qDBusRegisterMetaType<MenuItemKeys>();
    qDBusRegisterMetaType<MenuItemKeysList>();
    qDBusRegisterMetaType<MenuEvent>();
    qDBusRegisterMetaType<MenuEventList>();
    // The adaptors' slots and signals name the lists by these names.
    qRegisterMetaType<SniPixmaps>("SniPixmaps");
    qRegisterMetaType<MenuItemPropertiesList>("MenuItemPropertiesList");
    qRegisterMetaType<MenuItemKeysList>("MenuItemKeysList");
    qRegisterMetaType<MenuEventList>("MenuEventList");
}

// Renders the icon at several sizes so that the host can pick one. An icon that has no image gives
// an empty list.
SniPixmaps pixmapsOf(const QIcon& icon) {
    SniPixmaps result;
    for (int side : {16, 22, 32, 48}) {
        QImage image = icon.pixmap(side, side).toImage().convertToFormat(QImage::Format_ARGB32);
        // QIcon may return a smaller pixmap than asked for. An icon whose largest image is 22
        // pixels can give 16, 22, 22, 22, and comparing with the last width kept leaves just 16
        // and 22.
        if (image.isNull() || (!result.isEmpty() && result.last().width == image.width())) continue;
        SniPixmap p{image.width(), image.height(), QByteArray()};
        // One side is widened before multiplying, so the product is computed in qsizetype. A 22 by
        // 22 image takes 1936 bytes.
        p.bytes.resize(qsizetype(image.width()) * image.height() * 4);
        auto* out = reinterpret_cast<quint32*>(p.bytes.data());
        for (int y = 0; y < image.height(); ++y) {
            const auto* line = reinterpret_cast<const quint32*>(image.constScanLine(y));
            // Format_ARGB32 holds a pixel as one 32-bit number in the machine's byte order. The
            // swap puts alpha first on any machine: 0x80FF0000 goes out as the bytes 80 FF 00 00.
            for (int x = 0; x < image.width(); ++x) *out++ = qToBigEndian(line[x]);
        }
        result << p;
    }
    return result;
}

// dbusmenu marks the access key with "_" where Qt uses "&".
QString dbusMenuLabel(const QString& text) {
    QString label;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // "&Save_as && go" becomes "_Save__as & go": the mark turns into "_", a real underscore is
        // doubled so that it isn't taken for a mark, and "&&" shrinks to one "&". A lone "&" at
        // the very end has no letter to mark and is copied as it is.
        if (c == QLatin1Char('&') && i + 1 < text.size()) {
            label += text.at(i + 1) == QLatin1Char('&') ? QStringLiteral("&")
                                                        : QStringLiteral("_") + text.at(i + 1);
            ++i;
        } else if (c == QLatin1Char('_')) {
            label += QStringLiteral("__");
        } else {
            label += c;
        }
    }
    return label;
}

// Gives the icon as the bytes of a 16 by 16 PNG file, the form in which the menu's "icon-data"
// property carries a picture.
QByteArray pngOf(const QIcon& icon) {
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    icon.pixmap(16, 16).save(&buffer, "PNG");
    return png;
}

// Handlers run from the event loop, after the reply has gone: they may open modal
// windows.
void later(QObject* context, std::function<void()> step) { QTimer::singleShot(0, context, std::move(step)); }

// Answers a host's questions about the icon. It keeps no copy of the state: icon and tool tip are
// read from the owner's QSystemTrayIcon at each request, so attach() must have supplied one by
// then. QtDBus finds the properties, slots and signals by name, so renaming one changes the bus
// interface.
class ItemAdaptor : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierItem")
    Q_PROPERTY(QString Category READ category)
    Q_PROPERTY(QString Id READ id)
    Q_PROPERTY(QString Title READ title)
    Q_PROPERTY(QString Status READ status)
    Q_PROPERTY(int WindowId READ windowId)
    Q_PROPERTY(QString IconThemePath READ none)
    Q_PROPERTY(QString IconName READ iconName)
    Q_PROPERTY(SniPixmaps IconPixmap READ iconPixmap)
    Q_PROPERTY(QString OverlayIconName READ none)
    Q_PROPERTY(SniPixmaps OverlayIconPixmap READ noPixmaps)
    Q_PROPERTY(QString AttentionIconName READ none)
    Q_PROPERTY(SniPixmaps AttentionIconPixmap READ noPixmaps)
    Q_PROPERTY(QString AttentionMovieName READ none)
    Q_PROPERTY(SniToolTip ToolTip READ toolTip)
    Q_PROPERTY(bool ItemIsMenu READ itemIsMenu)
    Q_PROPERTY(QDBusObjectPath Menu READ menu)
public:
    ItemAdaptor(QObject* object, quorvel::LateStatusNotifier& owner)
        : QDBusAbstractAdaptor(object), owner_(owner) {}

    QString category() const { return QStringLiteral("ApplicationStatus"); }
    QString id() const { return QCoreApplication::applicationName(); }
    QString title() const { return QGuiApplication::applicationDisplayName(); }
    QString status() const { return QStringLiteral("Active"); }
    int windowId() const { return 0; }
    QString none() const { return QString(); }
    // An installed copy's icon by its name; the pixmaps serve every host.
    QString iconName() const {
        // The theme is asked once per process. A theme icon installed later isn't noticed until
        // the program starts again.
        static const bool installed = QIcon::hasThemeIcon(kIconName);
        return installed ? kIconName : QString();
    }
    SniPixmaps iconPixmap() const { return pixmapsOf(owner_.icon()->icon()); }
    SniPixmaps noPixmaps() const { return {}; }
    // The tool tip travels in the title field, and the body text stays empty.
    SniToolTip toolTip() const { return {QString(), {}, owner_.icon()->toolTip(), QString()}; }
    bool itemIsMenu() const { return false; }
    QDBusObjectPath menu() const { return QDBusObjectPath(kMenuPath); }

public slots:
    // The right button: the menu at the pointer, as on an X tray.
    void ContextMenu(int x, int y) {
        // The menu is also the timer's context object, so if it is destroyed before the event loop
        // gets there, the popup is dropped and the captured pointer isn't used.
        QMenu* menu = owner_.menu();
        later(menu, [menu, x, y] { menu->popup(QPoint(x, y)); });
    }
    void Activate(int, int) {}  // a single left press does nothing
    void SecondaryActivate(int, int) {}
    void Scroll(int, const QString&) {}

signals:
    void NewTitle();
    void NewIcon();
    void NewAttentionIcon();
    void NewOverlayIcon();
    void NewToolTip();
    void NewStatus(const QString& status);

private:
    quorvel::LateStatusNotifier& owner_;
};

// Ids past the menu's own actions name a launch row (level 0) or a block of rows
// (level 1 and up, side^level rows) by its first position.
constexpr int kRowIds = 1 << 30;
// The level shares an id with the position as its remainder modulo 8, so levels must stay within 0
// to 7. Blocks stops its search at level 7 for this reason.
constexpr int kLevels = 8;
constexpr std::size_t kMinSide = 8;
constexpr std::size_t kMaxSide = 24;  // a block's rows, each with its picture, in every reply
// This is 134217727. Blocks keeps positions below it, so the largest id, with level 7, is
// 2147483639 and still fits an int.
constexpr std::size_t kMaxPosition = (std::size_t(INT_MAX) - kRowIds) / kLevels;

// Names a single row when level is 0, otherwise the block that starts at position. It is only a
// decoded id; Blocks::valid() tells whether such a row or block exists now.
struct RowRef {
    std::size_t position = 0;
    int level = 0;
};

// Row 37 at level 2 gives 2^30 + 37 * 8 + 2, that is 2^30 + 298. The position must be below
// kMaxPosition and the level below kLevels, or the id overflows or decodes to something else.
int idOfRow(std::size_t position, int level) {
    return kRowIds + int(position * kLevels + std::size_t(level));
}

// Undoes idOfRow(): 298 past the base gives position 298 / 8 = 37 and level 298 % 8 = 2. Ids below
// the base belong to actions or to the root and give nullopt. The host may send an id from an old
// layout, so callers check the result with Blocks::valid().
std::optional<RowRef> rowOf(int id) {
    if (id < kRowIds) return std::nullopt;
    const auto v = std::size_t(id - kRowIds);
    return RowRef{v / kLevels, int(v % kLevels)};
}

// The rows past the menu's own, in blocks aligned on their first row: at most two in
// the menu itself (where the X tray's menu has its arrows, so that the menu keeps its
// height), each holding at most side blocks of the level below, or rows.
struct Blocks {
    std::size_t first = 0;  // the first row past the menu's own
    std::size_t end = 0;    // every row
    // The number of sub-blocks or rows a block is divided into, and the base of the powers in
    // span().
    std::size_t side = kMinSide;
    int top = 0;  // the level of the blocks in the menu itself; 0 when there are none

    explicit Blocks(quorvel::HostRows& rows)
        : first(rows.menuRowCount()), end(std::min(rows.rowCount(), kMaxPosition)) {
        // With no rows past the menu's own, top stays 0 and valid() turns down every block id.
        if (first >= end) return;
        // Blocks are about as long as the menu's own list of rows: 12 rows give a side of 12, 5
        // give 8 and 30 give 24.
        side = std::clamp(first, kMinSide, kMaxSide);
        // Take first = 10 and side = 10. With end = 150 there are 140 rows left: level 1 would
        // need 14 blocks, level 2 needs 2, so top is 2. With end = 21 there are 11 left: level 1
        // would make a full block and a block of one row, so top becomes 2 and a single block
        // holds all 11.
        const std::size_t rest = end - first;
        // Two blocks at most, and no block of a single row after a full one.
        for (top = 1; top < kLevels - 1 && span(top) < rest &&
                      ((rest + span(top) - 1) / span(top) > 2 || rest % span(top) == 1);
             ++top) {
        }
    }
    // Rows covered by a full block of this level, side to the power of level. Multiplying stops
    // once the value exceeds end, which prevents overflow and still leaves a number larger than
    // any range of rows: with side 10 and end 150 the levels give 1, 10, 100, 1000, 1000.
    std::size_t span(int level) const {
        std::size_t n = 1;
        for (int l = 0; l < level; ++l) n = n > end ? n : n * side;
        return n;
    }
    // Level 0 accepts any existing row, including those the menu itself shows. A block must also
    // start on a multiple of its span counted from first. Since Blocks is built afresh from the
    // current row counts, this catches most ids that a change of the rows has made stale.
    bool valid(RowRef r) const {
        if (r.level == 0) return r.position < end;
        return r.level <= top && r.position >= first && r.position < end &&
               (r.position - first) % span(r.level) == 0;
    }
    // The last row in the block, with the final block cut off at end. Expects a valid block, since
    // an empty range would give a row before its start.
    std::size_t last(RowRef r) const { return std::min(end, r.position + span(r.level)) - 1; }
    // The blocks and rows a block (or, for level top + 1 at first, the menu) holds.
    std::vector<RowRef> children(RowRef r) const {
        std::vector<RowRef> result;
        const std::size_t stop = last(r) + 1;
        if (r.level == 1 || stop - r.position <= side + 1) {  // a row more rather than a block of one
            for (std::size_t p = r.position; p < stop; ++p) result.push_back({p, 0});
            return result;
        }
        // With first = 10, side = 10 and end = 150, the level 2 block at 10 yields ten level 1
        // blocks at 10, 20 and so on up to 100. Where a single row remains at the end, the row
        // itself is given and not a block around it.
        const std::size_t step = span(r.level - 1);
        for (std::size_t p = r.position; p < stop; p += step)
            result.push_back(stop - p == 1 ? RowRef{p, 0} : RowRef{p, r.level - 1});
        return result;
    }
    std::vector<RowRef> inMenu() const {
        std::vector<RowRef> result;
        if (top == 0) return result;
        // One or two remaining rows go into the menu directly, as a block would take as much room
        // as a row. Otherwise the step is a whole top block, and a last block of one row again
        // becomes that row.
        for (std::size_t p = first; p < end; p += end - first <= 2 ? 1 : span(top))
            result.push_back(end - first <= 2 || end - p == 1 ? RowRef{p, 0} : RowRef{p, top});
        return result;
    }
    // The block at each level from the menu's own down to r.
    std::vector<int> chain(RowRef r) const {
        std::vector<int> ids;
        // Each round rounds the position down to the start of the block that contains it at that
        // level. With first = 10, side = 10 and top = 2, the level 1 block at 40 gives the ids of
        // the level 2 block at 10 and then of itself.
        for (int level = top; level >= r.level && level >= 1; --level)
            ids.push_back(idOfRow(first + (r.position - first) / span(level) * span(level), level));
        return ids;
    }
};

// What a host shows of a text, as Qt draws it: "&&" one "&", a single "&" no mark.
QString plainText(const QString& text) {
    QString plain;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // Skipping the "&" and copying what follows handles both cases: "&Save && go" gives "Save
        // & go". An "&" at the end is kept.
        if (text.at(i) == QLatin1Char('&') && i + 1 < text.size()) ++i;
        plain += text.at(i);
    }
    return plain;
}

// Serves the menu as a tree of ids: 0 is the root, ids from kRowIds up are rows and blocks, and
// the rest are actions numbered by the owner. Blocks is computed again for each request and not
// stored, so an answer follows the rows as they are at that moment.
class MenuAdaptor : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "com.canonical.dbusmenu")
    Q_PROPERTY(uint Version READ version)
    Q_PROPERTY(QString TextDirection READ textDirection)
    Q_PROPERTY(QString Status READ status)
    Q_PROPERTY(QStringList IconThemePath READ iconThemePath)
public:
    MenuAdaptor(QObject* object, quorvel::LateStatusNotifier& owner)
        : QDBusAbstractAdaptor(object), owner_(owner) {
        // The owner's signal is passed straight on to the adaptor's signal, which QtDBus sends
        // over the bus.
        connect(&owner, &quorvel::LateStatusNotifier::layoutUpdated, this, &MenuAdaptor::LayoutUpdated);
        connect(&owner, &quorvel::LateStatusNotifier::actionsChanged, this,
                [this](const QList<QAction*>& list) {
                    MenuItemPropertiesList updated;
                    for (QAction* action : list)
                        updated << MenuItemProperties{owner_.idOf(action), properties(action)};
                    if (!updated.isEmpty()) emit ItemsPropertiesUpdated(updated, {});
                });
    }

    uint version() const { return 3; }
    QString textDirection() const { return QStringLiteral("ltr"); }
    QString status() const { return QStringLiteral("normal"); }
    QStringList iconThemePath() const { return {}; }

public slots:
    // QtDBus sends the returned revision first and the reference parameter as a second result. A
    // recursionDepth of 0 asks for no children; a negative one never counts up to 0, so it means
    // the whole tree.
    uint GetLayout(int parentId, int recursionDepth, const QStringList& names, MenuLayout& layout) {
        if (parentId == 0) {
            // Rows are prepared before the tree is read, since preparing may change the menu. The
            // revision is read last, so it includes such a change.
            if (quorvel::HostRows* rows = owner_.rows()) rows->prepareRows();
            layout = MenuLayout{0, {{QStringLiteral("children-display"), QStringLiteral("submenu")}}, {}};
            if (recursionDepth != 0) layout.children = children(owner_.menu(), recursionDepth - 1, names);
        } else if (const auto row = rowOf(parentId)) {
            if (quorvel::HostRows* rows = owner_.rows(); rows && Blocks(*rows).valid(*row))
                layout = node(*rows, Blocks(*rows), *row, recursionDepth, names, true);
            else
                layout = MenuLayout{parentId, {}, {}};
        } else {
            QAction* parent = owner_.actionOf(parentId);
            layout = MenuLayout{parentId, filtered(properties(parent), names), {}};
            if (parent && parent->menu() && recursionDepth != 0)
                layout.children = children(parent->menu(), recursionDepth - 1, names);
        }
        return owner_.revision();
    }
    MenuItemPropertiesList GetGroupProperties(const QList<int>& ids, const QStringList& names) {
        MenuItemPropertiesList result;
        for (int id : ids)
            if (known(id)) result << MenuItemProperties{id, filtered(propertiesOf(id), names)};
        return result;
    }
    QDBusVariant GetProperty(int id, const QString& name) {
        return QDBusVariant(propertiesOf(id).value(name));
    }
    void Event(int id, const QString& eventId, const QDBusVariant&, uint) {
        if (eventId != QLatin1String("clicked")) return;
        if (const auto row = rowOf(id)) {
            quorvel::HostRows* rows = owner_.rows();
            // The row is checked before anything is queued: blocks, separators and rows that no
            // longer exist ignore the click.
            if (!rows || row->level != 0 || !Blocks(*rows).valid(*row) || rows->rowIsSeparator(row->position))
                return;
            later(owner_.menu(), [this, position = row->position] {
                // The rows may have changed between the click and this step, so the source and the
                // position are looked up again.
                if (quorvel::HostRows* rows = owner_.rows(); rows && position < rows->rowCount())
                    rows->chooseRow(position);
            });
            return;
        }
        // The action may be deleted before the queued step runs; the QPointer then turns null and
        // nothing is triggered.
        QPointer<QAction> action = owner_.actionOf(id);
        if (!action || action->menu() || action->isSeparator()) return;
        later(owner_.menu(), [action] {
            if (action) action->trigger();
        });
    }
    // Handles the events in the order given and returns the ids that name nothing in the menu now.
    QList<int> EventGroup(const MenuEventList& events) {
        QList<int> unknown;
        for (const MenuEvent& e : events) {
            if (known(e.id))
                Event(e.id, e.eventId, e.data, e.timestamp);
            else
                unknown << e.id;
        }
        return unknown;
    }
    // The menu is complete when this returns: its rows are made now, before the host
    // sizes what it shows.
    bool AboutToShow(int id) {
        // The revision is compared before and after, so any change that the preparation makes to a
        // watched menu tells the host to fetch the layout again.
        const uint before = owner_.revision();
        if (id == 0) {
            if (quorvel::HostRows* rows = owner_.rows()) rows->prepareRows();
            // No QMenu is opened when the host draws the menu, so the signal is emitted by hand
            // for handlers that fill the menu just before it shows. What they add or remove
            // reaches eventFilter() at once and can raise the revision before the comparison
            // below.
            emit owner_.menu()->aboutToShow();
        } else if (const auto row = rowOf(id)) {
            quorvel::HostRows* rows = owner_.rows();
            // Opening a block records the whole path to it, so that the next layout fills the
            // blocks inside it. openBlocks() returns false if that path was already the open one,
            // and the host then needs no new layout.
            if (rows && row->level > 0 && Blocks(*rows).valid(*row) &&
                owner_.openBlocks(Blocks(*rows).chain(*row)))
                return true;
        } else if (QAction* action = owner_.actionOf(id); action && action->menu()) {
            emit action->menu()->aboutToShow();
        }
        return owner_.revision() != before;
    }
    QList<int> AboutToShowGroup(const QList<int>& ids, QList<int>& idErrors) {
        QList<int> updates;
        // This is an output parameter, sent as the second result after the list of ids whose
        // layout must be fetched again.
        idErrors.clear();
        for (int id : ids) {
            if (!known(id))
                idErrors << id;
            else if (AboutToShow(id))
                updates << id;
        }
        return updates;
    }

signals:
    void ItemsPropertiesUpdated(const MenuItemPropertiesList& updatedProps,
                                const MenuItemKeysList& removedProps);
    void LayoutUpdated(uint revision, int parent);
    void ItemActivationRequested(int id, uint timestamp);

private:
    bool known(int id) {
        // Id 0 is the menu itself and has no action or row behind it.
        if (id == 0) return true;
        if (const auto row = rowOf(id)) return owner_.rows() && Blocks(*owner_.rows()).valid(*row);
        return owner_.actionOf(id) != nullptr;
    }
    QVariantMap propertiesOf(int id) {
        if (id == 0) return {{QStringLiteral("children-display"), QStringLiteral("submenu")}};
        if (const auto row = rowOf(id)) {
            quorvel::HostRows* rows = owner_.rows();
            if (!rows || !Blocks(*rows).valid(*row)) return {};
            // A depth of 0 builds the node without children, so asking for properties doesn't go
            // through the rows of a block.
            return node(*rows, Blocks(*rows), *row, 0, {}, false, false).properties;
        }
        return properties(owner_.actionOf(id));
    }
    static QVariantMap filtered(QVariantMap p, const QStringList& names) {
        // An empty list of names asks for every property, not for none.
        if (names.isEmpty()) return p;
        for (auto it = p.begin(); it != p.end();) it = names.contains(it.key()) ? std::next(it) : p.erase(it);
        return p;
    }
    // Translates an action into dbusmenu properties. A null action gives an empty map, which is
    // how an unknown id ends up without properties.
    static QVariantMap properties(QAction* action) {
        QVariantMap p;
        if (!action) return p;
        if (action->isSeparator()) {
            p.insert(QStringLiteral("type"), QStringLiteral("separator"));
        } else {
            p.insert(QStringLiteral("label"), dbusMenuLabel(action->text()));
            if (!action->icon().isNull()) p.insert(QStringLiteral("icon-data"), pngOf(action->icon()));
            if (action->menu()) p.insert(QStringLiteral("children-display"), QStringLiteral("submenu"));
            if (action->isCheckable()) {
                // Only an action in an exclusive group is shown as a radio button; other checkable
                // actions get a check mark.
                p.insert(QStringLiteral("toggle-type"),
                         action->actionGroup() && action->actionGroup()->isExclusive()
                             ? QStringLiteral("radio")
                             : QStringLiteral("checkmark"));
                p.insert(QStringLiteral("toggle-state"), action->isChecked() ? 1 : 0);
            }
        }
        p.insert(QStringLiteral("enabled"), action->isEnabled());
        p.insert(QStringLiteral("visible"), action->isVisible());
        return p;
    }
    // A launch row, or a block. A block in a menu the host shows holds its rows (or
    // blocks) already, since a host sizes a submenu by what it holds when it opens it;
    // those hold theirs once the host has opened the block.
    MenuLayout node(quorvel::HostRows& rows, const Blocks& blocks, RowRef r, int depth,
                    const QStringList& names, bool asked, bool shown = true) {
        QVariantMap p;
        // Level 0 is a real row, with its own text and picture or a separator. A higher level is a
        // block, which is labelled with its first and last row.
        if (r.level == 0) {
            if (rows.rowIsSeparator(r.position)) {
                p.insert(QStringLiteral("type"), QStringLiteral("separator"));
            } else {
                p.insert(QStringLiteral("label"), dbusMenuLabel(rows.rowText(r.position)));
                if (const QIcon icon = rows.rowIcon(r.position); !icon.isNull())
                    p.insert(QStringLiteral("icon-data"), pngOf(icon));
            }
        } else {
            const QString range = plainText(rows.rowText(r.position)) + QStringLiteral(" – ") +
                                  plainText(rows.rowText(blocks.last(r)));
            // Access marks were removed from both texts, so the label has none. Underscores are
            // doubled to stay visible: rows "&Notes" and "my_app" give "Notes – my__app".
            p.insert(QStringLiteral("label"), QString(range).replace(QLatin1Char('_'), QStringLiteral("__")));
            p.insert(QStringLiteral("children-display"), QStringLiteral("submenu"));
        }
        p.insert(QStringLiteral("enabled"), true);
        p.insert(QStringLiteral("visible"), true);
        MenuLayout item{idOfRow(r.position, r.level), filtered(p, names), {}};
        // A block directly in the menu has shown = true and lists its sub-blocks, but these get
        // shown = false and stay empty. Once AboutToShow() has put the block's id among the opened
        // ones, open is true and the sub-blocks are filled too. This keeps a reply to the open
        // path and one level beyond it, and not every row there is.
        const auto& opened = owner_.openedBlocks();
        const bool open = asked || std::find(opened.begin(), opened.end(), item.id) != opened.end();
        if (r.level > 0 && depth != 0 && (open || shown))
            for (RowRef child : blocks.children(r))
                item.children << node(rows, blocks, child, depth - 1, names, false, open);
        return item;
    }
    QList<MenuLayout> children(QMenu* menu, int depth, const QStringList& names) {
        // Serving a menu is also what puts it under watch, so later changes to it are reported to
        // the host.
        owner_.noteMenu(menu);
        QList<MenuLayout> result;
        // Rows belong to the owner's main menu alone; submenus list just their actions.
        quorvel::HostRows* rows = menu == owner_.menu() ? owner_.rows() : nullptr;
        QAction* lastRow = rows ? rows->lastMenuRow() : nullptr;
        for (QAction* action : menu->actions()) {
            if (rows && rows->leftOut(action)) continue;
            MenuLayout child{owner_.idOf(action), filtered(properties(action), names), {}};
            if (action->menu() && depth != 0) child.children = children(action->menu(), depth - 1, names);
            result << child;
            // The blocks go right after the last row of the menu's own, before whatever actions
            // follow. Without such a row lastRow is null and no blocks are added.
            if (action == lastRow) {
                const Blocks blocks(*rows);
                for (RowRef r : blocks.inMenu()) result << node(*rows, blocks, r, depth, names, false);
            }
        }
        return result;
    }

    quorvel::LateStatusNotifier& owner_;
};

// Tells whether a watcher is on the bus and a host has registered with it, since a watcher alone
// shows nothing. The property is read with a blocking call, and a failed read counts as no host.
bool watcherWithHost() {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() || !bus.interface()->isServiceRegistered(kWatcher)) return false;
    QDBusInterface watcher(kWatcher, QStringLiteral("/StatusNotifierWatcher"), kWatcher, bus);
    return watcher.property("IsStatusNotifierHostRegistered").toBool();
}

}  // namespace

namespace quorvel {

LateStatusNotifier::LateStatusNotifier(QObject* parent) : QObject(parent) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) return;  // no session bus: an X tray or none
    // Taken once at the start and not updated later in this file. While it is true, the
    // QSystemTrayIcon is never shown from here, even after the watcher has gone.
    qtTrayOnBus_ = watcherWithHost();
    hostPresent_ = qtTrayOnBus_;
    registerTypes();
    // The process id keeps the names of running instances apart: process 4321 takes
    // org.kde.StatusNotifierItem-4321-1.
    serviceName_ = QStringLiteral("org.kde.StatusNotifierItem-%1-1").arg(QCoreApplication::applicationPid());
    auto* watcher = new QDBusServiceWatcher(kWatcher, bus, QDBusServiceWatcher::WatchForOwnerChange, this);
    connect(watcher, &QDBusServiceWatcher::serviceOwnerChanged, this,
            [this](const QString&, const QString&, const QString& newOwner) {
                // An empty new owner means that the watcher has left the bus. A new watcher counts
                // only if it already has a host; otherwise the signal connected below reports the
                // host later.
                if (newOwner.isEmpty())
                    watcherGone();
                else if (watcherWithHost())
                    hostAppeared();
            });
    // A desktop may start the watcher first and the panel that hosts the items later.
    bus.connect(kWatcher, QStringLiteral("/StatusNotifierWatcher"), kWatcher,
                QStringLiteral("StatusNotifierHostRegistered"), this, SLOT(hostAppeared()));
    // Item and menu get an object each because exporting an object offers all of its adaptors at
    // that path; a shared object would show both interfaces at both paths. The adaptors belong to
    // these objects, and these to the notifier. Both are exported before publish() takes the
    // service name, so a host that looks up the name finds them there.
    auto* item = new QObject(this);
    new ItemAdaptor(item, *this);
    auto* menu = new QObject(this);
    new MenuAdaptor(menu, *this);
    bus.registerObject(kItemPath, item, QDBusConnection::ExportAdaptors);
    bus.registerObject(kMenuPath, menu, QDBusConnection::ExportAdaptors);
}

// Stores plain pointers and takes no ownership. The rows may be null, and the menu then consists
// of its actions alone.
void LateStatusNotifier::attach(QSystemTrayIcon* icon, QMenu* menu, HostRows* rows) {
    icon_ = icon;
    menu_ = menu;
    rows_ = rows;
}

void LateStatusNotifier::setVisible(bool on) {
    // The wish is recorded even when nothing can be shown yet, so that hostAppeared() and
    // watcherGone() can act on it later.
    wanted_ = on;
    if (!hostPresent_) {
        if (!qtTrayOnBus_) icon_->setVisible(on);  // Qt's item would stand beside ours
        return;
    }
    icon_->hide();
    if (on)
        publish();
    else
        withdraw();
}

void LateStatusNotifier::hostAppeared() {
    hostPresent_ = true;
    // This check comes before any use of the icon, since a host may appear before the program has
    // asked to be visible.
    if (!wanted_) return;
    icon_->hide();       // one icon, in the tray that came last
    published_ = false;  // a new watcher knows nothing of the item
    publish();
}

void LateStatusNotifier::watcherGone() {
    hostPresent_ = false;
    withdraw();
    // Without a host the QSystemTrayIcon takes over again, provided that the icon is wanted.
    if (wanted_ && !qtTrayOnBus_) icon_->show();
}

void LateStatusNotifier::publish() {
    if (published_) return;
    QDBusConnection bus = QDBusConnection::sessionBus();
    // The name is taken before the watcher is told of it, so that it already has an owner when the
    // watcher looks for it.
    bus.registerService(serviceName_);
    QDBusMessage call =
        QDBusMessage::createMethodCall(kWatcher, QStringLiteral("/StatusNotifierWatcher"), kWatcher,
                                       QStringLiteral("RegisterStatusNotifierItem"));
    call << serviceName_;
    bus.asyncCall(call);
    // Set when the request is sent, without waiting for a reply: it means that the item was
    // announced, not that the watcher accepted it.
    published_ = true;
}

void LateStatusNotifier::withdraw() {
    if (!published_) return;
    // The host forgets an item whose name leaves the bus.
    QDBusConnection::sessionBus().unregisterService(serviceName_);
    published_ = false;
}

int LateStatusNotifier::idOf(QAction* action) {
    auto found = ids_.constFind(action);
    // An id is used again only if both maps agree on the action. Otherwise the action gets a fresh
    // number, and since nextId_ only grows, an old number isn't handed to another action.
    if (found != ids_.constEnd() && actions_.value(*found) == action) return *found;
    const int id = nextId_++;
    ids_.insert(action, id);
    actions_.insert(id, action);
    return id;
}

QAction* LateStatusNotifier::actionOf(int id) const { return actions_.value(id); }

void LateStatusNotifier::noteMenu(QMenu* menu) {
    // Menus are noted again with each layout request. Removing the filter first means that it is
    // installed once however often the host asks.
    menu->removeEventFilter(this);
    menu->installEventFilter(this);
}

// Remembers one open path, from the block in the menu down to the deepest one opened; opening a
// block elsewhere replaces it. Returns whether the path changed.
bool LateStatusNotifier::openBlocks(std::vector<int> chain) {
    if (chain == opened_) return false;
    // The deepest opened block is named as the parent of the change, so the host can fetch just
    // that part. An empty path stands for the whole menu.
    const int parent = chain.empty() ? 0 : chain.back();
    opened_ = std::move(chain);
    ++revision_;
    // Besides the answer: hosts fetch the layout again on the signal, not on every answer.
    if (!layoutChangePending_) {
        layoutChangePending_ = true;
        QTimer::singleShot(0, this, [this, parent] {
            layoutChangePending_ = false;
            // The revision is read when the timer fires, so the signal carries the newest number
            // even if more changes came in meanwhile.
            emit layoutUpdated(revision_, parent);
        });
    }
    return true;
}

// Sees the action events of the menus passed to noteMenu(), before the menus handle them. Items
// added or removed lead to a new layout; changed items lead to an update of their properties
// alone.
bool LateStatusNotifier::eventFilter(QObject* watched, QEvent* event) {
    const auto type = event->type();
    if (type == QEvent::ActionAdded || type == QEvent::ActionRemoved) {
        // A rebuild of the menu changes many items at once: the host hears of it once.
        // The revision moves at once, so that a layout asked for meanwhile says so.
        if (!layoutChangePending_) {
            layoutChangePending_ = true;
            ++revision_;
            // Adding or removing items may move the rows, and block ids are made from positions,
            // so the remembered path could name other blocks.
            opened_.clear();
            QTimer::singleShot(0, this, [this] {
                layoutChangePending_ = false;
                // The host is about to fetch the whole layout, so property updates still waiting
                // would tell it nothing new.
                changed_.clear();
                emit layoutUpdated(revision_, 0);
            });
        }
    } else if (type == QEvent::ActionChanged && !layoutChangePending_) {
        QAction* action = static_cast<QActionEvent*>(event)->action();
        // The first change of a batch starts the timer and later ones just join the list, so an
        // action changed five times is reported once.
        if (changed_.isEmpty())
            QTimer::singleShot(0, this, [this] {
                QList<QAction*> list;
                // Leaves out actions deleted since, actions that never got an id and so are
                // unknown to the host, and repeats.
                for (const QPointer<QAction>& a : std::as_const(changed_))
                    if (a && ids_.contains(a) && !list.contains(a)) list << a;
                // Cleared before the signal goes out, so that a change made by a receiver starts a
                // batch of its own.
                changed_.clear();
                if (!list.isEmpty()) emit actionsChanged(list);
            });
        changed_ << action;
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace quorvel

#include "LateStatusNotifier.moc"
