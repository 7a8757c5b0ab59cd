#include "X11CompositorWatch.h"

#include "shared/Log.h"

#include <QSocketNotifier>

#include <xcb/xcb.h>
#include <xcb/xfixes.h>

#include <cstdlib>
#include <optional>

X11CompositorWatch::X11CompositorWatch(int screenNumber, QObject *parent)
    : QObject(parent)
{
    xcb_connection_t *c = xcb_connect(nullptr, nullptr);
    if (!c || xcb_connection_has_error(c)) {
        if (c)
            xcb_disconnect(c);
        qCWarning(lcPlatform) << "no second X connection: compositor changes will not be followed";
        return;
    }
    const xcb_query_extension_reply_t *xfixes = xcb_get_extension_data(c, &xcb_xfixes_id);
    if (!xfixes || !xfixes->present) {
        xcb_disconnect(c);
        qCWarning(lcPlatform) << "no XFixes: compositor changes will not be followed";
        return;
    }
    std::free(xcb_xfixes_query_version_reply(c, xcb_xfixes_query_version(c, 5, 0), nullptr));
    m_connection = c;
    m_firstEvent = xfixes->first_event;

    const QByteArray name = "_NET_WM_CM_S" + QByteArray::number(screenNumber);
    xcb_atom_t atom = XCB_ATOM_NONE;
    if (auto *reply = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, name.size(), name.constData()), nullptr)) {
        atom = reply->atom;
        std::free(reply);
    }
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(c));
    for (int i = 0; i < screenNumber && screens.rem > 1; ++i)
        xcb_screen_next(&screens);
    const xcb_window_t root = screens.data->root;
    xcb_xfixes_select_selection_input(c, root, atom,
                                      XCB_XFIXES_SELECTION_EVENT_MASK_SET_SELECTION_OWNER
                                          | XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_WINDOW_DESTROY
                                          | XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_CLIENT_CLOSE);
    if (auto *owner = xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, atom), nullptr)) {
        m_present = owner->owner != XCB_NONE;
        std::free(owner);
    }
    xcb_flush(c);
    m_notifier = new QSocketNotifier(xcb_get_file_descriptor(c), QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &X11CompositorWatch::drain);
}

X11CompositorWatch::~X11CompositorWatch()
{
    if (m_connection)
        xcb_disconnect(m_connection);
}

int X11CompositorWatch::screenOfDisplay()
{
    const QByteArray display = qgetenv("DISPLAY");
    const int dot = display.lastIndexOf('.');
    return dot > display.lastIndexOf(':') ? display.mid(dot + 1).toInt() : 0;
}

void X11CompositorWatch::drain()
{
    std::optional<bool> seen;
    while (xcb_generic_event_t *event = xcb_poll_for_event(m_connection)) {
        if ((event->response_type & 0x7f) == m_firstEvent + XCB_XFIXES_SELECTION_NOTIFY) {
            const auto *e = reinterpret_cast<xcb_xfixes_selection_notify_event_t *>(event);
            seen = e->subtype == XCB_XFIXES_SELECTION_EVENT_SET_SELECTION_OWNER && e->owner != XCB_NONE;
        }
        std::free(event);
    }
    if (xcb_connection_has_error(m_connection)) {
        m_notifier->setEnabled(false);
        return;
    }
    if (seen && *seen != m_present) {
        m_present = *seen;
        qCInfo(lcPlatform) << "compositor" << (m_present ? "started" : "stopped");
        emit presentChanged(m_present);
    }
}
