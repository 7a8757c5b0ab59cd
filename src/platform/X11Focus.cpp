#include "platform/X11Focus.h"

#include <QGuiApplication>

#include <xcb/xcb.h>

#include <cstdlib>

namespace {

xcb_connection_t *connection()
{
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

} // namespace

namespace X11Focus {

std::uint32_t focusedWindow()
{
    xcb_connection_t *c = connection();
    if (!c)
        return 0;
    xcb_get_input_focus_reply_t *reply = xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr);
    const std::uint32_t window = reply ? reply->focus : 0;
    free(reply);
    // PointerRoot (1) and None (0) name no window to go back to.
    return window > 1 ? window : 0;
}

void focus(std::uint32_t window)
{
    xcb_connection_t *c = connection();
    if (!c || !window)
        return;
    // A window that is gone answers with an error, which Qt logs and drops.
    xcb_set_input_focus(c, XCB_INPUT_FOCUS_PARENT, window, XCB_CURRENT_TIME);
    xcb_flush(c);
}

} // namespace X11Focus
