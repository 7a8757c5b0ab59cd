#include "IslandFixture.h"

#include "services/audio/AudioOutputSymbol.h"

using Kind = Transient::Kind;

Q_DECLARE_METATYPE(std::optional<Transient::Kind>)

namespace {

AudioOutput output(const QString &name, AudioOutput::Transport transport)
{
    AudioOutput o;
    o.id = 7;
    o.uid = u"out-7"_s;
    o.name = name;
    o.transport = transport;
    return o;
}

PowerState power(int level, bool charged, bool pluggedIn)
{
    PowerState s;
    s.hasBattery = true;
    s.level = level;
    s.isCharged = charged;
    s.isCharging = pluggedIn && !charged;
    s.isPluggedIn = pluggedIn;
    return s;
}

Peripheral accessory()
{
    Peripheral p;
    p.id = u"aa:bb"_s;
    p.name = u"AirPods de Léa"_s;
    p.symbol = u"airpods"_s;
    p.batteries = {DeviceBattery{u"Gauche"_s, 40, u"earbud"_s}};
    return p;
}

ClaudeAlert alert()
{
    ClaudeAlert a;
    a.percent = 80;
    a.utilization = 81.5;
    a.weekly = true;
    return a;
}

SlackNotification message(const QString &subtitle, const QString &body)
{
    SlackNotification n;
    n.id = 42;
    n.title = u"Léa"_s;
    n.subtitle = subtitle;
    n.body = body;
    return n;
}

CalendarEvent standup()
{
    CalendarEvent e;
    e.id = u"evt"_s;
    e.title = u"Stand-up"_s;
    return e;
}

} // namespace

class TestIslandRouting : public QObject
{
    Q_OBJECT

private slots:
    void init() { fx = std::make_unique<IslandFixture>(); }
    void cleanup() { fx.reset(); }

    void routing_data();
    void routing();
    void routeSymbols_data();
    void routeSymbols();
    void handledOnLaterTurn();
    void musicStarted_data();
    void musicStarted();
    void focusStartSelectsFocusPage();
    void focusBannerHeldWhileOpen();

private:
    std::unique_ptr<IslandFixture> fx;
};

void TestIslandRouting::routing_data()
{
    QTest::addColumn<IslandEvent>("event");
    QTest::addColumn<QVariantMap>("settings");
    QTest::addColumn<std::optional<Kind>>("shown");

    const std::optional<Kind> nothing;
    const auto off = [](const char *name) { return QVariantMap{{QString::fromLatin1(name), false}}; };
    const auto on = [](const char *name) { return QVariantMap{{QString::fromLatin1(name), true}}; };
    const auto kind = [](Kind k) { return std::optional<Kind>(std::move(k)); };

    QTest::newRow("volume") << IslandEvent(IslandEvent::Volume{0.4f, true, u"Haut-parleurs"_s}) << QVariantMap()
                            << kind(Kind::Volume{0.4f, true, u"Haut-parleurs"_s});
    QTest::newRow("volume, HUD off") << IslandEvent(IslandEvent::Volume{0.4f, false, u"X"_s}) << off("volumeHUD")
                                     << nothing;

    const AudioOutput speakers = output(u"Haut-parleurs MacBook"_s, AudioOutput::Transport::BuiltIn);
    QTest::newRow("route") << IslandEvent(IslandEvent::AudioRoute{speakers}) << QVariantMap()
                           << kind(Kind::AudioRoute{speakers.name,
                                                    AudioOutputSymbol::of(speakers.name, speakers.transport)});
    QTest::newRow("route, banner off") << IslandEvent(IslandEvent::AudioRoute{speakers}) << off("outputChangeBanner")
                                       << nothing;
    const AudioOutput headset = output(u"Casque Bose"_s, AudioOutput::Transport::Bluetooth);
    QTest::newRow("bluetooth route left to the accessory banner")
        << IslandEvent(IslandEvent::AudioRoute{headset}) << on("deviceBanners") << nothing;
    const AudioOutput lowEnergy = output(u"Casque LE"_s, AudioOutput::Transport::BluetoothLowEnergy);
    QTest::newRow("bluetooth LE route left to the accessory banner")
        << IslandEvent(IslandEvent::AudioRoute{lowEnergy}) << on("deviceBanners") << nothing;
    QTest::newRow("bluetooth route without accessory banners")
        << IslandEvent(IslandEvent::AudioRoute{headset}) << off("deviceBanners")
        << kind(Kind::AudioRoute{headset.name, AudioOutputSymbol::of(headset.name, headset.transport)});

    QTest::newRow("power, charging") << IslandEvent(IslandEvent::Power{power(40, false, true), true})
                                     << QVariantMap() << kind(Kind::Charging{40, true, true});
    QTest::newRow("power, full and plugged in") << IslandEvent(IslandEvent::Power{power(100, true, true), true})
                                                << QVariantMap() << kind(Kind::Charging{100, false, true});
    QTest::newRow("power, unplugged") << IslandEvent(IslandEvent::Power{power(80, false, false), false})
                                      << QVariantMap() << kind(Kind::Charging{80, false, false});
    QTest::newRow("power, the event's plug flag wins")
        << IslandEvent(IslandEvent::Power{power(60, false, false), true}) << QVariantMap()
        << kind(Kind::Charging{60, true, true});
    QTest::newRow("power, banner off") << IslandEvent(IslandEvent::Power{power(40, false, true), true})
                                       << off("chargingBanner") << nothing;

    QTest::newRow("low battery") << IslandEvent(IslandEvent::LowBattery{10}) << QVariantMap()
                                 << kind(Kind::LowBattery{10});
    QTest::newRow("low battery, alerts off") << IslandEvent(IslandEvent::LowBattery{10}) << off("lowBatteryAlerts")
                                             << nothing;

    const Peripheral p = accessory();
    QTest::newRow("accessory connected") << IslandEvent(IslandEvent::Peripheral{p, true}) << QVariantMap()
                                         << kind(Kind::Peripheral{p.name, p.symbol, true, p.batteries});
    QTest::newRow("accessory disconnected") << IslandEvent(IslandEvent::Peripheral{p, false}) << QVariantMap()
                                            << kind(Kind::Peripheral{p.name, p.symbol, false, p.batteries});
    QTest::newRow("accessory, banners off") << IslandEvent(IslandEvent::Peripheral{p, true}) << off("deviceBanners")
                                            << nothing;

    QTest::newRow("drive") << IslandEvent(IslandEvent::Drive{u"Archives"_s, true}) << QVariantMap()
                           << kind(Kind::Drive{u"Archives"_s, true});
    QTest::newRow("drive, off") << IslandEvent(IslandEvent::Drive{u"Archives"_s, false}) << off("showDrives")
                                << nothing;
    QTest::newRow("display") << IslandEvent(IslandEvent::Display{u"DELL U2720Q"_s, false}) << QVariantMap()
                             << kind(Kind::Display{u"DELL U2720Q"_s, false});
    QTest::newRow("display, off") << IslandEvent(IslandEvent::Display{u"DELL"_s, true}) << off("showDisplays")
                                  << nothing;

    QTest::newRow("claude alert") << IslandEvent(IslandEvent::ClaudeAlert{alert()}) << QVariantMap()
                                  << kind(Kind::Claude{alert()});
    QTest::newRow("codex alert") << IslandEvent(IslandEvent::CodexAlert{alert()}) << QVariantMap()
                                 << kind(Kind::Codex{alert()});

    const QVariantMap slackOn{{u"slackEnabled"_s, true}, {u"slackBanners"_s, true}, {u"slackHidePreview"_s, false}};
    QVariantMap hidden = slackOn;
    hidden[u"slackHidePreview"_s] = true;
    QTest::newRow("slack, count only") << IslandEvent(IslandEvent::Slack{std::nullopt, 5}) << slackOn
                                       << kind(Kind::Slack{u"Slack"_s, u"5 messages non lus"_s, 5});
    QTest::newRow("slack, one unread") << IslandEvent(IslandEvent::Slack{std::nullopt, 1}) << slackOn
                                       << kind(Kind::Slack{u"Slack"_s, u"Nouveau message"_s, 1});
    QTest::newRow("slack, no count") << IslandEvent(IslandEvent::Slack{std::nullopt, 0}) << slackOn
                                     << kind(Kind::Slack{u"Slack"_s, u"Nouveau message"_s, 0});
    QTest::newRow("slack, preview") << IslandEvent(IslandEvent::Slack{message(u"#général"_s, u"On se voit ?"_s), 2})
                                    << slackOn << kind(Kind::Slack{u"Léa"_s, u"#général · On se voit ?"_s, 2});
    QTest::newRow("slack, preview without channel")
        << IslandEvent(IslandEvent::Slack{message(QString(), u"On se voit ?"_s), 2}) << slackOn
        << kind(Kind::Slack{u"Léa"_s, u"On se voit ?"_s, 2});
    QTest::newRow("slack, hidden preview") << IslandEvent(IslandEvent::Slack{message(u"#général"_s, u"Secret"_s), 1})
                                           << hidden << kind(Kind::Slack{u"Léa"_s, u"#général"_s, 1});
    QTest::newRow("slack, hidden preview without channel")
        << IslandEvent(IslandEvent::Slack{message(QString(), u"Secret"_s), 1}) << hidden
        << kind(Kind::Slack{u"Léa"_s, u"Nouveau message"_s, 1});
    QVariantMap noBanners = slackOn;
    noBanners[u"slackBanners"_s] = false;
    QTest::newRow("slack, banners off") << IslandEvent(IslandEvent::Slack{std::nullopt, 3}) << noBanners << nothing;
    QVariantMap slackOff = slackOn;
    slackOff[u"slackEnabled"_s] = false;
    QTest::newRow("slack, slack off") << IslandEvent(IslandEvent::Slack{std::nullopt, 3}) << slackOff << nothing;

    QTest::newRow("track") << IslandEvent(IslandEvent::TrackChanged{u"Hey Jude"_s, u"The Beatles"_s}) << QVariantMap()
                           << kind(Kind::Track{u"Hey Jude"_s, u"The Beatles"_s});
    QTest::newRow("track, preview off") << IslandEvent(IslandEvent::TrackChanged{u"T"_s, u"A"_s})
                                        << off("trackChangePreview") << nothing;
    QTest::newRow("track, music page hidden")
        << IslandEvent(IslandEvent::TrackChanged{u"T"_s, u"A"_s})
        << QVariantMap{{u"disabledPages"_s, QVariant::fromValue(QList<IslandPage>{IslandPage::Music})}} << nothing;

    QTest::newRow("event soon") << IslandEvent(IslandEvent::EventSoon{standup()}) << QVariantMap()
                                << kind(Kind::Event{standup()});

    const QVariantMap focus25{{u"focusMinutes"_s, 25}};
    const auto focusEvent = [](FocusEvent e) { return IslandEvent(IslandEvent::Focus{std::move(e)}); };
    QTest::newRow("focus started, blank task")
        << focusEvent(FocusEvent::Started{1, 3}) << QVariantMap{{u"focusMinutes"_s, 25}, {u"focusTask"_s, u" \t "_s}}
        << kind(Kind::Focus{u"Session de concentration"_s, u"Session 1/3 · 25 min"_s, false});
    QTest::newRow("focus started, task trimmed of spaces only")
        << focusEvent(FocusEvent::Started{2, 4})
        << QVariantMap{{u"focusMinutes"_s, 50}, {u"focusTask"_s, u"\u00a0Rapport annuel\n "_s}}
        << kind(Kind::Focus{u"Rapport annuel\n"_s, u"Session 2/4 · 50 min"_s, false});
    QTest::newRow("focus break") << focusEvent(FocusEvent::BreakStarted{5, 2, 3}) << focus25
                                 << kind(Kind::Focus{u"Pause · 5 min"_s, u"Ensuite : session 2/3"_s, true});
    QTest::newRow("focus waiting")
        << focusEvent(FocusEvent::Waiting{2, 3}) << focus25
        << kind(Kind::Focus{u"Pause terminée"_s, u"Session 2/3 prête : appuyez sur lecture"_s, true});
    QTest::newRow("focus finished, one") << focusEvent(FocusEvent::Finished{1}) << focus25
                                         << kind(Kind::Focus{u"Bravo, c'est terminé"_s,
                                                             u"1 session de concentration"_s, true});
    QTest::newRow("focus finished, three") << focusEvent(FocusEvent::Finished{3}) << focus25
                                           << kind(Kind::Focus{u"Bravo, c'est terminé"_s,
                                                               u"3 sessions de concentration"_s, true});
    QTest::newRow("music started shows nothing") << IslandEvent(IslandEvent::MusicStarted{}) << QVariantMap()
                                                 << nothing;
}

void TestIslandRouting::routing()
{
    QFETCH(IslandEvent, event);
    QFETCH(QVariantMap, settings);
    QFETCH(std::optional<Kind>, shown);

    for (auto it = settings.cbegin(); it != settings.cend(); ++it) {
        if (it.key() == u"focusTask")
            fx->setFocusTask(it.value().toString());
        else
            QVERIFY2(fx->settings->setProperty(it.key().toUtf8().constData(), it.value()), qPrintable(it.key()));
    }
    IslandModel &model = fx->make();
    fx->post(event);

    QCOMPARE(model.transient().has_value(), shown.has_value());
    if (shown)
        QCOMPARE(model.transient()->kind, *shown);
}

void TestIslandRouting::routeSymbols_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<AudioOutput::Transport>("transport");
    QTest::addColumn<QString>("symbol");

    // The name decides before the transport; the first matching name wins.
    QTest::newRow("AirPods Max") << u"AirPods Max de Léa"_s << AudioOutput::Transport::Bluetooth << u"airpodsmax"_s;
    QTest::newRow("AirPods Pro") << u"AIRPODS PRO"_s << AudioOutput::Transport::Bluetooth << u"airpodspro"_s;
    QTest::newRow("AirPods") << u"AirPods"_s << AudioOutput::Transport::BluetoothLowEnergy << u"airpods"_s;
    QTest::newRow("Beats") << u"Beats Studio"_s << AudioOutput::Transport::Bluetooth << u"beats.headphones"_s;
    QTest::newRow("HomePod") << u"HomePod du salon"_s << AudioOutput::Transport::AirPlay << u"homepod.fill"_s;
    QTest::newRow("built-in") << u"Haut-parleurs"_s << AudioOutput::Transport::BuiltIn << u"laptopcomputer"_s;
    QTest::newRow("bluetooth") << u"Casque"_s << AudioOutput::Transport::Bluetooth << u"headphones"_s;
    QTest::newRow("bluetooth LE") << u"Casque"_s << AudioOutput::Transport::BluetoothLowEnergy << u"headphones"_s;
    QTest::newRow("AirPlay") << u"Salon"_s << AudioOutput::Transport::AirPlay << u"airplayaudio"_s;
    QTest::newRow("HDMI") << u"LG"_s << AudioOutput::Transport::Hdmi << u"tv"_s;
    QTest::newRow("DisplayPort") << u"Dell"_s << AudioOutput::Transport::DisplayPort << u"tv"_s;
    QTest::newRow("USB") << u"Focusrite"_s << AudioOutput::Transport::Usb << u"hifispeaker.fill"_s;
    QTest::newRow("Thunderbolt") << u"Apollo"_s << AudioOutput::Transport::Thunderbolt << u"hifispeaker.fill"_s;
    QTest::newRow("virtual") << u"BlackHole"_s << AudioOutput::Transport::Virtual << u"waveform"_s;
    QTest::newRow("aggregate") << u"Agrégat"_s << AudioOutput::Transport::Aggregate << u"waveform"_s;
    QTest::newRow("unknown") << u"Sortie"_s << AudioOutput::Transport::Unknown << u"speaker.wave.2.fill"_s;
}

void TestIslandRouting::routeSymbols()
{
    QFETCH(QString, name);
    QFETCH(AudioOutput::Transport, transport);
    QFETCH(QString, symbol);
    QCOMPARE(AudioOutputSymbol::of(name, transport), symbol);

    IslandModel &model = fx->make();
    fx->settings->setDeviceBanners(false);
    fx->post(IslandEvent::AudioRoute{output(name, transport)});
    QCOMPARE(model.transient()->kind, Kind(Kind::AudioRoute{name, symbol}));
}

void TestIslandRouting::handledOnLaterTurn()
{
    IslandModel &model = fx->make();
    EventBus::shared().post(IslandEvent::LowBattery{10});
    QVERIFY(!model.transient());
    fx->clock.runPosted();
    QVERIFY(model.transient());

    // Wings never wait for an open island; banners do (see the queue tests).
    model.expand();
    fx->post(IslandEvent::Volume{0.2f, false, u"X"_s});
    fx->post(IslandEvent::TrackChanged{u"T"_s, u"A"_s});
    model.collapse();
    fx->clock.advance(10s);
    QVERIFY(!model.transient());
}

void TestIslandRouting::musicStarted_data()
{
    QTest::addColumn<IslandPage>("selected");
    QTest::addColumn<bool>("open");
    QTest::addColumn<QVariantMap>("settings");
    QTest::addColumn<IslandPage>("after");

    QTest::newRow("switches to music") << IslandPage::Weather << false << QVariantMap() << IslandPage::Music;
    QTest::newRow("not while open") << IslandPage::Weather << true << QVariantMap() << IslandPage::Weather;
    QTest::newRow("priority off") << IslandPage::Weather << false << QVariantMap{{u"musicPriority"_s, false}}
                                  << IslandPage::Weather;
    QTest::newRow("music page hidden")
        << IslandPage::Weather << false
        << QVariantMap{{u"disabledPages"_s, QVariant::fromValue(QList<IslandPage>{IslandPage::Music})}}
        << IslandPage::Weather;
}

void TestIslandRouting::musicStarted()
{
    QFETCH(IslandPage, selected);
    QFETCH(bool, open);
    QFETCH(QVariantMap, settings);
    QFETCH(IslandPage, after);

    fx->settings->setSelectedPage(selected);
    for (auto it = settings.cbegin(); it != settings.cend(); ++it)
        QVERIFY(fx->settings->setProperty(it.key().toUtf8().constData(), it.value()));
    IslandModel &model = fx->make();
    if (open)
        model.expand();
    fx->post(IslandEvent::MusicStarted{});
    QCOMPARE(model.selectedPage(), after);
    QVERIFY(!model.transient());
    if (after != selected) {
        QCOMPARE(model.animation(), IslandModel::Animation::Snappy);
        QCOMPARE(fx->settings->selectedPage(), after);
    }
}

void TestIslandRouting::focusStartSelectsFocusPage()
{
    fx->settings->setSelectedPage(IslandPage::Music);
    IslandModel &model = fx->make();
    fx->post(IslandEvent::Focus{FocusEvent::Started{1, 2}});
    QCOMPARE(model.selectedPage(), IslandPage::Focus);
    QCOMPARE(model.transient()->kind.category(), u"focus"_s);

    // Only the start moves the page.
    model.selectPage(IslandPage::Music, std::nullopt, false);
    fx->post(IslandEvent::Focus{FocusEvent::BreakStarted{5, 2, 2}});
    QCOMPARE(model.selectedPage(), IslandPage::Music);

    // Not when the focus page is hidden.
    fx->enableOnly({IslandPage::Music, IslandPage::Sound});
    fx->clock.runPosted();
    fx->post(IslandEvent::Focus{FocusEvent::Started{1, 2}});
    QCOMPARE(model.selectedPage(), IslandPage::Music);
}

void TestIslandRouting::focusBannerHeldWhileOpen()
{
    fx->settings->setSelectedPage(IslandPage::Music);
    IslandModel &model = fx->make();
    model.expand();
    fx->post(IslandEvent::Focus{FocusEvent::Started{1, 2}});
    QCOMPARE(model.selectedPage(), IslandPage::Music); // open: the page stays
    QVERIFY(!model.transient());
    model.collapse();
    fx->clock.advance(500ms);
    QVERIFY(model.transient());
    QCOMPARE(model.transient()->kind.category(), u"focus"_s);
}

QTEST_GUILESS_MAIN(TestIslandRouting)
#include "tst_IslandRouting.moc"
