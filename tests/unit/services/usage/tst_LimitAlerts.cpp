#include "services/usage/LimitAlerts.h"
#include "shared/UserDefaults.h"

#include <QTemporaryDir>
#include <QtTest>

#include <limits>

using namespace Qt::StringLiterals;

namespace {

const QString key = u"claude.alert.5h"_s;
const QDateTime resetBase(QDate(2026, 3, 14), QTime(14, 0, 20), Qt::UTC);
// Minutes since 1970 of resetBase, rounded (20 s rounds down).
const double baseWindow = double(resetBase.toSecsSinceEpoch() / 60);

constexpr qint64 none = -1;

ClaudeLimit limitAt(double utilization, std::optional<int> resetMinutes)
{
    return {utilization, resetMinutes ? resetBase.addSecs(qint64(*resetMinutes) * 60) : QDateTime()};
}

} // namespace

class TestLimitAlerts : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_root;
    std::optional<UserDefaults> m_sequence; // kept across the worked example's rows
    std::optional<UserDefaults> m_defaults; // fresh for every other test
    int m_stores = 0;

private slots:
    void initTestCase()
    {
        QVERIFY(m_root.isValid());
        m_sequence.emplace(m_root.filePath(u"sequence"_s));
    }

    void init() { m_defaults.emplace(m_root.filePath(u"store-%1"_s.arg(++m_stores))); }

    // One key, step 10, one reading per row, in order.
    void workedExample_data()
    {
        QTest::addColumn<double>("utilization");
        QTest::addColumn<int>("resetMinutes");
        QTest::addColumn<qint64>("result");
        QTest::addColumn<qint64>("storedAfter");
        QTest::newRow("47.9 %, first ever") << 47.9 << 0 << none << qint64(40);
        QTest::newRow("52 % crosses 50") << 52.0 << 0 << qint64(50) << qint64(50);
        QTest::newRow("58.6 % stays in 50") << 58.6 << 0 << none << qint64(50);
        QTest::newRow("35 % lowers to 30") << 35.0 << 0 << none << qint64(30);
        QTest::newRow("41 % crosses 40 again") << 41.0 << 0 << qint64(40) << qint64(40);
        QTest::newRow("12 %, window 5 h later") << 12.0 << 300 << qint64(10) << qint64(10);
        QTest::newRow("7 % lowers to 0") << 7.0 << 300 << none << qint64(0);
        QTest::newRow("130 % caps at 100") << 130.0 << 300 << qint64(100) << qint64(100);
    }

    void workedExample()
    {
        QFETCH(double, utilization);
        QFETCH(int, resetMinutes);
        QFETCH(qint64, result);
        QFETCH(qint64, storedAfter);
        const std::optional<qint64> crossed
            = LimitAlerts::crossedThreshold(limitAt(utilization, resetMinutes), key, 10, *m_sequence);
        QCOMPARE(crossed.value_or(none), result);
        QCOMPARE(m_sequence->intValue(key + u".bucket"), std::optional<qint64>(storedAfter));
        QCOMPARE(m_sequence->doubleValue(key + u".window"), std::optional<double>(baseWindow + resetMinutes));
    }

    // Each row: a stored state (absent when storedWindow is invalid), then one
    // reading.
    void edgeCases_data()
    {
        QTest::addColumn<QVariant>("storedWindow");
        QTest::addColumn<qint64>("storedBucket");
        QTest::addColumn<double>("utilization");
        QTest::addColumn<QVariant>("resetMinutes"); // invalid: no reset moment
        QTest::addColumn<qint64>("step");
        QTest::addColumn<qint64>("result");
        QTest::addColumn<qint64>("bucketAfter");
        QTest::addColumn<double>("windowAfter");

        const QVariant noState;
        const QVariant here(baseWindow);
        const QVariant at0(0);
        QTest::newRow("first sight never alerts, even at 100 %")
            << noState << qint64(0) << 100.0 << at0 << qint64(10) << none << qint64(100) << baseWindow;
        QTest::newRow("below the first step never alerts")
            << here << qint64(0) << 9.99 << at0 << qint64(10) << none << qint64(0) << baseWindow;
        QTest::newRow("over 100 % is bucket 100")
            << here << qint64(90) << 250.0 << at0 << qint64(10) << qint64(100) << qint64(100) << baseWindow;
        QTest::newRow("100 alerts only once")
            << here << qint64(100) << 180.0 << at0 << qint64(10) << none << qint64(100) << baseWindow;
        QTest::newRow("step 25, 99.9 % is 75")
            << here << qint64(50) << 99.9 << at0 << qint64(25) << qint64(75) << qint64(75) << baseWindow;
        QTest::newRow("step 0 counts as 1")
            << here << qint64(41) << 42.0 << at0 << qint64(0) << qint64(42) << qint64(42) << baseWindow;
        QTest::newRow("negative step counts as 1")
            << here << qint64(41) << 42.5 << at0 << qint64(-7) << qint64(42) << qint64(42) << baseWindow;
        QTest::newRow("reset moved by 3 min keeps the window and its identity")
            << here << qint64(40) << 45.0 << QVariant(3) << qint64(10) << none << qint64(40) << baseWindow;
        QTest::newRow("reset moved by 4 min starts a new window")
            << here << qint64(40) << 45.0 << QVariant(4) << qint64(10) << qint64(40) << qint64(40)
            << baseWindow + 4;
        QTest::newRow("small moves adding up past 3 min start a new window")
            << QVariant(baseWindow - 2) << qint64(40) << 45.0 << QVariant(2) << qint64(10) << qint64(40)
            << qint64(40) << baseWindow + 2;
        QTest::newRow("gaining a reset moment starts a new window")
            << QVariant(-1.0) << qint64(60) << 61.0 << at0 << qint64(10) << qint64(60) << qint64(60) << baseWindow;
        QTest::newRow("no reset moment is window -1")
            << QVariant(-1.0) << qint64(20) << 33.0 << QVariant() << qint64(10) << qint64(30) << qint64(30) << -1.0;
        QTest::newRow("a window that is not a number is first sight")
            << QVariant(u"soon"_s) << qint64(0) << 70.0 << at0 << qint64(10) << none << qint64(70) << baseWindow;
        QTest::newRow("an integer window counts as a number")
            << QVariant(qint64(baseWindow)) << qint64(10) << 21.0 << at0 << qint64(10) << qint64(20) << qint64(20)
            << baseWindow;
        QTest::newRow("negative usage stays below every step")
            << here << qint64(30) << -15.0 << at0 << qint64(10) << none << qint64(-10) << baseWindow;
    }

    void edgeCases()
    {
        QFETCH(QVariant, storedWindow);
        QFETCH(qint64, storedBucket);
        QFETCH(double, utilization);
        QFETCH(QVariant, resetMinutes);
        QFETCH(qint64, step);
        QFETCH(qint64, result);
        QFETCH(qint64, bucketAfter);
        QFETCH(double, windowAfter);
        if (storedWindow.isValid()) {
            QVERIFY(m_defaults->setValue(key + u".window", storedWindow));
            m_defaults->setInt(key + u".bucket", storedBucket);
        }
        const std::optional<int> reset = resetMinutes.isValid() ? std::optional(resetMinutes.toInt()) : std::nullopt;

        const std::optional<qint64> crossed
            = LimitAlerts::crossedThreshold(limitAt(utilization, reset), key, step, *m_defaults);
        QCOMPARE(crossed.value_or(none), result);
        QCOMPARE(m_defaults->intValue(key + u".bucket"), std::optional<qint64>(bucketAfter));
        QCOMPARE(m_defaults->exactDouble(key + u".window"), std::optional<double>(windowAfter));
    }

    void keysKeepTheirOwnState()
    {
        LimitAlerts::crossedThreshold(limitAt(10, 0), u"codex.alert.5h"_s, 10, *m_defaults);
        LimitAlerts::crossedThreshold(limitAt(55, 0), u"codex.alert.7d"_s, 10, *m_defaults);
        const auto crossed = LimitAlerts::crossedThreshold(limitAt(22, 0), u"codex.alert.5h"_s, 10, *m_defaults);
        QCOMPARE(crossed, std::optional<qint64>(20));
        QCOMPARE(m_defaults->intValue(u"codex.alert.7d.bucket"_s), std::optional<qint64>(50));
    }

    // A reading the rule cannot count in whole percent is no reading.
    void unusableUtilizationIsNoReading_data()
    {
        QTest::addColumn<double>("utilization");
        QTest::addColumn<bool>("withState");
        const double inf = std::numeric_limits<double>::infinity();
        const double nan = std::numeric_limits<double>::quiet_NaN();
        for (bool withState : {false, true}) {
            const char *when = withState ? "after a reading" : "first sight";
            QTest::addRow("NaN, %s", when) << nan << withState;
            QTest::addRow("infinity, %s", when) << inf << withState;
            QTest::addRow("minus infinity, %s", when) << -inf << withState;
            QTest::addRow("2^63, %s", when) << 9223372036854775808.0 << withState;
            QTest::addRow("-1e300, %s", when) << -1e300 << withState;
        }
    }

    void unusableUtilizationIsNoReading()
    {
        QFETCH(double, utilization);
        QFETCH(bool, withState);
        if (withState)
            LimitAlerts::crossedThreshold(limitAt(64, 0), key, 10, *m_defaults);
        const QStringList keysBefore = m_defaults->keys();
        const QVariant bucketBefore = m_defaults->value(key + u".bucket");

        QCOMPARE(LimitAlerts::crossedThreshold(limitAt(utilization, 600), key, 10, *m_defaults), std::nullopt);
        QCOMPARE(m_defaults->keys(), keysBefore);
        QCOMPARE(m_defaults->value(key + u".bucket"), bucketBefore);
        if (withState) {
            // The next good reading still sees the old window and bucket.
            QCOMPARE(LimitAlerts::crossedThreshold(limitAt(71, 0), key, 10, *m_defaults), std::optional<qint64>(70));
        }
    }

    void largestCountableUtilizationStillWorks()
    {
        LimitAlerts::crossedThreshold(limitAt(0, 0), key, 10, *m_defaults);
        QCOMPARE(LimitAlerts::crossedThreshold(limitAt(9.2e18, 0), key, 10, *m_defaults), std::optional<qint64>(100));
    }
};

QTEST_GUILESS_MAIN(TestLimitAlerts)
#include "tst_LimitAlerts.moc"
