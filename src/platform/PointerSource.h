#pragma once

#include <QList>
#include <QObject>
#include <QPointF>
#include <QUrl>

#include <optional>

// The pointer over the whole screen, wherever it is and whoever holds a grab,
// and the content of the drag-and-drop selection.
//
// Positions are global, in logical pixels, y growing downwards. Nothing is
// polled unless `setFollowing(true)` asks for it: motion and button signals
// come from the window system's raw input.
class PointerSource : public QObject
{
    Q_OBJECT
public:
    // What the current drag carries, as far as is known.
    enum class DragFiles { Unknown, Yes, No };

    using QObject::QObject;

    virtual QPointF position() const = 0;
    virtual Qt::MouseButtons buttons() const = 0;

    // Bumped each time a drag takes the drag-and-drop selection; starts at 0
    // (a drag from before the source existed never counts).
    virtual int dragChangeCount() const = 0;
    // Whether the drag of `dragChangeCount()` carries files; Unknown until its
    // owner has answered.
    virtual DragFiles dragFiles() const = 0;
    virtual QList<QUrl> dragUrls() const = 0;

    // While true, the source also samples the pointer a few times a second:
    // some motion (warps, synthetic absolute moves) produces no raw input.
    virtual void setFollowing(bool following) = 0;

    // Whether the input device `deviceId` (QInputDevice::systemId) scrolls
    // "naturally" (content follows the fingers); none when unknown.
    virtual std::optional<bool> naturalScrolling(qint64 deviceId) const
    {
        Q_UNUSED(deviceId);
        return std::nullopt;
    }

Q_SIGNALS:
    void moved();
    void pressed(Qt::MouseButton button);
    void released(Qt::MouseButton button);
    // dragChangeCount() or dragFiles() changed.
    void dragChanged();
};
