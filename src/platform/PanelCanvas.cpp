#include "PanelCanvas.h"

PanelCanvas::PanelCanvas(std::function<void(Canvas)> apply, std::function<bool()> showsLarge)
    : m_apply(std::move(apply))
    , m_showsLarge(std::move(showsLarge))
{
}

PanelCanvas::~PanelCanvas()
{
    MainQueue::shared().cancel(m_shrink);
}

void PanelCanvas::reset()
{
    apply(m_showsLarge() ? Canvas::Large : Canvas::Small, true);
}

void PanelCanvas::update(bool large)
{
    if (large) {
        MainQueue::shared().cancel(m_shrink);
        m_shrink = 0;
        apply(Canvas::Large, false);
        return;
    }
    if (m_canvas == Canvas::Small || m_shrink != 0)
        return;
    m_shrink = MainQueue::shared().schedule(shrinkDelay, [this] {
        m_shrink = 0;
        if (!m_showsLarge())
            apply(Canvas::Small, false);
    });
}

void PanelCanvas::apply(Canvas canvas, bool force)
{
    if (!force && canvas == m_canvas)
        return;
    m_canvas = canvas;
    m_apply(canvas);
}
