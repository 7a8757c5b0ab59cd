#pragma once

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusObjectPath>
#include <QImage>
#include <QList>
#include <QObject>
#include <QPoint>

#include <functional>

class DBusMenuExporter;
class QDBusServiceWatcher;

// One icon image as StatusNotifierItem sends it: (iiay), the pixels ARGB32
// in network byte order.
struct SniPixmap {
    int width = 0;
    int height = 0;
    QByteArray pixels;
    static SniPixmap fromImage(const QImage &image);
};
Q_DECLARE_METATYPE(SniPixmap)
using SniPixmapList = QList<SniPixmap>;
Q_DECLARE_METATYPE(SniPixmapList)

// The tool tip of an item: (sa(iiay)ss), icon name, icon, title, text.
struct SniToolTip {
    QString iconName;
    SniPixmapList icon;
    QString title;
    QString text;
};
Q_DECLARE_METATYPE(SniToolTip)

QDBusArgument &operator<<(QDBusArgument &argument, const SniPixmap &pixmap);
const QDBusArgument &operator>>(const QDBusArgument &argument, SniPixmap &pixmap);
QDBusArgument &operator<<(QDBusArgument &argument, const SniToolTip &tip);
const QDBusArgument &operator>>(const QDBusArgument &argument, SniToolTip &tip);

// The program's item in the panel's tray, spoken directly in the
// StatusNotifierItem protocol: the item object at /StatusNotifierItem and its
// menu (com.canonical.dbusmenu, see DBusMenuExporter) at /MenuBar, under the
// bus name "org.kde.StatusNotifierItem-<pid>-<n>".
//
// Tray hosts come and go: at login the panel may start after us, and panels
// restart. The item follows org.kde.StatusNotifierWatcher on the bus and
// registers with every new owner of that name; with no watcher it waits,
// silently. Nothing here blocks: registration is an asynchronous call, and a
// watcher that stalls or fails only leaves the item waiting for the next one.
class StatusNotifierItem : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierItem")
    Q_PROPERTY(QString Category READ category CONSTANT)
    Q_PROPERTY(QString Id READ id CONSTANT)
    Q_PROPERTY(QString Title READ title CONSTANT)
    Q_PROPERTY(QString Status READ status CONSTANT)
    Q_PROPERTY(int WindowId READ windowId CONSTANT)
    Q_PROPERTY(QString IconThemePath READ empty CONSTANT)
    Q_PROPERTY(QString IconName READ empty CONSTANT)
    Q_PROPERTY(SniPixmapList IconPixmap READ iconPixmap CONSTANT)
    Q_PROPERTY(QString OverlayIconName READ empty CONSTANT)
    Q_PROPERTY(SniPixmapList OverlayIconPixmap READ noPixmap CONSTANT)
    Q_PROPERTY(QString AttentionIconName READ empty CONSTANT)
    Q_PROPERTY(SniPixmapList AttentionIconPixmap READ noPixmap CONSTANT)
    Q_PROPERTY(QString AttentionMovieName READ empty CONSTANT)
    Q_PROPERTY(SniToolTip ToolTip READ toolTip CONSTANT)
    Q_PROPERTY(bool ItemIsMenu READ itemIsMenu CONSTANT)
    Q_PROPERTY(QDBusObjectPath Menu READ menu CONSTANT)

public:
    static inline const QString watcherService = QStringLiteral("org.kde.StatusNotifierWatcher");
    static inline const QString watcherPath = QStringLiteral("/StatusNotifierWatcher");
    static inline const QString itemPath = QStringLiteral("/StatusNotifierItem");
    static inline const QString menuPath = QStringLiteral("/MenuBar");

    // `menu` is published at /MenuBar (the item takes it as a child). `popup`
    // shows the menu at a screen position where a host asks the item to
    // (Activate, ContextMenu).
    StatusNotifierItem(const QList<QImage> &icons, DBusMenuExporter *menu, std::function<void(QPoint)> popup,
                       QDBusConnection connection = QDBusConnection::sessionBus(), QObject *parent = nullptr);
    ~StatusNotifierItem() override;

    static void registerTypes();

    // Our bus name; empty when the bus could not be reached.
    QString serviceName() const { return m_serviceName; }
    // Whether the current watcher accepted the item.
    bool isRegistered() const { return m_registered; }

    QString category() const { return QStringLiteral("ApplicationStatus"); }
    QString id() const { return QStringLiteral("Veyra"); }
    QString title() const { return QStringLiteral("Veyra"); }
    QString status() const { return QStringLiteral("Active"); }
    int windowId() const { return 0; }
    QString empty() const { return {}; }
    SniPixmapList iconPixmap() const { return m_icons; }
    SniPixmapList noPixmap() const { return {}; }
    SniToolTip toolTip() const { return {QString(), {}, title(), QString()}; }
    bool itemIsMenu() const { return true; }
    QDBusObjectPath menu() const { return QDBusObjectPath(menuPath); }

public slots:
    void ContextMenu(int x, int y);
    void Activate(int x, int y);
    void SecondaryActivate(int x, int y);
    void Scroll(int delta, const QString &orientation);

signals:
    // The protocol's signals (scriptable: the ones published on the bus).
    Q_SCRIPTABLE void NewTitle();
    Q_SCRIPTABLE void NewIcon();
    Q_SCRIPTABLE void NewAttentionIcon();
    Q_SCRIPTABLE void NewOverlayIcon();
    Q_SCRIPTABLE void NewToolTip();
    Q_SCRIPTABLE void NewStatus(const QString &status);
    // A watcher accepted the item (again, after a restart). Ours alone.
    void registered();

private:
    // Retries while a new watcher's object is not there yet: 0.1 s, then
    // doubling, 7 times (12.7 s in all).
    static constexpr int maxTries = 7;
    void registerWithWatcher(int tries = 0);

    QDBusConnection m_connection;
    QString m_serviceName;
    SniPixmapList m_icons;
    std::function<void(QPoint)> m_popup;
    QDBusServiceWatcher *m_watcher = nullptr;
    bool m_registered = false;
    bool m_saidWaiting = false;
    quint64 m_attempt = 0;
};
