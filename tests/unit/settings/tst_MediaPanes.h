#pragma once

#include "SettingsFixture.h"
#include "fakes/FakeAudioBackend.h"
#include "fakes/FakeDeviceSources.h"
#include "fakes/FakeNoiseOutput.h"
#include "fakes/ManualClock.h"
#include "fakes/ModelChanges.h"
#include "services/audio/AudioOutputSymbol.h"
#include "settings/panes/DevicesPanePresenter.h"
#include "settings/panes/FocusPanePresenter.h"
#include "settings/panes/MusicPanePresenter.h"
#include "settings/panes/SoundPanePresenter.h"

#include <QSignalSpy>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace mediapanes {

// The audio service started on a fake sound server with a laptop's speakers
// (1) and a Bluetooth headset (2).
struct AudioRig {
    ManualClock clock;
    FakeAudioBackend *backend = new FakeAudioBackend;
    AudioService service{backend};
    SoundPanePresenter presenter;

    explicit AudioRig(quint32 defaultOutput = 1, bool settable = true, bool muted = false)
    {
        clock.install();
        backend->preset({FakeAudioBackend::device(1, u"Haut-parleurs"_s, AudioOutput::Transport::BuiltIn,
                                settable ? std::optional(0.4f) : std::nullopt, muted),
                         FakeAudioBackend::device(2, u"AirPods Pro"_s, AudioOutput::Transport::Bluetooth, 0.7f)},
                        defaultOutput);
        service.start();
        presenter.setAudio(&service);
    }
};

} // namespace mediapanes

// The texts and choices of the music, sound, focus and devices panes, what
// their controls write and what they follow.
class TestMediaPanes : public QObject
{
    Q_OBJECT

private slots:
    // Music.

    void musicStatus_data()
    {
        QTest::addColumn<NowPlayingService::Backend>("backend");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QColor>("color");
        QTest::newRow("idle") << NowPlayingService::Backend::Idle << u"Inactif"_s << QColor(142, 142, 147);
        QTest::newRow("library") << NowPlayingService::Backend::MediaRemote << u"Pilote universel actif"_s
                                 << QColor(48, 209, 88);
        QTest::newRow("scripting") << NowPlayingService::Backend::Scripting << u"MPRIS (Musique, Spotify)"_s
                                   << QColor(255, 159, 10);
    }
    void musicStatus()
    {
        QFETCH(NowPlayingService::Backend, backend);
        QFETCH(QString, text);
        QFETCH(QColor, color);
        SettingsFixture fixture;
        MusicPanePresenter presenter;
        presenter.setNowPlaying(fixture.services->nowPlaying());
        fixture.services->nowPlaying()->setBackend(NowPlayingService::Backend::Idle);
        QSignalSpy spy(&presenter, &MusicPanePresenter::backendChanged);
        fixture.services->nowPlaying()->setBackend(backend);
        QCOMPARE(presenter.statusText(), text);
        QCOMPARE(presenter.statusColor(), color);
        QCOMPARE(spy.count(), backend == NowPlayingService::Backend::Idle ? 0 : 1);
    }

    void seekIndex_data()
    {
        QTest::addColumn<qint64>("seconds");
        QTest::addColumn<int>("index");
        QTest::newRow("10") << qint64(10) << 0;
        QTest::newRow("15") << qint64(15) << 1;
        QTest::newRow("30") << qint64(30) << 2;
        QTest::newRow("20 is no choice") << qint64(20) << -1;
        QTest::newRow("zero") << qint64(0) << -1;
        QTest::newRow("negative") << qint64(-15) << -1;
    }
    void seekIndex()
    {
        QFETCH(qint64, seconds);
        QFETCH(int, index);
        QCOMPARE(MusicPanePresenter::seekIndex(seconds), index);
    }

    void musicChoicesWrite()
    {
        QCOMPARE(MusicPanePresenter::sourceChoices(),
                 QStringList({u"Toutes les apps (recommandé)"_s, u"Musique et Spotify uniquement"_s}));
        QCOMPARE(MusicPanePresenter::seekChoices(),
                 QStringList({u"10 secondes"_s, u"15 secondes"_s, u"30 secondes"_s}));
        QCOMPARE(MusicPanePresenter::texts()[u"header"_s].toString(),
                 u"Lecture, pause, titre précédent ou suivant, avance et retour rapides \u2014 pour Musique, "
                 u"Spotify, Podcasts, YouTube et toute app qui publie sur MPRIS."_s);

        SettingsFixture fixture;
        MusicPanePresenter presenter;
        presenter.setSettings(fixture.settings.get());
        QCOMPARE(presenter.sourceIndex(), 0);
        QSignalSpy source(&presenter, &MusicPanePresenter::sourceChanged);
        presenter.setSourceIndex(1);
        QCOMPARE(fixture.settings->musicSource(), MusicSource::Scripting);
        QCOMPARE(source.count(), 1);
        presenter.setSourceIndex(2);
        presenter.setSourceIndex(-1);
        QCOMPARE(fixture.settings->musicSource(), MusicSource::Scripting);

        // A stored step that is no choice selects nothing and stays stored.
        fixture.settings->setSeekInterval(20);
        QCOMPARE(presenter.seekIndex(), -1);
        presenter.setSeekIndex(3);
        QCOMPARE(fixture.settings->seekInterval(), qint64(20));
        presenter.setSeekIndex(2);
        QCOMPARE(fixture.settings->seekInterval(), qint64(30));
        QCOMPARE(presenter.seekIndex(), 2);
    }

    // The "En cours" row follows the item, playing or paused.
    void musicPlayingRow()
    {
        SettingsFixture fixture;
        NowPlayingService *nowPlaying = fixture.services->nowPlaying();
        nowPlaying->setItem(std::nullopt);
        MusicPanePresenter presenter;
        presenter.setNowPlaying(nowPlaying);
        QVERIFY(!presenter.playingShown());
        QCOMPARE(presenter.playingText(), QString());

        QSignalSpy spy(&presenter, &MusicPanePresenter::itemChanged);
        NowPlayingItem item;
        item.title = u"Nightcall"_s;
        item.artist = u"Kavinsky"_s;
        item.isPlaying = false;
        nowPlaying->setItem(item);
        QCOMPARE(spy.count(), 1);
        QVERIFY(presenter.playingShown());
        QCOMPARE(presenter.playingText(), u"Nightcall \u2014 Kavinsky"_s);

        nowPlaying->setItem(std::nullopt);
        QVERIFY(!presenter.playingShown());
    }

    // Sound.

    void volumeText_data()
    {
        QTest::addColumn<double>("volume");
        QTest::addColumn<QString>("text");
        QTest::newRow("silent") << 0.0 << u"0 %"_s;
        QTest::newRow("62") << 0.62 << u"62 %"_s;
        QTest::newRow("rounds half up") << 0.125 << u"13 %"_s;
        QTest::newRow("full") << 1.0 << u"100 %"_s;
    }
    void volumeText()
    {
        QFETCH(double, volume);
        QFETCH(QString, text);
        QCOMPARE(SoundPanePresenter::volumeText(volume), text);
    }

    void soundOutputs()
    {
        mediapanes::AudioRig rig;
        ValueListModel *outputs = rig.presenter.outputs();
        ModelChanges changes(outputs);
        QCOMPARE(outputs->count(), 2);
        QCOMPARE(outputs->get(0)[u"name"_s].toString(), u"Haut-parleurs"_s);
        QCOMPARE(outputs->get(0)[u"symbol"_s].toString(), u"laptopcomputer"_s);
        QCOMPARE(outputs->get(1)[u"outputId"_s].toUInt(), 2u);
        QCOMPARE(outputs->get(1)[u"symbol"_s].toString(),
                 AudioOutputSymbol::of(u"AirPods Pro"_s, AudioOutput::Transport::Bluetooth));
        QCOMPARE(rig.presenter.outputNames(), (QStringList{u"Haut-parleurs"_s, u"AirPods Pro"_s}));
        QCOMPARE(rig.presenter.outputIndex(), 0);
        QCOMPARE(rig.presenter.currentSymbol(), u"laptopcomputer"_s);

        // Chosen: written to the server; the selection moves when the server
        // reports its new default.
        QSignalSpy spy(&rig.presenter, &SoundPanePresenter::outputsChanged);
        QVERIFY(rig.presenter.chooseOutput(2));
        QCOMPARE(rig.backend->defaultWrites, QList<quint32>({2}));
        QCOMPARE(rig.presenter.outputIndex(), 1);
        QCOMPARE(rig.presenter.currentSymbol(), outputs->get(1)[u"symbol"_s].toString());
        QVERIFY(spy.count() >= 1);
        // A new default changes no row.
        QCOMPARE(changes.take(), QStringList{});

        // An id no longer listed leaves the system's output alone.
        rig.backend->serverRemoveDevice(1);
        QCOMPARE(changes.take(), QStringList{u"remove 0-0"_s});
        QVERIFY(!rig.presenter.chooseOutput(1));
        QVERIFY(!rig.presenter.chooseOutput(0));
        QCOMPARE(rig.backend->defaultWrites, QList<quint32>({2}));
    }

    void soundWithoutDefaultOutput()
    {
        mediapanes::AudioRig rig(0);
        QCOMPARE(rig.presenter.outputs()->count(), 2);
        QCOMPARE(rig.presenter.outputIndex(), -1);
        QCOMPARE(rig.presenter.currentSymbol(), QString());
        QVERIFY(rig.presenter.chooseOutput(1));
        QCOMPARE(rig.presenter.outputIndex(), 0);
    }

    void soundVolume()
    {
        mediapanes::AudioRig rig(1, true, true);
        QVERIFY(rig.presenter.canSetVolume());
        QCOMPARE(rig.presenter.volumeText(), u"40 %"_s);
        // Above 0 on a muted device: written and unmuted.
        QSignalSpy spy(&rig.presenter, &SoundPanePresenter::volumeChanged);
        rig.presenter.setVolume(0.55);
        QCOMPARE(rig.presenter.volumeText(), u"55 %"_s);
        QVERIFY(spy.count() >= 1);
        QCOMPARE(rig.backend->volumeWrites.last().volume, 0.55f);
        QVERIFY(!rig.service.isMuted());
        // Down to 0: shown as 0 %, not muted.
        const qsizetype mutes = rig.backend->muteWrites.size();
        rig.presenter.setVolume(0);
        QCOMPARE(rig.presenter.volumeText(), u"0 %"_s);
        QCOMPARE(rig.backend->muteWrites.size(), mutes);
        QVERIFY(!rig.service.isMuted());
    }

    // A device without a settable volume: the slider is off, the last
    // published volume still shows.
    void soundFixedVolume()
    {
        mediapanes::AudioRig rig(1, false);
        QVERIFY(!rig.presenter.canSetVolume());
        rig.service.setVolumeValue(0.3f);
        QCOMPARE(rig.presenter.volumeText(), u"30 %"_s);
    }

    // No sound server: no outputs, a disabled slider and no value beside it
    // (a "50 %" there would be made up); the value returns with the server.
    void soundWithoutServer()
    {
        mediapanes::AudioRig rig;
        QSignalSpy spy(&rig.presenter, &SoundPanePresenter::volumeChanged);
        rig.backend->serverLeave();
        QVERIFY(!rig.presenter.canSetVolume());
        QCOMPARE(rig.presenter.volumeText(), QString());
        QVERIFY(spy.count() >= 1);
        rig.backend->serverReturn({FakeAudioBackend::device(1, u"Haut-parleurs"_s, AudioOutput::Transport::BuiltIn, 0.4f)}, 1);
        QCOMPARE(rig.presenter.volumeText(), u"40 %"_s);
    }

    // Focus.

    void stepped_data()
    {
        QTest::addColumn<FocusPanePresenter::Stepper>("stepper");
        QTest::addColumn<qint64>("value");
        QTest::addColumn<int>("direction");
        QTest::addColumn<qint64>("result");
        using P = FocusPanePresenter;
        QTest::newRow("session up by 5") << P::FocusMinutes << qint64(25) << 1 << qint64(30);
        QTest::newRow("session down by 5") << P::FocusMinutes << qint64(25) << -1 << qint64(20);
        QTest::newRow("session floor") << P::FocusMinutes << qint64(5) << -1 << qint64(5);
        QTest::newRow("session ceiling") << P::FocusMinutes << qint64(180) << 1 << qint64(180);
        QTest::newRow("session off the grid") << P::FocusMinutes << qint64(7) << 1 << qint64(12);
        QTest::newRow("session off the grid, down") << P::FocusMinutes << qint64(7) << -1 << qint64(5);
        QTest::newRow("session stored above, down") << P::FocusMinutes << qint64(300) << -1 << qint64(180);
        QTest::newRow("session stored above, up") << P::FocusMinutes << qint64(300) << 1 << qint64(300);
        QTest::newRow("break up") << P::BreakMinutes << qint64(5) << 1 << qint64(6);
        QTest::newRow("break floor") << P::BreakMinutes << qint64(1) << -1 << qint64(1);
        QTest::newRow("break ceiling") << P::BreakMinutes << qint64(60) << 1 << qint64(60);
        QTest::newRow("sessions ceiling") << P::FocusSessions << qint64(8) << 1 << qint64(8);
        QTest::newRow("sessions stored 0, up") << P::FocusSessions << qint64(0) << 1 << qint64(1);
        QTest::newRow("sessions stored 0, down") << P::FocusSessions << qint64(0) << -1 << qint64(0);
        QTest::newRow("huge value, down") << P::FocusSessions << std::numeric_limits<qint64>::max() << -1
                                          << qint64(8);
    }
    void stepped()
    {
        QFETCH(FocusPanePresenter::Stepper, stepper);
        QFETCH(qint64, value);
        QFETCH(int, direction);
        QFETCH(qint64, result);
        QCOMPARE(FocusPanePresenter::stepped(stepper, value, direction), result);
        QCOMPARE(FocusPanePresenter::canStep(stepper, value, direction), result != value);
    }

    void focusTexts_data()
    {
        QTest::addColumn<FocusPanePresenter::Stepper>("stepper");
        QTest::addColumn<qint64>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("session") << FocusPanePresenter::FocusMinutes << qint64(25) << u"25 min"_s;
        QTest::newRow("break") << FocusPanePresenter::BreakMinutes << qint64(5) << u"5 min"_s;
        QTest::newRow("count alone") << FocusPanePresenter::FocusSessions << qint64(3) << u"3"_s;
    }
    void focusTexts()
    {
        QFETCH(FocusPanePresenter::Stepper, stepper);
        QFETCH(qint64, value);
        QFETCH(QString, text);
        QCOMPARE(FocusPanePresenter::valueText(stepper, value), text);
    }

    void runText_data()
    {
        QTest::addColumn<int>("session");
        QTest::addColumn<qint64>("sessions");
        QTest::addColumn<QString>("text");
        QTest::newRow("second of three") << 2 << qint64(3) << u"Session 2/3 en cours"_s;
        QTest::newRow("no sessions stored") << 1 << qint64(0) << u"Session 1/1 en cours"_s;
        QTest::newRow("negative") << 1 << qint64(-4) << u"Session 1/1 en cours"_s;
    }
    void runText()
    {
        QFETCH(int, session);
        QFETCH(qint64, sessions);
        QFETCH(QString, text);
        QCOMPARE(FocusPanePresenter::runText(session, sessions), text);
    }

    // The steppers write at each step; the run row follows the service.
    void focusRun()
    {
        ManualClock clock;
        clock.install();
        SettingsFixture fixture;
        FocusService focus(*fixture.settings, &FakeNoiseOutput::make);
        FocusPanePresenter presenter;
        presenter.setSettings(fixture.settings.get());
        presenter.setFocus(&focus);

        presenter.step(FocusPanePresenter::FocusMinutes, 1);
        QCOMPARE(fixture.settings->focusMinutes(), qint64(30));
        presenter.step(FocusPanePresenter::BreakMinutes, -1);
        QCOMPARE(fixture.settings->breakMinutes(), qint64(4));
        presenter.step(FocusPanePresenter::FocusSessions, 1);
        QCOMPARE(fixture.settings->focusSessions(), qint64(4));

        QVERIFY(!presenter.running());
        QSignalSpy spy(&presenter, &FocusPanePresenter::runChanged);
        presenter.start();
        QVERIFY(spy.count() >= 1);
        QVERIFY(presenter.running());
        QCOMPARE(presenter.runText(), u"Session 1/4 en cours"_s);
        // The session length is the stored one.
        QCOMPARE(focus.phaseDuration(), 30 * 60.0);
        // A break still shows the run.
        focus.completePhase(false);
        QCOMPARE(focus.phase(), FocusService::Phase::Pause);
        QVERIFY(presenter.running());
        // Fewer sessions than 1 stored: a total of 1.
        fixture.settings->setFocusSessions(0);
        QCOMPARE(presenter.runText(), u"Session 1/1 en cours"_s);
        presenter.stop();
        QVERIFY(!presenter.running());
        QCOMPARE(presenter.runText(), QString());
    }

    // The noise switch turns the setting over; the noise plays only in a
    // running focus phase.
    void focusNoise()
    {
        ManualClock clock;
        clock.install();
        SettingsFixture fixture;
        FocusService focus(*fixture.settings, &FakeNoiseOutput::make);
        FocusPanePresenter presenter;
        presenter.setSettings(fixture.settings.get());
        presenter.setFocus(&focus);
        QVERIFY(!fixture.settings->focusSound());

        presenter.toggleNoise();
        QVERIFY(fixture.settings->focusSound());
        QVERIFY(!focus.isNoisePlaying());
        presenter.toggleNoise();
        QVERIFY(!fixture.settings->focusSound());

        presenter.start();
        QVERIFY(!focus.isNoisePlaying());
        QSignalSpy changed(&focus, &FocusService::changed);
        presenter.toggleNoise();
        QVERIFY(focus.isNoisePlaying());
        QVERIFY(changed.count() >= 1);
        // Held: the switch only changes the setting.
        presenter.toggleNoise();
        QVERIFY(!focus.isNoisePlaying());
        focus.pause();
        presenter.toggleNoise();
        QVERIFY(fixture.settings->focusSound());
        QVERIFY(!focus.isNoisePlaying());
        focus.resume();
        QVERIFY(focus.isNoisePlaying());
        presenter.stop();
        QVERIFY(!focus.isNoisePlaying());
    }

    // Devices.

    void powerStateText_data()
    {
        QTest::addColumn<PowerState>("state");
        QTest::addColumn<QString>("text");
        PowerState mains;
        QTest::newRow("no battery") << mains << u"Sur secteur"_s;
        PowerState charging;
        charging.hasBattery = true;
        charging.level = 87;
        charging.isCharging = true;
        charging.isPluggedIn = true;
        charging.minutesToFull = 34;
        QTest::newRow("charging") << charging << u"87 % \u00b7 En charge \u00b7 pleine dans 34 min"_s;
        PowerState battery;
        battery.hasBattery = true;
        battery.level = 8;
        QTest::newRow("on battery") << battery << u"8 % \u00b7 Sur batterie"_s;
    }
    void powerStateText()
    {
        QFETCH(PowerState, state);
        QFETCH(QString, text);
        QCOMPARE(DevicesPanePresenter::stateText(state), text);
        if (state.hasBattery)
            QCOMPARE(text, QString::number(state.level) + u" % \u00b7 "_s + state.statusText());
    }

    void peripheralValue_data()
    {
        QTest::addColumn<QList<DeviceBattery>>("batteries");
        QTest::addColumn<QString>("text");
        QTest::newRow("no battery") << QList<DeviceBattery>() << u"Connecté"_s;
        QTest::newRow("one") << QList<DeviceBattery>{{u"Batterie"_s, 64, u"battery.75percent"_s}}
                             << u"Batterie 64 %"_s;
        QTest::newRow("earbuds") << QList<DeviceBattery>{{u"Gauche"_s, 80, {}}, {u"Droite"_s, 75, {}}}
                                 << u"Gauche 80 % \u00b7 Droite 75 %"_s;
        QTest::newRow("with case") << QList<DeviceBattery>{{u"Gauche"_s, 80, {}}, {u"Droite"_s, 75, {}},
                                                           {u"Boîtier"_s, 40, {}}}
                                   << u"Gauche 80 % \u00b7 Droite 75 % \u00b7 Boîtier 40 %"_s;
    }
    void peripheralValue()
    {
        QFETCH(QList<DeviceBattery>, batteries);
        QFETCH(QString, text);
        Peripheral peripheral;
        peripheral.name = u"AirPods Pro"_s;
        peripheral.batteries = batteries;
        QCOMPARE(DevicesPanePresenter::peripheralValue(peripheral), text);
    }

    void freeText_data()
    {
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<QString>("text");
        QTest::newRow("gigabytes") << qint64(412'000'000'000) << u"412 Go libres"_s;
        QTest::newRow("decimal comma") << qint64(1'540'000'000) << u"1,54 Go libres"_s;
        QTest::newRow("empty") << qint64(0) << u"0 octet libres"_s;
    }
    void freeText()
    {
        QFETCH(qint64, bytes);
        QFETCH(QString, text);
        QCOMPARE(DevicesPanePresenter::freeText(bytes), text);
    }

    // The lists follow the service; two drives of one name are two rows,
    // each ejecting its own drive.
    void devicesLists()
    {
        auto *drives = new FakeDriveSource;
        DevicesService::Sources sources;
        sources.bluetooth = std::make_unique<FakeBluetoothSource>();
        sources.drives.reset(drives);
        sources.displays = std::make_unique<FakeDisplaySource>();
        DevicesService devices(std::move(sources));
        DevicesPanePresenter presenter;
        presenter.setDevices(&devices);
        ModelChanges peripheralChanges(presenter.peripherals());
        ModelChanges driveChanges(presenter.drives());
        ModelChanges displayChanges(presenter.displays());
        QCOMPARE(presenter.peripherals()->count(), 0);
        QCOMPARE(presenter.drives()->count(), 0);
        QCOMPARE(presenter.displays()->count(), 0);

        devices.setDrives({FakeDriveSource::drive(u"/media/a/USB"_s, u"USB"_s, 412'000'000'000),
                           FakeDriveSource::drive(u"/media/a/USB1"_s, u"USB"_s, 1'000'000)});
        QCOMPARE(driveChanges.take(), QStringList{u"insert 0-1"_s});
        ValueListModel *rows = presenter.drives();
        QCOMPARE(rows->count(), 2);
        QCOMPARE(rows->get(0)[u"name"_s], rows->get(1)[u"name"_s]);
        QCOMPARE(rows->get(0)[u"value"_s].toString(), u"412 Go libres"_s);
        presenter.eject(rows->get(1)[u"url"_s].toUrl());
        QCOMPARE(drives->ejected, QStringList({u"/media/a/USB1"_s}));
        // Still listed until the service reports it gone; then only its row goes.
        QCOMPARE(presenter.drives()->count(), 2);
        devices.setDrives({FakeDriveSource::drive(u"/media/a/USB"_s, u"USB"_s, 411'000'000'000)});
        QCOMPARE(driveChanges.take(), (QStringList{u"remove 1-1"_s, u"change 0 value"_s}));
        QCOMPARE(rows->get(0)[u"value"_s].toString(), u"411 Go libres"_s);

        Peripheral buds;
        buds.id = u"AA:BB"_s;
        buds.name = u"AirPods Pro"_s;
        buds.symbol = u"airpodspro"_s;
        buds.batteries = {{u"Gauche"_s, 80, {}}, {u"Droite"_s, 75, {}}};
        Peripheral mouse;
        mouse.id = u"CC:DD"_s;
        mouse.name = u"MX Master"_s;
        mouse.symbol = u"computermouse.fill"_s;
        devices.setPeripherals({buds, mouse});
        QCOMPARE(peripheralChanges.take(), QStringList{u"insert 0-1"_s});
        ValueListModel *peripherals = presenter.peripherals();
        QCOMPARE(peripherals->count(), 2);
        QCOMPARE(peripherals->get(0)[u"value"_s].toString(), u"Gauche 80 % \u00b7 Droite 75 %"_s);
        QCOMPARE(peripherals->get(1)[u"value"_s].toString(), u"Connecté"_s);
        QCOMPARE(peripherals->get(1)[u"key"_s].toString(), u"CC:DD"_s);
        // A battery level that moves changes that accessory's text only.
        buds.batteries[1].level = 70;
        devices.setPeripherals({buds, mouse});
        QCOMPARE(peripheralChanges.take(), QStringList{u"change 0 value"_s});

        devices.setDisplays({{7, u"DELL U2720Q"_s}});
        QCOMPARE(displayChanges.take(), QStringList{u"insert 0-0"_s});
        QCOMPARE(presenter.displays()->get(0)[u"name"_s].toString(), u"DELL U2720Q"_s);
    }

    void devicesTexts()
    {
        const QVariantMap texts = DevicesPanePresenter::texts();
        QCOMPARE(texts[u"lowBatteryAlerts"_s].toString(), u"Alertes de batterie faible (20 % et 10 %)"_s);
        QCOMPARE(texts[u"showDrives"_s].toString(), u"Disques et clés USB (avec bouton Éjecter)"_s);
        QCOMPARE(texts[u"noAccessory"_s].toString(), u"Aucun accessoire Bluetooth connecté."_s);
        QCOMPARE(texts[u"battery"_s].toString(), u"Batterie du PC"_s);
        // Plain spaces only.
        for (const QVariant &text : texts)
            QVERIFY2(!text.toString().contains(QChar(0xa0)), qPrintable(text.toString()));
    }

    // What the four panes wrote reads back the same after a restart.
    void valuesSurviveRestart()
    {
        SettingsFixture fixture;
        {
            MusicPanePresenter music;
            music.setSettings(fixture.settings.get());
            music.setSourceIndex(1);
            music.setSeekIndex(0);
            FocusPanePresenter focus;
            focus.setSettings(fixture.settings.get());
            focus.step(FocusPanePresenter::FocusMinutes, -1);
            focus.step(FocusPanePresenter::BreakMinutes, 1);
            focus.step(FocusPanePresenter::FocusSessions, 1);
            fixture.services->focus()->toggleNoise();
            AppSettings &s = *fixture.settings;
            s.setLiveBars(!s.liveBars());
            s.setShowPausedCompact(!s.showPausedCompact());
            s.setTrackChangePreview(!s.trackChangePreview());
            s.setVolumeHUD(!s.volumeHUD());
            s.setOutputChangeBanner(!s.outputChangeBanner());
            s.setFocusAutoContinue(!s.focusAutoContinue());
            s.setChargingBanner(!s.chargingBanner());
            s.setLowBatteryAlerts(!s.lowBatteryAlerts());
            s.setDeviceBanners(!s.deviceBanners());
            s.setShowDrives(!s.showDrives());
            s.setShowDisplays(!s.showDisplays());
        }
        auto bools = [](const AppSettings &s) {
            return QList<bool>{s.liveBars(), s.showPausedCompact(), s.trackChangePreview(), s.volumeHUD(),
                               s.outputChangeBanner(), s.focusAutoContinue(), s.focusSound(), s.chargingBanner(),
                               s.lowBatteryAlerts(), s.deviceBanners(), s.showDrives(), s.showDisplays()};
        };
        const QList<bool> before = bools(*fixture.settings);
        fixture.restart();
        QCOMPARE(bools(*fixture.settings), before);
        QVERIFY(fixture.settings->focusSound());
        MusicPanePresenter music;
        music.setSettings(fixture.settings.get());
        QCOMPARE(music.sourceIndex(), 1);
        QCOMPARE(music.seekIndex(), 0);
        QCOMPARE(fixture.settings->focusMinutes(), qint64(20));
        QCOMPARE(fixture.settings->breakMinutes(), qint64(6));
        QCOMPARE(fixture.settings->focusSessions(), qint64(4));
    }
};
