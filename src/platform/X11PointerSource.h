#pragma once

#include "platform/PointerSource.h"

#include <QAbstractNativeEventFilter>
#include <QElapsedTimer>

#include <chrono>
#include <cstdint>

class QTimer;

// The pointer and the drag-and-drop selection on X11, read on Qt's own xcb
// connection:
// - XInput2 raw motion and raw button events selected on the root window for
//   the master devices (they arrive whoever holds a grab; selecting for all
//   devices would replace Qt's own root selection), plus the motion Qt itself
//   receives over our windows;
// - xcb_query_pointer for position and buttons (raw events carry neither);
// - an XFixes watch of XdndSelection: each new owner is a new drag, whose
//   content is then converted to text/uri-list (TARGETS first; Qt sources
//   refuse TARGETS, so uri-list is asked directly then).
// Outside X11 (offscreen) it stays inert: nothing moves, nothing is dragged.
class X11PointerSource final : public PointerSource, private QAbstractNativeEventFilter
{
    Q_OBJECT
public:
    explicit X11PointerSource(QObject *parent = nullptr);
    ~X11PointerSource() override;

    bool isAvailable() const { return m_connection != nullptr; }

    QPointF position() const override;
    Qt::MouseButtons buttons() const override;
    int dragChangeCount() const override { return m_dragChangeCount; }
    DragFiles dragFiles() const override { return m_dragFiles; }
    QList<QUrl> dragUrls() const override { return m_dragUrls; }
    void setFollowing(bool following) override;
    // From the libinput driver's device property; none for other drivers.
    std::optional<bool> naturalScrolling(qint64 deviceId) const override;

    // A drag source that has not answered (or refused the file list) is asked
    // again after `reaskDelay`. After `maxRefusals` refusals made while the
    // pointer rested the drag carries no files. Silence is never taken for "no files": a source that does
    // not answer is asked `maxSilentAttempts` times in all, then left
    // unknown.
    static constexpr std::chrono::milliseconds reaskDelay{200};
    static constexpr int maxRefusals = 10;
    static constexpr int maxSilentAttempts = 100;

    // Parses a text/uri-list answer (comment lines and blank lines skipped).
    static QList<QUrl> parseUriList(const QByteArray &data);

private:
    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *result) override;
    void query() const;
    void motion();
    void poll();
    void selectionOwnerChanged(std::uint32_t owner, std::uint32_t timestamp);
    void selectionAnswered(std::uint32_t property, std::uint32_t time);
    void convert(std::uint32_t target);
    std::uint32_t requestTime() const;
    void askAgainLater();
    void settleDrag(DragFiles files, const QList<QUrl> &urls);
    std::uint32_t atom(const char *name) const;

    struct xcb_connection_t *m_connection = nullptr;
    std::uint32_t m_root = 0;
    std::uint32_t m_requestor = 0;
    std::uint8_t m_xiOpcode = 0;
    std::uint8_t m_xfixesEvent = 0;
    std::uint32_t m_atomXdndSelection = 0;
    std::uint32_t m_atomTargets = 0;
    std::uint32_t m_atomUriList = 0;
    std::uint32_t m_atomIncr = 0;
    std::uint32_t m_atomNaturalScrolling = 0;

    mutable QPointF m_position;
    mutable Qt::MouseButtons m_buttons;
    mutable QElapsedTimer m_queried;
    bool m_motionQueued = false;
    QTimer *m_poll = nullptr;

    int m_dragChangeCount = 0;
    DragFiles m_dragFiles = DragFiles::No;
    QList<QUrl> m_dragUrls;
    std::uint32_t m_dragTime = 0;
    bool m_targetsListUriList = false;
    std::uint32_t m_pendingTarget = 0;
    // Conversions of the current drag asked so far; a source that is slow to
    // answer (or answers "none" before its data is ready) is asked again.
    int m_attempts = 0;
    int m_refusals = 0;
    std::uint64_t m_reask = 0;
    bool m_askedAtCurrentTime = false;
    // Server time of the newest pointer event, and its value when the
    // conversion under way was asked.
    std::uint32_t m_pointerTime = 0;
    std::uint32_t m_pointerTimeAtRequest = 0;
};
