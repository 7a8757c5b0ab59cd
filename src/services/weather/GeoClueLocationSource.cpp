#include "GeoClueLocationSource.h"

#include "shared/Log.h"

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
}

LocationSource::Authorization GeoClueLocationSource::authorization() const
{
    return !m_source || m_refused ? Authorization::Denied : Authorization::Authorized;
}

void GeoClueLocationSource::requestAuthorization()
{
    // GeoClue asks the user when a position is requested.
    setRefused(false);
}

void GeoClueLocationSource::requestLocation()
{
    if (!m_source) {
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
