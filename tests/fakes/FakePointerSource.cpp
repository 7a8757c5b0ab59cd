#include "FakePointerSource.h"

#include <algorithm>

void FakePointerSource::moveTo(const QPointF &p)
{
    m_position = p;
    Q_EMIT moved();
}

void FakePointerSource::press(Qt::MouseButton button)
{
    m_buttons |= button;
    Q_EMIT pressed(button);
}

void FakePointerSource::pressAt(const QPointF &p, Qt::MouseButton button)
{
    m_position = p;
    press(button);
}

void FakePointerSource::release(Qt::MouseButton button)
{
    m_buttons &= ~Qt::MouseButtons(button);
    Q_EMIT released(button);
}

void FakePointerSource::startDrag()
{
    ++m_dragChangeCount;
    m_dragFiles = DragFiles::Unknown;
    m_dragUrls.clear();
    Q_EMIT dragChanged();
}

void FakePointerSource::answerDrag(const QList<QUrl> &urls)
{
    m_dragUrls = urls;
    m_dragFiles = std::any_of(urls.begin(), urls.end(), [](const QUrl &u) { return u.isLocalFile(); })
        ? DragFiles::Yes
        : DragFiles::No;
    Q_EMIT dragChanged();
}

void FakePointerSource::startDrag(const QList<QUrl> &urls)
{
    ++m_dragChangeCount;
    m_dragUrls = urls;
    m_dragFiles = std::any_of(urls.begin(), urls.end(), [](const QUrl &u) { return u.isLocalFile(); })
        ? DragFiles::Yes
        : DragFiles::No;
    Q_EMIT dragChanged();
}
