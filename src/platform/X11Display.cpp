#include "X11Display.h"

#include "shared/Log.h"

#include <QGuiApplication>

#include <X11/Xlib.h>
#include <xcb/xcb.h>

#include <atomic>
#include <csignal>
#include <cstdlib>
#include <thread>
#include <unistd.h>

namespace X11Display {

namespace {

xcb_connection_t *appConnection = nullptr;
std::function<void()> *lastWork = nullptr;
std::atomic_flag ending = ATOMIC_FLAG_INIT;

// The display is gone: save, then end at once, before any thread tears down
// what another still uses.
[[noreturn]] void endNow()
{
    if (ending.test_and_set()) {
        // Another thread is already ending the process: wait for it rather
        // than run anything beside it.
        for (;;)
            std::this_thread::sleep_for(std::chrono::seconds(1));
    }
    // Should saving hang (it runs wherever the loss was noticed), the
    // process still ends.
    ::alarm(3);
    qCWarning(lcApp) << "the X display went away: saving and ending";
    if (lastWork && *lastWork)
        (*lastWork)();
    ::_exit(0);
}

// The toolkit ends the process with exit() when its X connection breaks.
// exit() runs the exiting thread's thread-local destructors before any exit
// handler or static destructor (whichever library registered them, and
// whenever): this guard, living in the main thread, where the toolkit calls
// exit(), saves before anything is torn down. An exit handler covers an
// exit() called from another thread.
struct ExitGuard {
    ~ExitGuard()
    {
        if (lost())
            endNow();
    }
};

void onExit()
{
    if (lost())
        endNow();
}

// The graphics library's X connection broke (its default handler would end
// the process from the render thread).
int onIoError(Display *)
{
    endNow();
}

// A thread that touches the dead connection before the end may crash: once
// the display is gone, that is the end too.
void onCrash(int signal)
{
    if (lost())
        endNow();
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

} // namespace

bool reachable()
{
    int screen = 0;
    xcb_connection_t *connection = xcb_connect(nullptr, &screen);
    const bool ok = connection && !xcb_connection_has_error(connection);
    if (connection)
        xcb_disconnect(connection);
    return ok;
}

bool lost()
{
    return appConnection && xcb_connection_has_error(appConnection);
}

void endCleanlyWhenLost(std::function<void()> beforeExit)
{
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || appConnection)
        return;
    appConnection = x11->connection();
    // The application closes its connection when it is destroyed: from then
    // on there is no display to lose, and the exit handler below must not
    // read the freed connection on a normal end.
    QObject::connect(qGuiApp, &QObject::destroyed, [] { appConnection = nullptr; });
    lastWork = new std::function<void()>(std::move(beforeExit));
    thread_local ExitGuard guard;
    (void)guard;
    std::atexit(onExit);
    XSetIOErrorHandler(onIoError);
    std::signal(SIGSEGV, onCrash);
    std::signal(SIGBUS, onCrash);
}

} // namespace X11Display
