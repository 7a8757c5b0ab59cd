#include "Launcher.h"

#include "app/AppDelegate.h"
#include "app/SnapshotRenderer.h"
#include "design/Fonts.h"
#include "platform/SingleInstance.h"
#include "shared/Log.h"
#include "shared/MainQueue.h"
#include "services/Services.h"

#include <QApplication>
#include <QSocketNotifier>
#include <QTextStream>

#include <csignal>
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

int run(int argc, char *argv[])
{
    // A write to a pipe whose reader has gone must fail, not end the process.
    std::signal(SIGPIPE, SIG_IGN);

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

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Orvo"));
    QApplication::setOrganizationName(QStringLiteral("Orvo"));
    QApplication::setDesktopFileName(QStringLiteral("com.orvo.island"));
    QApplication::setQuitOnLastWindowClosed(false);
    Log::install();
    Fonts::load();

    const Options options = parse(QCoreApplication::arguments());

    SingleInstance instance;
    if (instance.claim(options.urls) == SingleInstance::Role::Forwarded)
        return 0;

    quitOnTerminationSignals(app);
    AppDelegate delegate(Services::shared());
    QObject::connect(&instance, &SingleInstance::urlsReceived, &delegate, &AppDelegate::openUrls);
    QObject::connect(&instance, &SingleInstance::reopenRequested, &delegate,
                     &AppDelegate::applicationShouldHandleReopen);
    QObject::connect(&app, &QCoreApplication::aboutToQuit, &delegate, &AppDelegate::applicationWillTerminate);
    delegate.openUrls(options.urls);
    MainQueue::shared().post([&delegate] { delegate.applicationDidFinishLaunching(); });
    return app.exec();
}

} // namespace Launcher
