#include "IslandPanel.h"

#include "platform/X11CompositorWatch.h"

#include "platform/WindowList.h"
#include "platform/X11TopKeeper.h"
#include "shared/Log.h"

#include <QGuiApplication>
#include <QQuickItem>
#include <QWheelEvent>

#include <xcb/shape.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <vector>

namespace {

xcb_connection_t *qtConnection()
{
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

} // namespace

IslandPanel::IslandPanel()
{
    m_x11 = qtConnection() != nullptr;
    Qt::WindowFlags flags = Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus;
    if (m_x11)
        flags |= Qt::X11BypassWindowManagerHint;
    else
        flags |= Qt::Tool;
    setFlags(flags);
    QSurfaceFormat surface = format();
    surface.setAlphaBufferSize(8); // a 32-bit visual: see-through with a compositor
    setFormat(surface);
    setColor(Qt::transparent);
    setTitle(QStringLiteral("Veyra")); // the product's name, as every window says it
    WindowList::add(this);
    resize(720, 300);
    create(); // the X window exists from here: shapes can be set before show()
    if (m_x11) {
        m_keeper = new X11TopKeeper(static_cast<std::uint32_t>(winId()), this);
        m_compositor = new X11CompositorWatch(X11CompositorWatch::screenOfDisplay(), this);
        // A compositor that stops (or starts) while we run: clip the panel to
        // the island, or lift the clip.
        connect(m_compositor, &X11CompositorWatch::presentChanged, this, [this] {
            applyVisibleRegion();
            emit compositorChanged();
        });
        qCInfo(lcPlatform) << "island panel on X11, compositor:" << hasCompositor();
    }
}

IslandPanel::~IslandPanel() = default;

void IslandPanel::place(const QRect &frame)
{
    if (geometry() != frame)
        setGeometry(frame);
    update();
}

void IslandPanel::orderFrontRegardless()
{
    if (!isVisible())
        show();
    raise();
    if (m_x11) {
        xcb_flush(qtConnection()); // Qt does not flush a raise by itself
        if (m_keeper)
            m_keeper->raise();
    }
}

void IslandPanel::setInputRegion(const QRegion &region)
{
    if (region == m_inputRegion)
        return;
    m_inputRegion = region;
    applyInputRegion();
}

void IslandPanel::setVisibleRegion(const QRegion &region)
{
    if (region == m_visibleRegion)
        return;
    m_visibleRegion = region;
    applyVisibleRegion();
}

bool IslandPanel::hasCompositor() const
{
    if (m_compositor && m_compositor->isActive())
        return m_compositor->present();
    xcb_connection_t *c = qtConnection();
    if (!c)
        return false;
    int screenNumber = 0;
    if (const char *display = std::getenv("DISPLAY")) {
        const QByteArray d(display);
        const int dot = d.lastIndexOf('.');
        if (dot > d.lastIndexOf(':'))
            screenNumber = d.mid(dot + 1).toInt();
    }
    const QByteArray name = "_NET_WM_CM_S" + QByteArray::number(screenNumber);
    auto atomReply = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, name.size(), name.constData()), nullptr);
    if (!atomReply)
        return false;
    const xcb_atom_t atom = atomReply->atom;
    std::free(atomReply);
    auto ownerReply = xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, atom), nullptr);
    if (!ownerReply)
        return false;
    const bool owned = ownerReply->owner != XCB_NONE;
    std::free(ownerReply);
    return owned;
}

void IslandPanel::setContent(QQuickItem *item)
{
    if (m_content)
        m_content->setParentItem(nullptr);
    m_content = item;
    if (item) {
        item->setParentItem(contentItem());
        item->setPosition(QPointF(0, 0));
        item->setSize(size());
    }
}

void IslandPanel::resizeEvent(QResizeEvent *event)
{
    QQuickWindow::resizeEvent(event);
    if (m_content)
        m_content->setSize(size());
}

void IslandPanel::wheelEvent(QWheelEvent *event)
{
    event->ignore();
    emit wheel(event);
    if (!event->isAccepted())
        QQuickWindow::wheelEvent(event);
}

void IslandPanel::applyInputRegion()
{
    if (!m_x11)
        return;
    xcb_connection_t *c = qtConnection();
    const qreal dpr = devicePixelRatio();
    std::vector<xcb_rectangle_t> rects;
    for (const QRect &r : m_inputRegion) {
        rects.push_back({int16_t(r.x() * dpr), int16_t(r.y() * dpr), uint16_t(r.width() * dpr),
                         uint16_t(r.height() * dpr)});
    }
    xcb_shape_rectangles(c, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_INPUT, XCB_CLIP_ORDERING_UNSORTED,
                         static_cast<xcb_window_t>(winId()), 0, 0, uint32_t(rects.size()), rects.data());
    xcb_flush(c);
}

void IslandPanel::applyVisibleRegion()
{
    if (!m_x11)
        return;
    // With a compositor the transparent margin is see-through: no clip.
    // Without one it would be an opaque black band: clip it away.
    setMask(hasCompositor() ? QRegion() : m_visibleRegion);
    // setMask also resets the input shape on some servers: set ours again.
    applyInputRegion();
}
