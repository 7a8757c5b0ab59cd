// Reads the newest Codex limits from the session logs under the folder given
// (as CodexUsageService does with CODEX_HOME) and prints what it found.
#include "services/codex/CodexSessionLogs.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: codex_log_scan <codex home>\n");
        return 2;
    }
    QElapsedTimer timer;
    timer.start();
    CodexSessionLogs logs;
    const auto result = logs.readLocalLogs(QString::fromLocal8Bit(argv[1]));
    const qint64 ms = timer.elapsed();
    if (const auto *usage = std::get_if<CodexUsage>(&result)) {
        std::printf("reading: %.1f %% in %lld ms\n", usage->fiveHour ? usage->fiveHour->utilization : -1.0,
                    static_cast<long long>(ms));
        return 0;
    }
    std::printf("no reading in %lld ms\n", static_cast<long long>(ms));
    return 1;
}
