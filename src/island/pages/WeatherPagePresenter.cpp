#include "WeatherPagePresenter.h"

#include "services/weather/WeatherCode.h"
#include "shared/Format.h"

#include <QVariantMap>

#include <cmath>

using namespace Qt::StringLiterals;

WeatherPagePresenter::WeatherPagePresenter(QObject *parent)
    : QObject(parent)
{
}

void WeatherPagePresenter::setService(WeatherService *service)
{
    if (m_service == service)
        return;
    if (m_service)
        disconnect(m_service, nullptr, this, nullptr);
    m_service = service;
    if (m_service) {
        connect(m_service, &WeatherService::snapshotChanged, this, &WeatherPagePresenter::changed);
        connect(m_service, &WeatherService::statusChanged, this, &WeatherPagePresenter::changed);
    }
    emit serviceChanged();
    emit changed();
}

const WeatherSnapshot *WeatherPagePresenter::snapshot() const
{
    return m_service && m_service->snapshot() ? &*m_service->snapshot() : nullptr;
}

WeatherPagePresenter::State WeatherPagePresenter::state() const
{
    if (snapshot())
        return State::Card;
    if (m_service && m_service->status() == WeatherService::Status::Failed)
        return State::Failed;
    return State::Loading;
}

QString WeatherPagePresenter::message() const
{
    return m_service ? m_service->statusMessage() : QString();
}

QString WeatherPagePresenter::place() const
{
    return snapshot() ? snapshot()->place : QString();
}

bool WeatherPagePresenter::isCurrentLocation() const
{
    return snapshot() && snapshot()->isCurrentLocation;
}

QString WeatherPagePresenter::degrees(double temperature)
{
    const std::optional<qint64> degrees = WeatherSnapshot::wholeDegrees(temperature);
    return degrees ? QString::number(*degrees) + u"°"_s : u"—°"_s;
}

QString WeatherPagePresenter::hourLabel(const QDateTime &date)
{
    return QString::number(date.toLocalTime().time().hour()) + u" h"_s;
}

QString WeatherPagePresenter::temperature() const
{
    return snapshot() ? degrees(snapshot()->temperature) : QString();
}

QString WeatherPagePresenter::symbol() const
{
    return snapshot() ? WeatherCode::symbol(snapshot()->code, snapshot()->isDay) : QString();
}

QString WeatherPagePresenter::label() const
{
    return snapshot() ? WeatherCode::label(snapshot()->code) : QString();
}

QString WeatherPagePresenter::extremes() const
{
    if (!snapshot())
        return {};
    return u"Max. "_s + degrees(snapshot()->high) + u"  Min. "_s + degrees(snapshot()->low);
}

QColor WeatherPagePresenter::gradientStart() const
{
    return snapshot() ? WeatherCode::gradient(snapshot()->code, snapshot()->isDay)[0] : QColor();
}

QColor WeatherPagePresenter::gradientEnd() const
{
    return snapshot() ? WeatherCode::gradient(snapshot()->code, snapshot()->isDay)[1] : QColor();
}

QString WeatherPagePresenter::tooltip() const
{
    if (!snapshot())
        return {};
    return u"Double-cliquez pour actualiser · mis à jour à "_s + Format::hour(snapshot()->updated);
}

QVariantList WeatherPagePresenter::hours() const
{
    QVariantList list;
    if (!snapshot())
        return list;
    const QList<WeatherSnapshot::Hour> &hours = snapshot()->hours;
    for (qsizetype i = 0; i < hours.size(); ++i) {
        const WeatherSnapshot::Hour &hour = hours[i];
        list.append(QVariantMap{
            {u"label"_s, i == 0 ? u"Maint."_s : hourLabel(hour.date)},
            {u"symbol"_s, WeatherCode::symbol(hour.code, hour.isDay)},
            {u"temperature"_s, degrees(hour.temperature)},
        });
    }
    return list;
}

void WeatherPagePresenter::refresh()
{
    if (m_service)
        m_service->refresh();
}
