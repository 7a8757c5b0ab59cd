// The weather page and its presenter over a weather service with scripted
// forecasts: each state rendered offscreen (PNG under the build folder) and
// probed where a fault would show.
#include "ViewHarness.h"

#include "fakes/FakeWeatherSources.h"
#include "fakes/ManualClock.h"
#include "fakes/TestMain.h"
#include "fakes/TestSettings.h"
#include "island/pages/WeatherPagePresenter.h"
#include "services/Services.h"
#include "shared/AppSettings.h"

#include <QQuickItem>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

WeatherSnapshot sample(int code, bool isDay, double temperature, double high, double low, int hours)
{
    WeatherSnapshot s;
    s.place = u"Lyon"_s;
    s.isCurrentLocation = true;
    s.temperature = temperature;
    s.apparent = temperature;
    s.code = code;
    s.isDay = isDay;
    s.high = high;
    s.low = low;
    const QDateTime start(QDate(2026, 3, 14), QTime(14, 0));
    const int codes[] = {code, 2, 3, 61, 80, 95};
    for (int i = 0; i < hours; ++i)
        s.hours.append({start.addSecs(3600 * i), temperature - i, codes[i % 6], isDay && i < 3, std::nullopt});
    s.updated = QDateTime(QDate(2026, 3, 14), QTime(9, 5));
    return s;
}

} // namespace

class tst_WeatherPage : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestSettings> m_settings;
    std::optional<ManualClock> m_clock;
    std::unique_ptr<Services> m_services;
    std::unique_ptr<ViewHarness> m_harness;
    FakeForecastClient *m_forecast = nullptr;

    WeatherService &weather() { return *m_services->weather(); }

    QQuickItem *showPage()
    {
        QQuickItem *page = m_harness->load("import Orvo\nWeatherPageView { width: 400; height: 130 }");
        if (!page)
            qWarning().noquote() << m_harness->errors();
        return page;
    }

    static QStringList texts(QQuickItem *root)
    {
        QStringList list;
        const std::function<void(QQuickItem *)> walk = [&](QQuickItem *item) {
            if (!item->isVisible())
                return;
            const QVariant text = item->property("text");
            if (text.isValid() && item->inherits("QQuickText") && !text.toString().isEmpty())
                list << text.toString();
            for (QQuickItem *child : item->childItems())
                walk(child);
        };
        walk(root);
        return list;
    }

    int loads()
    {
        m_clock->runPosted();
        return int(m_forecast->calls.size());
    }

private slots:
    void init()
    {
        m_settings = std::make_unique<TestSettings>();
        m_settings->setWeatherMode(WeatherLocationMode::City);
        m_clock.emplace();
        m_clock->install();

        WeatherService::Sources sources;
        auto forecast = std::make_unique<FakeForecastClient>();
        m_forecast = forecast.get();
        sources.forecast = std::move(forecast);
        sources.geocoder = std::make_unique<FakeGeocoder>();
        sources.location = [] { return std::make_unique<FakeLocationSource>(); };
        Services::Parts parts;
        parts.weather = std::make_unique<WeatherService>(*m_settings, std::move(sources));
        m_services = std::make_unique<Services>(*m_settings, std::move(parts));
        Services::setQmlInstance(m_services.get());
        m_harness = std::make_unique<ViewHarness>();
    }

    void cleanup()
    {
        m_harness.reset();
        Services::setQmlInstance(nullptr);
        m_services.reset();
        m_clock.reset();
        m_settings.reset();
    }

    void presenterTexts()
    {
        WeatherPagePresenter presenter;
        presenter.setService(&weather());
        QCOMPARE(presenter.state(), WeatherPagePresenter::State::Loading);
        weather().setSnapshot(sample(2, true, 21.5, 21.5, 12.4, 6));
        QCOMPARE(presenter.state(), WeatherPagePresenter::State::Card);
        QCOMPARE(presenter.temperature(), u"22°"_s);
        QCOMPARE(presenter.extremes(), u"Max. 22°  Min. 12°"_s);
        QCOMPARE(presenter.label(), u"Partiellement nuageux"_s);
        QCOMPARE(presenter.tooltip(), u"Double-cliquez pour actualiser · mis à jour à 09:05"_s);
        QStringList labels;
        for (const QVariant &hour : presenter.hours())
            labels << hour.toMap().value(u"label"_s).toString();
        QCOMPARE(labels, (QStringList{u"Maint."_s, u"15 h"_s, u"16 h"_s, u"17 h"_s, u"18 h"_s, u"19 h"_s}));
        QCOMPARE(WeatherPagePresenter::degrees(-2.5), u"-3°"_s);
        QCOMPARE(WeatherPagePresenter::degrees(-0.4), u"0°"_s);
        QCOMPARE(WeatherPagePresenter::degrees(1e308), u"—°"_s);
        QCOMPARE(WeatherPagePresenter::degrees(-1e308), u"—°"_s);
        QCOMPARE(WeatherPagePresenter::hourLabel(QDateTime(QDate(2026, 3, 14), QTime(9, 0))), u"9 h"_s);
        // A failed refresh leaves the card.
        weather().setStatus(WeatherService::Status::Failed, u"Météo indisponible (délai dépassé)"_s);
        QCOMPARE(presenter.state(), WeatherPagePresenter::State::Card);
    }

    // Every state, drawn; probes where a fault would show.
    void states_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("day") << u"day"_s << QStringList{u"Lyon"_s, u"22°"_s, u"Partiellement nuageux"_s,
                                                       u"Max. 22°  Min. 12°"_s, u"Maint."_s, u"15 h"_s};
        QTest::newRow("night") << u"night"_s << QStringList{u"Lyon"_s, u"4°"_s, u"Ciel dégagé"_s};
        QTest::newRow("fahrenheit") << u"fahrenheit"_s << QStringList{u"72°"_s, u"Max. 75°  Min. 54°"_s};
        QTest::newRow("no hours") << u"no-hours"_s << QStringList{u"Lyon"_s, u"Couvert"_s};
        QTest::newRow("loading") << u"loading"_s << QStringList{u"Chargement de la météo…"_s};
        QTest::newRow("failed") << u"failed"_s
                                << QStringList{u"Météo indisponible (serveur injoignable)"_s, u"Réessayer"_s};
    }
    void states()
    {
        QFETCH(QString, name);
        QFETCH(QStringList, expected);
        if (name == u"day")
            weather().setSnapshot(sample(2, true, 21.5, 21.5, 12.4, 6));
        else if (name == u"night")
            weather().setSnapshot(sample(0, false, 3.6, 8, 1, 6));
        else if (name == u"fahrenheit")
            weather().setSnapshot(sample(61, true, 71.6, 75.2, 53.6, 6));
        else if (name == u"no-hours")
            weather().setSnapshot(sample(3, true, 12, 14, 8, 0));
        else if (name == u"loading")
            weather().setStatus(WeatherService::Status::Loading);
        else
            weather().setStatus(WeatherService::Status::Failed, u"Météo indisponible (serveur injoignable)"_s);

        QQuickItem *page = showPage();
        QVERIFY(page);
        const QStringList shown = texts(page);
        for (const QString &text : expected)
            QVERIFY2(shown.contains(text), qPrintable(shown.join(u" | ")));
        if (name == u"no-hours")
            QVERIFY(!shown.contains(u"Maint."_s));

        const QImage image = m_harness->grab(page, 2);
        ViewHarness::save(image, u"weather-"_s + name);
        const QRgb topLeading = image.pixel(30 * 2, 12 * 2);
        const QRgb bottomTrailing = image.pixel(380 * 2, 122 * 2);
        if (name == u"day") {
            // Partly cloudy in multicolour: a yellow sun behind the white cloud.
            bool sun = false;
            for (int y = 0; y < 40 * 2 && !sun; ++y) {
                for (int x = 340 * 2; x < 400 * 2 && !sun; ++x) {
                    const QRgb p = image.pixel(x, y);
                    sun = qRed(p) > 220 && qGreen(p) > 180 && qBlue(p) < 90;
                }
            }
            QVERIFY(sun);
        }
        if (name == u"night") {
            // Clear night: dark navy to blue, diagonally.
            QVERIFY2(near(topLeading, QColor(11, 21, 52), 24), qPrintable(describe(topLeading)));
            QVERIFY2(near(bottomTrailing, QColor(42, 59, 107), 24), qPrintable(describe(bottomTrailing)));
        } else if (name == u"loading" || name == u"failed") {
            QCOMPARE(qAlpha(topLeading), 0); // no card
        } else {
            QCOMPARE(qAlpha(topLeading), 255);
            QVERIFY(qBlue(topLeading) > qRed(topLeading));
        }
    }

    void retryButtonRefreshesOnce()
    {
        weather().setStatus(WeatherService::Status::Failed, u"Météo indisponible (délai dépassé)"_s);
        QQuickItem *page = showPage();
        QVERIFY(page);
        QQuickItem *button = page->findChild<QQuickItem *>(u"retryButton"_s);
        QVERIFY(button);
        QTest::qWait(50);
        const QPointF centre = button->mapToScene(QPointF(button->width() / 2, button->height() / 2));
        QTest::mouseClick(&m_harness->window(), Qt::LeftButton, {}, centre.toPoint());
        QCOMPARE(loads(), 1);
    }

    // A single click does nothing; a double click anywhere in the card's
    // rectangle, corners and margins included, refreshes.
    void doubleClickRefreshes_data()
    {
        QTest::addColumn<QPoint>("point");
        QTest::addColumn<bool>("twice");
        QTest::addColumn<int>("expected");
        QTest::newRow("single click") << QPoint(200, 60) << false << 0;
        QTest::newRow("double click") << QPoint(200, 60) << true << 1;
        QTest::newRow("rounded corner") << QPoint(1, 3) << true << 1;
        QTest::newRow("top margin") << QPoint(200, 0) << true << 1;
    }
    void doubleClickRefreshes()
    {
        QFETCH(QPoint, point);
        QFETCH(bool, twice);
        QFETCH(int, expected);
        weather().setSnapshot(sample(2, true, 12, 14, 8, 6));
        QQuickItem *page = showPage();
        QVERIFY(page);
        QTest::qWait(50);
        if (twice)
            QTest::mouseDClick(&m_harness->window(), Qt::LeftButton, {}, point);
        else
            QTest::mouseClick(&m_harness->window(), Qt::LeftButton, {}, point);
        QCOMPARE(loads(), expected);
    }
};

ORVO_TEST_MAIN(QGuiApplication, tst_WeatherPage)
#include "tst_WeatherPage.moc"
