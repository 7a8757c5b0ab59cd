#pragma once

#include "platform/PointerSource.h"

// A scripted pointer: tests move it, press and release buttons and start
// drags; each step emits what the window system would.
class FakePointerSource final : public PointerSource
{
    Q_OBJECT
public:
    using PointerSource::PointerSource;

    QPointF position() const override { return m_position; }
    Qt::MouseButtons buttons() const override { return m_buttons; }
    int dragChangeCount() const override { return m_dragChangeCount; }
    DragFiles dragFiles() const override { return m_dragFiles; }
    QList<QUrl> dragUrls() const override { return m_dragUrls; }
    void setFollowing(bool following) override { m_following = following; }

    bool following() const { return m_following; }

    // Moves the pointer and reports the motion.
    void moveTo(const QPointF &p);
    void press(Qt::MouseButton button = Qt::LeftButton);
    // A press at `p` with no motion reported before it (a touch screen, a
    // tablet pen, a pointer warped by a program).
    void pressAt(const QPointF &p, Qt::MouseButton button = Qt::LeftButton);
    void release(Qt::MouseButton button = Qt::LeftButton);
    // Changes the buttons without reporting it (the report comes later).
    void setButtons(Qt::MouseButtons buttons) { m_buttons = buttons; }
    // A drag takes the selection; its content is not known yet.
    void startDrag();
    // The drag's owner answered.
    void answerDrag(const QList<QUrl> &urls);
    // Both at once: a drag that carries `urls` (files when any is a local file).
    void startDrag(const QList<QUrl> &urls);

private:
    QPointF m_position;
    Qt::MouseButtons m_buttons;
    int m_dragChangeCount = 0;
    DragFiles m_dragFiles = DragFiles::No;
    QList<QUrl> m_dragUrls;
    bool m_following = false;
};
