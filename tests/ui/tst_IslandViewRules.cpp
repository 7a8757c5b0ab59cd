#include "design/Color.h"
#include "fakes/ManualClock.h"
#include "island/views/IslandViewRules.h"

#include <QtTest>

#include <cmath>
#include <limits>

using R = IslandViewRules;
using namespace Qt::StringLiterals;

class tst_IslandViewRules : public QObject
{
    Q_OBJECT

private slots:
    void radii_data();
    void radii();
    void wingsSides_data();
    void wingsSides();
    void batteryTint_data();
    void batteryTint();
    void eventLabel_data();
    void eventLabel();
    void temperature_data();
    void temperature();
    void usageColour_data();
    void usageColour();
    void charging_data();
    void charging();
    void volumeFill_data();
    void volumeFill();
    void speakerWaves_data();
    void speakerWaves();
    void connection_data();
    void connection();
    void limitTexts();
    void eventTimeText_data();
    void eventTimeText();
    void smallTexts();
    void fittedSpacing_data();
    void fittedSpacing();
};

void tst_IslandViewRules::radii_data()
{
    using enum Presentation::Case;
    QTest::addColumn<Presentation::Case>("presentation");
    QTest::addColumn<qreal>("top");
    QTest::addColumn<qreal>("bottom");
    QTest::newRow("compact") << Compact << 6.0 << 14.0;
    QTest::newRow("wings") << Wings << 6.0 << 14.0;
    QTest::newRow("banner") << Banner << 10.0 << 26.0;
    QTest::newRow("notch") << Notch << 6.0 << 10.0;
    QTest::newRow("expanded") << Expanded << 12.0 << 32.0;
    QTest::newRow("drop") << Drop << 12.0 << 32.0;
}

void tst_IslandViewRules::radii()
{
    QFETCH(Presentation::Case, presentation);
    QFETCH(qreal, top);
    QFETCH(qreal, bottom);
    QCOMPARE(R::topRadius(presentation), top);
    QCOMPARE(R::bottomRadius(presentation), bottom);
}

void tst_IslandViewRules::wingsSides_data()
{
    QTest::addColumn<qreal>("island");
    QTest::addColumn<qreal>("notch");
    QTest::addColumn<qreal>("side");
    QTest::newRow("volume wings on 180") << 416.0 << 180.0 << 107.0;
    QTest::newRow("volume wings peeking") << 428.0 << 180.0 << 113.0;
    QTest::newRow("charging wings") << 352.0 << 180.0 << 75.0;
    QTest::newRow("compact on 179") << 295.0 << 179.0 << 47.0;
    QTest::newRow("compact without a notch, 150 wide") << 266.0 << 150.0 << 47.0;
}

void tst_IslandViewRules::wingsSides()
{
    QFETCH(qreal, island);
    QFETCH(qreal, notch);
    QFETCH(qreal, side);
    QCOMPARE(R::wingsSideWidth(island, notch), side);
}

void tst_IslandViewRules::batteryTint_data()
{
    QTest::addColumn<bool>("charging");
    QTest::addColumn<bool>("pluggedIn");
    QTest::addColumn<bool>("charged");
    QTest::addColumn<bool>("lowPower");
    QTest::addColumn<int>("level");
    QTest::addColumn<QColor>("tint");
    const QColor white(Qt::white);
    QTest::newRow("20 on battery: red") << false << false << false << false << 20 << Color::systemRedDark();
    QTest::newRow("21 on battery: white") << false << false << false << false << 21 << white;
    QTest::newRow("low power at 10 wins over the level") << false << false << false << true << 10 << Color::systemYellowDark();
    QTest::newRow("low power at 15") << false << false << false << true << 15 << Color::systemYellowDark();
    QTest::newRow("plugged and charged") << false << true << true << false << 100 << Color::systemGreenDark();
    QTest::newRow("plugged, not charged, not charging") << false << true << false << false << 50 << white;
    QTest::newRow("charging wins over low power") << true << true << false << true << 5 << Color::systemGreenDark();
}

void tst_IslandViewRules::batteryTint()
{
    QFETCH(bool, charging);
    QFETCH(bool, pluggedIn);
    QFETCH(bool, charged);
    QFETCH(bool, lowPower);
    QFETCH(int, level);
    QFETCH(QColor, tint);
    QCOMPARE(R::batteryTint(charging, pluggedIn, charged, lowPower, level), tint);
}

void tst_IslandViewRules::eventLabel_data()
{
    QTest::addColumn<qint64>("startIn");
    QTest::addColumn<qint64>("length");
    QTest::addColumn<QString>("label");
    QTest::addColumn<bool>("inProgress");
    QTest::newRow("30 s ahead") << qint64(30) << qint64(3600) << u"1 min"_s << false;
    QTest::newRow("exactly 60 min") << qint64(3600) << qint64(3600) << u"60 min"_s << false;
    QTest::newRow("60 min and 1 s: its hour") << qint64(3601) << qint64(3600) << u"11:00"_s << false;
    QTest::newRow("starts now") << qint64(0) << qint64(1800) << u"en cours"_s << true;
    QTest::newRow("ended a second ago") << qint64(-1801) << qint64(1800) << u"1 min"_s << false;
}

void tst_IslandViewRules::eventLabel()
{
    QFETCH(qint64, startIn);
    QFETCH(qint64, length);
    QFETCH(QString, label);
    QFETCH(bool, inProgress);
    const QDateTime now(QDate(2026, 3, 2), QTime(9, 59, 59), Qt::LocalTime);
    const QDateTime start = now.addSecs(startIn);
    const QDateTime end = start.addSecs(length);
    QCOMPARE(R::eventLabel(start, end, now), label);
    QCOMPARE(R::eventInProgress(start, end, now), inProgress);
}

void tst_IslandViewRules::temperature_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("rounds up at a half") << 12.5 << u"13°"_s;
    QTest::newRow("rounds down") << 12.4 << u"12°"_s;
    QTest::newRow("negative half away from zero") << -2.5 << u"-3°"_s;
    QTest::newRow("small negative reads 0") << -0.4 << u"0°"_s;
    // A lying server's numbers show as missing, never as a wrapped integer.
    QTest::newRow("1e308") << 1e308 << u"—°"_s;
    QTest::newRow("-1e19") << -1e19 << u"—°"_s;
    QTest::newRow("not a number") << std::nan("") << u"—°"_s;
    QTest::newRow("infinite") << std::numeric_limits<double>::infinity() << u"—°"_s;
    QTest::newRow("hottest on record, Fahrenheit") << 134.1 << u"134°"_s;
}

void tst_IslandViewRules::temperature()
{
    QFETCH(double, value);
    QFETCH(QString, text);
    QCOMPARE(R::temperatureText(value), text);
}

void tst_IslandViewRules::usageColour_data()
{
    QTest::addColumn<double>("utilization");
    QTest::addColumn<QColor>("colour");
    QTest::newRow("89.9: brand") << 89.9 << Color::claude();
    QTest::newRow("90: red") << 90.0 << Color::systemRedDark();
    QTest::newRow("no usage: brand") << qQNaN() << Color::claude();
}

void tst_IslandViewRules::usageColour()
{
    QFETCH(double, utilization);
    QFETCH(QColor, colour);
    QCOMPARE(R::usageColor(utilization, Color::claude()), colour);
}

void tst_IslandViewRules::charging_data()
{
    QTest::addColumn<int>("level");
    QTest::addColumn<bool>("charging");
    QTest::addColumn<bool>("pluggedIn");
    QTest::addColumn<QColor>("colour");
    QTest::addColumn<QString>("status");
    QTest::newRow("20 on battery") << 20 << false << false << Color::systemRedDark() << u"Sur batterie"_s;
    QTest::newRow("21 on battery") << 21 << false << false << QColor(Qt::white) << u"Sur batterie"_s;
    QTest::newRow("5 plugged in, charging") << 5 << true << true << Color::systemGreenDark() << u"En charge"_s;
    QTest::newRow("plugged in, not charging") << 80 << false << true << Color::systemGreenDark() << u"Branché"_s;
}

void tst_IslandViewRules::charging()
{
    QFETCH(int, level);
    QFETCH(bool, charging);
    QFETCH(bool, pluggedIn);
    QFETCH(QColor, colour);
    QFETCH(QString, status);
    QCOMPARE(R::chargingColor(level, pluggedIn), colour);
    QCOMPARE(R::chargingStatus(charging, pluggedIn), status);
}

void tst_IslandViewRules::speakerWaves_data()
{
    QTest::addColumn<double>("level");
    QTest::addColumn<int>("waves");
    QTest::newRow("silent") << 0.0 << 0;
    QTest::newRow("a whisper") << 0.01 << 1;
    QTest::newRow("a third") << 1.0 / 3.0 << 1;
    QTest::newRow("half") << 0.5 << 2;
    QTest::newRow("two thirds") << 2.0 / 3.0 << 2;
    QTest::newRow("loud") << 0.7 << 3;
    QTest::newRow("full") << 1.0 << 3;
}

void tst_IslandViewRules::speakerWaves()
{
    QFETCH(double, level);
    QFETCH(int, waves);
    QCOMPARE(IslandViewRules::speakerWaves(level), waves);
}

void tst_IslandViewRules::volumeFill_data()
{
    QTest::addColumn<double>("level");
    QTest::addColumn<bool>("muted");
    QTest::addColumn<qreal>("fill");
    QTest::newRow("muted at any level") << 0.8 << true << 4.0;
    QTest::newRow("level 0") << 0.0 << false << 4.0;
    QTest::newRow("half") << 0.5 << false << 33.0;
    QTest::newRow("full") << 1.0 << false << 66.0;
    QTest::newRow("just below the stub") << 0.06 << false << 4.0;
}

void tst_IslandViewRules::volumeFill()
{
    QFETCH(double, level);
    QFETCH(bool, muted);
    QFETCH(qreal, fill);
    QCOMPARE(R::volumeFill(level, muted, 66), fill);
}

void tst_IslandViewRules::connection_data()
{
    QTest::addColumn<Transient::Case>("kind");
    QTest::addColumn<bool>("flag");
    QTest::addColumn<QString>("text");
    QTest::newRow("drive mounted") << Transient::Case::Drive << true << u"Connecté"_s;
    QTest::newRow("drive ejected") << Transient::Case::Drive << false << u"Éjecté"_s;
    QTest::newRow("display gone") << Transient::Case::Display << false << u"Déconnecté"_s;
    QTest::newRow("accessory gone") << Transient::Case::Peripheral << false << u"Déconnecté"_s;
    QTest::newRow("accessory back") << Transient::Case::Peripheral << true << u"Connecté"_s;
}

void tst_IslandViewRules::connection()
{
    QFETCH(Transient::Case, kind);
    QFETCH(bool, flag);
    QFETCH(QString, text);
    QCOMPARE(R::connectionText(kind, flag), text);
}

void tst_IslandViewRules::limitTexts()
{
    ManualClock clock(QDateTime(QDate(2026, 3, 2), QTime(10, 0), Qt::LocalTime).toUTC());
    clock.install();
    QCOMPARE(R::limitTitle(u"Claude"_s, 42), u"Claude · 42 % utilisés"_s);
    QCOMPARE(R::limitSubtitle(false, QDateTime()), u"Limite de 5 h"_s);
    QCOMPARE(R::limitSubtitle(false, QDateTime(QDate(2026, 3, 2), QTime(12, 14), Qt::LocalTime)),
             u"Limite de 5 h · réinitialisation à 12:14"_s);
    QCOMPARE(R::limitSubtitle(true, QDateTime(QDate(2026, 3, 3), QTime(9, 5), Qt::LocalTime)),
             u"Limite hebdomadaire · réinitialisation à mar. 09:05"_s);
    QCOMPARE(R::alertColor(90, Color::claude()), Color::systemRedDark());
    QCOMPARE(R::alertColor(89, Color::claude()), Color::claude());
}

void tst_IslandViewRules::eventTimeText_data()
{
    QTest::addColumn<qint64>("startIn");
    QTest::addColumn<QString>("text");
    QTest::newRow("in four and a half minutes") << qint64(270) << u"Dans 5 min · 14:00 – 15:00"_s;
    QTest::newRow("in 90 s") << qint64(90) << u"Dans 2 min · 14:00 – 15:00"_s;
    QTest::newRow("begins this very moment") << qint64(0) << u"Maintenant · 14:00 – 15:00"_s;
    QTest::newRow("has begun") << qint64(-600) << u"Maintenant · 14:00 – 15:00"_s;
}

void tst_IslandViewRules::eventTimeText()
{
    QFETCH(qint64, startIn);
    QFETCH(QString, text);
    const QDateTime now(QDate(2026, 3, 2), QTime(13, 55), Qt::LocalTime);
    QCOMPARE(R::eventTimeText(now.addSecs(startIn), u"14:00 – 15:00"_s, now), text);
}

void tst_IslandViewRules::smallTexts()
{
    QCOMPARE(R::levelText(87), u"87 %"_s);
    QCOMPARE(R::lowBatterySubtitle(7), u"7 % restants · branchez votre ordinateur"_s);
    QCOMPARE(R::batteryRingColor(20), Color::systemRedDark());
    QCOMPARE(R::batteryRingColor(21), Color::systemGreenDark());
    QCOMPARE(R::focusTint(true), Color::systemGreenDark());
    QCOMPARE(R::focusTint(false), Color::systemBlueDark());
    QCOMPARE(R::dotWidth(true), 14.0);
    QCOMPARE(R::dotWidth(false), 5.0);
}

void tst_IslandViewRules::fittedSpacing_data()
{
    QTest::addColumn<double>("contentHeight");
    QTest::addColumn<int>("gaps");
    QTest::addColumn<double>("available");
    QTest::addColumn<double>("expected");
    // Spacing 9, at least 4.
    QTest::newRow("room to spare") << 80.0 << 2 << 125.0 << 9.0;
    QTest::newRow("exactly fits") << 107.0 << 2 << 125.0 << 9.0;
    QTest::newRow("5 points over, two gaps") << 112.0 << 2 << 125.0 << 6.5;
    QTest::newRow("too tall even at the minimum") << 130.0 << 2 << 125.0 << 4.0;
    QTest::newRow("one item: nothing to close") << 200.0 << 0 << 125.0 << 9.0;
}

void tst_IslandViewRules::fittedSpacing()
{
    QFETCH(double, contentHeight);
    QFETCH(int, gaps);
    QFETCH(double, available);
    QFETCH(double, expected);
    QCOMPARE(IslandViewRules::fittedSpacing(9, 4, contentHeight, gaps, available), expected);
}

QTEST_GUILESS_MAIN(tst_IslandViewRules)
#include "tst_IslandViewRules.moc"
