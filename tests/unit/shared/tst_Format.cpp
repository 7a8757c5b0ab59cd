#include "fakes/ManualClock.h"
#include "shared/Format.h"

#include <QtTest>

#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;

namespace {
constexpr double infinity = std::numeric_limits<double>::infinity();
constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();
} // namespace

class TestFormat : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Clock times are local: pin the zone (UTC+1 in March).
        qputenv("TZ", "Europe/Paris");
        tzset();
    }

    void duration_data()
    {
        QTest::addColumn<double>("seconds");
        QTest::addColumn<QString>("text");
        QTest::newRow("zero") << 0.0 << u"maintenant"_s;
        QTest::newRow("negative") << -5.0 << u"maintenant"_s;
        QTest::newRow("NaN") << notANumber << u"maintenant"_s;
        QTest::newRow("denormal") << 4.9e-324 << u"moins d'une minute"_s;
        QTest::newRow("1 s") << 1.0 << u"1 min"_s;
        QTest::newRow("59 s") << 59.0 << u"1 min"_s;
        QTest::newRow("60 s") << 60.0 << u"1 min"_s;
        QTest::newRow("61 s") << 61.0 << u"2 min"_s;
        QTest::newRow("3540 s") << 3540.0 << u"59 min"_s;
        QTest::newRow("3541 s rounds up to the hour") << 3541.0 << u"1 h"_s;
        QTest::newRow("3600 s") << 3600.0 << u"1 h"_s;
        QTest::newRow("3601 s") << 3601.0 << u"1 h 01"_s;
        QTest::newRow("2 h 05") << 7500.0 << u"2 h 05"_s;
        QTest::newRow("23 h 59") << 86340.0 << u"23 h 59"_s;
        QTest::newRow("86 400 s") << 86400.0 << u"1 j"_s;
        QTest::newRow("86 401 s drops the minute") << 86401.0 << u"1 j"_s;
        QTest::newRow("90 000 s") << 90000.0 << u"1 j 1 h"_s;
        QTest::newRow("3 j 4 h") << 273600.0 << u"3 j 4 h"_s;
        QTest::newRow("no grouping") << 1e10 << u"115740 j 17 h"_s;
        QTest::newRow("infinity held at the 64-bit end") << infinity << u"6405119470038038 j 18 h"_s;
    }

    void duration()
    {
        QFETCH(double, seconds);
        QFETCH(QString, text);
        QCOMPARE(Format::duration(seconds), text);
    }

    void time_data()
    {
        QTest::addColumn<double>("seconds");
        QTest::addColumn<QString>("text");
        QTest::newRow("negative") << -5.0 << u"0:00"_s;
        QTest::newRow("infinity") << infinity << u"0:00"_s;
        QTest::newRow("NaN") << notANumber << u"0:00"_s;
        QTest::newRow("zero") << 0.0 << u"0:00"_s;
        QTest::newRow("59.9 floors") << 59.9 << u"0:59"_s;
        QTest::newRow("60") << 60.0 << u"1:00"_s;
        QTest::newRow("3599") << 3599.0 << u"59:59"_s;
        QTest::newRow("3600") << 3600.0 << u"1:00:00"_s;
        QTest::newRow("10 h") << 36061.0 << u"10:01:01"_s;
        QTest::newRow("beyond 64 bits") << 1e300 << u"2562047788015215:30:07"_s;
    }

    void time()
    {
        QFETCH(double, seconds);
        QFETCH(QString, text);
        QCOMPARE(Format::time(seconds), text);
    }

    void percent_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("half rounds up") << 42.5 << u"43 %"_s;
        QTest::newRow("below half") << 42.4 << u"42 %"_s;
        QTest::newRow("-0.4 has no minus sign") << -0.4 << u"0 %"_s;
        QTest::newRow("negative half away from zero") << -2.5 << u"-3 %"_s;
        QTest::newRow("over 100") << 130.0 << u"130 %"_s;
        QTest::newRow("no grouping") << 12345.0 << u"12345 %"_s;
        QTest::newRow("NaN") << notANumber << u"0 %"_s;
        QTest::newRow("infinity") << infinity << u"9223372036854775807 %"_s;
        QTest::newRow("minus infinity") << -infinity << u"-9223372036854775808 %"_s;
    }

    void percent()
    {
        QFETCH(double, value);
        QFETCH(QString, text);
        const QString formatted = Format::percent(value);
        QCOMPARE(formatted, text);
        QVERIFY(!formatted.contains(QChar(0x00A0)) && !formatted.contains(QChar(0x202F)));
    }

    void byteCount_data()
    {
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<QString>("text");
        QTest::newRow("412 GB") << qint64(412'000'000'000) << u"412 Go"_s;
        QTest::newRow("1.5 GB") << qint64(1'500'000'000) << u"1,5 Go"_s;
        QTest::newRow("41.23 GB") << qint64(41'230'000'000) << u"41,2 Go"_s;
        QTest::newRow("1 TB") << qint64(1'000'000'000'000) << u"1 To"_s;
        QTest::newRow("980 kB") << qint64(980'400) << u"980 ko"_s;
        QTest::newRow("999.7 MB") << qint64(999'700'000) << u"1 Go"_s;
        QTest::newRow("12 bytes") << qint64(12) << u"12 octets"_s;
    }

    void byteCount()
    {
        QFETCH(qint64, bytes);
        QFETCH(QString, text);
        QCOMPARE(Format::byteCount(bytes), text);
    }

    void resetMoment_data()
    {
        // The manual clock stands at 2026-03-14 09:41 UTC, a Saturday,
        // 10:41 in Paris.
        QTest::addColumn<QDateTime>("moment");
        QTest::addColumn<QString>("text");
        QTest::newRow("later today") << QDateTime(QDate(2026, 3, 14), QTime(21, 0), Qt::UTC) << u"22:00"_s;
        QTest::newRow("earlier today") << QDateTime(QDate(2026, 3, 13), QTime(23, 5), Qt::UTC) << u"00:05"_s;
        QTest::newRow("same time tomorrow") << QDateTime(QDate(2026, 3, 15), QTime(21, 0), Qt::UTC)
                                            << u"dim. 22:00"_s;
        QTest::newRow("past local midnight") << QDateTime(QDate(2026, 3, 14), QTime(23, 30), Qt::UTC)
                                             << u"dim. 00:30"_s;
        QTest::newRow("next week") << QDateTime(QDate(2026, 3, 19), QTime(7, 5), Qt::UTC) << u"jeu. 08:05"_s;
        QTest::newRow("yesterday") << QDateTime(QDate(2026, 3, 13), QTime(12, 0), Qt::UTC) << u"ven. 13:00"_s;
    }

    void resetMoment()
    {
        QFETCH(QDateTime, moment);
        QFETCH(QString, text);
        ManualClock clock;
        clock.install();
        QCOMPARE(Format::resetMoment(moment), text);
    }

    void weekdaysAreTheFrenchAbbreviations()
    {
        QStringList days;
        for (int day = 16; day <= 22; ++day) // Monday 16 to Sunday 22 March 2026
            days << Format::dayHour(QDateTime(QDate(2026, 3, day), QTime(11, 0), Qt::UTC));
        QCOMPARE(days, (QStringList{u"lun. 12:00"_s, u"mar. 12:00"_s, u"mer. 12:00"_s, u"jeu. 12:00"_s,
                                    u"ven. 12:00"_s, u"sam. 12:00"_s, u"dim. 12:00"_s}));
        QCOMPARE(Format::hour(QDateTime()), QString());
    }
};

QTEST_GUILESS_MAIN(TestFormat)
#include "tst_Format.moc"
