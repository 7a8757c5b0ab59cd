#include "X11TopKeeper.h"

#include "shared/Log.h"

#include <QSocketNotifier>
#include <QTimer>

#include <xcb/xcb.h>

#include <cstdlib>

X11TopKeeper::X11TopKeeper(std::uint32_t window, QObject *parent)
    : QObject(parent)
    , m_window(window)
{
    xcb_connection_t *c = xcb_connect(nullptr, nullptr);
    if (!c || xcb_connection_has_error(c)) {
        if (c)
            xcb_disconnect(c);
        qCWarning(lcPlatform) << "no second X connection: the island will not be re-raised";
        return;
    }
    m_connection = c;
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(c, root, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(c);
    m_notifier = new QSocketNotifier(xcb_get_file_descriptor(c), QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &X11TopKeeper::drain);
}

X11TopKeeper::~X11TopKeeper()
{
    if (m_connection)
        xcb_disconnect(m_connection);
}

void X11TopKeeper::raise()
{
    if (!m_connection)
        return;
    const uint32_t above = XCB_STACK_MODE_ABOVE;
    xcb_configure_window(m_connection, m_window, XCB_CONFIG_WINDOW_STACK_MODE, &above);
    xcb_flush(m_connection);
}

void X11TopKeeper::drain()
{
    bool raiseNeeded = false;
    while (xcb_generic_event_t *event = xcb_poll_for_event(m_connection)) {
        const uint8_t type = event->response_type & 0x7f;
        if (type == XCB_CONFIGURE_NOTIFY) {
            const auto *e = reinterpret_cast<xcb_configure_notify_event_t *>(event);
            raiseNeeded |= e->window != m_window && !e->override_redirect;
        } else if (type == XCB_MAP_NOTIFY) {
            const auto *e = reinterpret_cast<xcb_map_notify_event_t *>(event);
            raiseNeeded |= e->window != m_window && !e->override_redirect;
        }
        std::free(event);
    }
    if (xcb_connection_has_error(m_connection)) {
        qCWarning(lcPlatform) << "the second X connection broke: the island is no longer re-raised";
        m_notifier->setEnabled(false);
        return;
    }
    if (raiseNeeded) {
        raise();
        emit reraised();
    }
}
