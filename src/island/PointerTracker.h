#pragma once

#include "island/ScrollGesture.h"
#include "shared/MainQueue.h"

#include <QObject>
#include <QPointer>
#include <QRectF>
#include <QSizeF>

#include <chrono>

class PointerSource;

// The pointer half of the island's panel controller: hover entry and exit with
// hover-to-open and collapse-on-leave, closing on a click elsewhere, scroll
// gestures over the island, and file drags towards it that open the drop
// zones. It decides; the island model acts (through `Host`).
//
// Every delayed step runs on MainQueue::shared(), so tests drive it with the
// manual clock.
class PointerTracker : public QObject
{
    Q_OBJECT
public:
    // What the tracker reads and drives: the island model, the settings it
    // needs, and the panel's mouse-event switch.
    class Host
    {
    public:
        virtual ~Host() = default;

        // Geometry of the screen that carries the island (null before one is
        // chosen) and the island's current size.
        virtual QRectF screenGeometry() const = 0;
        virtual QSizeF islandSize() const = 0;

        virtual bool isExpanded() const = 0;
        virtual bool dropMode() const = 0;
        // Something is being dragged out of the island (a shelf item).
        virtual bool internalDragActive() const = 0;
        virtual void clearInternalDrag() = 0;
        virtual bool isEditingText() const = 0;
        virtual void stopEditingText() = 0;

        virtual void pointerEntered() = 0;
        virtual void pointerExited() = 0;
        virtual void expand() = 0; // on the selected page
        virtual void collapse() = 0;
        virtual void swipe(int step) = 0;
        virtual void beginDrop() = 0;
        virtual void endDrop() = 0;

        virtual bool opensOnHover() const = 0; // else: opens on click
        virtual std::chrono::milliseconds hoverDelay() const = 0;
        virtual bool collapseOnLeave() const = 0;
        virtual bool dropZonesEnabled() const = 0;

        // Whether `p` is over another window of this program (the settings
        // window): clicks there belong to the program, not "elsewhere".
        virtual bool isOverOwnWindow(const QPointF &p) const
        {
            Q_UNUSED(p);
            return false;
        }

        // The panel lets every mouse event through to the windows below while
        // this is true.
        virtual bool ignoresMouseEvents() const = 0;
        virtual void setIgnoresMouseEvents(bool ignores) = 0;
    };

    PointerTracker(PointerSource &source, Host &host, QObject *parent = nullptr);
    ~PointerTracker() override;

    // Re-tests the pointer against the island (pointer moves, layout changes,
    // placement).
    void updatePointer();

    // A scroll step over the panel; `overIsland` when it was delivered to the
    // island's panel. Answers whether it was used up (true: nobody else may
    // have it).
    bool handleScroll(const ScrollSample &sample, bool overIsland);

    bool mouseInside() const { return m_mouseInside; }
    QRectF islandRect() const;

    // A menu of this program is opening from the click that just happened
    // elsewhere (the status item drawn by the desktop's panel): that click
    // belonged to the program, so the island stays as it was.
    void ownMenuOpening();

    // Visible for tests.
    bool clickAwayPending() const { return m_clickAwayWork != 0; }

private:
    void pointerEntered();
    void pointerExited();
    void buttonPressed(Qt::MouseButton button);
    void mouseUp();
    bool isDraggingFiles();
    bool handleFileDrag(const QPointF &p);
    void scheduleDropEnd(std::chrono::milliseconds delay);
    void cancel(MainQueue::Handle &work);
    MainQueue::Handle later(std::chrono::milliseconds delay, void (PointerTracker::*step)());
    void updateFollowing();

    void runHoverOpen();
    void runCollapseOnLeave();
    void runDropEnd();
    void runRetest();
    void runClickAway();

    PointerSource &m_source;
    Host &m_host;

    MainQueue::Handle m_hoverWork = 0;
    MainQueue::Handle m_collapseWork = 0;
    MainQueue::Handle m_dropExitWork = 0;
    MainQueue::Handle m_retestWork = 0;
    MainQueue::Handle m_clickAwayWork = 0;
    bool m_mouseInside = false;
    ScrollGesture m_scroll;

    int m_dragChangeCount = -1;
    bool m_dragHasFiles = false;
    bool m_dragAnswered = false;
    int m_consumedDragChange = 0;
};
