#include "Launcher.h"

#include "app/AppDelegate.h"
#include "app/SnapshotRenderer.h"
#include "design/Fonts.h"
#include "platform/DesktopSlackProbe.h"
#include "platform/RendererChoice.h"
#include "platform/SingleInstance.h"
#include "platform/X11Display.h"
#include "services/Services.h"
#include "shared/AppSettings.h"
#include "shared/Log.h"
#include "shared/MainQueue.h"
#include "shared/UserDefaults.h"

#include <QApplication>
#include <QSocketNotifier>
#include <QTextStream>

#include <csignal>
#include <malloc.h>
#include <sys/socket.h>
#include <unistd.h>

namespace Launcher {

Options parse(const QStringList &arguments)
{
    Options options;
    const qsizetype at = arguments.indexOf(QStringLiteral("--snapshot"));
    if (at >= 0 && at + 1 < arguments.size())
        options.snapshotDirectory = arguments.at(at + 1);
    options.urls = SingleInstance::urlArguments(arguments);
    return options;
}

namespace {

int terminationPipe[2] = {-1, -1};

void onTerminationSignal(int)
{
    const char byte = 1;
    [[maybe_unused]] const auto written = ::write(terminationPipe[1], &byte, 1);
}

// SIGTERM and SIGINT end the event loop normally, so termination work runs.
void quitOnTerminationSignals(QApplication &app)
{
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, terminationPipe) != 0)
        return;
    auto *notifier = new QSocketNotifier(terminationPipe[0], QSocketNotifier::Read, &app);
    QObject::connect(notifier, &QSocketNotifier::activated, &app, [notifier] {
        char byte;
        [[maybe_unused]] const auto got = ::read(terminationPipe[0], &byte, 1);
        notifier->setEnabled(false);
        QCoreApplication::quit();
    });
    struct sigaction action = {};
    action.sa_handler = onTerminationSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
}

} // namespace

void nameApplication()
{
    QCoreApplication::setApplicationName(QStringLiteral("Orvo"));
    QCoreApplication::setOrganizationName(QStringLiteral("Orvo"));
    QGuiApplication::setDesktopFileName(QStringLiteral("com.orvo.island"));
}

namespace {

// The heap as a resident program needs it. By default glibc raises its mmap
// and trim thresholds each time a large block is freed, so that the next
// large blocks (decoded artwork, a page's layout, a base64 line of artwork)
// come from the heap and stay resident once freed; each thread that
// allocates gets an arena of its own that keeps its peak. Fixed thresholds
// give large blocks back as soon as they are freed, and two arenas serve a
// program whose threads seldom allocate at the same time.
void tuneHeap()
{
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
    mallopt(M_TRIM_THRESHOLD, 128 * 1024);
    mallopt(M_ARENA_MAX, 2);
}

} // namespace

int run(int argc, char *argv[])
{
    tuneHeap();
    // A write to a pipe whose reader has gone must fail, not end the process.
    std::signal(SIGPIPE, SIG_IGN);
    // The first-run page rules ask whether Slack is installed.
    AppSettings::Environment::systemSlackProbe = std::make_shared<DesktopSlackProbe>();

    // Snapshot mode sets up its own offscreen application and never runs
    // the event loop of the live island.
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    if (const auto folder = parse(arguments).snapshotDirectory)
        return SnapshotRenderer::exec(argc, argv, *folder);

    // The live island needs X11 (XWayland on a Wayland session).
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "xcb");

    // A launch that cannot reach a display can still hand its URLs to the
    // running Orvo; it never draws.
    if (qgetenv("QT_QPA_PLATFORM") == "xcb" && !X11Display::reachable()) {
        QCoreApplication core(argc, argv);
        Log::install();
        SingleInstance instance;
        const auto role = instance.handOver(parse(QCoreApplication::arguments()).urls);
        if (role == SingleInstance::Role::Forwarded)
            return 0;
        QTextStream(stderr) << "orvo: no X display to draw on\n";
        return 1;
    }

    // Qt Quick's software renderer where OpenGL would only be a CPU
    // rasteriser; it must be chosen before the application exists.
    RendererChoice::apply(argc, argv);

    QApplication app(argc, argv);
    RendererChoice::settle();
    nameApplication();
    QApplication::setQuitOnLastWindowClosed(false);
    Log::install();
    Fonts::load();

    const Options options = parse(QCoreApplication::arguments());

    SingleInstance instance;
    switch (instance.claim(options.urls)) {
    case SingleInstance::Role::Primary:
        break;
    case SingleInstance::Role::Forwarded:
        return 0;
    case SingleInstance::Role::Refused:
        return 1;
    }

    quitOnTerminationSignals(app);
    // Losing the display (a logout) ends Orvo with its settings saved.
    X11Display::endCleanlyWhenLost([] { UserDefaults::shared().flush(); });
    AppDelegate delegate(Services::shared());
    QObject::connect(&instance, &SingleInstance::urlsReceived, &delegate, &AppDelegate::openUrls);
    QObject::connect(&instance, &SingleInstance::reopenRequested, &delegate,
                     &AppDelegate::applicationShouldHandleReopen);
    QObject::connect(&app, &QCoreApplication::aboutToQuit, &delegate, &AppDelegate::applicationWillTerminate);
    delegate.openUrls(options.urls);
    MainQueue::shared().post([&delegate] { delegate.applicationDidFinishLaunching(); });
    // Changes still waiting for their write reach the disk at quit.
    QObject::connect(&app, &QCoreApplication::aboutToQuit, &app, [] { UserDefaults::shared().flush(); });
    const int status = app.exec();
    UserDefaults::shared().flush();
    return status;
}

} // namespace Launcher
