// The weather's web clients against a local server, and the weather codes.
#include "fakes/LocalHttpServer.h"

#include <QTcpServer>
#include "WeatherTests.h"

#include "fakes/ManualClock.h"
#include "services/weather/CitySearch.h"
#include "services/weather/ForecastAnswer.h"
#include "services/weather/ForecastClient.h"
#include "services/weather/NominatimGeocoder.h"
#include "services/weather/WeatherCode.h"
#include "shared/Clock.h"
#include "shared/Network.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QSignalSpy>
#include <QTest>
#include <QTimeZone>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

QByteArray fixture(const QString &name)
{
    QFile file(QStringLiteral(ORVO_TEST_DATA "/") + name);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("missing fixture %s", qPrintable(name));
    return file.readAll();
}

// A clock that stays where it is put.
class FixedClock final : public Clock
{
public:
    QDateTime now() const override { return m_now; }
    QDateTime m_now;
};

// 14:20 in Paris in winter (UTC+1), the local time of the fixtures.
const QDateTime parisAfternoon(QDate(2026, 3, 14), QTime(13, 20), Qt::UTC);
const QTimeZone fixtureZone(3600);

QDateTime local(int day, int hour)
{
    return QDateTime(QDate(2026, 3, day), QTime(hour, 0), fixtureZone);
}

struct Fetched {
    bool done = false;
    ForecastClient::Result result;
};

} // namespace

class TestForecastClient : public QObject
{
    Q_OBJECT

    FixedClock m_clock;
    std::optional<LocalHttpServer> m_server;
    QObject m_context;
    // The client's time-outs: its own unless a case shortens them.
    Network::Timeouts m_timeouts;

    Fetched fetch(const ForecastQuery &query = {48.8566, 2.3522, u"Paris"_s, false, TemperatureUnit::Celsius})
    {
        Fetched fetched;
        ForecastClient(m_server->url(), m_timeouts).fetch(query, &m_context, [&fetched](const ForecastClient::Result &result) {
            fetched.done = true;
            fetched.result = result;
        });
        [&] { QTRY_VERIFY_WITH_TIMEOUT(fetched.done, 10000); }();
        return fetched;
    }

    void serve(const QString &file, int status = 200)
    {
        m_server->answer("/v1/forecast", {status, fixture(file), {}, false});
    }

private slots:
    void init()
    {
        m_clock.m_now = parisAfternoon;
        Clock::setShared(&m_clock);
        m_server.emplace();
    }

    void cleanup()
    {
        m_server.reset();
        Clock::setShared(nullptr);
        m_timeouts = {};
        QLocale::setDefault(QLocale::c());
    }

    // The numbers have a point and four decimals whatever the user's locale.
    void queryIsExactUnderAFrenchLocale_data()
    {
        QTest::addColumn<double>("latitude");
        QTest::addColumn<double>("longitude");
        QTest::addColumn<bool>("fahrenheit");
        QTest::addColumn<QByteArray>("coordinates");
        QTest::addColumn<QByteArray>("unit");
        QTest::newRow("paris") << 48.8566 << 2.3522 << false << QByteArray("latitude=48.8566&longitude=2.3522")
                               << QByteArray("celsius");
        QTest::newRow("sydney rounded") << -33.86882 << 151.20929 << true
                                        << QByteArray("latitude=-33.8688&longitude=151.2093") << QByteArray("fahrenheit");
    }
    void queryIsExactUnderAFrenchLocale()
    {
        QFETCH(double, latitude);
        QFETCH(double, longitude);
        QFETCH(bool, fahrenheit);
        QFETCH(QByteArray, coordinates);
        QFETCH(QByteArray, unit);
        QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
        serve(u"forecast-nominal.json"_s);
        fetch({latitude, longitude, u"Ici"_s, true, fahrenheit ? TemperatureUnit::Fahrenheit : TemperatureUnit::Celsius});
        QCOMPARE(m_server->requests().size(), 1);
        QCOMPARE(m_server->requests().first().path,
                 "/v1/forecast?" + coordinates
                     + "&current=temperature_2m,apparent_temperature,weather_code,is_day,relative_humidity_2m,"
                       "wind_speed_10m&hourly=temperature_2m,weather_code,is_day,precipitation_probability"
                       "&daily=weather_code,temperature_2m_max,temperature_2m_min&timezone=auto&forecast_days=5"
                       "&temperature_unit="
                     + unit);
    }

    void nominalAnswer()
    {
        serve(u"forecast-nominal.json"_s);
        const Fetched fetched = fetch({48.8566, 2.3522, u"Paris"_s, true, TemperatureUnit::Celsius});
        QVERIFY2(fetched.result.snapshot, qPrintable(fetched.result.error));
        const WeatherSnapshot &s = *fetched.result.snapshot;
        QCOMPARE(s.place, u"Paris"_s);
        QVERIFY(s.isCurrentLocation);
        QCOMPARE(s.temperature, 12.4);
        QCOMPARE(s.apparent, 10.1);
        QCOMPARE(s.code, 2);
        QVERIFY(s.isDay);
        QCOMPARE(s.humidity, std::optional<int>(73)); // 72.5, halves away from zero
        QCOMPARE(s.wind, std::optional<double>(14.3));
        QCOMPARE(s.high, 14.6);
        QCOMPARE(s.low, 8.2);
        QCOMPARE(s.updated, parisAfternoon);
        // From the hour in progress: 14:00 to 19:00, place's time.
        QCOMPARE(s.hours.size(), 6);
        for (int i = 0; i < 6; ++i) {
            QCOMPARE(s.hours[i].date, local(14, 14 + i));
            QCOMPARE(s.hours[i].temperature, 5 + (14 + i) * 0.5);
            QCOMPARE(s.hours[i].precipitation, std::optional<int>(((14 + i) % 10) * 10));
        }
        QCOMPARE(s.hours[5].isDay, false); // 19:00
        QCOMPARE(s.days.size(), 5);
        QCOMPARE(s.days[0].date, local(14, 0));
        QCOMPARE(s.days[4].code, 80);
    }

    // Null entries are skipped and do not count; a short is_day array means day.
    void nullsInHours()
    {
        serve(u"forecast-nulls.json"_s);
        const Fetched fetched = fetch();
        QVERIFY(fetched.result.snapshot);
        const WeatherSnapshot &s = *fetched.result.snapshot;
        QList<QDateTime> dates;
        for (const auto &hour : s.hours) {
            dates << hour.date;
            QCOMPARE(hour.precipitation, std::nullopt);
            QVERIFY(hour.isDay); // 14:00 null, from 18:00 on beyond the array
        }
        QCOMPARE(dates, (QList<QDateTime>{local(14, 14), local(14, 18), local(14, 19), local(14, 20), local(14, 21),
                                         local(14, 22)}));
        // The first day lacks its maximum: the next day gives the extremes.
        QCOMPARE(s.days.size(), 4);
        QCOMPARE(s.high, 11.0);
        QCOMPARE(s.low, 7.0);
    }

    void missingOptionalFields()
    {
        serve(u"forecast-minimal.json"_s);
        const Fetched fetched = fetch();
        QVERIFY(fetched.result.snapshot);
        const WeatherSnapshot &s = *fetched.result.snapshot;
        QCOMPARE(s.apparent, s.temperature);
        QCOMPARE(s.humidity, std::nullopt);
        QCOMPARE(s.wind, std::nullopt);
        QVERIFY(s.days.isEmpty());
        QCOMPARE(s.high, 12.4);
        QCOMPARE(s.low, 12.4);
        QCOMPARE(s.hours.size(), 6);
    }

    // Every failure is a short French reason, never the address.
    void failures_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("stall");
        QTest::addColumn<QString>("reason");
        QTest::newRow("wrong type") << u"forecast-wrong-type.json"_s << 200 << false << u"réponse illisible"_s;
        QTest::newRow("error body, 400") << u"forecast-error.json"_s << 400 << false << u"le serveur a répondu 400"_s;
        QTest::newRow("error body, 200") << u"forecast-error.json"_s << 200 << false << u"réponse illisible"_s;
        QTest::newRow("good body, 500") << u"forecast-nominal.json"_s << 500 << false << u"le serveur a répondu 500"_s;
        QTest::newRow("slow") << u"forecast-nominal.json"_s << 200 << true << u"délai dépassé"_s;
    }
    void failures()
    {
        QFETCH(QString, file);
        QFETCH(int, status);
        QFETCH(bool, stall);
        QFETCH(QString, reason);
        m_timeouts = {300ms, 600ms};
        m_server->answer("/v1/forecast", {status, fixture(file), {}, stall});
        const Fetched fetched = fetch();
        QVERIFY(!fetched.result.snapshot);
        QCOMPARE(fetched.result.error, reason);
    }

    void oversizedAnswerIsNotRead()
    {
        // A good forecast followed by 3 MB of blanks still parses: only the
        // size cap refuses it, before the body is held whole.
        const QByteArray body = fixture(u"forecast-nominal.json"_s) + QByteArray(3 * 1024 * 1024, ' ');
        m_server->answer("/v1/forecast", {200, body, {}, false});
        const Fetched fetched = fetch();
        QVERIFY(!fetched.result.snapshot);
        // Said as what it is: the body is not unreadable, it is too large.
        QCOMPARE(fetched.result.error, u"réponse trop volumineuse"_s);
    }

    void unreachableServer()
    {
        QTcpServer closed;
        closed.listen(QHostAddress::LocalHost);
        const quint16 port = closed.serverPort();
        closed.close();
        Fetched fetched;
        ForecastClient(QUrl(u"http://127.0.0.1:%1"_s.arg(port))).fetch({}, &m_context, [&](const auto &result) {
            fetched.done = true;
            fetched.result = result;
        });
        QTRY_VERIFY_WITH_TIMEOUT(fetched.done, 10000);
        QCOMPARE(fetched.result.error, u"serveur injoignable"_s);
    }

    void noAnswerOnceTheCallerIsGone()
    {
        serve(u"forecast-nominal.json"_s);
        bool called = false;
        {
            QObject caller;
            ForecastClient(m_server->url()).fetch({}, &caller, [&](const auto &) { called = true; });
        }
        QTRY_COMPARE_WITH_TIMEOUT(m_server->requests().size(), 1, 10000);
        // A positive sign: a later fetch, answered after the first answer
        // arrived and read on the same worker after it, is back.
        bool later = false;
        ForecastClient(m_server->url()).fetch({}, &m_context, [&](const auto &) { later = true; });
        QTRY_VERIFY_WITH_TIMEOUT(later, 10000);
        QVERIFY(!called);
    }

    // The hour boundaries: strictly later than one hour before now.
    void hourSelection_data()
    {
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<int>("firstHour");
        QTest::addColumn<int>("count");
        QTest::newRow("14:20") << QDateTime(QDate(2026, 3, 14), QTime(13, 20), Qt::UTC) << 14 << 6;
        QTest::newRow("14:00 exactly") << QDateTime(QDate(2026, 3, 14), QTime(13, 0), Qt::UTC) << 14 << 6;
        QTest::newRow("14:59") << QDateTime(QDate(2026, 3, 14), QTime(13, 59), Qt::UTC) << 14 << 6;
        QTest::newRow("past the answer") << QDateTime(QDate(2026, 3, 20), QTime(0, 0), Qt::UTC) << -1 << 0;
    }
    void hourSelection()
    {
        QFETCH(QDateTime, now);
        QFETCH(int, firstHour);
        QFETCH(int, count);
        const auto s = ForecastAnswer::decode(fixture(u"forecast-nominal.json"_s), u"P"_s, false, now);
        QVERIFY(s);
        QCOMPARE(s->hours.size(), count);
        if (count)
            QCOMPARE(s->hours.first().date, local(14, firstHour));
    }

    // Strict reading: a required key missing or of another type refuses the answer.
    void decoding_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QJsonValue>("value");
        QTest::addColumn<bool>("accepted");
        const QJsonValue remove = QJsonValue::Undefined;
        QTest::newRow("humidity 72.4") << u"current.relative_humidity_2m"_s << QJsonValue(72.4) << true;
        QTest::newRow("no current") << u"current"_s << remove << false;
        QTest::newRow("no offset") << u"utc_offset_seconds"_s << remove << false;
        QTest::newRow("fractional offset") << u"utc_offset_seconds"_s << QJsonValue(3600.5) << false;
        QTest::newRow("no zone has the offset") << u"utc_offset_seconds"_s << QJsonValue(90000) << true;
        QTest::newRow("null temperature") << u"current.temperature_2m"_s << QJsonValue(QJsonValue::Null) << false;
        QTest::newRow("humidity as text") << u"current.relative_humidity_2m"_s << QJsonValue(u"72"_s) << false;
        QTest::newRow("null humidity") << u"current.relative_humidity_2m"_s << QJsonValue(QJsonValue::Null) << true;
        QTest::newRow("code 2.5") << u"current.weather_code"_s << QJsonValue(2.5) << false;
        QTest::newRow("huge humidity") << u"current.relative_humidity_2m"_s << QJsonValue(1e300) << true;
        QTest::newRow("no hourly times") << u"hourly.time"_s << remove << false;
        QTest::newRow("hourly times as numbers") << u"hourly.time"_s << QJsonValue(QJsonArray{1, 2}) << false;
        QTest::newRow("text in a column") << u"hourly.temperature_2m"_s << QJsonValue(QJsonArray{u"5"_s}) << false;
        QTest::newRow("null precipitation column") << u"hourly.precipitation_probability"_s
                                                   << QJsonValue(QJsonValue::Null) << true;
        QTest::newRow("no daily maximum") << u"daily.temperature_2m_max"_s << remove << false;
        QTest::newRow("unreadable day") << u"daily.time"_s << QJsonValue(QJsonArray{u"14/03/2026"_s}) << true;
    }
    void decoding()
    {
        QFETCH(QString, path);
        QFETCH(QJsonValue, value);
        QFETCH(bool, accepted);
        QJsonObject root = QJsonDocument::fromJson(fixture(u"forecast-nominal.json"_s)).object();
        const QStringList keys = path.split(u'.');
        if (keys.size() == 1) {
            if (value.isUndefined())
                root.remove(keys[0]);
            else
                root.insert(keys[0], value);
        } else {
            QJsonObject inner = root.value(keys[0]).toObject();
            if (value.isUndefined())
                inner.remove(keys[1]);
            else
                inner.insert(keys[1], value);
            root.insert(keys[0], inner);
        }
        const auto s = ForecastAnswer::decode(QJsonDocument(root).toJson(), u"P"_s, false, parisAfternoon);
        QCOMPARE(s.has_value(), accepted);
        if (s && qstrcmp(QTest::currentDataTag(), "humidity 72.4") == 0)
            QCOMPARE(s->humidity, std::optional<int>(72));
        if (s && qstrcmp(QTest::currentDataTag(), "huge humidity") == 0)
            QCOMPARE(s->humidity, std::nullopt);
        if (s && qstrcmp(QTest::currentDataTag(), "unreadable day") == 0)
            QVERIFY(s->days.isEmpty());
    }
};

class TestCitySearch : public QObject
{
    Q_OBJECT

    std::optional<LocalHttpServer> m_server;
    QObject m_context;
    // The client's time-outs: its own unless a case shortens them.
    Network::Timeouts m_timeouts;

    QList<CityResult> search(const QString &query)
    {
        bool done = false;
        QList<CityResult> found;
        CitySearch(m_server->url(), m_timeouts).search(query, &m_context, [&](const QList<CityResult> &cities) {
            done = true;
            found = cities;
        });
        [&] { QTRY_VERIFY_WITH_TIMEOUT(done, 10000); }();
        return found;
    }

private slots:
    void init() { m_server.emplace(); }
    void cleanup()
    {
        m_server.reset();
        m_timeouts = {};
    }

    void searchesTrimmedQueriesOfTwoCharacters_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QByteArray>("target");
        const QByteArray rest = "&count=6&language=fr&format=json";
        QTest::newRow("one letter") << u"P"_s << QByteArray();
        QTest::newRow("one letter in spaces") << u"  P \n"_s << QByteArray();
        QTest::newRow("accent and combining mark") << u"E\u0301"_s << QByteArray();
        QTest::newRow("two letters in spaces") << u"  Pa \n"_s << "/v1/search?name=Pa" + rest;
        QTest::newRow("combining accent counts once") << u"E\u0301u"_s << "/v1/search?name=E%CC%81u" + rest;
        QTest::newRow("reserved characters") << u"Saint-Étienne & co+%2B"_s
                                             << "/v1/search?name=Saint-%C3%89tienne%20%26%20co%2B%252B" + rest;
    }
    void searchesTrimmedQueriesOfTwoCharacters()
    {
        QFETCH(QString, query);
        QFETCH(QByteArray, target);
        m_server->answer("/v1/search", {200, fixture(u"cities-none.json"_s), {}, false});
        QVERIFY(search(query).isEmpty());
        if (target.isEmpty()) {
            // A search that does go out afterwards: once it has arrived, it
            // is the only request the server saw.
            QVERIFY(search(u"Lyon"_s).isEmpty());
            QCOMPARE(m_server->requests().size(), 1);
            QVERIFY(m_server->requests().first().path.startsWith("/v1/search?name=Lyon&"));
        } else {
            QCOMPARE(m_server->requests().size(), 1);
            QCOMPARE(m_server->requests().first().path, target);
        }
    }

    void resultsInTheServicesOrder()
    {
        m_server->answer("/v1/search", {200, fixture(u"cities-paris.json"_s), {}, false});
        const QList<CityResult> found = search(u"Paris"_s);
        QCOMPARE(found.size(), 4);
        QCOMPARE(found[0].id, 2988507);
        QCOMPARE(found[0].latitude, 48.85341);
        QCOMPARE(found[0].subtitle(), u"Île-de-France, France"_s);
        QCOMPARE(found[1].subtitle(), u"Texas, États-Unis"_s);
        QCOMPARE(found[2].subtitle(), u"États-Unis"_s);
        QCOMPARE(found[3].admin1, std::nullopt); // null
        QCOMPARE(found[3].subtitle(), QString());
    }

    // Every problem is an empty list.
    void failuresGiveNothing_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("stall");
        QTest::newRow("no results key") << 200 << fixture(u"cities-none.json"_s) << false;
        QTest::newRow("error body, 400") << 400 << QByteArray("{\"error\":true,\"reason\":\"x\"}") << false;
        QTest::newRow("results of another type") << 200 << QByteArray("{\"results\":{}}") << false;
        QTest::newRow("a name that is a number")
            << 200 << QByteArray("{\"results\":[{\"id\":1,\"name\":5,\"latitude\":1,\"longitude\":2}]}") << false;
        QTest::newRow("no latitude") << 200 << QByteArray("{\"results\":[{\"id\":1,\"name\":\"A\",\"longitude\":2}]}")
                                     << false;
        QTest::newRow("not json") << 200 << QByteArray("<html>") << false;
        QTest::newRow("slow") << 200 << fixture(u"cities-paris.json"_s) << true;
    }
    void failuresGiveNothing()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(bool, stall);
        m_timeouts = {300ms, 600ms};
        m_server->answer("/v1/search", {status, body, {}, stall});
        QVERIFY(search(u"Paris"_s).isEmpty());
        QCOMPARE(m_server->requests().size(), 1);
    }

    void resultsCompareEveryField()
    {
        CityResult a{1, u"Paris"_s, 1, 2, u"France"_s, u"Île-de-France"_s};
        CityResult b = a;
        QCOMPARE(a, b);
        QCOMPARE(qHash(a), qHash(b));
        b.admin1 = u"Texas"_s;
        QVERIFY(a != b);
        QVERIFY(qHash(a) != qHash(b));
        b.admin1 = std::nullopt;
        QVERIFY(a != b);
    }
};

class TestPlaceNames : public QObject
{
    Q_OBJECT

    std::optional<LocalHttpServer> m_server;
    std::optional<ManualClock> m_clock;
    QObject m_context;

private slots:
    void init()
    {
        m_server.emplace();
        m_clock.emplace();
        m_clock->install();
    }
    void cleanup()
    {
        m_clock.reset();
        m_server.reset();
    }

    // Town level, in French, named as Orvo, one request a second at most.
    void asksNominatimPolitely()
    {
        m_server->answer("/reverse", {200, fixture(u"reverse-lyon.json"_s), {}, false});
        NominatimGeocoder geocoder(m_server->url());
        QList<std::optional<Placemark>> answers;
        const auto record = [&](const std::optional<Placemark> &placemark) { answers << placemark; };
        geocoder.placemark(QGeoCoordinate(45.75781, 4.83201), &m_context, record);
        geocoder.placemark(QGeoCoordinate(45.8, 4.9), &m_context, record);
        m_clock->advance(0ms);
        QTRY_COMPARE_WITH_TIMEOUT(answers.size(), 1, 10000);
        const LocalHttpServer::Request first = m_server->requests().first();
        QCOMPARE(first.path, "/reverse?format=jsonv2&lat=45.7578&lon=4.8320&zoom=10&accept-language=fr");
        QVERIFY(first.headers.value("user-agent").startsWith("Orvo/"));
        QCOMPARE(answers.first(), (Placemark{u"Lyon"_s, u"Métropole de Lyon"_s, u"Lyon"_s}));

        m_clock->advance(999ms);
        // A positive sign: a request sent after that moment has arrived, so
        // one sent before it would have too.
        Network::send(QNetworkRequest(m_server->url(u"/marker"_s)), [](QNetworkReply &) {});
        QTRY_COMPARE_WITH_TIMEOUT(m_server->requests().size(), 2, 10000);
        QCOMPARE(m_server->requests().last().path, "/marker");
        m_clock->advance(1ms);
        QTRY_COMPARE_WITH_TIMEOUT(answers.size(), 2, 10000);
        QCOMPARE(m_server->requests().size(), 3);
    }

    void failuresGiveNoPlacemark_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("unable to geocode") << 200 << QByteArray("{\"error\":\"Unable to geocode\"}");
        QTest::newRow("server error") << 500 << fixture(u"reverse-lyon.json"_s);
        QTest::newRow("not json") << 200 << QByteArray("<html>");
    }
    void failuresGiveNoPlacemark()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        m_server->answer("/reverse", {status, body, {}, false});
        NominatimGeocoder geocoder(m_server->url());
        std::optional<std::optional<Placemark>> answer;
        geocoder.placemark(QGeoCoordinate(1, 2), &m_context, [&](const auto &placemark) { answer = placemark; });
        m_clock->advance(0ms);
        QTRY_VERIFY_WITH_TIMEOUT(answer.has_value(), 10000);
        QCOMPARE(*answer, std::nullopt);
    }

    void placemarkFields_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<Placemark>("expected");
        QTest::newRow("village") << QByteArray("{\"name\":\"Gif\",\"address\":{\"village\":\"Gif\",\"county\":\"Essonne\"}}")
                                 << Placemark{u"Gif"_s, u"Essonne"_s, u"Gif"_s};
        QTest::newRow("name only") << QByteArray("{\"name\":\"Mer d'Iroise\",\"address\":{\"city\":5}}")
                                   << Placemark{std::nullopt, std::nullopt, u"Mer d'Iroise"_s};
        QTest::newRow("nothing") << QByteArray("{\"name\":\"\",\"address\":[]}") << Placemark{};
    }
    void placemarkFields()
    {
        QFETCH(QByteArray, body);
        QFETCH(Placemark, expected);
        QCOMPARE(NominatimGeocoder::decode(body), std::optional<Placemark>(expected));
    }
};

class TestWeatherCode : public QObject
{
    Q_OBJECT

private slots:
    void symbolsLabelsAndGradients_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<bool>("isDay");
        QTest::addColumn<QString>("symbol");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QColor>("first");
        QTest::addColumn<QColor>("second");
        const QColor otherDay[] = {QColor(74, 90, 112), QColor(118, 133, 154)};
        const QColor otherNight[] = {QColor(26, 33, 51), QColor(58, 68, 89)};
        const QColor snow[] = {QColor(111, 129, 153), QColor(169, 183, 201)};
        const QColor storm[] = {QColor(47, 54, 70), QColor(88, 98, 122)};
        QTest::newRow("clear night") << 0 << false << u"moon.stars.fill"_s << u"Ciel dégagé"_s << QColor(11, 21, 52)
                                     << QColor(42, 59, 107);
        QTest::newRow("mostly clear day") << 1 << true << u"sun.max.fill"_s << u"Plutôt dégagé"_s
                                          << QColor(46, 125, 225) << QColor(105, 177, 242);
        QTest::newRow("mostly clear night") << 1 << false << u"moon.fill"_s << u"Plutôt dégagé"_s
                                            << QColor(11, 21, 52) << QColor(42, 59, 107);
        QTest::newRow("partly cloudy night") << 2 << false << u"cloud.moon.fill"_s << u"Partiellement nuageux"_s
                                             << otherNight[0] << otherNight[1];
        QTest::newRow("overcast") << 3 << true << u"cloud.fill"_s << u"Couvert"_s << QColor(86, 103, 125)
                                  << QColor(134, 149, 168);
        QTest::newRow("fog") << 48 << true << u"cloud.fog.fill"_s << u"Brouillard"_s << QColor(86, 103, 125)
                             << QColor(134, 149, 168);
        QTest::newRow("freezing drizzle") << 57 << true << u"cloud.sleet.fill"_s << u"Bruine verglaçante"_s
                                          << otherDay[0] << otherDay[1];
        QTest::newRow("72 between snows") << 72 << true << u"cloud.fill"_s << u"—"_s << snow[0] << snow[1];
        QTest::newRow("snow grains") << 77 << true << u"cloud.snow.fill"_s << u"Grains de neige"_s << snow[0]
                                     << snow[1];
        QTest::newRow("showers by night") << 80 << false << u"cloud.moon.rain.fill"_s << u"Averses"_s
                                          << otherNight[0] << otherNight[1];
        QTest::newRow("showers by day") << 81 << true << u"cloud.sun.rain.fill"_s << u"Averses"_s << otherDay[0]
                                        << otherDay[1];
        QTest::newRow("violent showers") << 82 << false << u"cloud.heavyrain.fill"_s << u"Fortes averses"_s
                                         << otherNight[0] << otherNight[1];
        QTest::newRow("snow showers") << 86 << true << u"cloud.snow.fill"_s << u"Averses de neige"_s << snow[0]
                                      << snow[1];
        QTest::newRow("thunderstorm") << 95 << true << u"cloud.bolt.rain.fill"_s << u"Orage"_s << storm[0]
                                      << storm[1];
        QTest::newRow("97 between storms") << 97 << true << u"cloud.fill"_s << u"—"_s << storm[0] << storm[1];
        QTest::newRow("hail") << 99 << true << u"cloud.hail.fill"_s << u"Orage et grêle"_s << storm[0] << storm[1];
        QTest::newRow("-1") << -1 << true << u"cloud.fill"_s << u"—"_s << otherDay[0] << otherDay[1];
        QTest::newRow("1000 by night") << 1000 << false << u"cloud.fill"_s << u"—"_s << otherNight[0]
                                       << otherNight[1];
    }
    void symbolsLabelsAndGradients()
    {
        QFETCH(int, code);
        QFETCH(bool, isDay);
        QFETCH(QString, symbol);
        QFETCH(QString, label);
        QFETCH(QColor, first);
        QFETCH(QColor, second);
        QCOMPARE(WeatherCode::symbol(code, isDay), symbol);
        QCOMPARE(WeatherCode::label(code), label);
        const auto colours = WeatherCode::gradient(code, isDay);
        QCOMPARE(colours[0], first);
        QCOMPARE(colours[1], second);
    }

    // Every symbol a code can give can be drawn.
    void everySymbolIsRegistered()
    {
        for (int code = -1; code <= 100; ++code) {
            for (bool isDay : {true, false})
                QVERIFY2(Symbol::isKnown(WeatherCode::symbol(code, isDay)), qPrintable(WeatherCode::symbol(code, isDay)));
        }
    }
};

int runWeatherClientTests(int argc, char **argv)
{
    return orvoRunTests<TestForecastClient, TestCitySearch, TestPlaceNames, TestWeatherCode>(argc, argv);
}

#include "tst_WeatherClients.moc"
