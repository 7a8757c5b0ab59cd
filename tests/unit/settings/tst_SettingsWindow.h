#pragma once

#include <QTemporaryDir>
#include <QFile>
#include "SettingsFixture.h"
#include "fakes/ManualClock.h"
#include "settings/SettingsPane.h"
#include "settings/SettingsRouter.h"
#include "settings/SettingsWindowController.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QtTest>

Q_DECLARE_METATYPE(std::optional<QRect>)

using namespace Qt::StringLiterals;

// The pane table, the router and the window's order: built once, refreshed
// on every show, the frame kept across runs.
class TestSettingsWindow : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void paneFromName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("pane"); // -1: none
        QTest::newRow("claude") << u"claude"_s << int(SettingsPane::Claude);
        QTest::newRow("about") << u"about"_s << int(SettingsPane::About);
        QTest::newRow("capitalised") << u"Claude"_s << -1;
        QTest::newRow("empty") << QString() << -1;
        QTest::newRow("title, not name") << u"Général"_s << -1;
    }
    void paneFromName()
    {
        QFETCH(QString, name);
        QFETCH(int, pane);
        const auto found = SettingsPanes::fromName(name);
        QCOMPARE(found ? int(*found) : -1, pane);
    }

    void sidebarGroups()
    {
        const auto &sections = SettingsPanes::sections();
        QCOMPARE(sections.size(), 4);
        QStringList headers;
        QList<SettingsPane> all;
        for (const auto &section : sections) {
            headers << section.header;
            all << section.panes;
        }
        QCOMPARE(headers, QStringList({QString(), u"Activités"_s, u"Limites IA"_s, QString()}));
        // Every pane once: the groups keep the table's order, with sound
        // after focus as the table has it.
        QCOMPARE(all, SettingsPanes::all());
    }

    void routerNames()
    {
        SettingsRouter router;
        QSignalSpy spy(&router, &SettingsRouter::paneChanged);
        QCOMPARE(router.paneName(), u"general"_s);
        router.setPaneName(u"codex"_s);
        QCOMPARE(router.pane(), SettingsPane::Codex);
        QCOMPARE(router.title(), u"Codex (ChatGPT)"_s);
        router.setPaneName(u"nothing"_s);
        QCOMPARE(router.pane(), SettingsPane::Codex);
        QCOMPARE(spy.count(), 1);
        // No pane: shown as general, with no row selected.
        router.setPane(std::nullopt);
        QCOMPARE(router.paneName(), u"general"_s);
        QCOMPARE(router.selectedName(), QString());
        QCOMPARE(router.title(), u"Général"_s);
        QCOMPARE(router.paneSource().toString(), u"qrc:/Orvo/settings/panes/GeneralPane.qml"_s);
    }

    void showBuildsOnceAndRefreshesEveryTime()
    {
        SettingsFixture fixture;
        SettingsWindowController controller(*fixture.services, fixture.settings->defaults());
        QVERIFY(!controller.window());

        // On a pane that refreshes nothing itself (the connections pane
        // refreshes once more when it appears).
        controller.show(SettingsPane::General);
        QVERIFY2(controller.loadErrors().isEmpty(), qPrintable(controller.loadErrors()));
        QQuickWindow *window = controller.window();
        QVERIFY(window);
        QVERIFY(window->isVisible());
        QCOMPARE(controller.router().pane(), SettingsPane::General);
        QCOMPARE(fixture.permissions->refreshes, 1);
        QCOMPARE(window->title(), u"Réglages de Veyra"_s);
        QCOMPARE(window->minimumSize(), QSize(720, 480));
        QCOMPARE(window->color(), QColor::fromRgbF(0.039f, 0.039f, 0.043f));

        // No pane: the one chosen in the sidebar stays.
        controller.router().setPane(SettingsPane::Island);
        controller.show(std::nullopt);
        QCOMPARE(controller.window(), window);
        QCOMPARE(controller.router().pane(), SettingsPane::Island);
        QCOMPARE(fixture.permissions->refreshes, 2);

        // Closing only hides; the next show brings the same window back.
        window->close();
        QVERIFY(!window->isVisible());
        controller.show(SettingsPane::About);
        QCOMPARE(controller.window(), window);
        QVERIFY(window->isVisible());
        QCOMPARE(fixture.permissions->refreshes, 3);
    }

    // Every show detects Codex again: a login made while the window was
    // away is seen at the next show.
    void everyShowDetectsCodex()
    {
        QTemporaryDir codexHome;
        qputenv("CODEX_HOME", codexHome.path().toUtf8());
        SettingsFixture fixture;
        SettingsWindowController controller(*fixture.services, fixture.settings->defaults());
        controller.show(SettingsPane::Codex);
        QVERIFY(!fixture.services->codex()->detected());
        QFile auth(codexHome.filePath(u"auth.json"_s));
        QVERIFY(auth.open(QIODevice::WriteOnly));
        auth.close();
        controller.show(std::nullopt);
        QVERIFY(fixture.services->codex()->detected());
        qunsetenv("CODEX_HOME");
    }

    void firstShowWithoutPaneIsGeneral()
    {
        SettingsFixture fixture;
        SettingsWindowController controller(*fixture.services, fixture.settings->defaults());
        controller.show();
        QCOMPARE(controller.router().pane(), SettingsPane::General);
    }

    void initialFrame_data()
    {
        QTest::addColumn<std::optional<QRect>>("saved");
        QTest::addColumn<QRect>("expected");
        const QRect screen(0, 0, 1920, 1080);
        const QRect centred(560, 250, 800, 580);
        QTest::newRow("first time: centred") << std::optional<QRect>() << centred;
        QTest::newRow("saved frame") << std::optional(QRect(100, 80, 900, 640)) << QRect(100, 80, 900, 640);
        QTest::newRow("below the minimum") << std::optional(QRect(100, 80, 600, 400)) << centred;
        QTest::newRow("on a screen that is gone") << std::optional(QRect(2500, 80, 800, 580)) << centred;
        QTest::newRow("half off the edge") << std::optional(QRect(1520, 80, 800, 580)) << QRect(1520, 80, 800, 580);
    }
    void initialFrame()
    {
        QFETCH(std::optional<QRect>, saved);
        QFETCH(QRect, expected);
        const QRect screen(0, 0, 1920, 1080);
        QCOMPARE(SettingsWindowController::initialFrame(saved, {screen}, screen), expected);
    }

    // The frame the user gave the window comes back after a restart.
    void frameKeptAcrossRuns()
    {
        ManualClock clock;
        clock.install();
        SettingsFixture fixture;
        const QRect moved(40, 30, 860, 600);
        {
            SettingsWindowController controller(*fixture.services, fixture.settings->defaults());
            controller.show();
            controller.window()->setGeometry(moved);
            QTRY_COMPARE_WITH_TIMEOUT(controller.window()->geometry(), moved, 10000);
            clock.advance(std::chrono::seconds(1));
        }
        QVERIFY(fixture.settings->defaults().mapValue(SettingsWindowController::frameKey));
        fixture.restart();
        SettingsWindowController controller(*fixture.services, fixture.settings->defaults());
        controller.show();
        QCOMPARE(controller.window()->geometry(), moved);
    }
};
