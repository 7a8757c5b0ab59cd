#include "design/PageCatalogue.h"
#include "design/Symbol.h"
#include "fakes/TestSettings.h"
#include "shared/AppSettings.h"
#include "shared/OrvoQml.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QtTest>

using namespace Qt::StringLiterals;

class TestPageCatalogue : public QObject
{
    Q_OBJECT

private slots:
    void attributes_data()
    {
        QTest::addColumn<IslandPage>("page");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("symbol");
        QTest::addColumn<QColor>("tint");

        QTest::newRow("music") << IslandPage::Music << u"Musique"_s << u"music.note"_s << QColor(255, 55, 95);
        QTest::newRow("weather") << IslandPage::Weather << u"M\u00e9t\u00e9o"_s << u"cloud.sun.fill"_s
                                 << QColor(10, 132, 255);
        QTest::newRow("calendar") << IslandPage::Calendar << u"Agenda"_s << u"calendar"_s << QColor(255, 69, 58);
        QTest::newRow("focus") << IslandPage::Focus << u"Flow"_s << u"brain.head.profile"_s << QColor(10, 132, 255);
        QTest::newRow("sound") << IslandPage::Sound << u"Son"_s << u"speaker.wave.2.fill"_s << QColor(255, 255, 255);
        QTest::newRow("devices") << IslandPage::Devices << u"Appareils"_s << u"battery.75percent"_s
                                 << QColor(48, 209, 88);
        QTest::newRow("shelf") << IslandPage::Shelf << u"Fichiers"_s << u"tray.full.fill"_s << QColor(10, 132, 255);
        QTest::newRow("slack") << IslandPage::Slack << u"Slack"_s << u"bubble.left.and.bubble.right.fill"_s
                               << QColor(224, 30, 90);
        QTest::newRow("claude") << IslandPage::Claude << u"Claude"_s << u"orvo.claude"_s << QColor(217, 119, 87);
        QTest::newRow("codex") << IslandPage::Codex << u"Codex"_s << u"orvo.codex"_s << QColor(16, 163, 127);
    }

    void attributes()
    {
        QFETCH(IslandPage, page);
        QFETCH(QString, title);
        QFETCH(QString, symbol);
        QFETCH(QColor, tint);

        QCOMPARE(PageCatalogue::title(page), title);
        QCOMPARE(PageCatalogue::symbol(page), symbol);
        QCOMPARE(PageCatalogue::tint(page), tint);
        QCOMPARE(PageCatalogue::tint(page).alphaF(), 1.0f);
        // Whatever shows the symbol can draw it: a registered glyph or one of
        // the two marks we paint ourselves.
        QVERIFY2(Symbol::isKnown(symbol), qPrintable(symbol));
        QCOMPARE(Symbol::isDrawnMark(symbol), page == IslandPage::Claude || page == IslandPage::Codex);
    }

    // Case names, order and default of every enumeration, as stored.
    void caseNames()
    {
        using namespace SettingsEnums;
        QCOMPARE(AppSettings::pageNames(allCases<IslandPage>()),
                 QStringList({u"music"_s, u"weather"_s, u"calendar"_s, u"focus"_s, u"sound"_s, u"devices"_s,
                              u"shelf"_s, u"slack"_s, u"claude"_s, u"codex"_s}));
        QCOMPARE(caseName(OpenMode::Hover), u"hover"_s);
        QCOMPARE(caseName(OpenMode::Click), u"click"_s);
        QCOMPARE(caseName(DisplayChoice::BuiltIn), u"builtIn"_s);
        QCOMPARE(caseName(DisplayChoice::Main), u"main"_s);
        QCOMPARE(caseName(MusicSource::Automatic), u"automatic"_s);
        QCOMPARE(caseName(MusicSource::Scripting), u"scripting"_s);
        QCOMPARE(caseName(WeatherLocationMode::Current), u"current"_s);
        QCOMPARE(caseName(WeatherLocationMode::City), u"city"_s);
        QCOMPARE(caseName(TemperatureUnit::Celsius), u"celsius"_s);
        QCOMPARE(caseName(TemperatureUnit::Fahrenheit), u"fahrenheit"_s);
        QCOMPARE(caseName(ClaudeSource::Off), u"off"_s);
        QCOMPARE(caseName(ClaudeSource::ClaudeCode), u"claudeCode"_s);
        QCOMPARE(caseName(ClaudeSource::WebSession), u"webSession"_s);
        QCOMPARE(caseName(CodexSource::Off), u"off"_s);
        QCOMPARE(caseName(CodexSource::Chatgpt), u"chatgpt"_s);
        QCOMPARE(caseName(CodexSource::LocalLogs), u"localLogs"_s);
        QCOMPARE(fromCaseName<CodexSource>(u"localLogs"_s), CodexSource::LocalLogs);
        QCOMPARE(fromCaseName<CodexSource>(u"LocalLogs"_s), std::nullopt);
        QCOMPARE(fromCaseName<CodexSource>(u"localLogs "_s), std::nullopt);
    }

    // QML reads the catalogue, the enumerations and the page lists.
    void visibleFromQml()
    {
        // Pages stored by an earlier run.
        auto earlier = std::make_unique<TestSettings>();
        earlier->defaults().setStringList(u"pageOrder"_s, {u"codex"_s});
        earlier->defaults().setStringList(u"disabledPages"_s, {u"music"_s});
        const std::unique_ptr<TestSettings> reopened = TestSettings::reopened(std::move(earlier));
        AppSettings &settings = *reopened;

        QQmlEngine engine;
        OrvoQml::prepare(engine);
        QQmlComponent component(&engine);
        component.setData(R"(
            import QtQml
            import Orvo
            QtObject {
                required property AppSettings settings
                readonly property string title: PageCatalogue.titleOf(SettingsEnums.Weather)
                readonly property var tint: PageCatalogue.tintOf(SettingsEnums.IslandPage.Codex)
                readonly property int firstPage: settings.pageOrder[0]
                readonly property int pageCount: settings.pageOrder.length
                readonly property string firstEnabled: PageCatalogue.nameOf(settings.enabledPages[0])
                readonly property bool click: settings.openMode === SettingsEnums.OpenMode.Click
            })"_ba,
                          QUrl(u"qrc:/test.qml"_s));
        QVERIFY2(component.isReady(), qPrintable(component.errorString()));
        std::unique_ptr<QObject> object(
            component.createWithInitialProperties({{u"settings"_s, QVariant::fromValue(&settings)}}));
        QVERIFY2(object, qPrintable(component.errorString()));
        QCOMPARE(object->property("title").toString(), u"Météo"_s);
        QCOMPARE(object->property("tint").value<QColor>(), QColor(16, 163, 127));
        QCOMPARE(object->property("firstPage").toInt(), int(IslandPage::Codex));
        QCOMPARE(object->property("pageCount").toInt(), 10);
        QCOMPARE(object->property("firstEnabled").toString(), u"codex"_s);
        QCOMPARE(object->property("click").toBool(), false);
        settings.setOpenMode(OpenMode::Click);
        QCOMPARE(object->property("click").toBool(), true);
    }
};

QTEST_GUILESS_MAIN(TestPageCatalogue)
#include "tst_PageCatalogue.moc"
