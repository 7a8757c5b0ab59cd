#pragma once

#include "platform/ScreenPlacement.h"
#include "shared/MainQueue.h"

#include <functional>

// The panel's height class. It grows at once when something tall is shown
// (a banner, the expanded island, the drop zones) and shrinks only 0.7 s after
// the last tall presentation ended, so a banner following another keeps the
// panel tall throughout.
class PanelCanvas
{
public:
    using Canvas = ScreenPlacement::Canvas;
    static constexpr std::chrono::milliseconds shrinkDelay{700};

    // `apply` resizes the panel; `showsLarge` tells whether what is presented
    // right now needs the large canvas.
    PanelCanvas(std::function<void(Canvas)> apply, std::function<bool()> showsLarge);
    ~PanelCanvas();

    // Placement: applies the canvas of the current presentation, even when
    // unchanged (the screen may have changed).
    void reset();
    // The presentation changed: `large` when it needs the large canvas.
    void update(bool large);

    Canvas canvas() const { return m_canvas; }
    bool shrinkPending() const { return m_shrink != 0; }

private:
    void apply(Canvas canvas, bool force);

    std::function<void(Canvas)> m_apply;
    std::function<bool()> m_showsLarge;
    Canvas m_canvas = Canvas::Large;
    MainQueue::Handle m_shrink = 0;
};
