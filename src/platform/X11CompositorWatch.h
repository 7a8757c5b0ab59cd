#pragma once

#include <QObject>

class QSocketNotifier;
struct xcb_connection_t;

// Tells when an X compositing manager starts or stops on a screen while the
// program runs: on its own X connection it follows the owner of the
// _NET_WM_CM_S<n> selection (XFixes selection events), so nothing is polled.
class X11CompositorWatch : public QObject
{
    Q_OBJECT
public:
    explicit X11CompositorWatch(int screenNumber, QObject *parent = nullptr);
    ~X11CompositorWatch() override;

    bool isActive() const { return m_connection != nullptr; }
    // Whether a compositor runs, as last seen.
    bool present() const { return m_present; }

    // The screen number of $DISPLAY (0 when it names none).
    static int screenOfDisplay();

signals:
    void presentChanged(bool present);

private:
    void drain();

    xcb_connection_t *m_connection = nullptr;
    QSocketNotifier *m_notifier = nullptr;
    quint8 m_firstEvent = 0;
    bool m_present = false;
};
