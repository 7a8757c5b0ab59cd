// The Slack notification store: one poll of the reader (its query for the
// records above the last one seen, against a store of 100,000 records), and
// the recorder's writes (1,000 notifications appended one at a time, each
// its own transaction, as they arrive on the bus), and how often the
// recorder's thread wakes while the bus is quiet.
#include "services/slack/NotificationDatabase.h"
#include "services/slack/NotificationRecorder.h"
#include "services/slack/NotificationStore.h"

#include <QCoreApplication>
#include <QStandardPaths>
#include <QDir>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <chrono>
#include <optional>
#include <thread>
#include <sqlite3.h>

namespace {

constexpr int records = 100000;
const char *slack = "com.tinyspeck.slackmacgap";

void fill()
{
    // One record through the store makes the schema; the rest are copies.
    {
        NotificationStore store(NotificationDatabase::defaultPath(), NotificationDatabase::container());
        store.append({{QString::fromLatin1(slack), QStringLiteral("Lina Garnier"), QString(),
                       QStringLiteral("Salut, tu as vu la maquette ?"), NotificationStore::now()}},
                     NotificationStore::now());
    }
    sqlite3 *db = nullptr;
    sqlite3_open(QFile::encodeName(NotificationDatabase::defaultPath()).constData(), &db);
    sqlite3_exec(db,
                 "BEGIN; WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 99999)"
                 " INSERT INTO record (app_id, data, delivered_date)"
                 " SELECT app_id, data, delivered_date + i FROM n, record WHERE rec_id = 1; COMMIT;",
                 nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

// 1,000 notifications into a store of its own, beside the working folder
// (on the disk, as the user's is), one transaction each; the bounds drop
// nothing (all are recent, spread over three applications). The time of one
// iteration in milliseconds is the cost of one append in microseconds.
void append1000(benchmark::State &state)
{
    QTemporaryDir dir(QDir::currentPath() + QStringLiteral("/bench-slack-XXXXXX"));
    const QString root = dir.path() + QStringLiteral("/notifications");
    const QString path = root + QStringLiteral("/db2/db");
    std::optional<NotificationStore> store;
    for (auto _ : state) {
        state.PauseTiming();
        store.reset();
        NotificationStore::erase(path);
        store.emplace(path, root);
        store->open(NotificationStore::now());
        state.ResumeTiming();
        for (int i = 0; i < 1000; ++i) {
            const NotificationStore::Entry entry{QString::fromLatin1(slack) + QString::number(i % 3),
                                                 QStringLiteral("Lina Garnier"), QStringLiteral("#design"),
                                                 QStringLiteral("Salut, tu as vu la maquette ?"),
                                                 NotificationStore::now()};
            if (store->append({entry}, NotificationStore::now()) != NotificationStore::Result::Done)
                state.SkipWithError("append failed");
        }
    }
}
BENCHMARK(append1000)->Unit(benchmark::kMillisecond)->UseRealTime();

// The recorder's thread while nothing happens on the bus: how often it
// wakes (its context switches), over two seconds per iteration. Needs a
// session bus (run under dbus-run-session).
void recorderIdleWakeups(benchmark::State &state)
{
    if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS")) {
        state.SkipWithError("no session bus");
        return;
    }
    QTemporaryDir dir;
    const QString root = dir.path() + QStringLiteral("/notifications");
    NotificationRecorder recorder({root + QStringLiteral("/db2/db"), root});
    recorder.setRecording(true);
    for (int i = 0; i < 500 && !recorder.isMonitoring(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    // The thread by its name; its switches as /proc counts them.
    const auto switches = []() -> long long {
        for (const QString &task : QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            QFile comm(QStringLiteral("/proc/self/task/%1/comm").arg(task));
            if (!comm.open(QIODevice::ReadOnly) || comm.readAll().trimmed() != "slack-recorder")
                continue;
            QFile status(QStringLiteral("/proc/self/task/%1/status").arg(task));
            status.open(QIODevice::ReadOnly);
            long long total = 0;
            for (const QByteArray &line : status.readAll().split('\n'))
                if (line.contains("ctxt_switches:"))
                    total += line.split(':').last().trimmed().toLongLong();
            return total;
        }
        return -1;
    };
    double wakeups = 0;
    for (auto _ : state) {
        const long long before = switches();
        std::this_thread::sleep_for(std::chrono::seconds(2));
        wakeups += double(switches() - before) / 2;
    }
    state.counters["wakeups_per_s"] = wakeups / double(state.iterations());
}
BENCHMARK(recorderIdleWakeups)->Iterations(3)->Unit(benchmark::kSecond)->UseRealTime();

// The reader the benchmarks share, as the service's worker does.
NotificationDatabase &database()
{
    static NotificationDatabase reader;
    return reader;
}

void poll(benchmark::State &state)
{
    for (auto _ : state) {
        auto result = database().fetch(QString::fromLatin1(slack), records - 3, 12);
        benchmark::DoNotOptimize(result);
    }
}
BENCHMARK(poll)->Unit(benchmark::kMillisecond);

void firstRead(benchmark::State &state)
{
    for (auto _ : state) {
        auto result = database().fetch(QString::fromLatin1(slack), 0, 12);
        benchmark::DoNotOptimize(result);
    }
}
BENCHMARK(firstRead)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir home;
    qputenv("XDG_DATA_HOME", home.path().toUtf8());
    database().setMonitorAccepted(true);
    fill();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
