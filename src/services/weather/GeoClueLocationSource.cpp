#include "GeoClueLocationSource.h"

#include "shared/Log.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QGeoPositionInfoSource>

using namespace Qt::StringLiterals;

GeoClueLocationSource::GeoClueLocationSource(QObject *parent)
    : LocationSource(parent)
{
    const QVariantMap parameters{{u"desktopId"_s, u"com.orvo.island"_s}};
    m_source = QGeoPositionInfoSource::createSource(u"geoclue2"_s, parameters, this);
    if (!m_source) {
        qCInfo(lcServices) << "no GeoClue2 position source: the location counts as denied";
        return;
    }
    // A town-level position is all the weather needs.
    m_source->setPreferredPositioningMethods(QGeoPositionInfoSource::NonSatellitePositioningMethods);
    connect(m_source, &QGeoPositionInfoSource::positionUpdated, this, [this](const QGeoPositionInfo &info) {
        setRefused(false);
        if (info.coordinate().isValid())
            emit located(info.coordinate());
        else
            emit failed();
    });
    connect(m_source, &QGeoPositionInfoSource::errorOccurred, this, [this](QGeoPositionInfoSource::Error error) {
        qCInfo(lcServices) << "location failed:" << error;
        if (error == QGeoPositionInfoSource::AccessError)
            setRefused(true);
        emit failed();
    });
    lookForService();
}

void GeoClueLocationSource::lookForService()
{
    static const QString service = u"org.freedesktop.GeoClue2"_s;
    QDBusConnection bus = QDBusConnection::systemBus();
    if (!bus.isConnected()) {
        setMissing(true);
        return;
    }
    // Present when running now, or when the bus can start it.
    const auto ask = [bus](const QString &method, const QVariantList &arguments) {
        QDBusMessage message = QDBusMessage::createMethodCall(u"org.freedesktop.DBus"_s, u"/org/freedesktop/DBus"_s,
                                                              u"org.freedesktop.DBus"_s, method);
        message.setArguments(arguments);
        return bus.asyncCall(message);
    };
    auto *owner = new QDBusPendingCallWatcher(ask(u"NameHasOwner"_s, QVariantList{service}), this);
    connect(owner, &QDBusPendingCallWatcher::finished, this, [this, ask](QDBusPendingCallWatcher *call) {
        call->deleteLater();
        const QDBusPendingReply<bool> running = *call;
        if (running.isValid() && running.value())
            return;
        auto *activatable = new QDBusPendingCallWatcher(ask(u"ListActivatableNames"_s, QVariantList()), this);
        connect(activatable, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher *names) {
            names->deleteLater();
            const QDBusPendingReply<QStringList> list = *names;
            setMissing(!list.isValid() || !list.value().contains(service));
        });
    });
}

void GeoClueLocationSource::setMissing(bool missing)
{
    if (m_missing == missing)
        return;
    m_missing = missing;
    if (missing)
        qCInfo(lcServices) << "no GeoClue2 service: the location counts as denied";
    emit authorizationChanged();
}

LocationSource::Authorization GeoClueLocationSource::authorization() const
{
    return !m_source || m_missing || m_refused ? Authorization::Denied : Authorization::Authorized;
}

void GeoClueLocationSource::requestAuthorization()
{
    // GeoClue asks the user when a position is requested.
    setRefused(false);
}

void GeoClueLocationSource::requestLocation()
{
    if (!m_source || m_missing) {
        emit failed();
        return;
    }
    m_source->requestUpdate(12'000);
}

void GeoClueLocationSource::setRefused(bool refused)
{
    if (m_refused == refused)
        return;
    m_refused = refused;
    emit authorizationChanged();
}
