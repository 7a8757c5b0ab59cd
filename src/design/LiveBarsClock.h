#pragma once

#include "shared/MainQueue.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QtQmlIntegration>

class QAbstractAnimation;
class QQuickItem;
class QQuickWindow;

// The time base of a moving view (a row of level bars, a scrolling title).
// While `running` it moves `elapsed` (milliseconds since the motion began)
// forward `rate` times a second, on the main queue; stopped, it schedules
// nothing at all. Bars bind their level to `levelAt(…)` of `elapsed`, so the
// row redraws only its own bars, only at this rhythm, and only when a bar's
// height really changes; a title moves by whole pixels at its speed.
//
// While the window draws frames for something else (an animation runs), the
// clock follows Qt's animation timer too, and a step that falls due before
// the next of its ticks is taken on this one, with the animation's change:
// the bars then add no frames between the animation's.
class LiveBarsClock : public QObject, public QQmlParserStatus
{
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(bool running READ running WRITE setRunning NOTIFY runningChanged)
    Q_PROPERTY(int elapsed READ elapsed NOTIFY elapsedChanged)
    Q_PROPERTY(double rate READ rate WRITE setRate NOTIFY rateChanged)

public:
    // Enough for bars a few points tall that cross their height in 0.34 s or
    // more: each frame moves a bar by about a point.
    static constexpr int framesPerSecond = 25;
    // How early a step may be taken with a frame the window draws anyway:
    // one display frame at 60 frames a second.
    static constexpr int frameSlackMs = 17;
    // How long the clock keeps following the animation timer after the
    // window's last frame drawn for something else.
    static constexpr int followMs = 100;

    explicit LiveBarsClock(QObject *parent = nullptr);
    ~LiveBarsClock() override;

    bool running() const { return m_running; }
    void setRunning(bool running);
    int elapsed() const { return m_elapsed; }
    // Frames a second, 1 to 60; `framesPerSecond` unless set.
    double rate() const { return m_rate; }
    void setRate(double rate);

    // Starts the dance again from its beginning (a new bar count).
    Q_INVOKABLE void restart();

    // The level of a bar that goes from `from` to `to` and back, each way in
    // `durationMs` with ease-in-ease-out, starting `delayMs` after the dance
    // began and holding `from` until then; `elapsedMs` into the dance.
    Q_INVOKABLE static double levelAt(double from, double to, int durationMs, int delayMs, int elapsedMs);

    // Whether the clock follows Qt's animation timer (frames for something
    // else were drawn lately), and one tick of that timer.
    bool followsAnimations() const;
    void animationTick();

    void classBegin() override {}
    // Follows the window of the item it is declared in.
    void componentComplete() override;

signals:
    void runningChanged();
    void elapsedChanged();
    void rateChanged();

private:
    void tick();
    void setElapsed(int elapsed);
    int frameMs() const;
    void scheduleAt(qint64 dueMs, qint64 nowMs);
    void followWindow();
    void windowAnimated();

    bool m_running = false;
    int m_elapsed = 0;
    double m_rate = framesPerSecond;
    QDateTime m_began;
    MainQueue::Handle m_next = 0;
    qint64 m_due = 0; // milliseconds into the motion of the next step
    QPointer<QQuickItem> m_item;
    QPointer<QQuickWindow> m_window;
    QMetaObject::Connection m_frames;
    // Steps taken by every clock, as last seen in a frame.
    quint64 m_stepsSeen = 0;
    QDateTime m_lastForeignFrame;
    bool m_startingToFollow = false;
    QAbstractAnimation *m_follower = nullptr;
};
