#include "platform/X11PointerSource.h"

#include "shared/Log.h"
#include "shared/MainQueue.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QPointer>
#include <QTimer>

#include <xcb/xcb.h>
#include <xcb/xfixes.h>
#include <xcb/xinput.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

// While followed, the pointer is sampled this often: warps and synthetic
// absolute moves produce no raw motion.
constexpr int pollIntervalMs = 50;
// Position and buttons read this recently are reused.
constexpr qint64 freshForMs = 8;

xcb_connection_t *qtConnection()
{
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

qreal pixelRatio()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? screen->devicePixelRatio() : 1.0;
}

} // namespace

X11PointerSource::X11PointerSource(QObject *parent)
    : PointerSource(parent)
{
    m_connection = qtConnection();
    if (!m_connection) {
        qCInfo(lcPlatform) << "no X11 connection: global pointer tracking is off";
        return;
    }
    xcb_connection_t *c = m_connection;
    m_root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;

    const xcb_query_extension_reply_t *xi = xcb_get_extension_data(c, &xcb_input_id);
    const xcb_query_extension_reply_t *xfixes = xcb_get_extension_data(c, &xcb_xfixes_id);
    if (xi && xi->present) {
        m_xiOpcode = xi->major_opcode;
        struct {
            xcb_input_event_mask_t head;
            uint32_t bits;
        } mask;
        // Master devices only: selecting for every device would replace the
        // root selection Qt made for itself on this connection.
        mask.head.deviceid = XCB_INPUT_DEVICE_ALL_MASTER;
        mask.head.mask_len = 1;
        mask.bits = XCB_INPUT_XI_EVENT_MASK_RAW_MOTION | XCB_INPUT_XI_EVENT_MASK_RAW_BUTTON_PRESS
            | XCB_INPUT_XI_EVENT_MASK_RAW_BUTTON_RELEASE;
        xcb_input_xi_select_events(c, m_root, 1, &mask.head);
    } else {
        qCWarning(lcPlatform) << "XInput2 missing: the island follows the pointer only over its own window";
    }

    m_atomXdndSelection = atom("XdndSelection");
    m_atomTargets = atom("TARGETS");
    m_atomUriList = atom("text/uri-list");
    m_atomIncr = atom("INCR");
    m_atomNaturalScrolling = atom("libinput Natural Scrolling Enabled");
    if (xfixes && xfixes->present) {
        m_xfixesEvent = xfixes->first_event;
        free(xcb_xfixes_query_version_reply(c, xcb_xfixes_query_version(c, 5, 0), nullptr));
        // A private, never mapped window: it receives the selection events
        // and the converted drag content.
        m_requestor = xcb_generate_id(c);
        xcb_create_window(c, XCB_COPY_FROM_PARENT, m_requestor, m_root, -10, -10, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
        xcb_xfixes_select_selection_input(c, m_requestor, m_atomXdndSelection,
                                          XCB_XFIXES_SELECTION_EVENT_MASK_SET_SELECTION_OWNER);
    } else {
        qCWarning(lcPlatform) << "XFixes missing: file drags towards the island are not noticed";
    }
    xcb_flush(c);

    m_poll = new QTimer(this);
    m_poll->setInterval(pollIntervalMs);
    connect(m_poll, &QTimer::timeout, this, &X11PointerSource::poll);
    QCoreApplication::instance()->installNativeEventFilter(this);
    query();
}

X11PointerSource::~X11PointerSource()
{
    if (!m_connection)
        return;
    if (QCoreApplication::instance())
        QCoreApplication::instance()->removeNativeEventFilter(this);
    if (m_requestor) {
        xcb_destroy_window(m_connection, m_requestor);
        xcb_flush(m_connection);
    }
}

std::uint32_t X11PointerSource::atom(const char *name) const
{
    xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(
        m_connection, xcb_intern_atom(m_connection, 0, uint16_t(std::strlen(name)), name), nullptr);
    const std::uint32_t a = reply ? reply->atom : std::uint32_t(XCB_ATOM_NONE);
    free(reply);
    return a;
}

void X11PointerSource::query() const
{
    if (!m_connection)
        return;
    xcb_query_pointer_reply_t *reply =
        xcb_query_pointer_reply(m_connection, xcb_query_pointer(m_connection, m_root), nullptr);
    m_queried.start();
    if (!reply)
        return;
    const qreal ratio = pixelRatio();
    m_position = QPointF(reply->root_x / ratio, reply->root_y / ratio);
    Qt::MouseButtons buttons;
    if (reply->mask & XCB_BUTTON_MASK_1)
        buttons |= Qt::LeftButton;
    if (reply->mask & XCB_BUTTON_MASK_2)
        buttons |= Qt::MiddleButton;
    if (reply->mask & XCB_BUTTON_MASK_3)
        buttons |= Qt::RightButton;
    m_buttons = buttons;
    free(reply);
}

QPointF X11PointerSource::position() const
{
    if (!m_queried.isValid() || m_queried.elapsed() > freshForMs)
        query();
    return m_position;
}

Qt::MouseButtons X11PointerSource::buttons() const
{
    if (!m_queried.isValid() || m_queried.elapsed() > freshForMs)
        query();
    return m_buttons;
}

std::optional<bool> X11PointerSource::naturalScrolling(qint64 deviceId) const
{
    if (!m_connection || !m_xiOpcode || !m_atomNaturalScrolling || deviceId <= 0 || deviceId > 0xffff)
        return std::nullopt;
    xcb_input_xi_get_property_reply_t *reply = xcb_input_xi_get_property_reply(
        m_connection,
        xcb_input_xi_get_property(m_connection, xcb_input_device_id_t(deviceId), 0, m_atomNaturalScrolling,
                                  XCB_GET_PROPERTY_TYPE_ANY, 0, 1),
        nullptr);
    std::optional<bool> natural;
    if (reply && reply->format == 8 && reply->num_items >= 1) {
        const auto *items = static_cast<const std::uint8_t *>(xcb_input_xi_get_property_items(reply));
        natural = items[0] != 0;
    }
    free(reply);
    return natural;
}

void X11PointerSource::setFollowing(bool following)
{
    if (!m_poll || following == m_poll->isActive())
        return;
    if (following)
        m_poll->start();
    else
        m_poll->stop();
}

void X11PointerSource::poll()
{
    const QPointF before = m_position;
    const Qt::MouseButtons buttonsBefore = m_buttons;
    query();
    if (m_position != before || m_buttons != buttonsBefore)
        Q_EMIT moved();
}

void X11PointerSource::motion()
{
    m_motionQueued = false;
    query();
    Q_EMIT moved();
}

bool X11PointerSource::nativeEventFilter(const QByteArray &eventType, void *message, qintptr *)
{
    if (eventType != "xcb_generic_event_t")
        return false;
    auto *event = static_cast<xcb_generic_event_t *>(message);
    const uint8_t type = event->response_type & 0x7f;

    if (type == XCB_GE_GENERIC) {
        auto *ge = reinterpret_cast<xcb_ge_generic_event_t *>(event);
        if (!m_xiOpcode || ge->extension != m_xiOpcode)
            return false;
        switch (ge->event_type) {
        case XCB_INPUT_RAW_MOTION:
        case XCB_INPUT_MOTION:
        case XCB_INPUT_RAW_BUTTON_PRESS:
        case XCB_INPUT_RAW_BUTTON_RELEASE:
            // Raw and device events share their header, time included.
            m_pointerTime = reinterpret_cast<xcb_input_raw_motion_event_t *>(event)->time;
            break;
        default:
            break;
        }
        switch (ge->event_type) {
        case XCB_INPUT_RAW_MOTION:
        case XCB_INPUT_MOTION: // over our own windows, delivered to Qt as well
            // Many raw events can come per frame: one query for all of them.
            if (!m_motionQueued) {
                m_motionQueued = true;
                QMetaObject::invokeMethod(this, &X11PointerSource::motion, Qt::QueuedConnection);
            }
            return ge->event_type == XCB_INPUT_RAW_MOTION;
        case XCB_INPUT_RAW_BUTTON_PRESS:
        case XCB_INPUT_RAW_BUTTON_RELEASE: {
            const uint32_t detail = reinterpret_cast<xcb_input_raw_button_press_event_t *>(event)->detail;
            Qt::MouseButton button = Qt::NoButton;
            if (detail == 1)
                button = Qt::LeftButton;
            else if (detail == 2)
                button = Qt::MiddleButton;
            else if (detail == 3)
                button = Qt::RightButton;
            if (button != Qt::NoButton) { // 4…7 are wheel steps
                query();
                // The state reported with a raw event can lag behind it.
                if (ge->event_type == XCB_INPUT_RAW_BUTTON_PRESS) {
                    m_buttons |= button;
                    Q_EMIT pressed(button);
                } else {
                    m_buttons &= ~Qt::MouseButtons(button);
                    Q_EMIT released(button);
                }
            }
            return true;
        }
        default:
            return false;
        }
    }

    if (m_xfixesEvent && type == m_xfixesEvent + XCB_XFIXES_SELECTION_NOTIFY) {
        auto *e = reinterpret_cast<xcb_xfixes_selection_notify_event_t *>(event);
        if (e->window != m_requestor)
            return false;
        if (e->selection == m_atomXdndSelection && e->owner != XCB_NONE)
            selectionOwnerChanged(e->owner, e->selection_timestamp);
        return true;
    }

    if (type == XCB_SELECTION_NOTIFY) {
        auto *e = reinterpret_cast<xcb_selection_notify_event_t *>(event);
        if (!m_requestor || e->requestor != m_requestor)
            return false;
        selectionAnswered(e->property, e->time);
        return true;
    }
    return false;
}

void X11PointerSource::selectionOwnerChanged(std::uint32_t owner, std::uint32_t timestamp)
{
    ++m_dragChangeCount;
    m_dragTime = timestamp;
    m_dragFiles = DragFiles::Unknown;
    m_dragUrls.clear();
    m_targetsListUriList = false;
    m_attempts = 0;
    m_refusals = 0;
    m_askedAtCurrentTime = false;
    qCDebug(lcPlatform) << "drag" << m_dragChangeCount << "started by window" << Qt::hex << owner;
    convert(m_atomTargets);
    Q_EMIT dragChanged();
}

namespace {
// X timestamps wrap around: a is at or after b when the difference is
// less than half the range.
bool atOrAfter(std::uint32_t a, std::uint32_t b)
{
    return std::int32_t(a - b) >= 0;
}
} // namespace

// The time a conversion is asked at. Some sources (Qt's among them) serve
// only a request bearing the time of the last position they sent to a drop
// target, or the current time while no target is under the pointer, and
// refuse any other: the drag's own start time works only until the pointer
// moves on. The asks therefore take turns: the newest pointer event's time
// (what such a source stamped its last position with when the pointer rests),
// the current time, then the selection's time.
std::uint32_t X11PointerSource::requestTime() const
{
    switch (m_attempts % 3) {
    case 0:
        return atOrAfter(m_pointerTime, m_dragTime) ? m_pointerTime : m_dragTime;
    case 1:
        return XCB_CURRENT_TIME;
    default:
        return m_dragTime;
    }
}

void X11PointerSource::convert(std::uint32_t target)
{
    // The property is named after the target, so two answers never share one.
    m_pendingTarget = target;
    const std::uint32_t time = requestTime();
    if (time == XCB_CURRENT_TIME)
        m_askedAtCurrentTime = true;
    m_pointerTimeAtRequest = m_pointerTime;
    ++m_attempts;
    xcb_convert_selection(m_connection, m_requestor, m_atomXdndSelection, target, target, time);
    xcb_flush(m_connection);
    askAgainLater();
}

// A drag's content stays unknown until its source has really answered: an
// answer that does not come, or a refusal of the file list by a source that
// offered it (or that refuses the list of targets, as Qt sources do, and may
// only be slow or waiting for another time), is asked again a moment later.
// Only repeated refusals while the pointer rests make the drag one without
// files (while it moves, a refusal may only mean the source moved on to a
// newer time); a source that stays silent (a busy machine) leaves it unknown.
void X11PointerSource::askAgainLater()
{
    MainQueue::shared().cancel(m_reask);
    QPointer<X11PointerSource> self(this);
    const int drag = m_dragChangeCount;
    m_reask = MainQueue::shared().schedule(reaskDelay, [self, drag] {
        if (!self || self->m_dragChangeCount != drag || self->m_dragFiles != DragFiles::Unknown)
            return;
        self->m_reask = 0;
        if (self->m_refusals >= maxRefusals) {
            qCDebug(lcPlatform) << "drag" << drag << "never handed its file list over";
            self->settleDrag(DragFiles::No, {});
            return;
        }
        if (self->m_attempts >= maxSilentAttempts) {
            qCDebug(lcPlatform) << "drag" << drag << "source does not answer; its content stays unknown";
            return;
        }
        self->convert(self->m_pendingTarget);
    });
}

void X11PointerSource::selectionAnswered(std::uint32_t property, std::uint32_t time)
{
    // Every ask of this drag is stamped at or after its start, or with the
    // current time; anything else answers an earlier drag.
    const bool ours = time == XCB_CURRENT_TIME ? m_askedAtCurrentTime : atOrAfter(time, m_dragTime);
    if (!ours || m_dragFiles != DragFiles::Unknown)
        return;
    // A refusal may name no target at all (Qt sources answer None): the
    // answer is about the one conversion under way.
    const std::uint32_t target = m_pendingTarget;

    QByteArray data;
    std::uint32_t type = XCB_ATOM_NONE;
    if (property != XCB_NONE) {
        xcb_get_property_reply_t *reply = xcb_get_property_reply(
            m_connection,
            xcb_get_property(m_connection, 1, m_requestor, property, XCB_GET_PROPERTY_TYPE_ANY, 0, 1 << 16), nullptr);
        if (reply) {
            type = reply->type;
            data = QByteArray(static_cast<const char *>(xcb_get_property_value(reply)),
                              xcb_get_property_value_length(reply));
            free(reply);
        }
    }

    if (target == m_atomTargets) {
        if (property == XCB_NONE || type != XCB_ATOM_ATOM) {
            convert(m_atomUriList); // Qt sources refuse TARGETS
            return;
        }
        const auto *atoms = reinterpret_cast<const std::uint32_t *>(data.constData());
        const qsizetype n = data.size() / qsizetype(sizeof(std::uint32_t));
        m_targetsListUriList = std::find(atoms, atoms + n, m_atomUriList) != atoms + n;
        if (m_targetsListUriList)
            convert(m_atomUriList);
        else
            settleDrag(DragFiles::No, {});
        return;
    }

    if (target == m_atomUriList) {
        if (property == XCB_NONE) {
            // Refused: perhaps not ready yet, or not at that time. Asked
            // again (askAgainLater) until the refusals run out.
            if (m_pointerTime == m_pointerTimeAtRequest)
                ++m_refusals;
            return;
        }
        if (type == m_atomIncr) {
            // Too large to come in one piece: far more than a list of files
            // usually is. The offer of uri-list decides.
            settleDrag(m_targetsListUriList ? DragFiles::Yes : DragFiles::No, {});
            return;
        }
        const QList<QUrl> urls = parseUriList(data);
        const bool files = std::any_of(urls.begin(), urls.end(), [](const QUrl &u) { return u.isLocalFile(); });
        settleDrag(files ? DragFiles::Yes : DragFiles::No, urls);
    }
}

void X11PointerSource::settleDrag(DragFiles files, const QList<QUrl> &urls)
{
    MainQueue::shared().cancel(m_reask);
    m_reask = 0;
    m_dragFiles = files;
    m_dragUrls = urls;
    qCDebug(lcPlatform) << "drag" << m_dragChangeCount << (files == DragFiles::Yes ? "carries files" : "carries no files");
    Q_EMIT dragChanged();
}

QList<QUrl> X11PointerSource::parseUriList(const QByteArray &data)
{
    QList<QUrl> urls;
    for (QByteArray line : data.split('\n')) {
        if (line.endsWith('\r'))
            line.chop(1);
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        const QUrl url = QUrl::fromEncoded(line, QUrl::StrictMode);
        if (url.isValid() && !url.scheme().isEmpty())
            urls << url;
    }
    return urls;
}
