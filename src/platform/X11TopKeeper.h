#pragma once

#include <QObject>

#include <cstdint>

class QSocketNotifier;
struct xcb_connection_t;

// Keeps one override-redirect window above normal windows: listens, on its
// own X connection (root event masks are per client, so Qt's own mask stays
// untouched), for windows being mapped or restacked, and raises ours again
// when a window the window manager handles went up. Menus and tooltips of
// other programs (override-redirect themselves) may still cover it.
class X11TopKeeper : public QObject
{
    Q_OBJECT
public:
    explicit X11TopKeeper(std::uint32_t window, QObject *parent = nullptr);
    ~X11TopKeeper() override;

    bool isActive() const { return m_connection != nullptr; }
    // Raises the window now (on the keeper's connection, flushed).
    void raise();

signals:
    // After each re-raise caused by another window.
    void reraised();

private:
    void drain();

    xcb_connection_t *m_connection = nullptr;
    QSocketNotifier *m_notifier = nullptr;
    std::uint32_t m_window = 0;
};
