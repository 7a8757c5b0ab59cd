#include "TestCodexLogs.h"

#include "fakes/LocalHttpServer.h"
#include "fakes/usage/UsageTestTools.h"
#include "services/codex/CodexSessionLogs.h"
#include "services/codex/CodexUsageFetch.h"
#include "services/codex/CodexUsageService.h"
#include "shared/Network.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <zstd.h>

#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace {

std::unique_ptr<QTemporaryDir> home;
std::unique_ptr<LocalHttpServer> server;
// Each case reads through a reader of its own, so none finds what another decoded.
std::shared_ptr<CodexSessionLogs> logs;
Network::Timeouts timeouts;

QString path(const QString &relative)
{
    return home->path() + u'/' + relative;
}

// The test's server stands in for ChatGPT's.
QUrl endpoint()
{
    return server->url(u"/backend-api/wham/usage"_s);
}

CodexUsageFetch::Context context()
{
    return {endpoint(), timeouts, logs};
}

CodexUsageFetch::Result fetchLive()
{
    return waitForFetch<CodexUsageFetch::Result>(
        [](QObject *owner, CodexUsageFetch::Done done) { CodexUsageFetch::fetchLive(home->path(), context(), owner, done); });
}

void write(const QString &relative, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path(relative)).absolutePath());
    QFile file(path(relative));
    file.open(QIODevice::WriteOnly);
    file.write(bytes);
}

QByteArray compress(const QByteArray &bytes)
{
    QByteArray out(qsizetype(ZSTD_compressBound(size_t(bytes.size()))), Qt::Uninitialized);
    const size_t n = ZSTD_compress(out.data(), size_t(out.size()), bytes.constData(), size_t(bytes.size()), 3);
    out.resize(qsizetype(n));
    return out;
}

QByteArray record(double percent, const QString &stamp = u"2030-01-01T00:00:00Z"_s)
{
    return QStringLiteral(R"({"timestamp":"%1","type":"event_msg","payload":{"type":"token_count","rate_limits":{"primary":{"used_percent":%2,"window_minutes":300,"resets_at":4102444800}}}})")
        .arg(stamp)
        .arg(percent)
        .toUtf8();
}

QByteArray sessionLog(double percent)
{
    return R"({"timestamp":"2030-01-01T00:00:00Z","type":"session_meta"})"_ba + "\n" + record(percent - 1) + "\n"
        + R"({"type":"response_item","text":"no limits here"})" + "\n" + record(percent) + "\n\n";
}

double readPercent()
{
    const auto result = logs->readLocalLogs(home->path());
    if (!std::holds_alternative<CodexUsage>(result))
        return -1;
    return std::get<CodexUsage>(result).fiveHour->utilization;
}

} // namespace

void TestCodexLogs::init()
{
    home = std::make_unique<QTemporaryDir>();
    server = std::make_unique<LocalHttpServer>();
    logs = std::make_shared<CodexSessionLogs>();
    qputenv("CODEX_HOME", home->path().toUtf8());
}

void TestCodexLogs::cleanup()
{
    timeouts = {};
    logs.reset();
    qunsetenv("CODEX_HOME");
    server.reset();
    home.reset();
}

void TestCodexLogs::orderingAndLimit()
{
    QCOMPARE(CodexUsageService::home(), home->path());
    write(u"sessions/2025/09/30/rollout-2025-09-30T10-00-00-a.jsonl"_s, sessionLog(10));
    for (int i = 0; i < 10; ++i)
        write(QStringLiteral("sessions/2025/10/02/rollout-2025-10-02T10-00-%1-b.jsonl").arg(i, 2, 10, QChar(u'0')), sessionLog(20 + i));
    write(u"sessions/2025/10/02/notes.txt"_s, "x");
    const QStringList files = CodexSessionLogs::newestRolloutFiles(home->path(), 8);
    QCOMPARE(files.size(), 8);
    QVERIFY(files.first().endsWith(u"T10-00-09-b.jsonl"_s));
    QVERIFY(files.last().endsWith(u"T10-00-02-b.jsonl"_s));
    QCOMPARE(readPercent(), 29.0); // newest file, its last record

    // October before September, even with fewer files.
    QDir(path(u"sessions/2025/10/02"_s)).removeRecursively();
    write(u"sessions/2025/10/01/rollout-x.jsonl"_s, sessionLog(50));
    const QStringList two = CodexSessionLogs::newestRolloutFiles(home->path(), 8);
    QCOMPARE(two.size(), 2);
    QVERIFY(two.first().contains(u"/2025/10/01/"_s));

    // The newest file without a record is passed over for the next.
    write(u"sessions/2025/10/01/rollout-y.jsonl"_s, R"({"type":"x"})"_ba);
    QCOMPARE(readPercent(), 50.0);
}

void TestCodexLogs::flatFallback()
{
    write(u"sessions/rollout-a.jsonl"_s, sessionLog(11));
    write(u"sessions/rollout-c.jsonl"_s, sessionLog(33));
    write(u"sessions/rollout-b.jsonl"_s, sessionLog(22));
    write(u"sessions/other.jsonl"_s, sessionLog(99));
    const QStringList files = CodexSessionLogs::newestRolloutFiles(home->path(), 8);
    QCOMPARE(files.size(), 3);
    QVERIFY(files.first().endsWith(u"rollout-c.jsonl"_s));
    QCOMPARE(readPercent(), 33.0);
}

void TestCodexLogs::plainAndCompressed()
{
    write(u"sessions/2025/10/01/rollout-a.jsonl"_s, sessionLog(10));
    write(u"sessions/2025/10/01/rollout-b.jsonl.zst"_s, compress(sessionLog(64)));
    const auto result = logs->readLocalLogs(home->path());
    const CodexUsage usage = std::get<CodexUsage>(result);
    QCOMPARE(usage.fiveHour->utilization, 64.0);
    QCOMPARE(usage.observedAt, QDateTime(QDate(2030, 1, 1), QTime(0, 0), Qt::UTC));
    QVERIFY(!usage.plan);
    // Lines come out in order, whatever the frame boundaries.
    QStringList lines;
    QVERIFY(logs->forEachLine(path(u"sessions/2025/10/01/rollout-b.jsonl.zst"_s),
                                          [&](QByteArrayView line) { lines.append(QString::fromUtf8(line)); }));
    QCOMPARE(lines.size(), 4);
    QVERIFY(lines[3].contains(u"\"used_percent\":64"_s));
}

void TestCodexLogs::truncatedCompressedLog()
{
    // The compressed file is cut in the middle: the records decoded before
    // the cut are used; the broken last line is skipped.
    QByteArray big;
    quint32 noise = 1;
    for (int i = 0; i < 4000; ++i) {
        // Lines that do not compress away, so the file has many blocks.
        QByteArray filler;
        for (int j = 0; j < 8; ++j) {
            noise = noise * 1664525u + 1013904223u;
            filler += QByteArray::number(noise, 16);
        }
        big += R"({"type":"response_item","text":")" + filler + "\"}\n" + record(i % 100) + "\n";
    }
    big += record(77) + "\n";
    QByteArray packed = compress(big);
    packed.truncate(packed.size() * 2 / 3);
    write(u"sessions/2025/10/01/rollout-z.jsonl.zst"_s, packed);
    const double percent = readPercent();
    QVERIFY(percent >= 0);
    QVERIFY(percent != 77); // the end was lost

    // A plain log whose last line is cut.
    write(u"sessions/2025/10/02/rollout-p.jsonl"_s, record(41) + "\n" + record(42).left(60));
    QCOMPARE(readPercent(), 41.0);
}

namespace {

// A compressed log of `frames` zstd frames of one mebibyte of records
// without limits each (one frame made once, repeated: zstd reads frames
// one after the other as one stream), with `middle` in its middle and
// `last` at its end.
QByteArray hugeCompressedLog(int frames, double middle, double last)
{
    const QByteArray line = R"({"type":"response_item","payload":{"role":"assistant","text":")" + QByteArray(1000, 'x')
                            + "\"}}\n";
    QByteArray filler;
    while (filler.size() < 1024 * 1024)
        filler += line;
    const QByteArray frame = compress(filler);
    QByteArray log;
    log.reserve(qsizetype(frames + 2) * frame.size());
    for (int i = 0; i < frames; ++i) {
        if (i == frames / 2)
            log += compress(record(middle) + "\n");
        log += frame;
    }
    log += compress(record(last) + "\n");
    return log;
}

} // namespace

// Mend: decoding stopped at 1 GiB, so a larger log gave a reading from its
// middle. The newest record is found whatever the log decodes to.
void TestCodexLogs::newestRecordWhateverTheDecodedSize()
{
    // 1100 MiB once decoded.
    write(u"sessions/2025/10/01/rollout-big.jsonl.zst"_s, hugeCompressedLog(1100, 30, 88));
    QCOMPARE(readPercent(), 88.0);
    // Read again unchanged: the same reading (kept, not decoded again).
    QCOMPARE(readPercent(), 88.0);
    // Changed: read again.
    write(u"sessions/2025/10/01/rollout-big.jsonl.zst"_s, hugeCompressedLog(8, 30, 61));
    QCOMPARE(readPercent(), 61.0);
}

// A stream that would take longer than the processor time allowed is cut
// there, with the records read so far.
void TestCodexLogs::compressedDecodeIsBoundedInTime()
{
    const QString log = path(u"sessions/2025/10/01/rollout-long.jsonl.zst"_s);
    write(u"sessions/2025/10/01/rollout-long.jsonl.zst"_s, hugeCompressedLog(256, 30, 88));
    const CodexSessionLogs hurried(CodexSessionLogs::Limits{.decodeCpu = std::chrono::milliseconds(1)});
    qint64 lines = 0;
    bool last = false;
    const bool read = hurried.forEachLine(log, [&](QByteArrayView line) {
        ++lines;
        last = line.contains("\"used_percent\":88");
    });
    QVERIFY(read);
    QVERIFY(lines > 0);
    QVERIFY(!last);
    // Without the short limit the same file is read to its end.
    QCOMPARE(readPercent(), 88.0);
}

void TestCodexLogs::noDecompressor()
{
    write(u"sessions/2025/10/02/rollout-b.jsonl.zst"_s, compress(sessionLog(64)));
    logs = std::make_shared<CodexSessionLogs>(CodexSessionLogs::Limits{.decompressor = false});
    QCOMPARE(std::get<CodexError>(logs->readLocalLogs(home->path())), CodexError::noData());
    write(u"sessions/2025/10/01/rollout-a.jsonl"_s, sessionLog(12));
    QCOMPARE(readPercent(), 12.0);
}

void TestCodexLogs::timestampFromFileTime()
{
    write(u"sessions/2025/10/01/rollout-a.jsonl"_s,
          R"({"timestamp":"not a time","rate_limits":{"secondary":{"used_percent":5,"window_minutes":10080}}})"_ba);
    QFile file(path(u"sessions/2025/10/01/rollout-a.jsonl"_s));
    const QDateTime stamp(QDate(2026, 1, 2), QTime(3, 4, 5), Qt::UTC);
    QVERIFY(file.open(QIODevice::ReadWrite));
    QVERIFY(file.setFileTime(stamp, QFileDevice::FileModificationTime));
    file.close();
    const auto usage = std::get<CodexUsage>(logs->readLocalLogs(home->path()));
    QCOMPARE(usage.observedAt, stamp);
    QCOMPARE(usage.weekly->utilization, 5.0);
    QVERIFY(!usage.fiveHour);
}

void TestCodexLogs::longLinesAndEmptyFolder()
{
    QCOMPARE(std::get<CodexError>(logs->readLocalLogs(home->path())), CodexError::noData());
    // A line longer than the limit is skipped; the record before it is kept.
    QByteArray huge(CodexSessionLogs::maxLineBytes + 10, 'x');
    huge.prepend("{\"rate_limits\":");
    write(u"sessions/2025/10/01/rollout-a.jsonl"_s, record(9) + "\n" + huge + "\n");
    QCOMPARE(readPercent(), 9.0);
}

void TestCodexLogs::liveHeaders()
{
    write(u"auth.json"_s, R"({"tokens":{"access_token":"tok","account_id":""}})"_ba);
    server->answer("/backend-api/wham/usage", {200, R"({"plan_type":"plus","rate_limit":{"primary_window":{"used_percent":12,"limit_window_seconds":18000,"reset_after_seconds":600}}})"_ba, {}, false});
    const auto result = waitForFetch<CodexUsageFetch::Result>([](QObject *owner, CodexUsageFetch::Done done) {
        CodexUsageFetch::fetch(SettingsEnums::CodexSource::Chatgpt, home->path(), context(), owner, done);
    });
    QCOMPARE(std::get<CodexUsage>(result).plan, std::optional<QString>(u"plus"_s));
    auto request = server->requests().first();
    QCOMPARE(request.headers.value("authorization"), "Bearer tok"_ba);
    QVERIFY(!request.headers.contains("chatgpt-account-id"));
    QCOMPARE(request.headers.value("accept"), "application/json"_ba);
    QVERIFY(request.headers.value("user-agent").startsWith("Orvo/1.0"));

    write(u"auth.json"_s, R"({"tokens":{"access_token":"tok","account_id":"acc-1"}})"_ba);
    fetchLive();
    QCOMPARE(server->requests().last().headers.value("chatgpt-account-id"), "acc-1"_ba);

    // A token that would break its header is never sent.
    write(u"auth.json"_s, "{\"tokens\":{\"access_token\":\"tok\\r\\nX: 1\"}}"_ba);
    const int sent = int(server->requests().size());
    QCOMPARE(std::get<CodexError>(fetchLive()), CodexError::noAuth());
    QCOMPARE(server->requests().size(), sent);
}

void TestCodexLogs::liveStatusesAndFallback_data()
{
    QTest::addColumn<QString>("auth");      // empty: no auth.json
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("logs");
    QTest::addColumn<QString>("outcome");   // "live", "logs" or the error message

    const QByteArray ok = R"({"rate_limit":{"secondary_window":{"used_percent":48}}})"_ba;
    const QString auth = uR"({"tokens":{"access_token":"tok"}})"_s;
    QTest::newRow("200") << auth << 200 << ok << true << u"live"_s;
    QTest::newRow("401, no logs") << auth << 401 << QByteArray() << false << u"Session Codex expirée : ouvrez Codex pour la renouveler."_s;
    QTest::newRow("401, logs") << auth << 401 << QByteArray() << true << u"logs"_s;
    QTest::newRow("500, no logs") << auth << 500 << QByteArray() << false << u"Réponse inattendue de ChatGPT (HTTP 500)."_s;
    QTest::newRow("html, no logs") << auth << 200 << "<html>"_ba << false << u"Réseau indisponible (réponse illisible)."_s;
    QTest::newRow("bad number, no logs") << auth << 200 << R"({"rate_limit":nope})"_ba << false
                                         << u"Réseau indisponible (réponse illisible)."_s;
    QTest::newRow("cut short, no logs") << auth << 200 << R"({"rate_limit":{)"_ba << false
                                        << u"Réseau indisponible (réponse tronquée)."_s;
    QTest::newRow("no window, no logs") << auth << 200 << "{}"_ba << false << u"Format de réponse inconnu."_s;
    QTest::newRow("redirect, no logs") << auth << 302 << QByteArray() << false << u"Réponse inattendue de ChatGPT (HTTP 302)."_s;
    QTest::newRow("no login, logs") << QString() << 200 << ok << true << u"logs"_s;
    QTest::newRow("no login, no logs") << QString() << 200 << ok << false
                                       << u"Codex n'est pas connecté sur cet ordinateur. Ouvrez Codex et connectez-vous avec ChatGPT."_s;
}

void TestCodexLogs::liveStatusesAndFallback()
{
    QFETCH(QString, auth);
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(bool, logs);
    QFETCH(QString, outcome);

    if (!auth.isEmpty())
        write(u"auth.json"_s, auth.toUtf8());
    if (logs)
        write(u"sessions/2025/10/01/rollout-a.jsonl"_s, sessionLog(15));
    QList<std::pair<QByteArray, QByteArray>> headers;
    if (status == 302)
        headers.append(std::pair<QByteArray, QByteArray>("Location", "/elsewhere"));
    server->answer("/backend-api/wham/usage", {status, body, headers, false});
    const auto result = waitForFetch<CodexUsageFetch::Result>([](QObject *owner, CodexUsageFetch::Done done) {
        CodexUsageFetch::fetch(SettingsEnums::CodexSource::Chatgpt, home->path(), context(), owner, done);
    });
    QCOMPARE(server->count("/elsewhere"), 0);
    if (outcome == u"live") {
        QCOMPARE(std::get<CodexUsage>(result).weekly->utilization, 48.0);
        QVERIFY(!std::get<CodexUsage>(result).observedAt.isValid());
    } else if (outcome == u"logs") {
        QCOMPARE(std::get<CodexUsage>(result).fiveHour->utilization, 15.0);
        QVERIFY(std::get<CodexUsage>(result).observedAt.isValid());
    } else {
        QCOMPARE(std::get<CodexError>(result).message(), outcome);
    }
    // The logs alone never touch the network.
    const int sent = int(server->requests().size());
    waitForFetch<CodexUsageFetch::Result>([](QObject *owner, CodexUsageFetch::Done done) {
        CodexUsageFetch::fetch(SettingsEnums::CodexSource::LocalLogs, home->path(), context(), owner, done);
    });
    QCOMPARE(server->requests().size(), sent);
}

void TestCodexLogs::liveTimeOuts_data()
{
    QTest::addColumn<int>("requestMs");
    QTest::addColumn<int>("resourceMs");
    // A server that takes the request and never answers: the transfer
    // stalls (Qt's request time-out, which it reports as a cancel), or the
    // whole request runs out of time.
    QTest::newRow("stalled") << 300 << 60'000;
    QTest::newRow("too long") << 60'000 << 800;
}

void TestCodexLogs::liveTimeOuts()
{
    QFETCH(int, requestMs);
    QFETCH(int, resourceMs);
    timeouts = {std::chrono::milliseconds(requestMs), std::chrono::milliseconds(resourceMs)};
    write(u"auth.json"_s, R"({"tokens":{"access_token":"tok"}})"_ba);
    server->answer("/backend-api/wham/usage", {200, {}, {}, true});
    const auto result = fetchLive();
    QCOMPARE(std::get<CodexError>(result).message(), u"Réseau indisponible (délai d'attente dépassé)."_s);
}

void TestCodexLogs::onlyRegularFilesAreRead()
{
    // The newest names lead nowhere readable: a device without end, a FIFO
    // nobody writes to, a folder. Each is passed over; the link to a
    // regular file after them is followed.
    const QString day = u"sessions/2025/10/01/"_s;
    write(day + u"rollout-1.jsonl"_s, sessionLog(11));
    QVERIFY(QFile::link(u"/dev/zero"_s, path(day + u"rollout-9-zero.jsonl"_s)));
    QVERIFY(QFile::link(u"/dev/zero"_s, path(day + u"rollout-9-zero.jsonl.zst"_s)));
    QCOMPARE(::mkfifo(QFile::encodeName(path(day + u"rollout-8-fifo.jsonl"_s)).constData(), 0600), 0);
    QVERIFY(QDir().mkpath(path(day + u"rollout-7-folder.jsonl"_s)));
    write(u"elsewhere/kept.jsonl"_s, sessionLog(33));
    QVERIFY(QFile::link(path(u"elsewhere/kept.jsonl"_s), path(day + u"rollout-6-link.jsonl"_s)));
    QCOMPARE(readPercent(), 33.0);
    QVERIFY(!logs->forEachLine(path(day + u"rollout-8-fifo.jsonl"_s), [](QByteArrayView) {}));
    QVERIFY(!logs->forEachLine(path(day + u"rollout-9-zero.jsonl"_s), [](QByteArrayView) {}));

    // A file larger than the cap: only its end is read, where the newest
    // record is; the line cut by the cap is not taken for a record.
    QFile::remove(path(day + u"rollout-6-link.jsonl"_s));
    QFile big(path(day + u"rollout-5-big.jsonl"_s));
    QVERIFY(big.open(QIODevice::WriteOnly));
    QVERIFY(big.write(record(40) + "\n") > 0);
    QVERIFY(big.resize(CodexSessionLogs::maxFileBytes * 2)); // a sparse run of zeros
    QVERIFY(big.seek(big.size()));
    QVERIFY(big.write("\n" + record(41) + "\n") > 0);
    big.close();
    qint64 seen = 0;
    QVERIFY(logs->forEachLine(big.fileName(), [&](QByteArrayView line) { seen += line.size() + 1; }));
    QVERIFY(seen <= CodexSessionLogs::maxFileBytes + 1);
    QCOMPARE(readPercent(), 41.0);
}

void TestCodexLogs::authFileMustBeRegular()
{
    QCOMPARE(::mkfifo(QFile::encodeName(path(u"auth.json"_s)).constData(), 0600), 0);
    const auto result = fetchLive();
    QCOMPARE(std::get<CodexError>(result), CodexError::noAuth());
    QCOMPARE(server->requests().size(), 0);
}
