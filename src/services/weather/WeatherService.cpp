#include "WeatherService.h"

#include "shared/Clock.h"
#include "shared/Published.h"

WeatherService::WeatherService(QObject *parent)
    : QObject(parent)
{
}

void WeatherService::start()
{
    if (m_started)
        return;
    m_started = true;
}

void WeatherService::applyDemo()
{
    const QDateTime now = Clock::shared().now();
    const QDateTime local = now.toLocalTime();
    const QDateTime hourStart(local.date(), QTime(local.time().hour(), 0));

    WeatherSnapshot snapshot;
    snapshot.place = QStringLiteral("Paris");
    snapshot.isCurrentLocation = true;
    snapshot.temperature = 12;
    snapshot.apparent = 10;
    snapshot.code = 2;
    snapshot.isDay = true;
    snapshot.high = 14;
    snapshot.low = 8;
    snapshot.humidity = 72;
    snapshot.wind = 14;
    snapshot.updated = now;

    const double hourTemperatures[] = {12, 12, 11, 10, 9, 9};
    const int hourCodes[] = {2, 2, 3, 61, 61, 3};
    const bool hourIsDay[] = {true, true, true, false, false, false};
    const int precipitation[] = {0, 5, 20, 60, 70, 30};
    for (int i = 0; i < 6; ++i)
        snapshot.hours.append(
            {hourStart.addSecs(3600 * i), hourTemperatures[i], hourCodes[i], hourIsDay[i], precipitation[i]});

    const int dayCodes[] = {2, 61, 3, 0, 80};
    const double highs[] = {14, 11, 12, 15, 13};
    const double lows[] = {8, 7, 6, 7, 9};
    for (int i = 0; i < 5; ++i)
        snapshot.days.append({local.addDays(i), dayCodes[i], highs[i], lows[i]});

    setSnapshot(snapshot);
    setStatus(Status::Idle);
}

void WeatherService::setSnapshot(const std::optional<WeatherSnapshot> &snapshot)
{
    if (!Published::update(m_snapshot, snapshot))
        return;
    emit snapshotChanged();
    emit changed();
}

void WeatherService::setStatus(Status status, const QString &message)
{
    const QString kept = status == Status::Failed ? message : QString();
    if (m_status == status && m_statusMessage == kept)
        return;
    m_status = status;
    m_statusMessage = kept;
    emit statusChanged();
    emit changed();
}

void WeatherService::setLocationStatus(LocationStatus status)
{
    if (!Published::update(m_locationStatus, status))
        return;
    emit locationStatusChanged();
    emit changed();
}

void WeatherService::setUsingFallbackCity(bool fallback)
{
    if (!Published::update(m_usingFallbackCity, fallback))
        return;
    emit usingFallbackCityChanged();
    emit changed();
}

QVariant WeatherService::snapshotValue() const
{
    return Published::toVariant(m_snapshot);
}
