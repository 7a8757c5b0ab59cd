#include "island/PointerTracker.h"

#include "island/PointerZones.h"
#include "platform/PointerSource.h"
#include "shared/Clock.h"
#include "shared/Log.h"

#include <algorithm>

using namespace std::chrono_literals;

namespace {

constexpr auto collapseAfterHoverOpen = 300ms;
constexpr auto collapseAfterClickOpen = 600ms;
constexpr auto retestAfterInternalDrag = 200ms;
constexpr auto dropEndNoDrag = 300ms;
constexpr auto dropEndButtonUp = 350ms;
constexpr auto dropEndAway = 450ms;
// A click elsewhere may be the click on our own status item, which the
// desktop's panel draws: the panel asks for the item's menu a moment after
// the press, and the island waits that long before it closes.
constexpr auto clickAwayGrace = 250ms;

} // namespace

PointerTracker::PointerTracker(PointerSource &source, Host &host, QObject *parent)
    : QObject(parent)
    , m_source(source)
    , m_host(host)
    , m_consumedDragChange(source.dragChangeCount())
{
    connect(&m_source, &PointerSource::moved, this, &PointerTracker::updatePointer);
    connect(&m_source, &PointerSource::dragChanged, this, &PointerTracker::updatePointer);
    connect(&m_source, &PointerSource::pressed, this, &PointerTracker::buttonPressed);
    connect(&m_source, &PointerSource::released, this, [this](Qt::MouseButton button) {
        if (button == Qt::LeftButton)
            mouseUp();
    });
}

PointerTracker::~PointerTracker()
{
    cancel(m_hoverWork);
    cancel(m_collapseWork);
    cancel(m_dropExitWork);
    cancel(m_retestWork);
    cancel(m_clickAwayWork);
}

QRectF PointerTracker::islandRect() const
{
    return PointerZones::islandRect(m_host.screenGeometry(), m_host.islandSize());
}

void PointerTracker::cancel(MainQueue::Handle &work)
{
    if (work)
        MainQueue::shared().cancel(work);
    work = 0;
}

MainQueue::Handle PointerTracker::later(std::chrono::milliseconds delay, void (PointerTracker::*step)())
{
    return MainQueue::shared().schedule(delay, [this, step] { (this->*step)(); });
}

void PointerTracker::updatePointer()
{
    const QPointF p = m_source.position();
    if (handleFileDrag(p)) {
        updateFollowing();
        return;
    }

    const PointerZones::Hit hit = PointerZones::hover(p, islandRect(), m_host.isExpanded());
    bool inside = false;
    if (hit.inRange) {
        inside = hit.inside;
        if (m_host.ignoresMouseEvents() == inside)
            m_host.setIgnoresMouseEvents(!inside);
    } else if (m_host.ignoresMouseEvents()) {
        if (m_mouseInside) {
            m_mouseInside = false;
            pointerExited();
        }
        updateFollowing();
        return;
    } else {
        m_host.setIgnoresMouseEvents(true);
    }

    if (inside != m_mouseInside) {
        m_mouseInside = inside;
        if (inside)
            pointerEntered();
        else
            pointerExited();
    }
    updateFollowing();
}

void PointerTracker::pointerEntered()
{
    cancel(m_collapseWork);
    m_host.pointerEntered();
    if (m_host.isExpanded() || !m_host.opensOnHover())
        return;
    cancel(m_hoverWork);
    m_hoverWork = later(m_host.hoverDelay(), &PointerTracker::runHoverOpen);
}

void PointerTracker::runHoverOpen()
{
    m_hoverWork = 0;
    if (m_mouseInside)
        m_host.expand();
    updateFollowing();
}

void PointerTracker::pointerExited()
{
    cancel(m_hoverWork);
    m_host.pointerExited();
    if (!m_host.isExpanded() || !m_host.collapseOnLeave() || m_host.internalDragActive() || m_host.isEditingText())
        return;
    cancel(m_collapseWork);
    m_collapseWork = later(m_host.opensOnHover() ? collapseAfterHoverOpen : collapseAfterClickOpen,
                           &PointerTracker::runCollapseOnLeave);
}

void PointerTracker::runCollapseOnLeave()
{
    m_collapseWork = 0;
    if (!m_mouseInside && !m_host.internalDragActive() && !m_host.isEditingText())
        m_host.collapse();
    updateFollowing();
}

void PointerTracker::buttonPressed(Qt::MouseButton button)
{
    if (button != Qt::LeftButton && button != Qt::RightButton)
        return;
    // The press is judged where it happened: a touch, a tablet pen or a jump
    // of the pointer sends no motion before it, so what was known of the
    // pointer may be far from the click.
    updatePointer();
    // A click in another program or on the desktop closes the island.
    if (m_host.isExpanded() && !m_mouseInside && !m_host.isOverOwnWindow(m_source.position())) {
        if (!m_clickAwayWork)
            m_clickAwayWork = later(clickAwayGrace, &PointerTracker::runClickAway);
    } else {
        cancel(m_clickAwayWork);
    }
    updateFollowing();
}

void PointerTracker::runClickAway()
{
    m_clickAwayWork = 0;
    if (m_host.isExpanded()) {
        m_host.stopEditingText();
        m_host.collapse();
    }
    updateFollowing();
}

void PointerTracker::ownMenuOpening()
{
    cancel(m_clickAwayWork);
    updateFollowing();
}

void PointerTracker::mouseUp()
{
    // Whatever was being dragged is finished with.
    m_consumedDragChange = m_source.dragChangeCount();
    if (m_host.internalDragActive()) {
        m_host.clearInternalDrag();
        cancel(m_retestWork);
        m_retestWork = later(retestAfterInternalDrag, &PointerTracker::runRetest);
    }
    if (m_host.dropMode())
        scheduleDropEnd(dropEndButtonUp);
    updateFollowing();
}

void PointerTracker::runRetest()
{
    m_retestWork = 0;
    updatePointer();
}

bool PointerTracker::isDraggingFiles()
{
    if (!(m_source.buttons() & Qt::LeftButton)) {
        if (m_host.internalDragActive()) {
            m_host.clearInternalDrag();
            m_consumedDragChange = m_source.dragChangeCount();
        }
        m_consumedDragChange = std::max(m_consumedDragChange, m_dragChangeCount);
        return false;
    }
    if (m_host.internalDragActive() || !m_host.dropZonesEnabled())
        return false;

    const int count = m_source.dragChangeCount();
    if (count == m_consumedDragChange)
        return false;
    // The content is examined once per drag, or until its owner has answered.
    if (count != m_dragChangeCount || !m_dragAnswered) {
        m_dragChangeCount = count;
        const PointerSource::DragFiles files = m_source.dragFiles();
        m_dragAnswered = files != PointerSource::DragFiles::Unknown;
        m_dragHasFiles = files == PointerSource::DragFiles::Yes;
    }
    return m_dragHasFiles;
}

bool PointerTracker::handleFileDrag(const QPointF &p)
{
    const bool dragging = isDraggingFiles();
    const QRectF island = islandRect();

    if (m_host.dropMode()) {
        const PointerZones::Hit hit = PointerZones::dropRange(p, island);
        bool inside = false;
        if (hit.inRange) {
            inside = hit.inside;
            if (m_host.ignoresMouseEvents() == inside)
                m_host.setIgnoresMouseEvents(!inside);
        } else if (m_host.ignoresMouseEvents()) {
            scheduleDropEnd(dragging ? dropEndAway : dropEndNoDrag);
            return true;
        } else {
            m_host.setIgnoresMouseEvents(true);
        }

        if (!dragging)
            scheduleDropEnd(dropEndNoDrag);
        else if (inside)
            cancel(m_dropExitWork);
        else
            scheduleDropEnd(dropEndAway);
        return true;
    }

    if (!dragging || !PointerZones::inCatchZone(p, island))
        return false;

    qCDebug(lcIsland) << "file drag reached the island at" << p;
    m_host.setIgnoresMouseEvents(false);
    cancel(m_hoverWork);
    cancel(m_collapseWork);
    m_host.beginDrop();
    return true;
}

void PointerTracker::scheduleDropEnd(std::chrono::milliseconds delay)
{
    if (m_dropExitWork)
        return; // the earlier deadline stands
    m_dropExitWork = later(delay, &PointerTracker::runDropEnd);
}

void PointerTracker::runDropEnd()
{
    m_dropExitWork = 0;
    const QPointF p = m_source.position();
    if (!isDraggingFiles() || !PointerZones::inDropEndBox(p, islandRect())) {
        m_host.endDrop();
        // An island still under the pointer is entered afresh.
        m_mouseInside = false;
        updatePointer();
    }
    updateFollowing();
}

bool PointerTracker::handleScroll(const ScrollSample &sample, bool overIsland)
{
    if (!overIsland || !m_mouseInside)
        return false;
    switch (m_scroll.handle(sample, Clock::shared().now())) {
    case ScrollGesture::Action::None:
        break;
    case ScrollGesture::Action::NextPage:
        m_host.swipe(+1);
        break;
    case ScrollGesture::Action::PreviousPage:
        m_host.swipe(-1);
        break;
    case ScrollGesture::Action::Open:
        m_host.expand();
        break;
    case ScrollGesture::Action::Close:
        m_host.collapse();
        break;
    }
    return true;
}

void PointerTracker::updateFollowing()
{
    const bool dragUnderWay = (m_source.buttons() & Qt::LeftButton) && m_source.dragChangeCount() != m_consumedDragChange;
    m_source.setFollowing(m_mouseInside || m_host.dropMode() || dragUnderWay || m_hoverWork || m_collapseWork
                          || m_dropExitWork);
}
