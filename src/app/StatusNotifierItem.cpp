#include "StatusNotifierItem.h"

#include "app/DBusMenuExporter.h"
#include "shared/Log.h"
#include "shared/MainQueue.h"

#include <QCoreApplication>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusServiceWatcher>
#include <QPoint>
#include <QPointer>
#include <QtEndian>

using namespace Qt::StringLiterals;

SniPixmap SniPixmap::fromImage(const QImage &image)
{
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    SniPixmap pixmap;
    pixmap.width = argb.width();
    pixmap.height = argb.height();
    pixmap.pixels.resize(qsizetype(argb.width()) * argb.height() * 4);
    uchar *out = reinterpret_cast<uchar *>(pixmap.pixels.data());
    for (int y = 0; y < argb.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(argb.constScanLine(y));
        for (int x = 0; x < argb.width(); ++x, out += 4)
            qToBigEndian<quint32>(line[x], out);
    }
    return pixmap;
}

QDBusArgument &operator<<(QDBusArgument &argument, const SniPixmap &pixmap)
{
    argument.beginStructure();
    argument << pixmap.width << pixmap.height << pixmap.pixels;
    argument.endStructure();
    return argument;
}

const QDBusArgument &operator>>(const QDBusArgument &argument, SniPixmap &pixmap)
{
    argument.beginStructure();
    argument >> pixmap.width >> pixmap.height >> pixmap.pixels;
    argument.endStructure();
    return argument;
}

QDBusArgument &operator<<(QDBusArgument &argument, const SniToolTip &tip)
{
    argument.beginStructure();
    argument << tip.iconName << tip.icon << tip.title << tip.text;
    argument.endStructure();
    return argument;
}

const QDBusArgument &operator>>(const QDBusArgument &argument, SniToolTip &tip)
{
    argument.beginStructure();
    argument >> tip.iconName >> tip.icon >> tip.title >> tip.text;
    argument.endStructure();
    return argument;
}

void StatusNotifierItem::registerTypes()
{
    static const bool once = [] {
        qDBusRegisterMetaType<SniPixmap>();
        qDBusRegisterMetaType<SniPixmapList>();
        qDBusRegisterMetaType<SniToolTip>();
        return true;
    }();
    Q_UNUSED(once);
}

StatusNotifierItem::StatusNotifierItem(const QList<QImage> &icons, DBusMenuExporter *menu,
                                       std::function<void(QPoint)> popup, QDBusConnection connection, QObject *parent)
    : QObject(parent)
    , m_connection(std::move(connection))
    , m_popup(std::move(popup))
{
    registerTypes();
    DBusMenuExporter::registerTypes();
    for (const QImage &icon : icons)
        m_icons.append(SniPixmap::fromImage(icon));
    if (menu)
        menu->setParent(this);
    if (!m_connection.isConnected()) {
        qCInfo(lcApp) << "no session bus; the status item is not shown";
        return;
    }

    static int instances = 0;
    const QString name = u"org.kde.StatusNotifierItem-"_s + QString::number(QCoreApplication::applicationPid()) + u'-'
        + QString::number(++instances);
    const auto flags = QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllProperties;
    if (!m_connection.registerObject(itemPath, this, flags | QDBusConnection::ExportScriptableSignals)
        || (menu && !m_connection.registerObject(menuPath, menu, flags | QDBusConnection::ExportAllSignals))
        || !m_connection.registerService(name)) {
        qCWarning(lcApp) << "status item: could not publish" << name << "on the session bus:"
                         << m_connection.lastError().message();
        m_connection.unregisterObject(itemPath);
        m_connection.unregisterObject(menuPath);
        return;
    }
    m_serviceName = name;

    // Every new owner of the watcher's name (a first one, or the panel
    // restarted) gets the item.
    m_watcher = new QDBusServiceWatcher(watcherService, m_connection, QDBusServiceWatcher::WatchForOwnerChange, this);
    connect(m_watcher, &QDBusServiceWatcher::serviceOwnerChanged, this,
            [this](const QString &, const QString &, const QString &newOwner) {
                m_registered = false;
                if (newOwner.isEmpty()) {
                    ++m_attempt; // a call still on its way to it fails, and that says nothing
                    qCInfo(lcApp) << "the tray host left; the status item comes back when one starts";
                    return;
                }
                registerWithWatcher();
            });
    registerWithWatcher();
}

StatusNotifierItem::~StatusNotifierItem()
{
    if (m_serviceName.isEmpty())
        return;
    // Leaving the bus name is what tells the watcher the item is gone.
    m_connection.unregisterService(m_serviceName);
    m_connection.unregisterObject(menuPath);
    m_connection.unregisterObject(itemPath);
}

void StatusNotifierItem::registerWithWatcher(int tries)
{
    const quint64 attempt = ++m_attempt;
    QDBusMessage call = QDBusMessage::createMethodCall(watcherService, watcherPath, watcherService,
                                                       u"RegisterStatusNotifierItem"_s);
    call << m_serviceName;
    auto *pending = new QDBusPendingCallWatcher(m_connection.asyncCall(call), this);
    connect(pending, &QDBusPendingCallWatcher::finished, this, [this, attempt, tries](QDBusPendingCallWatcher *pending) {
        pending->deleteLater();
        // An answer from a watcher that has since been replaced says nothing
        // about the current one.
        if (attempt != m_attempt)
            return;
        const QDBusPendingReply<> reply = *pending;
        if (!reply.isError()) {
            m_registered = true;
            m_saidWaiting = false;
            qCInfo(lcApp) << "status item registered with the tray host";
            emit registered();
            return;
        }
        const QDBusError::ErrorType type = reply.error().type();
        // A watcher takes its bus name a moment before its object is there
        // (seen with status-notifier-watcher): ask again shortly, a few
        // times, for as long as the same watcher owns the name.
        if ((type == QDBusError::UnknownObject || type == QDBusError::UnknownMethod
             || type == QDBusError::UnknownInterface)
            && tries < maxTries) {
            const std::chrono::milliseconds delay(100 << tries);
            QPointer<StatusNotifierItem> self(this);
            MainQueue::shared().schedule(delay, [self, attempt, tries] {
                if (self && attempt == self->m_attempt)
                    self->registerWithWatcher(tries + 1);
            });
            return;
        }
        if (type == QDBusError::ServiceUnknown || reply.error().name() == u"org.freedesktop.DBus.Error.NameHasNoOwner") {
            if (!m_saidWaiting)
                qCInfo(lcApp) << "no system tray host yet; the status item appears when one starts";
            m_saidWaiting = true;
        } else {
            qCWarning(lcApp) << "status item: the tray host refused it:" << reply.error().name()
                             << reply.error().message();
        }
    });
}

void StatusNotifierItem::ContextMenu(int x, int y)
{
    if (m_popup)
        m_popup(QPoint(x, y));
}

void StatusNotifierItem::Activate(int x, int y)
{
    // A left click opens the same menu as a right click.
    if (m_popup)
        m_popup(QPoint(x, y));
}

void StatusNotifierItem::SecondaryActivate(int, int) {}

void StatusNotifierItem::Scroll(int, const QString &) {}
