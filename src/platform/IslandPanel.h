#pragma once

#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRegion>

class X11CompositorWatch;
class X11TopKeeper;

// The island's window: frameless, transparent, never takes focus by itself,
// on every workspace and above normal windows. On X11 it is override-redirect
// (no window manager frame swallowing clicks), kept on top by X11TopKeeper,
// and clicks outside the input region go through to the windows below.
// Without a compositor the transparent margin cannot be see-through, so the
// window is clipped to the visible region instead.
class IslandPanel : public QQuickWindow
{
    Q_OBJECT
public:
    IslandPanel();
    ~IslandPanel() override;

    // Puts the panel at `frame` (screen coordinates) and repaints.
    void place(const QRect &frame);
    // Shows the panel and raises it above normal windows, without taking focus.
    void orderFrontRegardless();

    // Where the panel takes pointer input, in window coordinates; elsewhere
    // clicks reach the windows below. Pointer tracking widens it during drags.
    void setInputRegion(const QRegion &region);
    QRegion inputRegion() const { return m_inputRegion; }
    // What the island draws, in window coordinates: the clip used when no
    // compositor runs.
    void setVisibleRegion(const QRegion &region);
    QRegion visibleRegion() const { return m_visibleRegion; }

    // Whether an X compositing manager runs on our screen now; followed
    // while the program runs (compositorChanged).
    bool hasCompositor() const;

    // The item that the island's content goes into; follows the panel's size.
    void setContent(QQuickItem *item);
    QQuickItem *content() const { return m_content; }

signals:
    // A wheel or touchpad scroll over the panel; accept it to keep it.
    void wheel(QWheelEvent *event);
    // A compositor started or stopped: the clip was applied or lifted.
    void compositorChanged();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    void applyInputRegion();
    void applyVisibleRegion();

    // Running on X11 (false offscreen: every X call is skipped).
    bool m_x11 = false;
    QRegion m_inputRegion;
    QRegion m_visibleRegion;
    QPointer<QQuickItem> m_content;
    X11TopKeeper *m_keeper = nullptr;
    X11CompositorWatch *m_compositor = nullptr;
};
