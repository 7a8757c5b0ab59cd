#include "IslandFixture.h"

#include <QSignalSpy>

using Kind = Transient::Kind;
using State = IslandModel::State;
using Pattern = Haptics::Pattern;
using Staging = std::function<void(IslandFixture &)>;

Q_DECLARE_METATYPE(Staging)
Q_DECLARE_METATYPE(std::optional<Transient::Kind>)
Q_DECLARE_METATYPE(Transient::Kind)

namespace {

ClaudeAlert alert(int percent)
{
    ClaudeAlert a;
    a.percent = percent;
    a.utilization = percent;
    return a;
}

const Kind volume(float level = 0.5f)
{
    return Kind::Volume{level, false, u"Haut-parleurs"_s};
}

} // namespace

class TestIslandModel : public QObject
{
    Q_OBJECT

private slots:
    void init() { fx = std::make_unique<IslandFixture>(); }
    void cleanup() { fx.reset(); }

    // State, presentation and size.
    void presentationPrecedence_data();
    void presentationPrecedence();
    void compactAvailability_data();
    void compactAvailability();
    void compactFollowsSelectedPageOnly();
    void compactActivitiesOff();
    void unrelatedChangeKeepsCompact();
    void selectedPageCorrectedAtStart();
    void disablingSelectedPageMovesIt();

    // Transient queue and timing.
    void durations_data();
    void durations();
    void repeatedVolumeUpdatesInPlace();
    void otherCategoryReplaces();
    void bannersThatDoNotUpdateAreNew();
    void bannerStaysWhilePointerRests();
    void bannerHeldWhileOpen();
    void heldBannerLostWhenReopened();
    void connectionReplacesDisconnectionWings();
    void dismissWithNothingShown();
    void dismissTransientCancelsTimer();
    void modelGoneBeforeWorkRuns();

    // Paging, opening, closing.
    void swipeGuard();
    void swipeCollapsedUsesAvailablePages();
    void swipeSingleCandidateDoesNothing();
    void swipeOpenWraps();
    void swipeFromUnavailablePage();
    void swipeWithCompactOff();
    void selectPageDirectionAndSetting_data();
    void selectPageDirectionAndSetting();
    void expandFromTransient();
    void expandOnOpenIslandSwitchesPage();
    void collapseAndPointer();
    void tapOpensTransientPage();
    void hapticsFollowSetting();

    // Drops.
    void dropZonesOff();
    void beginAndEndDrop();
    void dropOnShelf();
    void dropOnShelfAlreadyShelved();
    void dropOnAirDrop();

private:
    std::unique_ptr<IslandFixture> fx;
};

// MARK: state, presentation and size

void TestIslandModel::presentationPrecedence_data()
{
    QTest::addColumn<bool>("drop");
    QTest::addColumn<State>("state");
    QTest::addColumn<std::optional<Kind>>("transient");
    QTest::addColumn<bool>("compact");
    QTest::addColumn<QString>("presentation");
    QTest::addColumn<QSizeF>("size");

    const std::optional<Kind> none;
    const std::optional<Kind> track = Kind(Kind::Track{u"T"_s, u"A"_s});
    const std::optional<Kind> vol = volume();

    QTest::newRow("drop covers an open island") << true << State::Expanded << track << true << u"drop"_s
                                                << QSizeF(470, 150);
    QTest::newRow("drop covers a banner") << true << State::Collapsed << track << true << u"drop"_s << QSizeF(470, 150);
    QTest::newRow("open island hides the transient") << false << State::Expanded << track << true << u"expanded"_s
                                                     << QSizeF(470, 182);
    QTest::newRow("banner hides compact") << false << State::Collapsed << track << true << u"banner"_s
                                          << QSizeF(390, 86);
    QTest::newRow("peeking banner keeps its size") << false << State::Peek << track << true << u"banner"_s
                                                   << QSizeF(390, 86);
    QTest::newRow("wings hide compact") << false << State::Collapsed << vol << true << u"wings"_s << QSizeF(416, 32);
    QTest::newRow("peeking wings") << false << State::Peek << vol << false << u"wings"_s << QSizeF(428, 36);
    QTest::newRow("disconnected accessory as wings")
        << false << State::Collapsed << std::optional<Kind>(Kind::Peripheral{u"Souris"_s, u"mouse"_s, false, {}})
        << false << u"wings"_s << QSizeF(388, 32);
    QTest::newRow("connected accessory as banner")
        << false << State::Collapsed << std::optional<Kind>(Kind::Peripheral{u"Souris"_s, u"mouse"_s, true, {}})
        << false << u"banner"_s << QSizeF(390, 86);
    QTest::newRow("compact") << false << State::Collapsed << none << true << u"compact"_s << QSizeF(296, 32);
    QTest::newRow("peeking compact") << false << State::Peek << none << true << u"compact"_s << QSizeF(308, 36);
    QTest::newRow("notch") << false << State::Collapsed << none << false << u"notch"_s << QSizeF(180, 32);
    QTest::newRow("peeking notch") << false << State::Peek << none << false << u"notch"_s << QSizeF(196, 37);
}

void TestIslandModel::presentationPrecedence()
{
    QFETCH(bool, drop);
    QFETCH(State, state);
    QFETCH(std::optional<Kind>, transient);
    QFETCH(bool, compact);
    QFETCH(QString, presentation);
    QFETCH(QSizeF, size);

    IslandModel &model = fx->make();
    // Staged directly, as the capture renderer does.
    model.setDropMode(drop);
    model.setState(state);
    model.setTransient(transient ? std::optional(Transient::make(*transient)) : std::nullopt);
    model.setCompactPage(compact ? std::optional(IslandPage::Sound) : std::nullopt);

    QCOMPARE(model.presentation().caseName(), presentation);
    QCOMPARE(int(model.property("presentation").value<Presentation::Case>()), int(model.presentation().which()));
    QCOMPARE(model.size(), size);
    QCOMPARE(model.property("size").toSizeF(), size);
}

void TestIslandModel::compactAvailability_data()
{
    QTest::addColumn<IslandPage>("page");
    QTest::addColumn<Staging>("stage");
    QTest::addColumn<bool>("available");

    const Staging nothing = [](IslandFixture &) {};
    QTest::newRow("music: nothing playing") << IslandPage::Music << nothing << false;
    QTest::newRow("music: playing") << IslandPage::Music << Staging([](IslandFixture &f) { f.setMusic(true); })
                                    << true;
    QTest::newRow("music: paused") << IslandPage::Music << Staging([](IslandFixture &f) {
        f.settings->setShowPausedCompact(false);
        f.setMusic(false);
    }) << false;
    QTest::newRow("music: paused, shown when paused") << IslandPage::Music << Staging([](IslandFixture &f) {
        f.settings->setShowPausedCompact(true);
        f.setMusic(false);
    }) << true;
    QTest::newRow("weather: no forecast") << IslandPage::Weather << nothing << false;
    QTest::newRow("weather: forecast") << IslandPage::Weather << Staging([](IslandFixture &f) { f.setWeather(); })
                                       << true;
    QTest::newRow("calendar: no next event") << IslandPage::Calendar << nothing << false;
    QTest::newRow("calendar: next event")
        << IslandPage::Calendar << Staging([](IslandFixture &f) { f.setNextEvent(); }) << true;
    QTest::newRow("focus: idle") << IslandPage::Focus << nothing << false;
    QTest::newRow("focus: running") << IslandPage::Focus << Staging([](IslandFixture &f) { f.setFocusRunning(); })
                                    << true;
    QTest::newRow("sound: always") << IslandPage::Sound << nothing << true;
    QTest::newRow("devices: nothing") << IslandPage::Devices << nothing << false;
    QTest::newRow("devices: a battery") << IslandPage::Devices << Staging([](IslandFixture &f) { f.setBattery(); })
                                        << true;
    QTest::newRow("devices: an accessory")
        << IslandPage::Devices << Staging([](IslandFixture &f) { f.setPeripheral(); }) << true;
    QTest::newRow("shelf: empty") << IslandPage::Shelf << nothing << false;
    QTest::newRow("shelf: one file") << IslandPage::Shelf << Staging([](IslandFixture &f) { f.setShelfFile(); })
                                     << true;
    QTest::newRow("slack: running with a badge") << IslandPage::Slack << Staging([](IslandFixture &f) {
        f.settings->setSlackEnabled(true);
        f.setSlack(true, u"3"_s);
    }) << true;
    QTest::newRow("slack: switched off") << IslandPage::Slack << Staging([](IslandFixture &f) {
        f.settings->setSlackEnabled(false);
        f.setSlack(true, u"3"_s);
    }) << false;
    QTest::newRow("slack: not running") << IslandPage::Slack << Staging([](IslandFixture &f) {
        f.settings->setSlackEnabled(true);
        f.setSlack(false, u"3"_s);
    }) << false;
    QTest::newRow("slack: no badge") << IslandPage::Slack << Staging([](IslandFixture &f) {
        f.settings->setSlackEnabled(true);
        f.setSlack(true, QString());
    }) << false;
    QTest::newRow("claude: no usage") << IslandPage::Claude << nothing << false;
    QTest::newRow("claude: usage without five-hour window")
        << IslandPage::Claude << Staging([](IslandFixture &f) { f.setClaudeUsage(false); }) << false;
    QTest::newRow("claude: five-hour window")
        << IslandPage::Claude << Staging([](IslandFixture &f) { f.setClaudeUsage(true); }) << true;
    QTest::newRow("codex: no usage") << IslandPage::Codex << nothing << false;
    QTest::newRow("codex: usage without five-hour window")
        << IslandPage::Codex << Staging([](IslandFixture &f) { f.setCodexUsage(false); }) << false;
    QTest::newRow("codex: five-hour window")
        << IslandPage::Codex << Staging([](IslandFixture &f) { f.setCodexUsage(true); }) << true;
}

void TestIslandModel::compactAvailability()
{
    QFETCH(IslandPage, page);
    QFETCH(Staging, stage);
    QFETCH(bool, available);

    fx->settings->setCompactActivities(true);
    fx->settings->setSelectedPage(page);
    IslandModel &model = fx->make();
    stage(*fx);
    fx->clock.runPosted();

    QCOMPARE(model.compactAvailable(page), available);
    // The compact activity is that of the selected page, when it has one.
    QCOMPARE(model.compactPage(), available ? std::optional(page) : std::nullopt);
    QCOMPARE(model.presentation().key(),
             available ? u"compact-"_s + SettingsEnums::caseName(page) : u"notch"_s);
}

void TestIslandModel::compactFollowsSelectedPageOnly()
{
    fx->settings->setCompactActivities(true);
    fx->settings->setSelectedPage(IslandPage::Weather);
    IslandModel &model = fx->make();
    fx->setMusic(true); // another page has something to show
    fx->clock.runPosted();
    QCOMPARE(model.compactPage(), std::nullopt);

    QSignalSpy compactSpy(&model, &IslandModel::compactPageChanged);
    fx->setWeather();
    // The change is picked up on a later turn, once it is stored.
    QCOMPARE(model.compactPage(), std::nullopt);
    fx->clock.runPosted();
    QCOMPARE(model.compactPage(), std::optional(IslandPage::Weather));
    QCOMPARE(compactSpy.count(), 1);
    QCOMPARE(model.animation(), IslandModel::Animation::Spring);
    QCOMPARE(fx->layoutCalls, 1);
}

void TestIslandModel::compactActivitiesOff()
{
    fx->settings->setCompactActivities(true);
    fx->settings->setSelectedPage(IslandPage::Sound);
    IslandModel &model = fx->make();
    QCOMPARE(model.presentation().key(), u"compact-sound"_s);

    fx->settings->setCompactActivities(false);
    fx->clock.runPosted();
    QCOMPARE(model.compactPage(), std::nullopt);
    QCOMPARE(model.presentation().key(), u"notch"_s);
    QCOMPARE(model.size(), QSizeF(180, 32));
}

void TestIslandModel::unrelatedChangeKeepsCompact()
{
    fx->settings->setCompactActivities(true);
    fx->settings->setSelectedPage(IslandPage::Sound);
    IslandModel &model = fx->make();
    QSignalSpy compactSpy(&model, &IslandModel::compactPageChanged);
    QSignalSpy presentationSpy(&model, &IslandModel::presentationChanged);

    fx->setWeather();
    fx->setMusic(true);
    fx->clock.runPosted();

    QCOMPARE(compactSpy.count(), 0);
    QCOMPARE(presentationSpy.count(), 0);
    QCOMPARE(fx->layoutCalls, 0);
}

void TestIslandModel::selectedPageCorrectedAtStart()
{
    fx->settings->setSelectedPage(IslandPage::Codex);
    fx->enableOnly({IslandPage::Weather, IslandPage::Sound});
    IslandModel &model = fx->make();
    QCOMPARE(model.selectedPage(), IslandPage::Weather);
    QCOMPARE(model.property("selectedPage").value<IslandPage>(), IslandPage::Weather);
    // The correction is the model's own: the setting keeps its value.
    QCOMPARE(fx->settings->selectedPage(), IslandPage::Codex);
}

void TestIslandModel::disablingSelectedPageMovesIt()
{
    fx->settings->setSelectedPage(IslandPage::Sound);
    IslandModel &model = fx->make();
    QCOMPARE(model.selectedPage(), IslandPage::Sound);

    IslandModel::Animation animation = IslandModel::Animation::Spring;
    connect(&model, &IslandModel::selectedPageChanged, this, [&] { animation = model.animation(); });
    fx->enableOnly({IslandPage::Calendar, IslandPage::Weather, IslandPage::Shelf});
    fx->clock.runPosted();
    QCOMPARE(model.selectedPage(), fx->settings->enabledPages().first());
    QCOMPARE(animation, IslandModel::Animation::None); // moved without animation
    // The compact activity followed in the same turn, and did not rename
    // the motion the page change is drawn with.
    QVERIFY(model.compactPage() != std::optional(IslandPage::Sound));
    QCOMPARE(model.animation(), IslandModel::Animation::None);
}

// MARK: transient queue and timing

void TestIslandModel::durations_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<int>("durationMs");

    QTest::newRow("volume") << volume() << 1600;
    QTest::newRow("audioRoute") << Kind(Kind::AudioRoute{u"Casque"_s, u"headphones"_s}) << 2600;
    QTest::newRow("charging") << Kind(Kind::Charging{50, true, true}) << 3200;
    QTest::newRow("lowBattery") << Kind(Kind::LowBattery{10}) << 5000;
    QTest::newRow("accessory connected") << Kind(Kind::Peripheral{u"A"_s, u"s"_s, true, {}}) << 4500;
    QTest::newRow("accessory disconnected") << Kind(Kind::Peripheral{u"A"_s, u"s"_s, false, {}}) << 2600;
    QTest::newRow("drive") << Kind(Kind::Drive{u"Archives"_s, true}) << 3000;
    QTest::newRow("display") << Kind(Kind::Display{u"DELL"_s, true}) << 3000;
    QTest::newRow("claude") << Kind(Kind::Claude{alert(80)}) << 7000;
    QTest::newRow("codex") << Kind(Kind::Codex{alert(80)}) << 7000;
    QTest::newRow("slack") << Kind(Kind::Slack{u"Slack"_s, u"Nouveau message"_s, 1}) << 5000;
    QTest::newRow("track") << Kind(Kind::Track{u"T"_s, u"A"_s}) << 3000;
    QTest::newRow("shelf") << Kind(Kind::Shelf{2, 1}) << 2400;
    QTest::newRow("event") << Kind(Kind::Event{CalendarEvent{}}) << 9000;
    QTest::newRow("focus") << Kind(Kind::Focus{u"T"_s, u"S"_s, false}) << 4000;
}

void TestIslandModel::durations()
{
    QFETCH(Kind, kind);
    QFETCH(int, durationMs);

    IslandModel &model = fx->make();
    model.show(kind);
    QVERIFY(model.transient());
    QCOMPARE(model.transient()->kind, kind);
    QCOMPARE(model.animation(), IslandModel::Animation::Spring);
    fx->clock.runPosted();
    QCOMPARE(fx->layoutCalls, 1);

    fx->clock.advance(std::chrono::milliseconds(durationMs - 1));
    QVERIFY(model.transient());
    fx->clock.advance(1ms);
    QVERIFY(!model.transient());
    QCOMPARE(fx->layoutCalls, 2);
}

void TestIslandModel::repeatedVolumeUpdatesInPlace()
{
    IslandModel &model = fx->make();
    model.show(volume(0.2f));
    fx->clock.runPosted();
    const QUuid id = model.transient()->id;
    const QString key = model.presentation().key();
    QCOMPARE(key, u"wings-volume"_s);
    fx->layoutCalls = 0;
    QSignalSpy presentationSpy(&model, &IslandModel::presentationChanged);
    QSignalSpy transientSpy(&model, &IslandModel::transientChanged);

    for (float level : {0.3f, 0.4f, 0.5f}) {
        fx->clock.advance(1000ms);
        model.show(volume(level));
        QCOMPARE(model.transient()->id, id);
        QCOMPARE(model.animation(), IslandModel::Animation::EaseOut);
    }
    QCOMPARE(model.transient()->kind, volume(0.5f));
    QCOMPARE(model.property("transientPayload").toMap().value(u"level"_s).toDouble(), 0.5);
    QCOMPARE(transientSpy.count(), 3);
    QCOMPARE(presentationSpy.count(), 0);
    fx->clock.runPosted();
    QCOMPARE(fx->layoutCalls, 0); // an update keeps the outline

    fx->clock.advance(1599ms);
    QVERIFY(model.transient());
    fx->clock.advance(1ms);
    QVERIFY(!model.transient());
}

void TestIslandModel::otherCategoryReplaces()
{
    IslandModel &model = fx->make();
    model.show(Kind::Track{u"T"_s, u"A"_s});
    fx->clock.advance(1000ms);
    model.show(volume());
    QCOMPARE(model.presentation().key(), u"wings-volume"_s);

    // The banner's own dismissal must not hide the wings, and it never comes back.
    fx->clock.advance(1599ms);
    QCOMPARE(model.presentation().key(), u"wings-volume"_s);
    fx->clock.advance(1ms);
    QVERIFY(!model.transient());
    fx->clock.advance(10s);
    QVERIFY(!model.transient());
}

void TestIslandModel::bannersThatDoNotUpdateAreNew()
{
    IslandModel &model = fx->make();
    model.show(Kind::Claude{alert(80)});
    const QString firstKey = model.presentation().key();
    const QUuid firstId = model.transient()->id;
    QCOMPARE(firstKey, u"banner-"_s + model.transient()->idString());
    QCOMPARE(model.property("presentationKey").toString(), firstKey);
    QVERIFY(firstKey.mid(7) == firstKey.mid(7).toUpper());

    fx->clock.advance(2000ms);
    model.show(Kind::Claude{alert(90)});
    QVERIFY(model.transient()->id != firstId);
    QVERIFY(model.presentation().key() != firstKey);
    fx->clock.advance(6999ms);
    QVERIFY(model.transient());
    fx->clock.advance(1ms);
    QVERIFY(!model.transient());

    // Track banners update in place and keep one key.
    model.show(Kind::Track{u"Un"_s, u"A"_s});
    const QUuid trackId = model.transient()->id;
    model.show(Kind::Track{u"Deux"_s, u"B"_s});
    QCOMPARE(model.transient()->id, trackId);
    QCOMPARE(model.presentation().key(), u"banner-track"_s);
}

void TestIslandModel::bannerStaysWhilePointerRests()
{
    IslandModel &model = fx->make();
    model.pointerEntered();
    model.show(Kind::Slack{u"Slack"_s, u"Nouveau message"_s, 1});
    fx->clock.advance(5000ms);
    QVERIFY(model.transient());
    fx->clock.advance(7000ms);
    QVERIFY(model.transient());

    // Once the pointer leaves, the banner goes at the end of its current run
    // (re-armed at 10 s, so at 15 s).
    model.pointerExited();
    fx->clock.advance(2999ms);
    QVERIFY(model.transient());
    fx->clock.advance(1ms);
    QVERIFY(!model.transient());

    // Wings go on time even under the pointer.
    model.pointerEntered();
    model.show(volume());
    fx->clock.advance(1600ms);
    QVERIFY(!model.transient());
}

void TestIslandModel::bannerHeldWhileOpen()
{
    IslandModel &model = fx->make();
    model.expand();
    model.show(Kind::Track{u"T"_s, u"A"_s});
    model.show(Kind::LowBattery{10});
    model.show(volume());
    QVERIFY(!model.transient());
    QCOMPARE(model.presentation().key(), u"expanded"_s);

    fx->clock.advance(20s);
    model.collapse();
    QCOMPARE(model.state(), State::Collapsed);
    fx->clock.advance(499ms);
    QVERIFY(!model.transient());
    fx->clock.advance(1ms);
    QVERIFY(model.transient());
    QCOMPARE(model.transient()->kind, Kind(Kind::LowBattery{10}));
    fx->clock.advance(4999ms);
    QVERIFY(model.transient());
    fx->clock.advance(1ms);
    QVERIFY(!model.transient());

    // Shown once only.
    model.expand();
    model.collapse();
    fx->clock.advance(10s);
    QVERIFY(!model.transient());
}

void TestIslandModel::heldBannerLostWhenReopened()
{
    IslandModel &model = fx->make();
    model.expand();
    model.show(Kind::LowBattery{10});
    model.collapse();
    fx->clock.advance(300ms);
    model.expand();
    fx->clock.advance(300ms);
    QVERIFY(!model.transient());
    model.collapse();
    fx->clock.advance(10s);
    QVERIFY(!model.transient());
}

void TestIslandModel::connectionReplacesDisconnectionWings()
{
    IslandModel &model = fx->make();
    model.show(Kind::Peripheral{u"Casque"_s, u"headphones"_s, false, {}});
    QCOMPARE(model.presentation().caseName(), u"wings"_s);
    fx->clock.advance(1000ms);
    model.show(Kind::Peripheral{u"Casque"_s, u"headphones"_s, true, {}});
    QCOMPARE(model.presentation().caseName(), u"banner"_s);
    fx->clock.advance(4499ms);
    QVERIFY(model.transient());
    fx->clock.advance(1ms);
    QVERIFY(!model.transient());
}

void TestIslandModel::dismissWithNothingShown()
{
    IslandModel &model = fx->make();
    QSignalSpy transientSpy(&model, &IslandModel::transientChanged);
    model.dismissTransient();
    fx->clock.runPosted();
    QCOMPARE(transientSpy.count(), 0);
    QCOMPARE(fx->layoutCalls, 1);
}

void TestIslandModel::dismissTransientCancelsTimer()
{
    IslandModel &model = fx->make();
    model.show(Kind::Event{CalendarEvent{}});
    model.dismissTransient();
    QVERIFY(!model.transient());
    fx->settings->defaults().flush(); // the settings' own write
    QCOMPARE(fx->clock.pendingCount(), 0);
}

void TestIslandModel::modelGoneBeforeWorkRuns()
{
    IslandModel &model = fx->make();
    model.expand();
    model.show(Kind::LowBattery{5});
    model.collapse();
    model.show(volume());
    fx->post(IslandEvent::LowBattery{3}); // handled at once by runPosted
    EventBus::shared().post(IslandEvent::LowBattery{2});
    fx->model.reset();
    fx->clock.advance(30s); // nothing may touch the destroyed model
}

// MARK: paging

void TestIslandModel::swipeGuard()
{
    fx->enableOnly({IslandPage::Music, IslandPage::Weather, IslandPage::Sound});
    fx->settings->setSelectedPage(IslandPage::Music);
    IslandModel &model = fx->make();
    model.expand();
    fx->clock.advance(1s);

    model.swipe(1);
    QCOMPARE(model.selectedPage(), IslandPage::Weather);
    fx->clock.advance(200ms);
    model.swipe(1);
    QCOMPARE(model.selectedPage(), IslandPage::Weather);
    fx->clock.advance(80ms);
    model.swipe(1); // 0.28 s exactly is still too soon
    QCOMPARE(model.selectedPage(), IslandPage::Weather);
    fx->clock.advance(1ms);
    model.swipe(1);
    QCOMPARE(model.selectedPage(), IslandPage::Sound);

    // Any page selection counts, a page-dot click too.
    fx->clock.advance(1s);
    model.selectPage(IslandPage::Music, std::nullopt, true);
    fx->clock.advance(200ms);
    model.swipe(1);
    QCOMPARE(model.selectedPage(), IslandPage::Music);
}

void TestIslandModel::swipeCollapsedUsesAvailablePages()
{
    fx->settings->setCompactActivities(true);
    fx->settings->setSelectedPage(IslandPage::Music);
    fx->setMusic(true);
    IslandModel &model = fx->make();
    QCOMPARE(model.compactPage(), std::optional(IslandPage::Music));

    const QList<IslandPage> expected = {IslandPage::Sound, IslandPage::Music, IslandPage::Sound};
    for (IslandPage page : expected) {
        fx->clock.advance(1s);
        model.swipe(1);
        QCOMPARE(model.selectedPage(), page);
        QCOMPARE(model.compactPage(), std::optional(page));
        QCOMPARE(fx->settings->selectedPage(), page);
    }
    QCOMPARE(fx->haptics.performed, QList<Pattern>(3, Pattern::Alignment));
}

void TestIslandModel::swipeSingleCandidateDoesNothing()
{
    fx->settings->setSelectedPage(IslandPage::Sound);
    IslandModel &model = fx->make();
    fx->clock.advance(1s);
    QSignalSpy spy(&model, &IslandModel::selectedPageChanged);
    model.swipe(1);
    model.swipe(-1);
    QCOMPARE(spy.count(), 0);
    QVERIFY(fx->haptics.performed.isEmpty());
}

void TestIslandModel::swipeOpenWraps()
{
    fx->enableOnly({IslandPage::Music, IslandPage::Weather, IslandPage::Codex});
    fx->settings->setSelectedPage(IslandPage::Codex);
    IslandModel &model = fx->make();
    model.expand();
    fx->clock.advance(1s);
    model.swipe(1);
    QCOMPARE(model.selectedPage(), IslandPage::Music);
    QCOMPARE(model.pageDirection(), 1);
    fx->clock.advance(1s);
    model.swipe(-1);
    QCOMPARE(model.selectedPage(), IslandPage::Codex);
    QCOMPARE(model.pageDirection(), -1);
}

void TestIslandModel::swipeFromUnavailablePage()
{
    // Weather is selected but has nothing; music and sound have.
    fx->settings->setSelectedPage(IslandPage::Weather);
    fx->setMusic(true);
    IslandModel &model = fx->make();
    fx->clock.advance(1s);
    model.swipe(1);
    QCOMPARE(model.selectedPage(), IslandPage::Music);

    model.selectPage(IslandPage::Weather, std::nullopt, false);
    fx->clock.advance(1s);
    model.swipe(-1);
    QCOMPARE(model.selectedPage(), IslandPage::Sound);
}

void TestIslandModel::swipeWithCompactOff()
{
    fx->settings->setCompactActivities(false);
    fx->settings->setSelectedPage(IslandPage::Music);
    fx->setMusic(true);
    IslandModel &model = fx->make();
    fx->clock.advance(1s);
    model.swipe(1);
    QCOMPARE(model.selectedPage(), IslandPage::Sound);
    QCOMPARE(model.compactPage(), std::nullopt);
}

void TestIslandModel::selectPageDirectionAndSetting_data()
{
    QTest::addColumn<IslandPage>("from");
    QTest::addColumn<IslandPage>("to");
    QTest::addColumn<int>("given"); // 0: none
    QTest::addColumn<int>("direction");

    // Enabled pages: music, weather, sound.
    QTest::newRow("forward") << IslandPage::Music << IslandPage::Sound << 0 << 1;
    QTest::newRow("backward") << IslandPage::Sound << IslandPage::Weather << 0 << -1;
    QTest::newRow("given direction wins") << IslandPage::Music << IslandPage::Sound << -1 << -1;
    QTest::newRow("target not enabled counts as first") << IslandPage::Sound << IslandPage::Codex << 0 << -1;
}

void TestIslandModel::selectPageDirectionAndSetting()
{
    QFETCH(IslandPage, from);
    QFETCH(IslandPage, to);
    QFETCH(int, given);
    QFETCH(int, direction);

    fx->enableOnly({IslandPage::Music, IslandPage::Weather, IslandPage::Sound});
    fx->settings->setSelectedPage(from);
    IslandModel &model = fx->make();
    int directionWhenPageChanged = 0;
    IslandModel::Animation animationWhenPageChanged = IslandModel::Animation::None;
    connect(&model, &IslandModel::selectedPageChanged, this, [&] {
        if (!directionWhenPageChanged) {
            directionWhenPageChanged = model.pageDirection();
            animationWhenPageChanged = model.animation();
        }
    });

    model.selectPage(to, given ? std::optional(given) : std::nullopt, true);
    QCOMPARE(model.pageDirection(), direction);
    // The direction is in place before the page moves.
    QCOMPARE(directionWhenPageChanged, direction);
    QCOMPARE(animationWhenPageChanged, IslandModel::Animation::Snappy);
    // Still the page's motion once the compact page was recomputed.
    if (to != IslandPage::Codex)
        QCOMPARE(model.animation(), IslandModel::Animation::Snappy);
    QCOMPARE(fx->settings->selectedPage(), to);
    if (to == IslandPage::Codex) // not enabled: the recomputation moves back to the first enabled page
        QCOMPARE(model.selectedPage(), IslandPage::Music);
    else
        QCOMPARE(model.selectedPage(), to);
}

void TestIslandModel::expandFromTransient()
{
    fx->settings->setSelectedPage(IslandPage::Weather);
    IslandModel &model = fx->make();

    model.show(volume());
    model.expand();
    QCOMPARE(model.state(), State::Expanded);
    QCOMPARE(model.selectedPage(), IslandPage::Weather);
    QVERIFY(!model.transient());
    fx->settings->defaults().flush(); // the settings' own write
    QCOMPARE(fx->clock.pendingCount(), 0); // the dismissal went with it
    QCOMPARE(fx->haptics.performed, QList<Pattern>{Pattern::LevelChange});

    model.collapse();
    model.show(Kind::Claude{alert(80)});
    model.expand();
    QCOMPARE(model.selectedPage(), IslandPage::Claude);
    QCOMPARE(model.presentation().key(), u"expanded"_s);
}

void TestIslandModel::expandOnOpenIslandSwitchesPage()
{
    fx->settings->setSelectedPage(IslandPage::Music);
    IslandModel &model = fx->make();
    model.expand();
    fx->haptics.performed.clear();
    QSignalSpy stateSpy(&model, &IslandModel::stateChanged);

    model.expand(IslandPage::Calendar);
    QCOMPARE(model.selectedPage(), IslandPage::Calendar);
    QCOMPARE(model.animation(), IslandModel::Animation::None);
    QCOMPARE(stateSpy.count(), 0);
    QVERIFY(fx->haptics.performed.isEmpty());

    // A page that is not enabled is not opened.
    fx->enableOnly({IslandPage::Calendar, IslandPage::Music});
    fx->clock.runPosted();
    model.expand(IslandPage::Slack);
    QCOMPARE(model.selectedPage(), IslandPage::Calendar);
}

void TestIslandModel::collapseAndPointer()
{
    IslandModel &model = fx->make();

    model.pointerEntered();
    QCOMPARE(model.state(), State::Peek);
    QCOMPARE(model.animation(), IslandModel::Animation::Snappy);
    QCOMPARE(fx->haptics.performed, QList<Pattern>{Pattern::Alignment});
    fx->clock.runPosted();
    QCOMPARE(fx->layoutCalls, 1);

    // A peeking island under the pointer stays peeking.
    model.collapse();
    QCOMPARE(model.state(), State::Peek);

    // An open island always closes to collapsed, even under the pointer.
    model.expand();
    model.collapse();
    QCOMPARE(model.state(), State::Collapsed);
    QVERIFY(model.isPointerInside());

    // Entering an open island only records the pointer.
    model.expand();
    model.pointerExited();
    QCOMPARE(model.state(), State::Expanded);
    fx->haptics.performed.clear();
    model.pointerEntered();
    QCOMPARE(model.state(), State::Expanded);
    QVERIFY(fx->haptics.performed.isEmpty());

    model.collapse();
    model.pointerExited();
    QCOMPARE(model.state(), State::Collapsed);
    model.pointerEntered();
    model.pointerExited();
    QCOMPARE(model.state(), State::Collapsed);
    QVERIFY(!model.isPointerInside());

    // Collapsing a collapsed island changes nothing.
    fx->clock.runPosted();
    fx->layoutCalls = 0;
    model.collapse();
    fx->clock.runPosted();
    QCOMPARE(fx->layoutCalls, 0);
}

void TestIslandModel::tapOpensTransientPage()
{
    fx->settings->setSelectedPage(IslandPage::Weather);
    IslandModel &model = fx->make();
    model.show(Kind::Charging{50, true, true});
    model.handleTap();
    QCOMPARE(model.state(), State::Expanded);
    QCOMPARE(model.selectedPage(), IslandPage::Devices);

    // A tap on the open island belongs to the page.
    model.handleTap();
    QCOMPARE(model.state(), State::Expanded);

    model.collapse();
    model.handleTap();
    QCOMPARE(model.state(), State::Expanded);
    QCOMPARE(model.selectedPage(), IslandPage::Devices);
}

void TestIslandModel::hapticsFollowSetting()
{
    fx->settings->setHaptics(false);
    IslandModel &model = fx->make();
    model.pointerEntered();
    model.expand();
    model.collapse();
    model.beginDrop();
    QVERIFY(fx->haptics.performed.isEmpty());
}

// MARK: drops

void TestIslandModel::dropZonesOff()
{
    fx->settings->setDropZones(false);
    IslandModel &model = fx->make();
    model.show(volume());
    model.beginDrop();
    QVERIFY(!model.dropMode());
    QVERIFY(model.transient());
    fx->clock.runPosted();
    QCOMPARE(fx->layoutCalls, 1);
    QVERIFY(fx->haptics.performed.isEmpty());
}

void TestIslandModel::beginAndEndDrop()
{
    IslandModel &model = fx->make();
    model.expand();
    model.show(volume());
    model.collapse();
    model.show(Kind::Track{u"T"_s, u"A"_s});
    fx->haptics.performed.clear();
    QSignalSpy stateSpy(&model, &IslandModel::stateChanged);

    model.beginDrop();
    QVERIFY(model.dropMode());
    QVERIFY(!model.transient());
    QCOMPARE(model.presentation().key(), u"drop"_s);
    QCOMPARE(model.size(), QSizeF(470, 150));
    QCOMPARE(stateSpy.count(), 0);
    QCOMPARE(fx->haptics.performed, QList<Pattern>{Pattern::LevelChange});
    fx->settings->defaults().flush(); // the settings' own write
    QCOMPARE(fx->clock.pendingCount(), 0);

    model.beginDrop(); // already on
    QCOMPARE(fx->haptics.performed.size(), 1);

    model.endDrop();
    QVERIFY(!model.dropMode());
    model.endDrop();
    QVERIFY(!model.dropMode());
}

void TestIslandModel::dropOnShelf()
{
    IslandModel &model = fx->make();
    const QList<QUrl> files = {fx->tempFile(u"a.txt"_s), fx->tempFile(u"b.txt"_s)};
    fx->setShelfFile(); // one file already there
    model.beginDrop();
    fx->haptics.performed.clear();

    QVERIFY(model.dropOnShelf(files));
    // The files are resolved on the shelf's worker, then on the main queue.
    QTRY_COMPARE_WITH_TIMEOUT((fx->clock.runPosted(), fx->services->shelf()->items().size()), 3, 10000);
    QCOMPARE(fx->haptics.performed, QList<Pattern>{Pattern::LevelChange});
    QVERIFY(model.dropMode());

    fx->clock.advance(449ms);
    QVERIFY(model.dropMode());
    fx->clock.advance(1ms);
    QVERIFY(!model.dropMode());
    QVERIFY(!model.transient());
    fx->clock.advance(349ms);
    QVERIFY(!model.transient());
    fx->clock.advance(1ms);
    QVERIFY(model.transient());
    QCOMPARE(model.transient()->kind, Kind(Kind::Shelf{3, 2}));
    QCOMPARE(model.presentation().key(), u"wings-shelf"_s);
}

void TestIslandModel::dropOnShelfAlreadyShelved()
{
    IslandModel &model = fx->make();
    const QUrl file = fx->tempFile(u"a.txt"_s);
    QCOMPARE(fx->services->shelf()->add({file}), 1);
    model.beginDrop();
    fx->haptics.performed.clear();

    QVERIFY(model.dropOnShelf({file}));
    QTRY_VERIFY_WITH_TIMEOUT((fx->clock.runPosted(), !fx->haptics.performed.isEmpty()), 10000);
    QCOMPARE(fx->haptics.performed, QList<Pattern>{Pattern::LevelChange});
    fx->clock.advance(450ms);
    QVERIFY(!model.dropMode());
    fx->clock.advance(5s);
    QVERIFY(!model.transient());
}

void TestIslandModel::dropOnAirDrop()
{
    IslandModel &model = fx->make();
    model.beginDrop();
    fx->haptics.performed.clear();
    QVERIFY(model.dropOnAirDrop({fx->tempFile(u"a.txt"_s)}));
    QTRY_VERIFY_WITH_TIMEOUT((fx->clock.runPosted(), !model.dropMode()), 10000);
    QVERIFY(!model.transient());
    QVERIFY(fx->haptics.performed.isEmpty());
}

QTEST_GUILESS_MAIN(TestIslandModel)
#include "tst_IslandModel.moc"
