#include "UPowerSource.h"

#include "platform/DBusCall.h"
#include "platform/UPowerClient.h"

#include <QDBusServiceWatcher>


namespace {

const QString profilesService = QStringLiteral("net.hadess.PowerProfiles");
const QString profilesPath = QStringLiteral("/net/hadess/PowerProfiles");
const QString profilesInterface = QStringLiteral("net.hadess.PowerProfiles");

// UPower's device kind of a battery that powers the machine.
constexpr uint kindBattery = 2;

std::optional<uint> unsignedOf(const QVariant &value)
{
    if (value.typeId() == QMetaType::UInt)
        return value.toUInt();
    return std::nullopt;
}

std::optional<qint64> secondsOf(const QVariant &value)
{
    if (value.typeId() != QMetaType::LongLong)
        return std::nullopt;
    return value.toLongLong();
}

// UPower's State property (UpDeviceState).
PowerReading::ChargeState chargeStateOf(std::optional<uint> state)
{
    using State = PowerReading::ChargeState;
    switch (state.value_or(0)) {
    case 1:
        return State::Charging;
    case 2:
        return State::Discharging;
    case 3:
        return State::Empty;
    case 4:
        return State::FullyCharged;
    case 5:
        return State::PendingCharge;
    case 6:
        return State::PendingDischarge;
    default:
        return State::Unknown;
    }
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

std::optional<PowerReading> UPowerSource::reading() const
{
    if (!m_upower->hasAnswered())
        return std::nullopt;
    return readingOf(m_upower->displayDevice().value_or(QVariantMap()), m_upower->onBattery());
}

PowerReading UPowerSource::readingOf(const QVariantMap &displayDevice, std::optional<bool> onBattery)
{
    PowerReading reading;
    reading.onBattery = onBattery;
    const QVariant present = displayDevice.value(QStringLiteral("IsPresent"));
    // The display device of a machine without battery is of unknown kind
    // and not present.
    if (unsignedOf(displayDevice.value(QStringLiteral("Type"))) != kindBattery
        || (present.typeId() == QMetaType::Bool && !present.toBool()))
        return reading;
    PowerReading::Battery battery;
    const QVariant percentage = displayDevice.value(QStringLiteral("Percentage"));
    if (percentage.typeId() == QMetaType::Double)
        battery.percentage = percentage.toDouble();
    battery.state = chargeStateOf(unsignedOf(displayDevice.value(QStringLiteral("State"))));
    battery.secondsToEmpty = secondsOf(displayDevice.value(QStringLiteral("TimeToEmpty")));
    battery.secondsToFull = secondsOf(displayDevice.value(QStringLiteral("TimeToFull")));
    reading.battery = battery;
    return reading;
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
