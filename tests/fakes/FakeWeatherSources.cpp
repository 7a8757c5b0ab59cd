#include "FakeWeatherSources.h"

void FakeForecastClient::fetch(const ForecastQuery &query, QObject *context, Done done)
{
    Call call{query, context, std::move(done)};
    calls.append(call);
    m_pending.append(call);
}

QList<ForecastQuery> FakeForecastClient::queries() const
{
    QList<ForecastQuery> list;
    for (const Call &call : calls)
        list.append(call.query);
    return list;
}

void FakeForecastClient::succeed(double temperature)
{
    if (m_pending.isEmpty())
        return;
    const Call call = m_pending.takeFirst();
    WeatherSnapshot snapshot;
    snapshot.place = call.query.place;
    snapshot.isCurrentLocation = call.query.isCurrentLocation;
    snapshot.temperature = temperature;
    snapshot.apparent = temperature;
    snapshot.high = temperature;
    snapshot.low = temperature;
    snapshot.code = 1;
    if (call.context)
        call.done({snapshot, {}});
}

void FakeForecastClient::fail(const QString &reason)
{
    if (m_pending.isEmpty())
        return;
    const Call call = m_pending.takeFirst();
    if (call.context)
        call.done({std::nullopt, reason});
}

void FakeLocationSource::setAuthorization(Authorization authorization, bool announce)
{
    m_authorization = authorization;
    if (announce)
        emit authorizationChanged();
}

void FakeGeocoder::placemark(const QGeoCoordinate &coordinate, QObject *context, Done done)
{
    asked.append(coordinate);
    m_pending.append({context, std::move(done)});
}

void FakeGeocoder::answer(const std::optional<Placemark> &placemark)
{
    if (m_pending.isEmpty())
        return;
    const Call call = m_pending.takeFirst();
    if (call.context)
        call.done(placemark);
}
