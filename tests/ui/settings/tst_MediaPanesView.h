#pragma once

#include "SettingsViewFixture.h"
#include "design/Typography.h"
#include "fakes/FakeAudioBackend.h"
#include "fakes/FakeDeviceSources.h"
#include "fakes/FakeNoiseOutput.h"
#include "fakes/FakePowerSource.h"
#include "settings/panes/SoundPanePresenter.h"

#include <QQuickItem>

// The music, sound, focus and devices panes in the window, on a fake sound
// server, fake device sources and a scripted noise output.
class TestMediaPanesView : public SettingsViewFixture
{
    Q_OBJECT

    FakeAudioBackend *m_audioBackend = nullptr;
    FakeDriveSource *m_drives = nullptr;
    FakePowerSource *m_power = nullptr;

    // The window again on services with fakes, on the same store.
    void useFakes()
    {
        m_controller.reset();
        m_services.reset();
        Services::Parts parts;
        m_audioBackend = new FakeAudioBackend;
        m_audioBackend->preset({FakeAudioBackend::device(1, u"Haut-parleurs"_s, AudioOutput::Transport::BuiltIn, 0.4f),
                                FakeAudioBackend::device(2, u"AirPods Pro"_s, AudioOutput::Transport::Bluetooth, 0.7f),
                                FakeAudioBackend::device(3, u"Écran HDMI"_s, AudioOutput::Transport::Hdmi, 1.0f)},
                               1);
        parts.audio = std::make_unique<AudioService>(m_audioBackend);
        parts.audio->start();
        DevicesService::Sources sources;
        sources.bluetooth = std::make_unique<FakeBluetoothSource>();
        m_drives = new FakeDriveSource;
        sources.drives.reset(m_drives);
        sources.displays = std::make_unique<FakeDisplaySource>();
        parts.devices = std::make_unique<DevicesService>(std::move(sources));
        // A desktop machine on mains, once the power service is started.
        m_power = new FakePowerSource;
        m_power->current = PowerReading{std::nullopt, false};
        parts.power = std::make_unique<PowerService>(std::unique_ptr<PowerSource>(m_power));
        parts.focus = std::make_unique<FocusService>(*m_settings, &FakeNoiseOutput::make);
        m_services = std::make_unique<Services>(*m_settings, std::move(parts));
        m_controller = std::make_unique<SettingsWindowController>(*m_services, m_settings->defaults());
    }

    // A restart of the program: everything built again on the same store.
    void restartProgram()
    {
        m_controller.reset();
        m_services.reset();
        openSettings();
        useFakes();
    }

    // The colour of a rendered window at a point of `name`.
    QRgb pixelOf(const QImage &image, const QString &name, QPointF local) const
    {
        const QPoint at = item(name)->mapToScene(local).toPoint();
        return image.pixel(at);
    }

    // The whole window with its pop-ups (the overlay they sit in).
    void renderWindow(const QString &name)
    {
        QImage image;
        auto result = root()->grabToImage();
        if (result) {
            QSignalSpy ready(result.data(), &QQuickItemGrabResult::ready);
            if (ready.wait(10000))
                image = result->image();
        }
        QVERIFY(!image.isNull());
        ViewHarness::save(image, u"settings-"_s + name);
    }

    bool checked(const QString &name) const { return item(name)->property("checked").toBool(); }

    void showPane(SettingsPane pane, const QString &firstRow)
    {
        m_controller->show(pane);
        QVERIFY2(m_controller->loadErrors().isEmpty(), qPrintable(m_controller->loadErrors()));
        QTRY_VERIFY_WITH_TIMEOUT(findItem(root(), firstRow), 10000);
    }

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void init()
    {
        setUpWindow();
        useFakes();
    }
    void cleanup() { tearDownWindow(); }

    void musicPane()
    {
        NowPlayingService *nowPlaying = m_services->nowPlaying();
        m_settings->setSeekInterval(15);
        showPane(SettingsPane::Music, u"musicSource"_s);
        QCOMPARE(text(u"paneHeader.title"_s), u"Musique"_s);
        QCOMPARE(text(u"paneHeader.text"_s),
                 u"Lecture, pause, titre précédent ou suivant, avance et retour rapides \u2014 pour Musique, "
                 u"Spotify, Podcasts, YouTube et toute app qui publie sur MPRIS."_s);
        QCOMPARE(text(u"musicSource.label"_s), u"Lire depuis"_s);
        QCOMPARE(item(u"musicSource.picker"_s)->property("currentText").toString(), u"Toutes les apps (recommandé)"_s);
        QCOMPARE(text(u"status.label"_s), u"État"_s);
        QCOMPARE(text(u"status.pill"_s), u"Inactif"_s);
        QVERIFY(!shown(item(u"playing"_s)));
        QCOMPARE(text(u"seekInterval.label"_s), u"Avance et retour rapides"_s);
        QCOMPARE(item(u"seekInterval.picker"_s)->property("currentText").toString(), u"15 secondes"_s);
        QCOMPARE(text(u"liveBars.label"_s), u"Barres animées en direct"_s);
        QCOMPARE(text(u"showPausedCompact.label"_s), u"Garder le titre en pause dans l'encoche"_s);
        QCOMPARE(text(u"trackChangePreview.label"_s), u"Aperçu à chaque changement de morceau"_s);
        QCOMPARE(checked(u"liveBars.switch"_s), m_settings->liveBars());
        QCOMPARE(checked(u"trackChangePreview.switch"_s), m_settings->trackChangePreview());
        render(u"music-idle"_s);

        // The service switched to scripting and knows a paused track.
        nowPlaying->setBackend(NowPlayingService::Backend::Scripting);
        NowPlayingItem track;
        track.title = u"Nightcall"_s;
        track.artist = u"Kavinsky"_s;
        track.isPlaying = false;
        nowPlaying->setItem(track);
        QTRY_COMPARE_WITH_TIMEOUT(text(u"status.pill"_s), u"MPRIS (Musique, Spotify)"_s, 10000);
        QCOMPARE(item(u"status.pill"_s)->property("color").value<QColor>(), QColor(255, 159, 10));
        QTRY_VERIFY_WITH_TIMEOUT(shown(item(u"playing"_s)), 10000);
        QCOMPARE(text(u"playing.label"_s), u"En cours"_s);
        QCOMPARE(text(u"playing.text"_s), u"Nightcall \u2014 Kavinsky"_s);
        QVERIFY(!item(u"playing.text"_s)->property("truncated").toBool());
        const QImage music = render(u"music"_s);
        // The pill's dot in the backend's orange, its capsule a faint tint of it.
        QQuickItem *pill = item(u"status.pill"_s);
        QVERIFY2(near(pixelOf(music, u"status.pill"_s, QPointF(8 + 3.5, pill->height() / 2)), QColor(255, 159, 10), 24),
                 qPrintable(describe(pixelOf(music, u"status.pill"_s, QPointF(8 + 3.5, pill->height() / 2)))));
        const QColor capsule = QColor::fromRgb(pixelOf(music, u"status.pill"_s, QPointF(3, pill->height() / 2)));
        QVERIFY2(capsule.red() > capsule.blue() + 10 && capsule.red() < 90, qPrintable(describe(capsule.rgb())));
        renderWhole(u"music"_s);

        // A stored step that is no choice: nothing selected.
        m_settings->setSeekInterval(20);
        QTRY_COMPARE_WITH_TIMEOUT(item(u"seekInterval.picker"_s)->property("currentIndex").toInt(), -1, 10000);
        QCOMPARE(m_settings->seekInterval(), qint64(20));

        // The pickers and switches write at once.
        QVERIFY(QMetaObject::invokeMethod(item(u"musicSource.picker"_s), "activated", Q_ARG(int, 1)));
        QTRY_COMPARE_WITH_TIMEOUT(m_settings->musicSource(), MusicSource::Scripting, 10000);
        QVERIFY(QMetaObject::invokeMethod(item(u"seekInterval.picker"_s), "activated", Q_ARG(int, 2)));
        QTRY_COMPARE_WITH_TIMEOUT(m_settings->seekInterval(), qint64(30), 10000);
        const bool liveBars = m_settings->liveBars();
        click(u"liveBars.switch"_s);
        QTRY_COMPARE_WITH_TIMEOUT(m_settings->liveBars(), !liveBars, 10000);
    }

    void soundPane()
    {
        showPane(SettingsPane::Sound, u"volumeHUD"_s);
        QCOMPARE(text(u"paneHeader.title"_s), u"Son"_s);
        QCOMPARE(text(u"paneHeader.text"_s),
                 u"Indicateur de volume dans l'encoche et choix rapide de la sortie audio (AirPods, haut-parleurs, "
                 u"écran\u2026)."_s);
        QCOMPARE(text(u"volumeHUD.label"_s), u"Afficher le volume dans l'encoche"_s);
        QCOMPARE(text(u"outputChangeBanner.label"_s), u"Signaler les changements de sortie audio"_s);
        QCOMPARE(text(u"output.label"_s), u"Sortie"_s);
        QCOMPARE(text(u"output.text"_s), u"Haut-parleurs"_s);
        QCOMPARE(item(u"output.symbol"_s)->property("name").toString(), u"laptopcomputer"_s);
        QCOMPARE(text(u"volume.label"_s), u"Volume"_s);
        QCOMPARE(text(u"volume.value"_s), u"40 %"_s);
        QVERIFY(item(u"volume.slider"_s)->isEnabled());
        QCOMPARE(item(u"volume.slider"_s)->width(), 200.0);
        QCOMPARE(text(u"note"_s),
                 Typography::french(u"Le bureau affiche aussi son propre indicateur de volume ; l'île le complète au "
                                    u"plus près de votre regard."_s));
        render(u"sound"_s);
        renderWhole(u"sound"_s);

        // An output picked in the menu goes to the server; the selection
        // follows when the server reports it.
        click(u"output.picker"_s);
        QTRY_VERIFY_WITH_TIMEOUT(findItem(root(), u"output.choice1"_s)
                                     && findItem(root(), u"output.choice1"_s)->isVisible(),
                                 10000);
        QTRY_VERIFY_WITH_TIMEOUT(item(u"output.picker"_s)->property("popup").value<QObject *>()->property("opened").toBool(),
                                 10000);
        renderWindow(u"sound-menu"_s);
        click(u"output.choice1"_s);
        QTRY_COMPARE_WITH_TIMEOUT(m_audioBackend->defaultWrites, QList<quint32>({2}), 10000);
        QTRY_COMPARE_WITH_TIMEOUT(text(u"output.text"_s), u"AirPods Pro"_s, 10000);

        // The slider writes the volume as it moves.
        QQuickItem *slider = item(u"volume.slider"_s);
        const QPointF at = slider->mapToScene(QPointF(slider->width() * 0.75, slider->height() / 2));
        QTest::mouseClick(m_controller->window(), Qt::LeftButton, {}, at.toPoint());
        QTRY_VERIFY_WITH_TIMEOUT(!m_audioBackend->volumeWrites.isEmpty(), 10000);
        const float written = m_audioBackend->volumeWrites.last().volume;
        QVERIFY2(written > 0.6f && written < 0.9f, qPrintable(QString::number(written)));
        QCOMPARE(m_audioBackend->volumeWrites.last().id, 2u);
        QTRY_COMPARE_WITH_TIMEOUT(text(u"volume.value"_s), SoundPanePresenter::volumeText(written), 10000);

        // A device whose volume cannot be set: the slider is off, the level
        // still shows.
        AudioDevice fixed = FakeAudioBackend::device(2, u"AirPods Pro"_s, AudioOutput::Transport::Bluetooth, std::nullopt);
        m_audioBackend->serverSetDevice(fixed);
        QTRY_VERIFY_WITH_TIMEOUT(!item(u"volume.slider"_s)->isEnabled(), 10000);
        QVERIFY(!text(u"volume.value"_s).isEmpty());
        const QImage fixedVolume = render(u"sound-fixed-volume"_s);
        // The handle is greyed, not white.
        QQuickItem *handle = item(u"volume.slider"_s)->property("handle").value<QQuickItem *>();
        QVERIFY(handle);
        const QPoint handleCentre = handle->mapToScene(QPointF(handle->width() / 2, handle->height() / 2)).toPoint();
        QVERIFY2(near(fixedVolume.pixel(handleCentre), QColor(0x7a, 0x7a, 0x7f), 12),
                 qPrintable(describe(fixedVolume.pixel(handleCentre))));

        // No default output: no choice shown.
        m_audioBackend->serverSetDefault(0);
        QTRY_COMPARE_WITH_TIMEOUT(item(u"output.picker"_s)->property("currentIndex").toInt(), -1, 10000);
        QVERIFY(!shown(item(u"output.text"_s)));

        // The sound server goes: the pane says so and shows no level.
        m_audioBackend->serverLeave();
        QTRY_VERIFY_WITH_TIMEOUT(shown(item(u"output.unavailable"_s)), 10000);
        QCOMPARE(text(u"output.unavailable"_s), u"Indisponible"_s);
        QVERIFY(!item(u"output.picker"_s)->isEnabled());
        QVERIFY(!shown(item(u"volume"_s)));
        render(u"sound-no-server"_s);
        m_audioBackend->serverReturn({FakeAudioBackend::device(2, u"AirPods Pro"_s, AudioOutput::Transport::Bluetooth, 0.5f)}, 2);
        QTRY_VERIFY_WITH_TIMEOUT(shown(item(u"volume"_s)), 10000);
        QVERIFY(!shown(item(u"output.unavailable"_s)));

        const bool hud = m_settings->volumeHUD();
        click(u"volumeHUD.switch"_s);
        QTRY_COMPARE_WITH_TIMEOUT(m_settings->volumeHUD(), !hud, 10000);
    }

    void focusPane()
    {
        FocusService *focus = m_services->focus();
        showPane(SettingsPane::Focus, u"focusMinutes"_s);
        QCOMPARE(text(u"paneHeader.title"_s), u"Flow"_s);
        QCOMPARE(text(u"paneHeader.text"_s),
                 u"Bloquez du temps de travail profond. Les pauses démarrent toutes seules en fin de session, et "
                 u"l'encoche affiche le temps restant."_s);
        QCOMPARE(text(u"focusMinutes.label"_s), u"Durée d'une session"_s);
        QCOMPARE(text(u"focusMinutes.value"_s), u"25 min"_s);
        QCOMPARE(text(u"breakMinutes.label"_s), u"Durée d'une pause"_s);
        QCOMPARE(text(u"breakMinutes.value"_s), u"5 min"_s);
        QCOMPARE(text(u"focusSessions.label"_s), u"Nombre de sessions"_s);
        QCOMPARE(text(u"focusSessions.value"_s), u"3"_s);
        QCOMPARE(text(u"focusAutoContinue.label"_s), u"Enchaîner automatiquement après la pause"_s);
        QCOMPARE(text(u"focusSound.label"_s), u"Bruit de fond pendant les sessions"_s);
        QVERIFY(shown(item(u"run.start"_s)));
        QCOMPARE(text(u"run.start"_s), u"Démarrer une session"_s);
        QVERIFY(!shown(item(u"run.stop"_s)));
        QVERIFY(!shown(item(u"run.text"_s)));
        const QImage idle = render(u"focus"_s);
        // The prominent button is filled with the tint.
        QVERIFY2(near(pixelOf(idle, u"run.start"_s, QPointF(4, 13)), QColor(139, 92, 246), 12),
                 qPrintable(describe(pixelOf(idle, u"run.start"_s, QPointF(4, 13)))));
        renderWhole(u"focus"_s);

        // The steppers write at each step and stop at their ends.
        click(u"focusMinutes.increment"_s);
        QTRY_COMPARE_WITH_TIMEOUT(m_settings->focusMinutes(), qint64(30), 10000);
        QTRY_COMPARE_WITH_TIMEOUT(text(u"focusMinutes.value"_s), u"30 min"_s, 10000);
        m_settings->setBreakMinutes(1);
        QTRY_VERIFY_WITH_TIMEOUT(!item(u"breakMinutes.decrement"_s)->isEnabled(), 10000);
        QVERIFY(item(u"breakMinutes.increment"_s)->isEnabled());
        click(u"breakMinutes.decrement"_s);
        QCOMPARE(m_settings->breakMinutes(), qint64(1));
        m_settings->setFocusSessions(8);
        QTRY_VERIFY_WITH_TIMEOUT(!item(u"focusSessions.increment"_s)->isEnabled(), 10000);
        click(u"focusSessions.decrement"_s);
        QTRY_COMPARE_WITH_TIMEOUT(m_settings->focusSessions(), qint64(7), 10000);

        // A run from the window.
        click(u"run.start"_s);
        QTRY_COMPARE_WITH_TIMEOUT(focus->phase(), FocusService::Phase::Focus, 10000);
        QCOMPARE(focus->phaseDuration(), 30 * 60.0);
        QTRY_VERIFY_WITH_TIMEOUT(shown(item(u"run.stop"_s)), 10000);
        QVERIFY(!shown(item(u"run.start"_s)));
        QCOMPARE(text(u"run.text"_s), u"Session 1/7 en cours"_s);
        QCOMPARE(text(u"run.stop"_s), u"Arrêter"_s);

        // The noise switch turns the setting over and the noise on.
        const int before = FakeNoiseOutput::running();
        click(u"focusSound.switch"_s);
        QTRY_VERIFY_WITH_TIMEOUT(m_settings->focusSound(), 10000);
        QVERIFY(focus->isNoisePlaying());
        QCOMPARE(FakeNoiseOutput::running(), before + 1);
        QTRY_VERIFY_WITH_TIMEOUT(checked(u"focusSound.switch"_s), 10000);

        // A break keeps the running row; fewer than one session shows a total of 1.
        focus->completePhase(false);
        m_settings->setFocusSessions(0);
        QTRY_COMPARE_WITH_TIMEOUT(text(u"run.text"_s), u"Session 1/1 en cours"_s, 10000);
        QVERIFY(shown(item(u"run.stop"_s)));
        render(u"focus-running"_s);

        click(u"run.stop"_s);
        QTRY_COMPARE_WITH_TIMEOUT(focus->phase(), FocusService::Phase::Idle, 10000);
        QTRY_VERIFY_WITH_TIMEOUT(shown(item(u"run.start"_s)), 10000);
        QVERIFY(!focus->isNoisePlaying());
    }

    void devicesPane()
    {
        DevicesService *devices = m_services->devices();
        showPane(SettingsPane::Devices, u"powerState"_s);
        QCOMPARE(text(u"paneHeader.title"_s), u"Appareils et batterie"_s);
        QCOMPARE(text(u"paneHeader.text"_s),
                 u"Batterie du PC quand il est branché, AirPods et accessoires connectés, disques et écrans "
                 u"externes."_s);
        // No battery, nothing attached.
        QCOMPARE(text(u"powerState.label"_s), u"État"_s);
        QCOMPARE(text(u"powerState.value"_s), u"Sur secteur"_s);
        QCOMPARE(text(u"chargingBanner.label"_s), u"Afficher la charge au branchement du câble"_s);
        QCOMPARE(text(u"lowBatteryAlerts.label"_s), Typography::french(u"Alertes de batterie faible (20 % et 10 %)"_s));
        QCOMPARE(text(u"deviceBanners.label"_s), u"Bandeau à la connexion, avec les batteries"_s);
        QVERIFY(shown(item(u"noAccessory"_s)));
        QCOMPARE(text(u"noAccessory.text"_s), u"Aucun accessoire Bluetooth connecté."_s);
        QCOMPARE(text(u"showDrives.label"_s), u"Disques et clés USB (avec bouton Éjecter)"_s);
        QCOMPARE(text(u"showDisplays.label"_s), u"Écrans externes"_s);
        QVERIFY(!findItem(root(), u"peripheral0"_s));
        QVERIFY(!findItem(root(), u"drive0"_s));
        QVERIFY(!findItem(root(), u"display0"_s));
        render(u"devices-empty"_s);

        m_services->power()->setState(Services::demoPowerState());
        Peripheral buds;
        buds.id = u"AA:BB"_s;
        buds.name = u"AirPods Pro"_s;
        buds.symbol = u"airpodspro"_s;
        buds.batteries = {{u"Gauche"_s, 80, {}}, {u"Droite"_s, 75, {}}};
        Peripheral mouse;
        mouse.id = u"CC:DD"_s;
        mouse.name = u"<b>MX</b> Master"_s;
        mouse.symbol = u"computermouse.fill"_s;
        devices->setPeripherals({buds, mouse});
        devices->setDrives({FakeDriveSource::drive(u"/media/a/USB"_s, u"USB"_s, 412'000'000'000),
                            FakeDriveSource::drive(u"/media/a/USB1"_s, u"USB"_s, 1'540'000'000)});
        devices->setDisplays({{7, u"DELL U2720Q"_s}});

        QTRY_VERIFY_WITH_TIMEOUT(findItem(root(), u"peripheral1"_s), 10000);
        QCOMPARE(text(u"powerState.value"_s), u"87 % \u00b7 "_s + Services::demoPowerState().statusText());
        QVERIFY(!shown(item(u"noAccessory"_s)));
        QCOMPARE(text(u"peripheral0.name"_s), u"AirPods Pro"_s);
        QCOMPARE(text(u"peripheral0.value"_s), u"Gauche 80 % \u00b7 Droite 75 %"_s);
        // Outside text is shown as it is, never as markup.
        QCOMPARE(text(u"peripheral1.name"_s), u"<b>MX</b> Master"_s);
        QCOMPARE(item(u"peripheral1.name"_s)->property("textFormat").toInt(), int(Qt::PlainText));
        QCOMPARE(text(u"peripheral1.value"_s), u"Connecté"_s);
        QTRY_VERIFY_WITH_TIMEOUT(findItem(root(), u"drive1"_s), 10000);
        QCOMPARE(text(u"drive0.name"_s), u"USB"_s);
        QCOMPARE(text(u"drive1.name"_s), u"USB"_s);
        QCOMPARE(text(u"drive0.value"_s), u"412 Go libres"_s);
        QCOMPARE(text(u"drive1.value"_s), u"1,54 Go libres"_s);
        QCOMPARE(text(u"drive0.eject"_s), u"Éjecter"_s);
        QCOMPARE(text(u"display0.name"_s), u"DELL U2720Q"_s);
        QVERIFY(!shown(item(u"display0.value"_s)));
        render(u"devices"_s);
        renderWhole(u"devices"_s);

        // Each drive's button ejects its own drive; it stays listed until
        // the service reports it gone.
        QVERIFY(QMetaObject::invokeMethod(item(u"drive1.eject"_s), "clicked"));
        QTRY_COMPARE_WITH_TIMEOUT(m_drives->ejected, QStringList({u"/media/a/USB1"_s}), 10000);
        QVERIFY(findItem(root(), u"drive1"_s));

        // The drive switch only governs the island's wings: the rows stay.
        click(u"showDrives.switch"_s);
        QTRY_COMPARE_WITH_TIMEOUT(m_settings->showDrives(), false, 10000);
        QVERIFY(shown(item(u"drive0"_s)));
        const bool charging = m_settings->chargingBanner();
        click(u"chargingBanner.switch"_s);
        QTRY_COMPARE_WITH_TIMEOUT(m_settings->chargingBanner(), !charging, 10000);
    }

    // A daemon that is absent is said to be in the pane that shows its
    // data, and no value is made up for it; when it comes back the pane
    // shows its data again.
    void absentDaemons_data()
    {
        QTest::addColumn<QString>("daemon");
        QTest::addColumn<int>("pane");
        QTest::addColumn<QString>("said");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("hidden");
        QTest::newRow("sound server") << u"sound server"_s << int(SettingsPane::Sound) << u"output.unavailable"_s
                                      << u"Indisponible"_s << u"volume"_s;
        QTest::newRow("UPower") << u"UPower"_s << int(SettingsPane::Devices) << u"powerState.value"_s
                                << u"Indisponible"_s << QString();
        QTest::newRow("BlueZ") << u"BlueZ"_s << int(SettingsPane::Devices) << u"noAccessory.text"_s
                               << u"Bluetooth indisponible."_s << QString();
        QTest::newRow("UDisks2") << u"UDisks2"_s << int(SettingsPane::Devices) << u"noDrives.text"_s
                                 << u"Disques indisponibles."_s << u"drive0"_s;
    }
    void absentDaemons()
    {
        QFETCH(QString, daemon);
        QFETCH(int, pane);
        QFETCH(QString, said);
        QFETCH(QString, text);
        QFETCH(QString, hidden);
        m_services->power()->start();
        m_services->devices()->start();
        m_services->permissions()->setBluetooth(PermissionsCenter::State::NotDetermined);
        VolumeInfo usb;
        usb.mountPath = u"/media/a/USB"_s;
        usb.name = u"USB"_s;
        usb.isInternal = false;
        usb.total = 64'000'000'000;
        usb.available = 41'200'000'000;
        m_drives->mount(usb);
        const auto setPresent = [&](bool present) {
            if (daemon == u"sound server") {
                if (present)
                    m_audioBackend->serverReturn({FakeAudioBackend::device(1, u"Haut-parleurs"_s,
                                                                           AudioOutput::Transport::BuiltIn, 0.4f)},
                                                 1);
                else
                    m_audioBackend->serverLeave();
            } else if (daemon == u"UPower") {
                m_power->setReading(present ? std::optional(PowerReading{std::nullopt, false}) : std::nullopt);
            } else if (daemon == u"BlueZ") {
                m_services->permissions()->setBluetooth(present ? PermissionsCenter::State::Granted
                                                                : PermissionsCenter::State::Unavailable);
            } else if (present) {
                m_drives->setAvailable(true);
                m_drives->mount(usb);
            } else {
                m_drives->setAvailable(false);
            }
        };
        const auto saysUnavailable = [&] {
            QQuickItem *found = findItem(root(), said);
            return found && shown(found) && found->property("text").toString() == text;
        };
        showPane(SettingsPane(pane), pane == int(SettingsPane::Sound) ? u"output"_s : u"powerState"_s);
        // The window looks for BlueZ when it opens: once it has its answer,
        // the test says whether BlueZ is there.
        QTRY_VERIFY_WITH_TIMEOUT(m_services->permissions()->bluetooth() != PermissionsCenter::State::NotDetermined,
                                 20000);
        m_services->permissions()->setBluetooth(PermissionsCenter::State::Granted);
        if (!hidden.isEmpty())
            QTRY_VERIFY_WITH_TIMEOUT(findItem(root(), hidden) && shown(item(hidden)), 10000);
        QVERIFY(!saysUnavailable());

        setPresent(false);
        QTRY_VERIFY_WITH_TIMEOUT(saysUnavailable(), 10000);
        if (!hidden.isEmpty())
            QVERIFY(!findItem(root(), hidden) || !shown(item(hidden)));
        render(u"absent-"_s + daemon);

        setPresent(true);
        QTRY_VERIFY_WITH_TIMEOUT(!saysUnavailable(), 10000);
        if (!hidden.isEmpty())
            QTRY_VERIFY_WITH_TIMEOUT(findItem(root(), hidden) && shown(item(hidden)), 10000);
    }

    // What the panes wrote shows again after a restart of the program.
    void valuesShownAfterRestart()
    {
        showPane(SettingsPane::Focus, u"focusMinutes"_s);
        click(u"focusMinutes.increment"_s);
        click(u"focusAutoContinue.switch"_s);
        QTRY_COMPARE_WITH_TIMEOUT(m_settings->focusMinutes(), qint64(30), 10000);
        const bool autoContinue = m_settings->focusAutoContinue();
        showPane(SettingsPane::Sound, u"volumeHUD"_s);
        const bool hud = m_settings->volumeHUD();
        click(u"volumeHUD.switch"_s);
        QTRY_COMPARE_WITH_TIMEOUT(m_settings->volumeHUD(), !hud, 10000);
        showPane(SettingsPane::Devices, u"showDisplays"_s);
        const bool displays = m_settings->showDisplays();
        click(u"showDisplays.switch"_s);
        QTRY_COMPARE_WITH_TIMEOUT(m_settings->showDisplays(), !displays, 10000);
        showPane(SettingsPane::Music, u"seekInterval"_s);
        QVERIFY(QMetaObject::invokeMethod(item(u"seekInterval.picker"_s), "activated", Q_ARG(int, 0)));
        QTRY_COMPARE_WITH_TIMEOUT(m_settings->seekInterval(), qint64(10), 10000);

        restartProgram();
        showPane(SettingsPane::Focus, u"focusMinutes"_s);
        QCOMPARE(text(u"focusMinutes.value"_s), u"30 min"_s);
        QCOMPARE(checked(u"focusAutoContinue.switch"_s), autoContinue);
        showPane(SettingsPane::Sound, u"volumeHUD"_s);
        QCOMPARE(checked(u"volumeHUD.switch"_s), !hud);
        showPane(SettingsPane::Devices, u"showDisplays"_s);
        QCOMPARE(checked(u"showDisplays.switch"_s), !displays);
        showPane(SettingsPane::Music, u"seekInterval"_s);
        QCOMPARE(item(u"seekInterval.picker"_s)->property("currentText").toString(), u"10 secondes"_s);
    }
};
