#include "UPowerSource.h"

#include "platform/DBusCall.h"
#include "platform/UPowerClient.h"

#include <QDBusServiceWatcher>

#include <algorithm>
#include <cmath>

namespace {

const QString profilesService = QStringLiteral("net.hadess.PowerProfiles");
const QString profilesPath = QStringLiteral("/net/hadess/PowerProfiles");
const QString profilesInterface = QStringLiteral("net.hadess.PowerProfiles");

// UPower's device kinds and states.
constexpr uint kindLinePower = 1;
constexpr uint kindBattery = 2;
constexpr uint stateCharging = 1;
constexpr uint stateFullyCharged = 4;

std::optional<uint> unsignedOf(const QVariant &value)
{
    if (value.typeId() == QMetaType::UInt)
        return value.toUInt();
    return std::nullopt;
}

// Seconds as whole minutes, rounded; none for anything but a 64-bit integer.
std::optional<qint64> minutesOf(const QVariant &value)
{
    if (value.typeId() != QMetaType::LongLong)
        return std::nullopt;
    return (value.toLongLong() + 30) / 60;
}

} // namespace

UPowerSource::UPowerSource(const QDBusConnection &bus, QObject *parent)
    : PowerSource(parent)
    , m_bus(bus)
    , m_upower(new UPowerClient(bus, this))
{
    connect(m_upower, &UPowerClient::changed, this, &PowerSource::changed);
}

UPowerSource::~UPowerSource() = default;

void UPowerSource::start()
{
    if (m_started)
        return;
    m_started = true;
    m_bus.connect(profilesService, profilesPath, QStringLiteral("org.freedesktop.DBus.Properties"),
                  QStringLiteral("PropertiesChanged"), this, SLOT(readProfile()));
    auto *watcher = new QDBusServiceWatcher(
        profilesService, m_bus, QDBusServiceWatcher::WatchForRegistration | QDBusServiceWatcher::WatchForUnregistration,
        this);
    connect(watcher, &QDBusServiceWatcher::serviceRegistered, this, &UPowerSource::readProfile);
    connect(watcher, &QDBusServiceWatcher::serviceUnregistered, this, &UPowerSource::profilesGone);
    readProfile();
    m_upower->start();
}

bool UPowerSource::isReady() const
{
    return m_upower->isReady() && m_profileReady;
}

std::optional<QList<QVariantMap>> UPowerSource::powerSources() const
{
    if (!m_upower->hasAnswered())
        return std::nullopt;
    QList<QVariantMap> sources;
    for (const UPowerClient::Device &device : m_upower->devices())
        sources.append(describe(device.properties, m_upower->onBattery()));
    return sources;
}

QVariantMap UPowerSource::describe(const QVariantMap &device, std::optional<bool> onBattery)
{
    QVariantMap description;
    const std::optional<uint> kind = unsignedOf(device.value(QStringLiteral("Type")));
    const QVariant powerSupply = device.value(QStringLiteral("PowerSupply"));
    const QVariant present = device.value(QStringLiteral("IsPresent"));
    const bool powersMachine = powerSupply.typeId() == QMetaType::Bool && powerSupply.toBool();
    // An empty battery bay is no battery.
    const bool isPresent = present.typeId() != QMetaType::Bool || present.toBool();
    if (kind == kindBattery && powersMachine && isPresent)
        description.insert(QStringLiteral("Type"), QStringLiteral("InternalBattery"));
    else if (kind == kindLinePower)
        description.insert(QStringLiteral("Type"), QStringLiteral("LinePower"));
    else
        description.insert(QStringLiteral("Type"), QStringLiteral("Accessory"));

    const QVariant percentage = device.value(QStringLiteral("Percentage"));
    if (percentage.typeId() == QMetaType::Double && std::isfinite(percentage.toDouble())) {
        // Rounded here, half away from zero: UPower's percentage is already
        // the charge, and a scaled fraction would carry binary rounding errors.
        const double value = std::clamp(percentage.toDouble(), -1e9, 1e9);
        description.insert(QStringLiteral("Current Capacity"), qint64(std::llround(value)));
        description.insert(QStringLiteral("Max Capacity"), qint64(100));
    }
    if (const std::optional<uint> state = unsignedOf(device.value(QStringLiteral("State")))) {
        description.insert(QStringLiteral("Is Charging"), *state == stateCharging);
        description.insert(QStringLiteral("Is Charged"), *state == stateFullyCharged);
    }
    if (onBattery)
        description.insert(QStringLiteral("Power Source State"),
                           *onBattery ? QStringLiteral("Battery Power") : QStringLiteral("AC Power"));
    if (const std::optional<qint64> minutes = minutesOf(device.value(QStringLiteral("TimeToEmpty"))))
        description.insert(QStringLiteral("Time to Empty"), *minutes);
    if (const std::optional<qint64> minutes = minutesOf(device.value(QStringLiteral("TimeToFull"))))
        description.insert(QStringLiteral("Time to Full Charge"), *minutes);
    return description;
}

// One reading at a time, like UPower's.
void UPowerSource::readProfile()
{
    if (m_profileLoading) {
        m_profileAgain = true;
        return;
    }
    m_profileLoading = true;
    m_profileAgain = false;
    DBusCall::send(m_bus, DBusCall::getAll(profilesService, profilesPath, profilesInterface), this,
                   [this, generation = m_profileGeneration](const QDBusMessage &reply) {
                       profileAnswered(generation, reply);
                   });
}

void UPowerSource::profilesGone()
{
    ++m_profileGeneration;
    m_profileLoading = false;
    m_profileAgain = false;
    if (!m_lowPowerMode)
        return;
    m_lowPowerMode = false;
    emit changed();
}

void UPowerSource::profileAnswered(quint64 generation, const QDBusMessage &reply)
{
    if (generation != m_profileGeneration)
        return;
    m_profileLoading = false;
    const bool firstReading = !m_profileReady;
    m_profileReady = true;
    bool differs = false;
    if (reply.type() == QDBusMessage::ReplyMessage) {
        const QVariant profile = DBusCall::propertiesOf(reply).value(QStringLiteral("ActiveProfile"));
        const bool saving = profile.typeId() == QMetaType::QString && profile.toString() == u"power-saver";
        differs = saving != m_lowPowerMode;
        m_lowPowerMode = saving;
    }
    if (m_profileAgain)
        readProfile();
    if (firstReading || differs)
        emit changed();
}
