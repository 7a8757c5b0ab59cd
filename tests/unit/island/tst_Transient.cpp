#include "island/Presentation.h"
#include "island/Transient.h"
#include "shared/values/PowerState.h"

#include <QRegularExpression>
#include <QTest>

using namespace std::chrono_literals;
using namespace Qt::StringLiterals;

using Kind = Transient::Kind;
using Style = Transient::Style;

Q_DECLARE_METATYPE(Transient::Kind)
Q_DECLARE_METATYPE(Transient::Style)
Q_DECLARE_METATYPE(Presentation)

namespace {

CalendarEvent standup()
{
    CalendarEvent e;
    e.id = u"evt-1"_s;
    e.title = u"Stand-up"_s;
    e.start = QDateTime(QDate(2026, 3, 14), QTime(10, 0), Qt::UTC);
    e.end = e.start.addSecs(900);
    return e;
}

ClaudeAlert alert(int percent)
{
    ClaudeAlert a;
    a.percent = percent;
    a.utilization = percent + 0.4;
    return a;
}

} // namespace

class TestTransient : public QObject
{
    Q_OBJECT

private slots:
    void perKindRules_data();
    void perKindRules();
    void categoryIgnoresPayload();
    void identityIsIdAndKind();
    void payloadForViews();
    void keys_data();
    void keys();
    void sizesOnStandardNotch_data();
    void sizesOnStandardNotch();
    void sizesOnWideNotch();
};

void TestTransient::perKindRules_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<QString>("category");
    QTest::addColumn<Style>("style");
    QTest::addColumn<int>("durationMs");
    QTest::addColumn<IslandPage>("page");
    QTest::addColumn<bool>("inPlace");
    QTest::addColumn<qreal>("wingsWidth");

    QTest::newRow("volume") << Kind(Kind::Volume{0.5f, false, u"Haut-parleurs"_s}) << u"volume"_s << Style::Wings
                            << 1600 << IslandPage::Sound << true << 236.0;
    QTest::newRow("audioRoute") << Kind(Kind::AudioRoute{u"Casque"_s, u"headphones"_s}) << u"route"_s << Style::Wings
                                << 2600 << IslandPage::Sound << true << 220.0;
    QTest::newRow("charging") << Kind(Kind::Charging{80, true, true}) << u"charging"_s << Style::Wings << 3200
                              << IslandPage::Devices << true << 172.0;
    QTest::newRow("lowBattery") << Kind(Kind::LowBattery{10}) << u"low"_s << Style::Banner << 5000
                                << IslandPage::Devices << false << 0.0;
    QTest::newRow("peripheral connected") << Kind(Kind::Peripheral{u"Clavier"_s, u"keyboard"_s, true, {}})
                                          << u"peripheral"_s << Style::Banner << 4500 << IslandPage::Devices << false
                                          << 0.0;
    QTest::newRow("peripheral disconnected") << Kind(Kind::Peripheral{u"Clavier"_s, u"keyboard"_s, false, {}})
                                             << u"peripheral"_s << Style::Wings << 2600 << IslandPage::Devices << true
                                             << 208.0;
    QTest::newRow("drive") << Kind(Kind::Drive{u"Archives"_s, true}) << u"drive"_s << Style::Wings << 3000
                           << IslandPage::Devices << true << 208.0;
    QTest::newRow("display") << Kind(Kind::Display{u"DELL"_s, true}) << u"display"_s << Style::Wings << 3000
                             << IslandPage::Devices << true << 208.0;
    QTest::newRow("claude") << Kind(Kind::Claude{alert(80)}) << u"claude"_s << Style::Banner << 7000
                            << IslandPage::Claude << false << 0.0;
    QTest::newRow("codex") << Kind(Kind::Codex{alert(80)}) << u"codex"_s << Style::Banner << 7000 << IslandPage::Codex
                           << false << 0.0;
    QTest::newRow("slack") << Kind(Kind::Slack{u"Léa"_s, u"Salut"_s, 1}) << u"slack"_s << Style::Banner << 5000
                           << IslandPage::Slack << true << 0.0;
    QTest::newRow("track") << Kind(Kind::Track{u"Titre"_s, u"Artiste"_s}) << u"track"_s << Style::Banner << 3000
                           << IslandPage::Music << true << 0.0;
    QTest::newRow("shelf") << Kind(Kind::Shelf{3, 2}) << u"shelf"_s << Style::Wings << 2400 << IslandPage::Shelf
                           << true << 208.0;
    QTest::newRow("event") << Kind(Kind::Event{standup()}) << u"event"_s << Style::Banner << 9000
                           << IslandPage::Calendar << false << 0.0;
    QTest::newRow("focus") << Kind(Kind::Focus{u"Rapport"_s, u"Session 1/3 · 25 min"_s, false}) << u"focus"_s
                           << Style::Banner << 4000 << IslandPage::Focus << false << 0.0;
}

void TestTransient::perKindRules()
{
    QFETCH(Kind, kind);
    QFETCH(QString, category);
    QFETCH(Style, style);
    QFETCH(int, durationMs);
    QFETCH(IslandPage, page);
    QFETCH(bool, inPlace);
    QFETCH(qreal, wingsWidth);

    const Transient t = Transient::make(kind);
    QCOMPARE(kind.category(), category);
    QCOMPARE(t.style(), style);
    QCOMPARE(t.duration(), std::chrono::milliseconds(durationMs));
    QCOMPARE(t.page(), page);
    QCOMPARE(t.updatesInPlace(), inPlace);
    QCOMPARE(kind.wingsWidth(), wingsWidth);
}

void TestTransient::categoryIgnoresPayload()
{
    QCOMPARE(Kind(Kind::Volume{0.1f, false, u"A"_s}).category(), Kind(Kind::Volume{0.9f, true, u"B"_s}).category());
    QVERIFY(Kind(Kind::Volume{0.1f, false, u"A"_s}) != Kind(Kind::Volume{0.9f, true, u"B"_s}));
    // A case is one sort, whatever its payload; distinct cases never share one.
    QSet<QString> categories;
    const QList<Kind> oneOfEach = {Kind::Volume{},   Kind::AudioRoute{}, Kind::Charging{}, Kind::LowBattery{},
                                   Kind::Peripheral{}, Kind::Drive{},    Kind::Display{},  Kind::Claude{},
                                   Kind::Codex{},    Kind::Slack{},      Kind::Track{},    Kind::Shelf{},
                                   Kind::Event{},    Kind::Focus{}};
    for (const Kind &kind : oneOfEach) {
        QVERIFY(!kind.category().isEmpty());
        categories.insert(kind.category());
    }
    QCOMPARE(categories.size(), oneOfEach.size());
}

void TestTransient::identityIsIdAndKind()
{
    const Kind track = Kind::Track{u"Titre"_s, u"Artiste"_s};
    const Transient a = Transient::make(track);
    const Transient b = Transient::make(track);
    QVERIFY(a.id != b.id);
    QVERIFY(a != b);
    QVERIFY(a == Transient(a.id, track));
    QVERIFY(a != Transient(a.id, Kind::Track{u"Autre"_s, u"Artiste"_s}));

    // The identifier is written in upper case, as the views' keys expect.
    QVERIFY(QRegularExpression(u"^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$"_s)
                .match(a.idString())
                .hasMatch());
}

void TestTransient::payloadForViews()
{
    const QVariantMap volume = Kind(Kind::Volume{0.25f, true, u"Haut-parleurs"_s}).payload().toMap();
    QCOMPARE(volume.value(u"level"_s).toDouble(), 0.25);
    QCOMPARE(volume.value(u"muted"_s).toBool(), true);
    QCOMPARE(volume.value(u"device"_s).toString(), u"Haut-parleurs"_s);

    const QVariantMap peripheral =
        Kind(Kind::Peripheral{u"AirPods"_s, u"airpods"_s, true, {DeviceBattery{u"Gauche"_s, 40, u"earbud"_s}}})
            .payload()
            .toMap();
    const QVariantList batteries = peripheral.value(u"batteries"_s).toList();
    QCOMPARE(batteries.size(), 1);
    QCOMPARE(batteries.first().toMap().value(u"label"_s).toString(), u"Gauche"_s);
    QCOMPARE(batteries.first().toMap().value(u"level"_s).toInt(), 40);

    const QVariantMap claude = Kind(Kind::Claude{alert(90)}).payload().toMap();
    QCOMPARE(claude.value(u"percent"_s).toInt(), 90);
    QCOMPARE(claude.value(u"weekly"_s).toBool(), false);

    const QVariantMap event = Kind(Kind::Event{standup()}).payload().toMap();
    QCOMPARE(event.value(u"title"_s).toString(), u"Stand-up"_s);
    QVERIFY(!event.value(u"timeRange"_s).toString().isEmpty());

    // Charging reaches the views as the power value type they know.
    const QVariant charging = Kind(Kind::Charging{57, false, true}).payload();
    QCOMPARE(charging.metaType(), QMetaType::fromType<PowerState>());
    const PowerState state = charging.value<PowerState>();
    QCOMPARE(state.level, 57);
    QCOMPARE(state.isCharging, false);
    QCOMPARE(state.isPluggedIn, true);
    QVERIFY(state.hasBattery);
}

void TestTransient::keys_data()
{
    QTest::addColumn<Presentation>("first");
    QTest::addColumn<Presentation>("second");
    QTest::addColumn<QString>("firstKey");
    QTest::addColumn<bool>("sameKey");

    // Each row: two successive presentations of the same sort, each with its
    // own fresh transient.
    const auto banner = [](Kind k) { return Presentation(Presentation::Banner{Transient::make(std::move(k))}); };
    const auto wings = [](Kind k) { return Presentation(Presentation::Wings{Transient::make(std::move(k))}); };

    QTest::newRow("track banners update in place")
        << banner(Kind::Track{u"A"_s, u"B"_s}) << banner(Kind::Track{u"C"_s, u"D"_s}) << u"banner-track"_s << true;
    QTest::newRow("slack banners update in place")
        << banner(Kind::Slack{u"A"_s, u"B"_s, 1}) << banner(Kind::Slack{u"A"_s, u"C"_s, 2}) << u"banner-slack"_s
        << true;
    QTest::newRow("low battery banners are new each time")
        << banner(Kind::LowBattery{20}) << banner(Kind::LowBattery{10}) << QString() << false;
    QTest::newRow("claude banners are new each time")
        << banner(Kind::Claude{alert(80)}) << banner(Kind::Claude{alert(90)}) << QString() << false;
    QTest::newRow("connected accessory banners are new each time")
        << banner(Kind::Peripheral{u"A"_s, u"s"_s, true, {}}) << banner(Kind::Peripheral{u"B"_s, u"s"_s, true, {}})
        << QString() << false;
    QTest::newRow("volume wings") << wings(Kind::Volume{0.1f, false, {}}) << wings(Kind::Volume{0.2f, false, {}})
                                  << u"wings-volume"_s << true;
    QTest::newRow("route wings") << wings(Kind::AudioRoute{u"A"_s, {}}) << wings(Kind::AudioRoute{u"B"_s, {}})
                                 << u"wings-route"_s << true;
    QTest::newRow("compact") << Presentation(Presentation::Compact{IslandPage::Music})
                             << Presentation(Presentation::Compact{IslandPage::Music}) << u"compact-music"_s << true;
    QTest::newRow("compact pages differ") << Presentation(Presentation::Compact{IslandPage::Sound})
                                          << Presentation(Presentation::Compact{IslandPage::Music})
                                          << u"compact-sound"_s << false;
    QTest::newRow("notch") << Presentation(Presentation::Notch{}) << Presentation(Presentation::Notch{})
                           << u"notch"_s << true;
    QTest::newRow("expanded") << Presentation(Presentation::Expanded{}) << Presentation(Presentation::Expanded{})
                              << u"expanded"_s << true;
    QTest::newRow("drop") << Presentation(Presentation::Drop{}) << Presentation(Presentation::Drop{}) << u"drop"_s
                          << true;
}

void TestTransient::keys()
{
    QFETCH(Presentation, first);
    QFETCH(Presentation, second);
    QFETCH(QString, firstKey);
    QFETCH(bool, sameKey);

    if (firstKey.isEmpty()) {
        // A banner that does not update in place is keyed by its identifier.
        const Transient *t = first.transient();
        QVERIFY(t);
        QCOMPARE(first.key(), u"banner-"_s + t->id.toString(QUuid::WithoutBraces).toUpper());
    } else {
        QCOMPARE(first.key(), firstKey);
    }
    QCOMPARE(first.key() == second.key(), sameKey);
}

void TestTransient::sizesOnStandardNotch_data()
{
    QTest::addColumn<Presentation>("presentation");
    QTest::addColumn<bool>("peek");
    QTest::addColumn<QSizeF>("size");

    const Presentation compact = Presentation::Compact{IslandPage::Music};
    const Presentation banner = Presentation::Banner{Transient::make(Kind::Track{})};
    const auto wings = [](Kind k) { return Presentation(Presentation::Wings{Transient::make(std::move(k))}); };

    QTest::newRow("notch") << Presentation(Presentation::Notch{}) << false << QSizeF(180, 32);
    QTest::newRow("notch peeking") << Presentation(Presentation::Notch{}) << true << QSizeF(196, 37);
    QTest::newRow("compact") << compact << false << QSizeF(296, 32);
    QTest::newRow("compact peeking") << compact << true << QSizeF(308, 36);
    QTest::newRow("banner") << banner << false << QSizeF(390, 86);
    QTest::newRow("banner peeking") << banner << true << QSizeF(390, 86);
    QTest::newRow("expanded") << Presentation(Presentation::Expanded{}) << false << QSizeF(470, 182);
    QTest::newRow("drop") << Presentation(Presentation::Drop{}) << false << QSizeF(470, 150);
    QTest::newRow("drop peeking") << Presentation(Presentation::Drop{}) << true << QSizeF(470, 150);
    QTest::newRow("volume wings") << wings(Kind::Volume{}) << false << QSizeF(416, 32);
    QTest::newRow("volume wings peeking") << wings(Kind::Volume{}) << true << QSizeF(428, 36);
    QTest::newRow("route wings") << wings(Kind::AudioRoute{}) << false << QSizeF(400, 32);
    QTest::newRow("charging wings") << wings(Kind::Charging{}) << false << QSizeF(352, 32);
    QTest::newRow("accessory gone wings") << wings(Kind::Peripheral{u"A"_s, {}, false, {}}) << false
                                          << QSizeF(388, 32);
    QTest::newRow("drive wings") << wings(Kind::Drive{}) << false << QSizeF(388, 32);
    QTest::newRow("display wings") << wings(Kind::Display{}) << false << QSizeF(388, 32);
    QTest::newRow("banner kind staged as wings") << wings(Kind::Track{}) << false << QSizeF(340, 32);
    QTest::newRow("shelf wings peeking") << wings(Kind::Shelf{}) << true << QSizeF(400, 36);
}

void TestTransient::sizesOnWideNotch()
{
    // The banner, the open island and the drop zones grow past their minimum
    // width with a wider notch.
    const QSizeF notch(250, 38);
    QCOMPARE(Presentation(Presentation::Banner{Transient::make(Kind::LowBattery{})}).size(notch, false),
             QSizeF(420, 92));
    QCOMPARE(Presentation(Presentation::Expanded{}).size(notch, false), QSizeF(520, 188));
    QCOMPARE(Presentation(Presentation::Drop{}).size(notch, false), QSizeF(520, 156));
}

void TestTransient::sizesOnStandardNotch()
{
    QFETCH(Presentation, presentation);
    QFETCH(bool, peek);
    QFETCH(QSizeF, size);
    QCOMPARE(presentation.size(QSizeF(180, 32), peek), size);
}

QTEST_GUILESS_MAIN(TestTransient)
#include "tst_Transient.moc"
