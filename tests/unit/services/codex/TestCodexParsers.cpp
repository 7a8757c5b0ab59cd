#include "TestCodexParsers.h"

#include "services/codex/CodexError.h"
#include "services/codex/CodexParsers.h"

#include <QJsonDocument>
#include <QTest>
#include <QTimeZone>

using namespace Qt::StringLiterals;

namespace {
const QDateTime now(QDate(2026, 3, 14), QTime(9, 41), Qt::UTC);

QJsonObject json(const QByteArray &text)
{
    return QJsonDocument::fromJson(text).object();
}
} // namespace

void TestCodexParsers::parseLive_data()
{
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<double>("five");     // -1: none
    QTest::addColumn<qint64>("fiveReset"); // seconds after now; -1: none; else absolute when > 1e9
    QTest::addColumn<double>("weekly");   // -1: none
    QTest::addColumn<QString>("plan");

    QTest::newRow("primary_window only") << R"({"rate_limit":{"primary_window":{"used_percent":12,"limit_window_seconds":18000,"reset_after_seconds":600}}})"_ba
                                         << 12.0 << qint64(600) << -1.0 << QString();
    QTest::newRow("no lengths: primary 5 h, secondary 7 d") << R"({"primary":{"used_percent":3},"secondary":{"used_percent":40}})"_ba
                                                            << 3.0 << qint64(-1) << 40.0 << QString();
    QTest::newRow("window_minutes") << R"({"rate_limits":{"primary":{"used_percent":1,"window_minutes":10080},"secondary":{"used_percent":2,"window_minutes":300}}})"_ba
                                    << 2.0 << qint64(-1) << 1.0 << QString();
    QTest::newRow("exactly 6 h is five-hour") << R"({"primary":{"used_percent":5,"limit_window_seconds":21600}})"_ba
                                              << 5.0 << qint64(-1) << -1.0 << QString();
    QTest::newRow("primary_window beats primary") << R"({"primary_window":{"used_percent":7},"primary":{"used_percent":8}})"_ba
                                                  << 7.0 << qint64(-1) << -1.0 << QString();
    QTest::newRow("reset_at wins") << R"({"primary_window":{"used_percent":7,"reset_at":1773485000,"reset_after_seconds":60}})"_ba
                                   << 7.0 << qint64(1773485000) << -1.0 << QString();
    QTest::newRow("plan") << R"({"plan_type":"plus","rate_limit":{"secondary_window":{"used_percent":48}}})"_ba
                          << -1.0 << qint64(-1) << 48.0 << u"plus"_s;
    QTest::newRow("used_percent as text: nothing") << R"({"primary":{"used_percent":"12"}})"_ba << -1.0 << qint64(-1) << -1.0 << u"none"_s;
    QTest::newRow("empty") << "{}"_ba << -1.0 << qint64(-1) << -1.0 << u"none"_s;
}

void TestCodexParsers::parseLive()
{
    QFETCH(QByteArray, answer);
    QFETCH(double, five);
    QFETCH(qint64, fiveReset);
    QFETCH(double, weekly);
    QFETCH(QString, plan);

    const auto usage = CodexParsers::parseLive(json(answer), now);
    if (plan == u"none") {
        QVERIFY(!usage);
        return;
    }
    QVERIFY(usage);
    QCOMPARE(usage->fetchedAt, now);
    QVERIFY(!usage->observedAt.isValid());
    QCOMPARE(usage->fiveHour.has_value(), five >= 0);
    if (usage->fiveHour) {
        QCOMPARE(usage->fiveHour->utilization, five);
        if (fiveReset < 0)
            QVERIFY(!usage->fiveHour->resetsAt.isValid());
        else if (fiveReset > 1'000'000'000)
            QCOMPARE(usage->fiveHour->resetsAt.toSecsSinceEpoch(), fiveReset);
        else
            QCOMPARE(usage->fiveHour->resetsAt, now.addSecs(fiveReset));
    }
    QCOMPARE(usage->weekly.has_value(), weekly >= 0);
    if (usage->weekly)
        QCOMPARE(usage->weekly->utilization, weekly);
    QCOMPARE(usage->plan.value_or(QString()), plan);
}

void TestCodexParsers::localRecord()
{
    const QDateTime observed = now.addSecs(-60);
    const auto usage = CodexParsers::parseLocal(
        json(R"({"primary":{"used_percent":40,"window_minutes":300,"resets_in_seconds":3600},"secondary":{"used_percent":10,"window_minutes":10080}})"_ba),
        observed, now);
    QVERIFY(usage);
    QCOMPARE(usage->fiveHour->utilization, 40.0);
    QCOMPARE(usage->fiveHour->resetsAt, observed.addSecs(3600));
    QCOMPARE(usage->weekly->utilization, 10.0);
    QVERIFY(!usage->weekly->resetsAt.isValid());
    QCOMPARE(usage->observedAt, observed);
    QVERIFY(!usage->plan);
    // Neither window usable.
    QVERIFY(!CodexParsers::parseLocal(json(R"({"primary":{"x":1},"secondary":{"used_percent":null}})"_ba), observed, now));
    // Both short: the secondary wins.
    QCOMPARE(CodexParsers::parseLocal(json(R"({"primary":{"used_percent":1,"window_minutes":300},"secondary":{"used_percent":2,"window_minutes":60}})"_ba), observed, now)->fiveHour->utilization, 2.0);
}

void TestCodexParsers::pastResetIsZero()
{
    const auto usage = CodexParsers::parseLocal(
        json(R"({"primary":{"used_percent":90,"resets_in_seconds":60},"secondary":{"used_percent":50,"resets_at":1000}})"_ba),
        now.addSecs(-3600), now);
    QCOMPARE(usage->fiveHour->utilization, 0.0);
    QVERIFY(!usage->fiveHour->resetsAt.isValid());
    QCOMPARE(usage->weekly->utilization, 0.0);
}

void TestCodexParsers::nestedRecordAndTimestamp()
{
    const QDateTime fileTime = now.addSecs(-7200);
    const auto nested = CodexParsers::parseLogLine(
        R"({"timestamp":"2026-03-14T09:20:30.123Z","type":"event_msg","payload":{"info":[{"x":1},{"rate_limits":{"primary":{"used_percent":33}}}]}})",
        fileTime, now);
    QVERIFY(nested);
    QCOMPARE(nested->fiveHour->utilization, 33.0);
    QCOMPARE(nested->observedAt, QDateTime(QDate(2026, 3, 14), QTime(9, 20, 30), Qt::UTC));
    // A timestamp that does not parse: the file's time.
    const auto noStamp = CodexParsers::parseLogLine(R"({"timestamp":"yesterday","rate_limits":{"secondary":{"used_percent":3}}})", fileTime, now);
    QCOMPARE(noStamp->observedAt, fileTime);
    // Neither: now.
    QCOMPARE(CodexParsers::parseLogLine(R"({"rate_limits":{"secondary":{"used_percent":3}}})", {}, now)->observedAt, now);
    // Not a record.
    QVERIFY(!CodexParsers::parseLogLine(R"({"rate_limits":5})", fileTime, now));
    QVERIFY(!CodexParsers::parseLogLine(R"({"rate_limits":{"primary":{"used_percent":1})", fileTime, now)); // truncated
    QVERIFY(!CodexParsers::parseLogLine(R"({"other":{"primary":{"used_percent":1}}})", fileTime, now));
    // The first record depth first.
    QCOMPARE(CodexParsers::findDictionary(u"k"_s, QJsonDocument::fromJson(R"({"a":{"b":{"k":{"n":1}}},"k":{"n":2}})").object())->value(u"n").toInt(), 2);
    QCOMPARE(CodexParsers::findDictionary(u"k"_s, QJsonDocument::fromJson(R"({"a":{"b":{"k":{"n":1}}},"c":{"k":{"n":2}}})").object())->value(u"n").toInt(), 1);
}

void TestCodexParsers::login()
{
    const auto both = CodexParsers::parseLogin(R"({"tokens":{"access_token":"a","account_id":"acc"}})"_ba);
    QCOMPARE(both->accessToken, u"a"_s);
    QCOMPARE(both->accountId, u"acc"_s);
    QVERIFY(CodexParsers::parseLogin(R"({"tokens":{"access_token":"a","account_id":7}})"_ba)->accountId.isEmpty());
    QVERIFY(!CodexParsers::parseLogin(R"({"tokens":{"access_token":""}})"_ba));
    QVERIFY(!CodexParsers::parseLogin(R"({"OPENAI_API_KEY":"x"})"_ba));
    QVERIFY(!CodexParsers::parseLogin("nope"_ba));
}

void TestCodexParsers::messages()
{
    QCOMPARE(CodexError::http(500).message(), u"Réponse inattendue de ChatGPT (HTTP 500)."_s);
    QCOMPARE(CodexError::expired().message(), u"Session Codex expirée : ouvrez Codex pour la renouveler."_s);
    QCOMPARE(CodexError::noData().message(), u"Aucune limite enregistrée par Codex pour l'instant. Lancez une tâche dans Codex."_s);
    QCOMPARE(CodexError::noAuth().message(),
             u"Codex n'est pas connecté sur cet ordinateur. Ouvrez Codex et connectez-vous avec ChatGPT."_s);
    QCOMPARE(CodexError::network(u"x"_s).message(), u"Réseau indisponible (x)."_s);
    QCOMPARE(CodexError::parse().message(), u"Format de réponse inconnu."_s);
}
