// The weather service on virtual time, with scripted forecasts, positions and
// place names, and its own logind on a private bus.
#include "WeatherTests.h"

#include "fakes/FakeWeatherSources.h"
#include "fakes/BusRoundTrip.h"
#include "fakes/ManualClock.h"
#include "fakes/TestSettings.h"
#include "services/weather/GeoClueLocationSource.h"
#include "services/weather/WeatherService.h"
#include "shared/AppSettings.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QSignalSpy>
#include <QTest>

#include <cmath>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

using Authorization = LocationSource::Authorization;

namespace {

const QGeoCoordinate lyon(45.7578, 4.8320);

} // namespace

class TestWeatherService : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestSettings> m_settings;
    std::optional<ManualClock> m_clock;
    std::unique_ptr<WeatherService> m_service;
    FakeForecastClient *m_forecast = nullptr;
    FakeGeocoder *m_geocoder = nullptr;
    FakeLocationSource *m_location = nullptr;
    int m_locationsMade = 0;
    Authorization m_initialAuthorization = Authorization::Authorized;

    // A service on the test's settings; `mode` City or Current.
    void makeService(WeatherLocationMode mode, Authorization authorization = Authorization::Authorized)
    {
        m_settings->setWeatherMode(mode);
        m_initialAuthorization = authorization;
        WeatherService::Sources sources;
        auto forecast = std::make_unique<FakeForecastClient>();
        m_forecast = forecast.get();
        auto geocoder = std::make_unique<FakeGeocoder>();
        m_geocoder = geocoder.get();
        sources.forecast = std::move(forecast);
        sources.geocoder = std::move(geocoder);
        sources.location = [this] {
            ++m_locationsMade;
            auto location = std::make_unique<FakeLocationSource>();
            location->setAuthorization(m_initialAuthorization, false);
            m_location = location.get();
            return location;
        };
        sources.wakeBus = QDBusConnection::sessionBus();
        m_service = std::make_unique<WeatherService>(*m_settings, std::move(sources));
    }

    int fetches() const { return int(m_forecast->calls.size()); }

    // A location load up to its forecast request.
    void locateAt(const QGeoCoordinate &coordinate)
    {
        m_location->answer(coordinate);
        m_clock->runPosted();
    }

private slots:
    void init()
    {
        m_settings = std::make_unique<TestSettings>();
        m_clock.emplace();
        m_clock->install();
        m_locationsMade = 0;
    }

    void cleanup()
    {
        m_service.reset();
        m_clock.reset();
        m_settings.reset();
    }

    void createdIdleWithoutLocation()
    {
        makeService(WeatherLocationMode::Current);
        QCOMPARE(m_service->status(), WeatherService::Status::Idle);
        QVERIFY(!m_service->snapshot());
        QCOMPARE(m_locationsMade, 0);
        QCOMPARE(m_clock->pendingCount(), 0);
    }

    void twoRefreshesStartOneLoad()
    {
        makeService(WeatherLocationMode::City);
        m_settings->setCityName(u"Lyon"_s);
        m_settings->setCityLatitude(45.76);
        m_settings->setCityLongitude(4.84);
        m_service->start();
        m_service->start();
        m_service->refresh();
        m_clock->runPosted();
        QCOMPARE(fetches(), 1);
        QCOMPARE(m_forecast->calls[0].query, (ForecastQuery{45.76, 4.84, u"Lyon"_s, false, TemperatureUnit::Celsius}));
        QCOMPARE(m_service->status(), WeatherService::Status::Loading);

        m_forecast->succeed(7);
        QCOMPARE(m_service->status(), WeatherService::Status::Idle);
        QCOMPARE(m_service->snapshot()->temperature, 7.0);
        // Once the load is over, the next refresh loads again.
        m_service->refresh();
        m_clock->runPosted();
        QCOMPARE(fetches(), 2);
    }

    void demoModeLoadsNothing()
    {
        makeService(WeatherLocationMode::City);
        m_settings->setDemoMode(true);
        m_service->applyDemo();
        m_service->refresh();
        m_clock->runPosted();
        QCOMPARE(fetches(), 0);
        QCOMPARE(m_service->snapshot()->place, u"Paris"_s);
        QCOMPARE(m_service->snapshot()->hours.size(), 6);
        QCOMPARE(m_service->snapshot()->days.size(), 5);
    }

    // After 20, 40, 60 and 80 s, then none until a success starts over.
    void retriesFourTimesWithGrowingDelays()
    {
        makeService(WeatherLocationMode::City);
        m_service->start();
        m_clock->runPosted();
        m_forecast->fail(u"délai dépassé"_s);
        QCOMPARE(m_service->status(), WeatherService::Status::Failed);
        QCOMPARE(m_service->statusMessage(), u"Météo indisponible (délai dépassé)"_s);
        for (int retry = 1; retry <= 4; ++retry) {
            m_clock->advance(std::chrono::seconds(20 * retry) - 1ms);
            QCOMPARE(fetches(), retry);
            m_clock->advance(1ms);
            QCOMPARE(fetches(), retry + 1);
            m_forecast->fail();
        }
        QCOMPARE(m_service->statusMessage(), u"Météo indisponible (le serveur a répondu 500)"_s);
        m_clock->advance(4min);
        QCOMPARE(fetches(), 5);

        // A success (here the timer's, at 15 minutes) resets the count.
        m_clock->advance(15min);
        QCOMPARE(fetches(), 6);
        m_forecast->succeed();
        m_service->refresh();
        m_clock->runPosted();
        QSignalSpy statuses(m_service.get(), &WeatherService::statusChanged);
        m_forecast->fail();
        // With a snapshot on screen: failed at once, never loading, snapshot kept.
        QCOMPARE(statuses.count(), 1);
        QCOMPARE(m_service->status(), WeatherService::Status::Failed);
        QVERIFY(m_service->snapshot());
        m_clock->advance(20s);
        QCOMPARE(fetches(), 8);
    }

    // Refused: no position asked, no name, the chosen city ("Paris" when unnamed).
    void deniedFallsBackToTheCity_data()
    {
        QTest::addColumn<int>("authorization");
        QTest::newRow("denied") << int(Authorization::Denied);
        QTest::newRow("restricted") << int(Authorization::Restricted);
    }
    void deniedFallsBackToTheCity()
    {
        QFETCH(int, authorization);
        makeService(WeatherLocationMode::Current, Authorization(authorization));
        m_settings->setCityName(QString());
        m_service->start();
        m_clock->runPosted();
        QCOMPARE(m_location->locationRequests, 0);
        QCOMPARE(fetches(), 1);
        const ForecastQuery query = m_forecast->calls[0].query;
        QCOMPARE(query.place, u"Paris"_s);
        QCOMPARE(query.latitude, m_settings->cityLatitude());
        QVERIFY(!query.isCurrentLocation);
        QVERIFY(m_service->usingFallbackCity());
        QCOMPARE(int(m_service->locationStatus()), authorization);
        QVERIFY(m_geocoder->asked.isEmpty());
        m_forecast->succeed();
        QVERIFY(!m_service->snapshot()->isCurrentLocation);
    }

    void locationNamedByGeocoding()
    {
        makeService(WeatherLocationMode::Current);
        m_service->start();
        m_clock->runPosted();
        QCOMPARE(m_location->locationRequests, 1);
        locateAt(lyon);
        QCOMPARE(m_geocoder->asked, QList<QGeoCoordinate>{lyon});
        m_geocoder->answer(Placemark{std::nullopt, u"Métropole de Lyon"_s, u"Lyon 2e"_s});
        QCOMPARE(fetches(), 1);
        const ForecastQuery query = m_forecast->calls[0].query;
        QCOMPARE(query.place, u"Métropole de Lyon"_s);
        QVERIFY(query.isCurrentLocation);
        QCOMPARE(query.latitude, lyon.latitude());
        QVERIFY(!m_service->usingFallbackCity());
        // A late answer of the source finds nothing waiting.
        m_location->answer(QGeoCoordinate(1, 1));
        m_clock->advance(12s);
        QCOMPARE(m_geocoder->asked.size(), 1);
    }

    // Undetermined: the permission is asked, the position follows the grant.
    void permissionAskedThenGranted()
    {
        makeService(WeatherLocationMode::Current, Authorization::NotDetermined);
        m_service->start();
        m_clock->runPosted();
        QCOMPARE(m_location->authorizationRequests, 1);
        QCOMPARE(m_location->locationRequests, 0);
        m_clock->advance(5s);
        m_location->setAuthorization(Authorization::Authorized);
        QCOMPARE(m_location->locationRequests, 1);
        QCOMPARE(m_service->locationStatus(), WeatherService::LocationStatus::Authorized);
        m_clock->advance(6s);
        locateAt(lyon);
        QCOMPARE(m_geocoder->asked.size(), 1);
    }

    void permissionRefusedWhileWaiting()
    {
        makeService(WeatherLocationMode::Current, Authorization::NotDetermined);
        m_service->start();
        m_clock->runPosted();
        m_location->setAuthorization(Authorization::Denied);
        QCOMPARE(fetches(), 1);
        QVERIFY(m_service->usingFallbackCity());
    }

    // No position within 12 s: the city.
    void locationTimesOut_data()
    {
        QTest::addColumn<int>("authorization");
        QTest::newRow("no answer") << int(Authorization::Authorized);
        QTest::newRow("permission never answered") << int(Authorization::NotDetermined);
    }
    void locationTimesOut()
    {
        QFETCH(int, authorization);
        makeService(WeatherLocationMode::Current, Authorization(authorization));
        m_service->start();
        m_clock->runPosted();
        m_clock->advance(12s - 1ms);
        QCOMPARE(fetches(), 0);
        m_clock->advance(1ms);
        QCOMPARE(fetches(), 1);
        QVERIFY(m_service->usingFallbackCity());
        QVERIFY(!m_forecast->calls[0].query.isCurrentLocation);
    }

    void locationFailureFallsBack()
    {
        makeService(WeatherLocationMode::Current);
        m_service->start();
        m_clock->runPosted();
        m_location->fail();
        QCOMPARE(fetches(), 1);
        QVERIFY(m_service->usingFallbackCity());
        // The next load starts without the fallback flag.
        m_forecast->succeed();
        m_service->refresh();
        m_clock->runPosted();
        QVERIFY(!m_service->usingFallbackCity());
    }

    // Under 3000 m the last name is reused; from 3000 m on it is asked again.
    void placeNamesAreCachedWithin3000Metres_data()
    {
        QTest::addColumn<double>("metres");
        QTest::addColumn<bool>("geocoded");
        QTest::newRow("same place") << 0.0 << false;
        QTest::newRow("2999 m") << 2999.0 << false;
        // 1 cm over, so that rounding in the sphere's arithmetic cannot make it 2999.99…
        QTest::newRow("3000 m") << 3000.01 << true;
        QTest::newRow("40 km") << 40000.0 << true;
    }
    void placeNamesAreCachedWithin3000Metres()
    {
        QFETCH(double, metres);
        QFETCH(bool, geocoded);
        makeService(WeatherLocationMode::Current);
        m_service->start();
        m_clock->runPosted();
        locateAt(lyon);
        m_geocoder->answer(Placemark{u"Lyon"_s, std::nullopt, std::nullopt});
        m_forecast->succeed();

        m_service->refresh();
        m_clock->runPosted();
        const QGeoCoordinate moved = lyon.atDistanceAndAzimuth(metres, 90);
        QVERIFY(std::abs(lyon.distanceTo(moved) - metres) < 0.01);
        locateAt(moved);
        QCOMPARE(m_geocoder->asked.size(), geocoded ? 2 : 1);
        if (!geocoded)
            QCOMPARE(m_forecast->calls.last().query.place, u"Lyon"_s);
    }

    // No usable name: "Position actuelle", and the cache stays as it was.
    void unnamedPlaces_data()
    {
        QTest::addColumn<bool>("failed");
        QTest::newRow("empty placemark") << false;
        QTest::newRow("geocoding failed") << true;
    }
    void unnamedPlaces()
    {
        QFETCH(bool, failed);
        makeService(WeatherLocationMode::Current);
        m_service->start();
        m_clock->runPosted();
        locateAt(lyon);
        m_geocoder->answer(Placemark{u"Lyon"_s, std::nullopt, std::nullopt});
        m_forecast->succeed();

        const QGeoCoordinate far = lyon.atDistanceAndAzimuth(50000, 0);
        m_service->refresh();
        m_clock->runPosted();
        locateAt(far);
        m_geocoder->answer(failed ? std::nullopt : std::optional<Placemark>(Placemark{}));
        QCOMPARE(m_forecast->calls.last().query.place, u"Position actuelle"_s);
        QVERIFY(m_forecast->calls.last().query.isCurrentLocation);
        m_forecast->succeed();

        // Back near Lyon: still cached.
        m_service->refresh();
        m_clock->runPosted();
        locateAt(lyon.atDistanceAndAzimuth(100, 0));
        QCOMPARE(m_geocoder->asked.size(), 2);
        QCOMPARE(m_forecast->calls.last().query.place, u"Lyon"_s);
    }

    // Settings changes: one refresh 400 ms after the last; the timer follows.
    void settingsAreDebounced()
    {
        makeService(WeatherLocationMode::City);
        m_service->start();
        m_clock->runPosted();
        m_forecast->succeed();
        m_settings->setTemperatureUnit(TemperatureUnit::Fahrenheit);
        m_clock->advance(300ms);
        m_settings->setCityName(u"Nice"_s);
        m_settings->setWeatherRefreshMinutes(1);
        m_clock->advance(399ms);
        QCOMPARE(fetches(), 1);
        m_clock->advance(1ms);
        QCOMPARE(fetches(), 2);
        QCOMPARE(m_forecast->calls[1].query.place, u"Nice"_s);
        QCOMPARE(m_forecast->calls[1].query.unit, TemperatureUnit::Fahrenheit);
        m_forecast->succeed();

        // One minute asked: five at least.
        m_clock->advance(5min - 1ms);
        QCOMPARE(fetches(), 2);
        m_clock->advance(1ms);
        QCOMPARE(fetches(), 3);
        m_forecast->succeed();
        m_clock->advance(5min);
        QCOMPARE(fetches(), 4);
    }

    void refreshesOnTheTimer()
    {
        makeService(WeatherLocationMode::City);
        m_settings->setWeatherRefreshMinutes(15);
        m_service->start();
        m_clock->runPosted();
        m_forecast->succeed();
        m_clock->advance(15min - 1ms);
        QCOMPARE(fetches(), 1);
        m_clock->advance(1ms);
        QCOMPARE(fetches(), 2);
    }

    // logind's PrepareForSleep(false): a refresh 5 s later. Only logind is heard.
    void wakeRefreshesAfterFiveSeconds()
    {
        QDBusConnection logind = QDBusConnection::connectToBus(QDBusConnection::SessionBus, u"logind"_s);
        QVERIFY(logind.registerService(u"org.freedesktop.login1"_s));
        QDBusConnection impostor = QDBusConnection::connectToBus(QDBusConnection::SessionBus, u"impostor"_s);
        const auto prepareForSleep = [](bool sleeping) {
            QDBusMessage signal = QDBusMessage::createSignal(u"/org/freedesktop/login1"_s,
                                                             u"org.freedesktop.login1.Manager"_s, u"PrepareForSleep"_s);
            signal << sleeping;
            return signal;
        };

        makeService(WeatherLocationMode::City);
        m_service->start();
        m_clock->runPosted();
        m_forecast->succeed();
        const int scheduled = m_clock->pendingCount(); // the timer

        impostor.send(prepareForSleep(false));
        logind.send(prepareForSleep(true));
        QVERIFY(busRoundTrip(impostor));
        QVERIFY(busRoundTrip(logind));
        QCOMPARE(m_clock->pendingCount(), scheduled);

        logind.send(prepareForSleep(false));
        QTRY_COMPARE_WITH_TIMEOUT(m_clock->pendingCount(), scheduled + 1, 10000);
        m_clock->advance(5s - 1ms);
        QCOMPARE(fetches(), 1);
        m_clock->advance(1ms);
        QCOMPARE(fetches(), 2);

        logind.unregisterService(u"org.freedesktop.login1"_s);
        QDBusConnection::disconnectFromBus(u"logind"_s);
        QDBusConnection::disconnectFromBus(u"impostor"_s);
    }
};

// The GeoClue2 source decides the permission from the system bus; here the
// private bus, without GeoClue, stands for it. (With GeoClue present the
// answer comes from GeoClue's agent, which no test here can play.)
class TestGeoClueSource : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // main() points the system bus at the private bus.
        QVERIFY(QDBusConnection::systemBus().isConnected());
    }

    void withoutGeoClueTheLocationIsDenied()
    {
        GeoClueLocationSource source;
        QSignalSpy failures(&source, &LocationSource::failed);
        QTRY_COMPARE_WITH_TIMEOUT(source.authorization(), Authorization::Denied, 10000);
        source.requestLocation();
        QCOMPARE(failures.count(), 1);
    }
};

int runWeatherServiceTests(int argc, char **argv)
{
    return orvoRunTests<TestWeatherService, TestGeoClueSource>(argc, argv);
}

#include "tst_WeatherService.moc"
