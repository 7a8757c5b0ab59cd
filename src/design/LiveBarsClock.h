#pragma once

#include "shared/MainQueue.h"

#include <QDateTime>
#include <QObject>
#include <QtQmlIntegration>

// The time base of a moving view (a row of level bars, a scrolling title).
// While `running` it moves `elapsed` (milliseconds since the motion began)
// forward `rate` times a second, on the main queue; stopped, it schedules
// nothing at all. Bars bind their level to `levelAt(…)` of `elapsed`, so the
// row redraws only its own bars, only at this rhythm, and only when a bar's
// height really changes; a title moves by whole pixels at its speed.
class LiveBarsClock : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool running READ running WRITE setRunning NOTIFY runningChanged)
    Q_PROPERTY(int elapsed READ elapsed NOTIFY elapsedChanged)
    Q_PROPERTY(double rate READ rate WRITE setRate NOTIFY rateChanged)

public:
    // Enough for bars a few points tall that cross their height in 0.34 s or
    // more: each frame moves a bar by about a point.
    static constexpr int framesPerSecond = 25;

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

signals:
    void runningChanged();
    void elapsedChanged();
    void rateChanged();

private:
    void tick();
    void setElapsed(int elapsed);
    int frameMs() const;

    bool m_running = false;
    int m_elapsed = 0;
    double m_rate = framesPerSecond;
    QDateTime m_began;
    MainQueue::Handle m_next = 0;
};
