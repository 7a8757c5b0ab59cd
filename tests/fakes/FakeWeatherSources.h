#pragma once

#include "services/weather/ForecastClient.h"
#include "services/weather/LocationSource.h"
#include "services/weather/ReverseGeocoder.h"

#include <QList>
#include <QPointer>

// Scripted stand-ins for what the weather service talks to. Each records what
// it was asked and holds the answer until the test gives it.

// Forecasts: every fetch waits until answered.
class FakeForecastClient final : public ForecastClient
{
public:
    struct Call {
        ForecastQuery query;
        QPointer<QObject> context;
        Done done;
    };

    void fetch(const ForecastQuery &query, QObject *context, Done done) override;

    // Queries in the order asked.
    QList<ForecastQuery> queries() const;
    int pendingCount() const { return int(m_pending.size()); }
    // Answers the oldest waiting fetch (a snapshot for its query, or the failure).
    void succeed(double temperature = 12);
    void fail(const QString &reason = QStringLiteral("le serveur a répondu 500"));

    QList<Call> calls;

private:
    QList<Call> m_pending;
};

// Positions: the permission is set by the test; requests are counted and
// answered with located() or failed().
class FakeLocationSource final : public LocationSource
{
    Q_OBJECT

public:
    using LocationSource::LocationSource;

    Authorization authorization() const override { return m_authorization; }
    void requestAuthorization() override { ++authorizationRequests; }
    void requestLocation() override { ++locationRequests; }

    // Changes the permission and tells the service, as the user's answer would.
    void setAuthorization(Authorization authorization, bool announce = true);
    void answer(const QGeoCoordinate &coordinate) { emit located(coordinate); }
    void fail() { emit failed(); }

    int authorizationRequests = 0;
    int locationRequests = 0;

private:
    Authorization m_authorization = Authorization::Authorized;
};

// Place names: every request waits until answered.
class FakeGeocoder final : public ReverseGeocoder
{
public:
    void placemark(const QGeoCoordinate &coordinate, QObject *context, Done done) override;

    QList<QGeoCoordinate> asked;
    int pendingCount() const { return int(m_pending.size()); }
    void answer(const std::optional<Placemark> &placemark);

private:
    struct Call {
        QPointer<QObject> context;
        Done done;
    };
    QList<Call> m_pending;
};
