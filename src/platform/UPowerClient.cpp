#include "UPowerClient.h"

#include "platform/DBusCall.h"

#include <QDBusArgument>
#include <QDBusObjectPath>
#include <QDBusServiceWatcher>

#include <memory>

const QString UPowerClient::serviceName = QStringLiteral("org.freedesktop.UPower");
const QString UPowerClient::displayDevicePath = QStringLiteral("/org/freedesktop/UPower/devices/DisplayDevice");

namespace {

const QString mainPath = QStringLiteral("/org/freedesktop/UPower");
const QString mainInterface = QStringLiteral("org.freedesktop.UPower");
const QString deviceInterface = QStringLiteral("org.freedesktop.UPower.Device");

// The object paths of an EnumerateDevices reply ("ao"); empty for anything else.
QList<QString> pathsOf(const QDBusMessage &reply)
{
    QList<QString> paths;
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().size() != 1)
        return paths;
    const QVariant value = reply.arguments().constFirst();
    if (value.userType() == qMetaTypeId<QDBusArgument>()) {
        const auto argument = value.value<QDBusArgument>();
        if (argument.currentSignature() != u"ao")
            return paths;
        QList<QDBusObjectPath> list;
        argument >> list;
        for (const QDBusObjectPath &path : list)
            paths.append(path.path());
    } else if (value.userType() == qMetaTypeId<QList<QDBusObjectPath>>()) {
        for (const QDBusObjectPath &path : value.value<QList<QDBusObjectPath>>())
            paths.append(path.path());
    }
    return paths;
}

} // namespace

UPowerClient::UPowerClient(const QDBusConnection &bus, QObject *parent)
    : QObject(parent)
    , m_bus(bus)
{
}

UPowerClient::~UPowerClient() = default;

void UPowerClient::start()
{
    if (m_started)
        return;
    m_started = true;
    const QString properties = QStringLiteral("org.freedesktop.DBus.Properties");
    // Any object of UPower: the daemon itself and each device.
    m_bus.connect(serviceName, QString(), properties, QStringLiteral("PropertiesChanged"), this, SLOT(reload()));
    m_bus.connect(serviceName, mainPath, mainInterface, QStringLiteral("DeviceAdded"), this, SLOT(reload()));
    m_bus.connect(serviceName, mainPath, mainInterface, QStringLiteral("DeviceRemoved"), this, SLOT(reload()));
    m_watcher = new QDBusServiceWatcher(
        serviceName, m_bus, QDBusServiceWatcher::WatchForRegistration | QDBusServiceWatcher::WatchForUnregistration, this);
    connect(m_watcher, &QDBusServiceWatcher::serviceRegistered, this, &UPowerClient::reload);
    connect(m_watcher, &QDBusServiceWatcher::serviceUnregistered, this, &UPowerClient::serviceGone);
    reload();
}

// One reading at a time; signals that arrive meanwhile ask for one more.
void UPowerClient::reload()
{
    if (m_loading) {
        m_again = true;
        return;
    }
    m_loading = true;
    m_again = false;
    const quint64 generation = m_generation;
    DBusCall::send(m_bus, DBusCall::getAll(serviceName, mainPath, mainInterface), this,
                   [this, generation](const QDBusMessage &reply) {
                       if (reply.type() != QDBusMessage::ReplyMessage) {
                           finish(generation, std::nullopt);
                           return;
                       }
                       const QVariant value = DBusCall::propertiesOf(reply).value(QStringLiteral("OnBattery"));
                       std::optional<bool> onBattery;
                       if (value.typeId() == QMetaType::Bool)
                           onBattery = value.toBool();
                       const QDBusMessage enumerate = QDBusMessage::createMethodCall(
                           serviceName, mainPath, mainInterface, QStringLiteral("EnumerateDevices"));
                       DBusCall::send(m_bus, enumerate, this, [this, onBattery, generation](const QDBusMessage &reply) {
                           if (reply.type() != QDBusMessage::ReplyMessage) {
                               finish(generation, std::nullopt);
                               return;
                           }
                           readDevices(pathsOf(reply), onBattery, generation);
                       });
                   });
}

void UPowerClient::readDevices(const QList<QString> &paths, std::optional<bool> onBattery, quint64 generation)
{
    // One answer per device and one for the display device (last), kept in
    // UPower's order; a device that left meanwhile (or answers with an error)
    // is skipped.
    QList<QString> reads = paths;
    reads.append(displayDevicePath);
    struct Pending {
        QList<std::optional<QVariantMap>> answers;
        qsizetype left = 0;
    };
    auto pending = std::make_shared<Pending>();
    pending->answers.resize(reads.size());
    pending->left = reads.size();
    for (qsizetype i = 0; i < reads.size(); ++i) {
        DBusCall::send(m_bus, DBusCall::getAll(serviceName, reads.at(i), deviceInterface), this,
                       [this, pending, reads, i, onBattery, generation](const QDBusMessage &reply) {
                           if (reply.type() == QDBusMessage::ReplyMessage)
                               pending->answers[i] = DBusCall::propertiesOf(reply);
                           if (--pending->left > 0)
                               return;
                           Answer answer{onBattery, {}, pending->answers.constLast()};
                           for (qsizetype j = 0; j + 1 < reads.size(); ++j) {
                               if (pending->answers.at(j))
                                   answer.devices.append({reads.at(j), *pending->answers.at(j)});
                           }
                           finish(generation, std::move(answer));
                       });
    }
}

void UPowerClient::serviceGone()
{
    ++m_generation;
    m_loading = false;
    m_again = false;
    if (!m_answered)
        return;
    m_answered = false;
    m_onBattery.reset();
    m_devices.clear();
    m_displayDevice.reset();
    emit changed();
}

void UPowerClient::finish(quint64 generation, std::optional<Answer> answer)
{
    if (generation != m_generation)
        return;
    m_loading = false;
    const bool firstReading = !m_ready;
    m_ready = true;
    bool differs = false;
    if (answer) {
        differs = !m_answered || m_onBattery != answer->onBattery || m_devices != answer->devices
            || m_displayDevice != answer->displayDevice;
        m_answered = true;
        m_onBattery = answer->onBattery;
        m_devices = std::move(answer->devices);
        m_displayDevice = std::move(answer->displayDevice);
    }
    if (m_again)
        reload();
    if (firstReading || differs)
        emit changed();
}
