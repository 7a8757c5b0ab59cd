#include "X11Display.h"

#include "shared/Log.h"

#include <QGuiApplication>

#include <xcb/xcb.h>

#include <atomic>
#include <cstdlib>
#include <thread>
#include <unistd.h>

namespace X11Display {

namespace {

xcb_connection_t *appConnection = nullptr;
std::function<void()> *lastWork = nullptr;
std::atomic_flag ending = ATOMIC_FLAG_INIT;

// Runs first among the exit handlers (registered last).
void onExit()
{
    if (!lost())
        return;
    if (ending.test_and_set()) {
        // Another thread is already ending the process: wait for it rather
        // than run the remaining exit handlers beside it.
        for (;;)
            std::this_thread::sleep_for(std::chrono::seconds(1));
    }
    qCWarning(lcApp) << "the X display went away: saving and ending";
    if (lastWork && *lastWork)
        (*lastWork)();
    ::_exit(0);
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
    lastWork = new std::function<void()>(std::move(beforeExit));
    std::atexit(onExit);
}

} // namespace X11Display
