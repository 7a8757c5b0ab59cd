#pragma once

#include <QString>

#include <atomic>
#include <cstdint>
#include <functional>

class QThreadPool;

// One worker thread of the program's own for one kind of work on outside
// input (shelf thumbnails, artwork, application icons): jobs run one at a
// time, in order. When the application object goes, the jobs not started
// are dropped and the one running is given a short while (`exitWait`) to
// end, so that it does not run into Qt's global data as the process tears
// it down; no longer, so a job stuck in the kernel (a hung network mount)
// cannot keep the program from quitting. Qt's global pool, which the
// application waits for without a bound, is never used for such work.
// Safe on any thread.
class DecodeLane
{
public:
    using Job = std::function<void()>;
    // Tells a job whether a newer one was queued since (see `runLatest`).
    using Superseded = std::function<bool()>;

    explicit DecodeLane(const QString &name);
    // Never destroyed by its users: lanes live as long as the process.
    ~DecodeLane() = delete;

    // Queues `job`.
    void run(Job job);
    // Queues `job`, which is skipped when a newer `runLatest` job was queued
    // before it started: the newest request wins. A job can also ask
    // `superseded()` between its steps and stop early.
    void runLatest(std::function<void(const Superseded &superseded)> job);

    // Blocks until every queued job has run (tests, benchmarks).
    bool waitForIdle(int msecs);

    // How long the application's end waits for a lane's running job.
    static constexpr int exitWait = 1000;

    // The lanes of the program.
    static DecodeLane &thumbnails();
    static DecodeLane &artwork();
    // Application icons named by desktop entries.
    static DecodeLane &icons();

private:
    // Drops the jobs not started and waits up to `exitWait` for the one
    // running (at the application's end).
    void settle();
    static DecodeLane *made(const QString &name, void (*atExit)());

    QThreadPool *m_pool;
    std::atomic<std::uint64_t> m_latest{0};
};
