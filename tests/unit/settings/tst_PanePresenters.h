#pragma once

#include "SettingsFixture.h"
#include "fakes/ManualClock.h"
#include "fakes/RecordingRelaunchEnvironment.h"
#include "services/shelf/NearbySharing.h"
#include "services/shelf/ShelfFiles.h"
#include "services/shelf/ShelfItem.h"
#include "services/shelf/ShelfService.h"
#include "settings/panes/AboutPanePresenter.h"
#include "settings/panes/AppRelauncher.h"
#include "settings/panes/GeneralPanePresenter.h"
#include "settings/panes/IslandPanePresenter.h"
#include "settings/panes/MusicPanePresenter.h"
#include "settings/panes/WeatherPanePresenter.h"

#include <QSignalSpy>
#include <QtTest>

using namespace Qt::StringLiterals;

// Nearby sharing with no device in reach.
class NoSharing final : public NearbySharing
{
public:
    void devices(Devices answer) override { answer({}); }
    void share(const QList<QUrl> &, const QString &, Done done) override { done(false); }
};

// The texts and choices of the general, about and island panes, and what
// their controls write.
class TestPanePresenters : public QObject
{
    Q_OBJECT

private slots:
    void delayText_data()
    {
        QTest::addColumn<double>("seconds");
        QTest::addColumn<QString>("text");
        QTest::newRow("default") << 0.18 << u"0.18 s"_s;
        QTest::newRow("zero") << 0.0 << u"0.00 s"_s;
        QTest::newRow("one decimal") << 0.2 << u"0.20 s"_s;
        QTest::newRow("maximum") << 0.8 << u"0.80 s"_s;
    }
    void delayText()
    {
        QFETCH(double, seconds);
        QFETCH(QString, text);
        QCOMPARE(GeneralPanePresenter::delayText(seconds), text);
    }

    void snapDelay_data()
    {
        QTest::addColumn<double>("seconds");
        QTest::addColumn<double>("snapped");
        QTest::newRow("on a step") << 0.15 << 0.15;
        QTest::newRow("rounds down") << 0.17 << 0.15;
        QTest::newRow("rounds up") << 0.18 << 0.2;
        QTest::newRow("below zero") << -0.3 << 0.0;
        QTest::newRow("above the maximum") << 1.7 << 0.8;
        QTest::newRow("not a number") << qQNaN() << 0.0;
    }
    void snapDelay()
    {
        QFETCH(double, seconds);
        QFETCH(double, snapped);
        // Exact: the stored value is a whole number of hundredths.
        QCOMPARE(GeneralPanePresenter::snapDelay(seconds), snapped);
    }

    void generalChoices()
    {
        QCOMPARE(GeneralPanePresenter::openModeChoices(), QStringList({u"Au survol"_s, u"Au clic"_s}));
        QCOMPARE(GeneralPanePresenter::displayChoices(), QStringList({u"Écran intégré"_s, u"Écran principal"_s}));
        const QVariantList gestures = GeneralPanePresenter::gestures();
        QCOMPARE(gestures.size(), 4);
        QCOMPARE(gestures[1].toMap()[u"title"_s].toString(), u"Balayer à deux doigts \u2190 \u2192"_s);
        QCOMPARE(gestures[2].toMap()[u"detail"_s].toString(), u"ouvre \u00b7 referme"_s);
        QCOMPARE(gestures[3].toMap()[u"symbol"_s].toString(), u"cursorarrow.click.2"_s);
    }

    // Click mode removes the delay row and keeps the stored delay.
    void openModeHidesDelay()
    {
        SettingsFixture fixture;
        GeneralPanePresenter presenter;
        presenter.setSettings(fixture.settings.get());
        QVERIFY(presenter.delayShown());
        QCOMPARE(presenter.delayText(), u"0.18 s"_s);
        QSignalSpy spy(&presenter, &GeneralPanePresenter::openModeChanged);
        presenter.setOpenModeIndex(1);
        QCOMPARE(fixture.settings->openMode(), OpenMode::Click);
        QVERIFY(!presenter.delayShown());
        QCOMPARE(spy.count(), 1);
        presenter.setOpenModeIndex(7);
        QCOMPARE(fixture.settings->openMode(), OpenMode::Click);
        presenter.setOpenModeIndex(0);
        QVERIFY(presenter.delayShown());
        QCOMPARE(fixture.settings->hoverDelay(), 0.18);

        presenter.setHoverDelay(0.43);
        QCOMPARE(fixture.settings->hoverDelay(), 0.45);
        presenter.setDisplayIndex(1);
        QCOMPARE(fixture.settings->display(), DisplayChoice::Main);
    }

    // What the panes wrote reads back the same after a restart.
    void valuesSurviveRestart()
    {
        SettingsFixture fixture;
        {
            GeneralPanePresenter general;
            general.setSettings(fixture.settings.get());
            general.setOpenModeIndex(1);
            general.setHoverDelay(0.45);
            general.setDisplayIndex(1);
            IslandPanePresenter island;
            island.setSettings(fixture.settings.get());
            island.move(u"calendar"_s, -2);
            island.setPageEnabled(u"weather"_s, false);
        }
        const QList<IslandPage> order = fixture.settings->pageOrder();
        fixture.restart();
        GeneralPanePresenter general;
        general.setSettings(fixture.settings.get());
        QCOMPARE(general.openModeIndex(), 1);
        QVERIFY(!general.delayShown());
        QCOMPARE(general.delayText(), u"0.45 s"_s);
        QCOMPARE(general.displayIndex(), 1);
        QCOMPARE(fixture.settings->pageOrder(), order);
        QCOMPARE(order.first(), IslandPage::Calendar);
        QVERIFY(fixture.settings->disabledPages().contains(IslandPage::Weather));
    }

    void shelfText_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("text");
        QTest::newRow("empty") << 0 << u"Vide"_s;
        QTest::newRow("one") << 1 << u"1 fichier"_s;
        QTest::newRow("two") << 2 << u"2 fichiers"_s;
        QTest::newRow("twelve") << 12 << u"12 fichiers"_s;
    }
    void shelfText()
    {
        QFETCH(int, count);
        QFETCH(QString, text);
        QCOMPARE(IslandPanePresenter::shelfText(count), text);
    }

    void pageColours_data()
    {
        QTest::addColumn<IslandPage>("page");
        QTest::addColumn<QColor>("color");
        QTest::newRow("music") << IslandPage::Music << QColor(250, 45, 72);
        QTest::newRow("shelf takes the island pane's") << IslandPage::Shelf << QColor(28, 28, 30);
        QTest::newRow("sound shares calendar's red") << IslandPage::Sound << QColor(255, 59, 48);
        QTest::newRow("devices") << IslandPage::Devices << QColor(52, 199, 89);
        QTest::newRow("codex") << IslandPage::Codex << QColor(43, 46, 59);
    }
    void pageColours()
    {
        QFETCH(IslandPage, page);
        QFETCH(QColor, color);
        QCOMPARE(IslandPanePresenter::pageColor(page), color);
    }

    void pageRows()
    {
        SettingsFixture fixture;
        IslandPanePresenter presenter;
        presenter.setSettings(fixture.settings.get());
        QVariantList rows = presenter.pages();
        QCOMPARE(rows.size(), 10);
        QCOMPARE(rows.first().toMap()[u"canMoveUp"_s].toBool(), false);
        QCOMPARE(rows.first().toMap()[u"canMoveDown"_s].toBool(), true);
        QCOMPARE(rows.last().toMap()[u"canMoveDown"_s].toBool(), false);

        // The third page moves up to second place.
        const QString third = rows[2].toMap()[u"name"_s].toString();
        QSignalSpy spy(&presenter, &IslandPanePresenter::pagesChanged);
        presenter.move(third, -1);
        QCOMPARE(spy.count(), 1);
        QCOMPARE(presenter.pages()[1].toMap()[u"name"_s].toString(), third);
        presenter.move(presenter.pages()[0].toMap()[u"name"_s].toString(), -1);
        QCOMPARE(spy.count(), 1);

        // A disabled page keeps its row but leaves the preview choices.
        const QString weather = u"weather"_s;
        const qsizetype enabledBefore = presenter.previewChoices().size();
        presenter.setPageEnabled(weather, false);
        bool listed = false;
        for (const QVariant &row : presenter.pages()) {
            if (row.toMap()[u"name"_s] == weather) {
                listed = true;
                QCOMPARE(row.toMap()[u"enabled"_s].toBool(), false);
            }
        }
        QVERIFY(listed);
        QCOMPARE(presenter.previewChoices().size(), enabledBefore - 1);
        QVERIFY(!presenter.previewChoices().contains(u"Météo"_s));
    }

    void lastPageStaysOn()
    {
        SettingsFixture fixture;
        QList<IslandPage> others;
        for (int i = 1; i < 10; ++i)
            others << IslandPage(i);
        fixture.settings->setDisabledPages(others);
        IslandPanePresenter presenter;
        presenter.setSettings(fixture.settings.get());
        presenter.setPageEnabled(u"music"_s, false);
        QCOMPARE(fixture.settings->disabledPages(), others);
        QCOMPARE(presenter.previewChoices(), QStringList({u"Musique"_s}));
    }

    // The stored preview page is a disabled one: no choice matches.
    void previewOfDisabledPage()
    {
        SettingsFixture fixture;
        IslandPanePresenter presenter;
        presenter.setSettings(fixture.settings.get());
        fixture.settings->setSelectedPage(IslandPage::Calendar);
        const int calendar = presenter.previewIndex();
        QCOMPARE(presenter.previewChoices().value(calendar), u"Agenda"_s);
        presenter.setPageEnabled(u"calendar"_s, false);
        QCOMPARE(presenter.previewIndex(), -1);
        QCOMPARE(fixture.settings->selectedPage(), IslandPage::Calendar);
        presenter.setPreviewIndex(0);
        QCOMPARE(fixture.settings->selectedPage(), fixture.settings->enabledPages().first());
        presenter.setPreviewIndex(42);
        QCOMPARE(fixture.settings->selectedPage(), fixture.settings->enabledPages().first());
    }

    // "Vider" empties the shelf as the shelf page's own clear does: the
    // shelf's copies are deleted, the user's files are left alone and the
    // empty shelf is stored.
    void shelfRow()
    {
        SettingsFixture fixture;
        const QByteArray dataHome = qgetenv("XDG_DATA_HOME");
        const bool hadDataHome = qEnvironmentVariableIsSet("XDG_DATA_HOME");
        qputenv("XDG_DATA_HOME", QFile::encodeName(fixture.settings->filePath(u"data"_s)));
        const auto restore = qScopeGuard([&] {
            if (hadDataHome)
                qputenv("XDG_DATA_HOME", dataHome);
            else
                qunsetenv("XDG_DATA_HOME");
        });
        ShelfService shelf(fixture.settings->defaults(), std::make_unique<NoSharing>());
        IslandPanePresenter presenter;
        presenter.setShelf(&shelf);
        QCOMPARE(presenter.shelfText(), u"Vide"_s);
        QVERIFY(!presenter.shelfClearable());

        const QString mine = fixture.settings->filePath(u"mine.txt"_s);
        QFile file(mine);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        const QString copy = ShelfFiles::createCopy(u"copie.txt"_s, "x");
        QVERIFY(!copy.isEmpty());
        QCOMPARE(shelf.add({QUrl::fromLocalFile(mine), QUrl::fromLocalFile(copy)}), 2);
        QCOMPARE(presenter.shelfText(), u"2 fichiers"_s);
        QVERIFY(presenter.shelfClearable());

        presenter.clearShelf();
        QCOMPARE(presenter.shelfText(), u"Vide"_s);
        QCOMPARE(shelf.count(), 0);
        QVERIFY(shelf.thumbnails().isEmpty());
        QVERIFY(!QFileInfo::exists(copy));
        QVERIFY(QFileInfo::exists(mine));
        QCOMPARE(fixture.settings->defaults().dataValue(ShelfService::key), std::optional<QByteArray>("[]"));
    }

    // A setting's row reads its label from the settings' table in every
    // pane; a pane that words it its own way keeps its own text, and a
    // heading does not hide a setting's label.
    void settingLabels_data()
    {
        QTest::addColumn<QVariantMap>("texts");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("text");
        QTest::newRow("general: a switch") << GeneralPanePresenter::texts() << u"compactActivities"_s
                                           << u"Activités compactes autour de l'encoche"_s;
        QTest::newRow("island: the same switch") << IslandPanePresenter::texts() << u"compactActivities"_s
                                                 << u"Activités compactes autour de l'encoche"_s;
        QTest::newRow("general: a picker") << GeneralPanePresenter::texts() << u"display"_s << u"Écran"_s;
        QTest::newRow("music: paused track") << MusicPanePresenter::texts() << u"showPausedCompact"_s
                                             << u"Garder le titre en pause dans l'encoche"_s;
        QTest::newRow("island: its own wording") << IslandPanePresenter::texts() << u"showPausedCompact"_s
                                                 << u"Garder la musique en pause dans l'encoche"_s;
        QTest::newRow("island: drop zones switch") << IslandPanePresenter::texts() << u"dropZones"_s
                                                   << u"Faire glisser un fichier vers l'encoche ouvre KDE Connect et l'étagère"_s;
        QTest::newRow("island: drop zones heading") << IslandPanePresenter::texts() << u"dropZonesHeader"_s
                                                    << u"Zones de dépôt"_s;
        QTest::newRow("weather: heading") << WeatherPanePresenter::texts() << u"displayHeader"_s << u"Affichage"_s;
        QTest::newRow("weather: setting") << WeatherPanePresenter::texts() << u"display"_s << u"Écran"_s;
    }

    void settingLabels()
    {
        QFETCH(QVariantMap, texts);
        QFETCH(QString, key);
        QFETCH(QString, text);
        QCOMPARE(texts.value(key).toString(), text);
    }

    // Labels only for declared settings, and none for what no row shows.
    void labelsAreDeclaredSettings()
    {
        const QVariantMap labels = AppSettings::labels();
        QVERIFY(!labels.isEmpty());
        for (auto it = labels.cbegin(); it != labels.cend(); ++it)
            QCOMPARE(AppSettings::declaration(it.key()).label, it.value().toString());
        QVERIFY(!labels.contains(u"onboarded"_s));
        QVERIFY(!labels.contains(u"pageOrder"_s));
    }

    void aboutTexts()
    {
        QCOMPARE(AboutPanePresenter::versionText(u"2.3"_s), u"Version 2.3"_s);
        QCOMPARE(AboutPanePresenter::versionText(QString()), u"Version 1.0"_s);
        QVERIFY(!AboutPanePresenter::version().isEmpty());
        const QVariantList rows = AboutPanePresenter::privacy();
        QCOMPARE(rows.size(), 4);
        QCOMPARE(rows[0].toMap()[u"detail"_s].toString(), u"tout reste sur ce PC"_s);
        QCOMPARE(rows[1].toMap()[u"detail"_s].toString(), u"api.open-meteo.com"_s);
        QCOMPARE(rows[2].toMap()[u"detail"_s].toString(), u"anthropic.com, si activé"_s);
        QCOMPARE(rows[3].toMap()[u"detail"_s].toString(), u"chatgpt.com, si activé"_s);
    }

    // The demo switch stores the value first, then restarts; quitting does
    // not restart.
    void demoSwitchRelaunches()
    {
        ManualClock clock;
        clock.install();
        SettingsFixture fixture;
        auto environment = std::make_unique<RecordingRelaunchEnvironment>();
        const RecordingRelaunchEnvironment &recorded = *environment;
        AppRelauncher relauncher(std::move(environment), u"/opt/orvo/orvo"_s);
        AppRelauncher::setShared(&relauncher);
        AboutPanePresenter presenter;
        presenter.setSettings(fixture.settings.get());
        presenter.setDemoMode(true);
        QVERIFY(fixture.settings->demoMode());
        QCOMPARE(recorded.programs, QStringList({u"/bin/sh"_s}));
        QCOMPARE(recorded.startArguments,
                 QList<QStringList>({{u"-c"_s, u"sleep 0.8; exec \"$0\""_s, u"/opt/orvo/orvo"_s}}));
        QCOMPARE(recorded.quits, 0);
        clock.advance(std::chrono::milliseconds(99));
        QCOMPARE(recorded.quits, 0);
        clock.advance(std::chrono::milliseconds(1));
        QCOMPARE(recorded.quits, 1);

        presenter.quit();
        QCOMPARE(recorded.quits, 2);
        QCOMPARE(recorded.programs.size(), 1);
        AppRelauncher::setShared(nullptr);
    }
};

// The restart itself: the shell and its argument, a shell that will not
// start.
class TestRelauncher : public QObject
{
    Q_OBJECT

private slots:
    // A program path with quotes and shell words stays one argument.
    void programIsNeverPartOfTheScript()
    {
        const QString odd = u"/tmp/a b/\"; rm -rf ~; echo \"/orvo"_s;
        const QStringList arguments = AppRelauncher::shellArguments(odd);
        QCOMPARE(arguments.size(), 3);
        QCOMPARE(arguments[1], u"sleep 0.8; exec \"$0\""_s);
        QCOMPARE(arguments[2], odd);
    }

    void quitsEvenWhenTheShellFails()
    {
        ManualClock clock;
        clock.install();
        auto environment = std::make_unique<RecordingRelaunchEnvironment>();
        environment->startSucceeds = false;
        const RecordingRelaunchEnvironment &recorded = *environment;
        AppRelauncher relauncher(std::move(environment), u"/nowhere"_s);
        relauncher.relaunch();
        clock.advance(std::chrono::milliseconds(100));
        QCOMPARE(recorded.quits, 1);
    }

    // The real shell runs the program named as its argument.
    void shellStartsTheProgram()
    {
        QTemporaryDir dir;
        const QString marker = dir.filePath(u"started"_s);
        const QString program = dir.filePath(u"prog ram"_s);
        QFile script(program);
        QVERIFY(script.open(QIODevice::WriteOnly));
        script.write("#!/bin/sh\ntouch \"$(dirname \"$0\")/started\"\n");
        script.close();
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QVERIFY(QProcess::startDetached(u"/bin/sh"_s, AppRelauncher::shellArguments(program)));
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(marker), 10000);
    }
};
