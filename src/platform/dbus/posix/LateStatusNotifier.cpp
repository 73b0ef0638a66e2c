#include "platform/dbus/LateStatusNotifier.h"

#include <QAction>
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
#include <QEvent>
#include <QGuiApplication>
#include <QImage>
#include <QMenu>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QtEndian>

namespace {

const QString kWatcher = QStringLiteral("org.kde.StatusNotifierWatcher");
const QString kItemPath = QStringLiteral("/StatusNotifierItem");
const QString kMenuPath = QStringLiteral("/MenuBar");

// The types of the two interfaces, as their D-Bus signatures give them.
struct SniPixmap {  // (iiay): ARGB32 in network byte order
    int width = 0;
    int height = 0;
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

Q_DECLARE_METATYPE(SniPixmap)
Q_DECLARE_METATYPE(SniToolTip)
Q_DECLARE_METATYPE(MenuLayout)
Q_DECLARE_METATYPE(MenuItemProperties)
Q_DECLARE_METATYPE(MenuItemKeys)
Q_DECLARE_METATYPE(MenuEvent)

namespace {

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
}

SniPixmaps pixmapsOf(const QIcon& icon) {
    SniPixmaps result;
    for (int side : {16, 22, 32, 48}) {
        QImage image = icon.pixmap(side, side).toImage().convertToFormat(QImage::Format_ARGB32);
        if (image.isNull() || (!result.isEmpty() && result.last().width == image.width())) continue;
        SniPixmap p{image.width(), image.height(), QByteArray()};
        p.bytes.resize(qsizetype(image.width()) * image.height() * 4);
        auto* out = reinterpret_cast<quint32*>(p.bytes.data());
        for (int y = 0; y < image.height(); ++y) {
            const auto* line = reinterpret_cast<const quint32*>(image.constScanLine(y));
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

class ItemAdaptor : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierItem")
    Q_PROPERTY(QString Category READ category)
    Q_PROPERTY(QString Id READ id)
    Q_PROPERTY(QString Title READ title)
    Q_PROPERTY(QString Status READ status)
    Q_PROPERTY(int WindowId READ windowId)
    Q_PROPERTY(QString IconThemePath READ none)
    Q_PROPERTY(QString IconName READ none)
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
    SniPixmaps iconPixmap() const { return pixmapsOf(owner_.icon()->icon()); }
    SniPixmaps noPixmaps() const { return {}; }
    SniToolTip toolTip() const { return {QString(), {}, owner_.icon()->toolTip(), QString()}; }
    bool itemIsMenu() const { return false; }
    QDBusObjectPath menu() const { return QDBusObjectPath(kMenuPath); }

public slots:
    // The right button: the menu at the pointer, as on an X tray.
    void ContextMenu(int x, int y) {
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
        connect(&owner, &quorvel::LateStatusNotifier::layoutUpdated, this, &MenuAdaptor::LayoutUpdated);
    }

    uint version() const { return 3; }
    QString textDirection() const { return QStringLiteral("ltr"); }
    QString status() const { return QStringLiteral("normal"); }
    QStringList iconThemePath() const { return {}; }

public slots:
    uint GetLayout(int parentId, int recursionDepth, const QStringList&, MenuLayout& layout) {
        QAction* parent = parentId == 0 ? nullptr : owner_.actionOf(parentId);
        QMenu* menu = parentId == 0 ? owner_.menu() : (parent ? parent->menu() : nullptr);
        layout = MenuLayout{
            parentId, parentId == 0 ? QVariantMap{{"children-display", "submenu"}} : properties(parent), {}};
        if (menu) layout.children = children(menu, recursionDepth);
        return owner_.revision();
    }
    MenuItemPropertiesList GetGroupProperties(const QList<int>& ids, const QStringList&) {
        MenuItemPropertiesList result;
        for (int id : ids)
            if (QAction* action = owner_.actionOf(id)) result << MenuItemProperties{id, properties(action)};
        return result;
    }
    QDBusVariant GetProperty(int id, const QString& name) {
        QAction* action = owner_.actionOf(id);
        return QDBusVariant(action ? properties(action).value(name) : QVariant());
    }
    void Event(int id, const QString& eventId, const QDBusVariant&, uint) {
        if (eventId != QLatin1String("clicked")) return;
        QPointer<QAction> action = owner_.actionOf(id);
        if (!action || action->menu() || action->isSeparator()) return;
        later(owner_.menu(), [action] {
            if (action) action->trigger();
        });
    }
    QList<int> EventGroup(const MenuEventList& events) {
        QList<int> unknown;
        for (const MenuEvent& e : events) {
            if (owner_.actionOf(e.id) || e.id == 0)
                Event(e.id, e.eventId, e.data, e.timestamp);
            else
                unknown << e.id;
        }
        return unknown;
    }
    bool AboutToShow(int id) {
        if (id == 0) {
            QMenu* menu = owner_.menu();
            later(menu, [menu] { emit menu->aboutToShow(); });
        }
        return false;
    }
    QList<int> AboutToShowGroup(const QList<int>& ids, QList<int>& idErrors) {
        for (int id : ids) AboutToShow(id);
        idErrors.clear();
        return {};
    }

signals:
    void ItemsPropertiesUpdated(const MenuItemPropertiesList& updated, const MenuItemKeysList& removed);
    void LayoutUpdated(uint revision, int parent);
    void ItemActivationRequested(int id, uint timestamp);

private:
    QVariantMap properties(QAction* action) const {
        QVariantMap p;
        if (!action) return p;
        if (action->isSeparator()) {
            p.insert(QStringLiteral("type"), QStringLiteral("separator"));
        } else {
            p.insert(QStringLiteral("label"), dbusMenuLabel(action->text()));
            if (!action->icon().isNull()) p.insert(QStringLiteral("icon-data"), pngOf(action->icon()));
            if (action->menu()) p.insert(QStringLiteral("children-display"), QStringLiteral("submenu"));
        }
        p.insert(QStringLiteral("enabled"), action->isEnabled());
        p.insert(QStringLiteral("visible"), action->isVisible());
        return p;
    }
    QList<MenuLayout> children(QMenu* menu, int depth) {
        owner_.noteMenu(menu);
        QList<MenuLayout> result;
        if (depth == 0) return result;
        for (QAction* action : menu->actions()) {
            MenuLayout child{owner_.idOf(action), properties(action), {}};
            if (action->menu()) child.children = children(action->menu(), depth < 0 ? -1 : depth - 1);
            result << child;
        }
        return result;
    }

    quorvel::LateStatusNotifier& owner_;
};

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
    qtTrayOnBus_ = watcherWithHost();
    if (qtTrayOnBus_) return;
    registerTypes();
    serviceName_ = QStringLiteral("org.kde.StatusNotifierItem-%1-1").arg(QCoreApplication::applicationPid());
    auto* watcher = new QDBusServiceWatcher(kWatcher, bus, QDBusServiceWatcher::WatchForOwnerChange, this);
    connect(watcher, &QDBusServiceWatcher::serviceOwnerChanged, this,
            [this](const QString&, const QString&, const QString& newOwner) {
                if (newOwner.isEmpty())
                    watcherGone();
                else if (watcherWithHost())
                    hostAppeared();
            });
    // A desktop may start the watcher first and the panel that hosts the items later.
    bus.connect(kWatcher, QStringLiteral("/StatusNotifierWatcher"), kWatcher,
                QStringLiteral("StatusNotifierHostRegistered"), this, SLOT(hostAppeared()));
    auto* item = new QObject(this);
    new ItemAdaptor(item, *this);
    auto* menu = new QObject(this);
    new MenuAdaptor(menu, *this);
    bus.registerObject(kItemPath, item, QDBusConnection::ExportAdaptors);
    bus.registerObject(kMenuPath, menu, QDBusConnection::ExportAdaptors);
}

void LateStatusNotifier::attach(QSystemTrayIcon* icon, QMenu* menu) {
    icon_ = icon;
    menu_ = menu;
}

void LateStatusNotifier::setVisible(bool on) {
    wanted_ = on;
    if (!hostPresent_) {
        icon_->setVisible(on);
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
    if (!wanted_) return;
    icon_->hide();       // one icon, in the tray that came last
    published_ = false;  // a new watcher knows nothing of the item
    publish();
}

void LateStatusNotifier::watcherGone() {
    hostPresent_ = false;
    withdraw();
    if (wanted_) icon_->show();
}

void LateStatusNotifier::publish() {
    if (published_) return;
    QDBusConnection bus = QDBusConnection::sessionBus();
    bus.registerService(serviceName_);
    QDBusMessage call =
        QDBusMessage::createMethodCall(kWatcher, QStringLiteral("/StatusNotifierWatcher"), kWatcher,
                                       QStringLiteral("RegisterStatusNotifierItem"));
    call << serviceName_;
    bus.asyncCall(call);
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
    if (found != ids_.constEnd() && actions_.value(*found) == action) return *found;
    const int id = nextId_++;
    ids_.insert(action, id);
    actions_.insert(id, action);
    return id;
}

QAction* LateStatusNotifier::actionOf(int id) const { return actions_.value(id); }

void LateStatusNotifier::noteMenu(QMenu* menu) {
    menu->removeEventFilter(this);
    menu->installEventFilter(this);
}

bool LateStatusNotifier::eventFilter(QObject* watched, QEvent* event) {
    const auto type = event->type();
    if ((type == QEvent::ActionAdded || type == QEvent::ActionRemoved || type == QEvent::ActionChanged) &&
        !layoutChangePending_) {
        // A rebuild of the menu changes many items at once: the host hears of it once.
        layoutChangePending_ = true;
        QTimer::singleShot(0, this, [this] {
            layoutChangePending_ = false;
            emit layoutUpdated(++revision_, 0);
        });
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace quorvel

#include "LateStatusNotifier.moc"
