#include "Tavric.h"

#include "CommandLine.h"
#include "FetchCoalescer.h"
#include "LineReader.h"
#include "NowPlayingInfo.h"
#include "StateLine.h"
#include "framework/FrameworkApi.h"
#include "notify/NotificationCentre.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTimer>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <dlfcn.h>
#include <mutex>
#include <thread>
#include <unistd.h>

// Everything here is process-wide and lives until the process exits; nothing
// is freed before. All of it is touched on the main thread only, except the
// write lock, which the reader thread takes before it ends the process.

namespace {

using namespace tavric;


FrameworkApi gFramework;
bool gLoaded = false;
StateLine gStateLine; // holds the last sent artwork identifier
bool gExitAfterEmit = false;
FetchCoalescer *gCoalescer = nullptr;
bool gCommandReadPending = false; // a read after commands is scheduled
std::mutex gWriteLock; // a line is written whole, even when the process ends meanwhile

QCoreApplication *application()
{
    if (QCoreApplication *existing = QCoreApplication::instance())
        return existing;
    static int argc = 1;
    static char name[] = "tavric";
    static char *argv[] = {name, nullptr};
    return new QCoreApplication(argc, argv);
}

void mainQueueAsync(NPQueue *, void (*work)(void *), void *context)
{
    QMetaObject::invokeMethod(QCoreApplication::instance(), [work, context] { work(context); }, Qt::QueuedConnection);
}

NPQueue gMainQueue{mainQueueAsync};

[[noreturn]] void endProcess(int status)
{
    {
        std::lock_guard guard(gWriteLock);
        std::fflush(stdout);
    }
    ::_exit(status);
}

// One line: the bytes and the line feed in one write, nothing buffered.
void writeLine(const QByteArray &json)
{
    if (json.isEmpty())
        return;
    QByteArray bytes = json;
    bytes.append('\n');
    std::lock_guard guard(gWriteLock);
    const char *data = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(STDOUT_FILENO, data, size_t(left));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return; // the reader is gone
        }
        data += n;
        left -= n;
    }
}

QString frameworkPath()
{
    Dl_info self{};
    if (!dladdr(reinterpret_cast<void *>(&orvo_stream), &self) || !self.dli_fname)
        return {};
    return QFileInfo(QString::fromLocal8Bit(self.dli_fname)).absolutePath() + u'/'
        + QLatin1StringView(NP_FRAMEWORK_FILE_NAME);
}

bool orvo_load()
{
    if (gLoaded)
        return true;
    const QString path = frameworkPath();
    if (path.isEmpty())
        return false;
    void *handle = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!handle)
        return false;
    gFramework = FrameworkApi::resolve([handle](const char *name) { return dlsym(handle, name); });
    gLoaded = gFramework.hasRequired();
    return gLoaded;
}

void orvo_emit(const NowPlayingInfo &info, bool playing, const ClientInfo *client)
{
    writeLine(gStateLine.build(info, playing, client));
    if (gExitAfterEmit)
        endProcess(0);
}

// One fetch: info, then the playing flag, then the client, then the line.
// Fetches may overlap; each carries its own state through the callbacks.
struct Fetch
{
    NowPlayingInfo info;
    bool playing = false;
};

std::optional<QString> clientString(NPClientGetStringFn accessor, NPClient *client)
{
    if (!accessor)
        return std::nullopt;
    const char *text = accessor(client);
    if (!text)
        return std::nullopt;
    return QString::fromUtf8(text);
}

void onClient(void *context, NPClient *client)
{
    std::unique_ptr<Fetch> fetch(static_cast<Fetch *>(context));
    if (!client) {
        orvo_emit(fetch->info, fetch->playing, nullptr);
        return;
    }
    ClientInfo info;
    info.bundle = clientString(gFramework.clientBundle, client);
    info.parentBundle = clientString(gFramework.clientParentBundle, client);
    info.name = clientString(gFramework.clientName, client);
    orvo_emit(fetch->info, fetch->playing, &info);
}

void askClient(Fetch *fetch)
{
    if (gFramework.getClient) {
        gFramework.getClient(&gMainQueue, onClient, fetch);
        return;
    }
    std::unique_ptr<Fetch> owned(fetch);
    orvo_emit(owned->info, owned->playing, nullptr);
}

void onIsPlaying(void *context, unsigned char playing)
{
    auto *fetch = static_cast<Fetch *>(context);
    fetch->playing = playing != 0;
    askClient(fetch);
}

void onInfo(void *context, const NPInfo *info)
{
    auto *fetch = static_cast<Fetch *>(context);
    if (info)
        fetch->info = copyInfo(*info);
    if (gFramework.isPlaying) {
        gFramework.isPlaying(&gMainQueue, onIsPlaying, fetch);
        return;
    }
    fetch->playing = rateIsPositive(fetch->info);
    askClient(fetch);
}

void orvo_fetch()
{
    gFramework.getInfo(&gMainQueue, onInfo, new Fetch);
}

void orvo_schedule_fetch()
{
    gCoalescer->request();
}

void scheduleOnMain(int delayMs, std::function<void()> work)
{
    QTimer::singleShot(delayMs, Qt::PreciseTimer, QCoreApplication::instance(), std::move(work));
}

void orvo_handle(const CommandLine &line)
{
    switch (line.kind) {
    case CommandLine::Kind::SendCommand:
        if (gFramework.sendCommand)
            gFramework.sendCommand(line.command, nullptr);
        break;
    case CommandLine::Kind::Seek:
        if (gFramework.setElapsed)
            gFramework.setElapsed(line.seconds);
        break;
    case CommandLine::Kind::Refresh:
        gStateLine.forgetArtwork();
        break;
    case CommandLine::Kind::Other:
        break;
    }
    // Every command is followed by a read 250 ms later; commands that arrive
    // while that read waits join it, so a flood of lines costs one timer.
    if (gCommandReadPending)
        return;
    gCommandReadPending = true;
    scheduleOnMain(250, [] {
        gCommandReadPending = false;
        orvo_schedule_fetch();
    });
}

void orvo_read_commands()
{
    LineReader reader(STDIN_FILENO);
    while (const std::optional<QByteArray> piece = reader.next()) {
        const std::optional<CommandLine> line = CommandLine::parse(*piece);
        if (!line)
            continue;
        QMetaObject::invokeMethod(QCoreApplication::instance(), [command = *line] { orvo_handle(command); },
                                  Qt::QueuedConnection);
    }
    endProcess(0);
}

void onNotification(void *, const char *)
{
    QMetaObject::invokeMethod(QCoreApplication::instance(), orvo_schedule_fetch, Qt::QueuedConnection);
}

const char *const observedNotifications[] = {
    NP_NOTIFICATION_INFO_DID_CHANGE,
    NP_NOTIFICATION_IS_PLAYING_DID_CHANGE,
    NP_NOTIFICATION_APPLICATION_DID_CHANGE,
    NP_NOTIFICATION_CLIENT_STATE_DID_CHANGE,
    NP_NOTIFICATION_PLAYBACK_QUEUE_CHANGED,
    NP_NOTIFICATION_CONTENT_ITEMS_CHANGED,
};

[[noreturn]] void runLoop(QCoreApplication *app)
{
    app->exec();
    endProcess(0);
}

} // namespace

void orvo_stream(void *, void *)
{
    // When the reader of our output is gone, a write fails with EPIPE and the
    // line is dropped; the process goes on until its input ends.
    std::signal(SIGPIPE, SIG_IGN);
    QCoreApplication *app = application();
    if (!orvo_load()) {
        writeLine(errorLine());
        endProcess(2);
    }
    gCoalescer = new FetchCoalescer(scheduleOnMain, orvo_fetch);
    gFramework.registerForNotifications(&gMainQueue);
    for (const char *name : observedNotifications)
        orvo_nc_add_observer(name, onNotification, nullptr);
    writeLine(readyLine());
    orvo_fetch();
    std::thread(orvo_read_commands).detach();
    auto *timer = new QTimer(app);
    timer->setInterval(6000);
    timer->setTimerType(Qt::CoarseTimer); // 5 % leeway: 300 ms
    QObject::connect(timer, &QTimer::timeout, app, orvo_fetch);
    timer->start();
    runLoop(app);
}

void orvo_probe(void *, void *)
{
    std::signal(SIGPIPE, SIG_IGN);
    QCoreApplication *app = application();
    if (!orvo_load()) {
        writeLine(errorLine());
        endProcess(2);
    }
    gExitAfterEmit = true;
    orvo_fetch();
    QTimer::singleShot(3000, Qt::PreciseTimer, app, [] {
        writeLine(timeoutLine());
        endProcess(3);
    });
    runLoop(app);
}
