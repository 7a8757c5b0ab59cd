// One poll of the Slack notification store: the reader's query for the
// records above the last one seen, against a store of 100,000 records.
#include "services/slack/NotificationDatabase.h"
#include "services/slack/NotificationRecorder.h"

#include <QCoreApplication>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

namespace {

constexpr int records = 100000;
const char *slack = "com.tinyspeck.slackmacgap";

void fill()
{
    // One record through the recorder makes the schema; the rest are copies.
    NotificationRecorder::append(NotificationDatabase::defaultPath(), QString::fromLatin1(slack),
                                 QStringLiteral("Lina Garnier"), QString(), QStringLiteral("Salut, tu as vu la maquette ?"),
                                 800000000);
    sqlite3 *db = nullptr;
    sqlite3_open(QFile::encodeName(NotificationDatabase::defaultPath()).constData(), &db);
    sqlite3_exec(db,
                 "BEGIN; WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 99999)"
                 " INSERT INTO record (app_id, data, delivered_date)"
                 " SELECT app_id, data, delivered_date + i FROM n, record WHERE rec_id = 1; COMMIT;",
                 nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

void poll(benchmark::State &state)
{
    for (auto _ : state) {
        auto result = NotificationDatabase::fetch(QString::fromLatin1(slack), records - 3, 12);
        benchmark::DoNotOptimize(result);
    }
}
BENCHMARK(poll)->Unit(benchmark::kMillisecond);

void firstRead(benchmark::State &state)
{
    for (auto _ : state) {
        auto result = NotificationDatabase::fetch(QString::fromLatin1(slack), 0, 12);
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
    NotificationDatabase::setMonitorAccepted(true);
    fill();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
