#pragma once

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QtQmlIntegration>

#include <optional>

// Focus sessions with breaks. It has no start step: its timer runs only while
// a session is under way. Lives on the main thread.
class FocusService : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Provided by Services")
    Q_PROPERTY(Phase phase READ phase NOTIFY phaseChanged)
    Q_PROPERTY(bool isPaused READ isPaused NOTIFY isPausedChanged)
    Q_PROPERTY(int session READ session NOTIFY sessionChanged)
    Q_PROPERTY(double phaseDuration READ phaseDuration NOTIFY phaseDurationChanged)
    // invalid while idle or held
    Q_PROPERTY(QDateTime phaseEnd READ phaseEnd NOTIFY phaseEndChanged)
    Q_PROPERTY(double pausedRemaining READ pausedRemaining NOTIFY pausedRemainingChanged)
    Q_PROPERTY(QDateTime tick READ tick NOTIFY tickChanged)
    Q_PROPERTY(QString task READ task NOTIFY taskChanged)
    Q_PROPERTY(double remaining READ remaining NOTIFY changed)
    Q_PROPERTY(double progress READ progress NOTIFY changed)

public:
    // The phase of a focus run.
    enum class Phase { Idle, Focus, Pause };
    Q_ENUM(Phase)

    explicit FocusService(QObject *parent = nullptr);

    Phase phase() const { return m_phase; }
    bool isPaused() const { return m_isPaused; }
    // The current or last focus session, from 1.
    int session() const { return m_session; }
    // Seconds.
    double phaseDuration() const { return m_phaseDuration; }
    QDateTime phaseEnd() const { return m_phaseEnd; }
    double pausedRemaining() const { return m_pausedRemaining; }
    QDateTime tick() const { return m_tick; }
    QString task() const { return m_task; }

    // Seconds left in the phase, measured against `tick`: the held remainder
    // while paused, else phaseEnd − tick (not below 0), else phaseDuration.
    double remaining() const;
    // Elapsed share of the phase, 0 to 1 (0 without a duration).
    double progress() const;

    // A focus session about seven minutes before its end, frozen: no timer,
    // no noise. The sample task is shown, not stored in the user's settings.
    virtual void applyDemo();

    // The run's operations (focus page, focus pane, URL commands).
    // `minutes` overrides the focus length of the run's sessions.
    Q_INVOKABLE void start(std::optional<int> minutes = std::nullopt);
    Q_INVOKABLE void pause();
    Q_INVOKABLE void resume();
    Q_INVOKABLE void completePhase(bool playSound);
    Q_INVOKABLE void stop();

    void setPhase(Phase phase);
    void setIsPaused(bool paused);
    void setSession(int session);
    void setPhaseDuration(double seconds);
    void setPhaseEnd(const QDateTime &end);
    void setPausedRemaining(double seconds);
    void setTick(const QDateTime &tick);
    void setTaskText(const QString &task);

signals:
    void phaseChanged();
    void isPausedChanged();
    void sessionChanged();
    void phaseDurationChanged();
    void phaseEndChanged();
    void pausedRemainingChanged();
    void tickChanged();
    void taskChanged();
    // After any published property changed.
    void changed();

private:
    Phase m_phase = Phase::Idle;
    bool m_isPaused = false;
    int m_session = 1;
    double m_phaseDuration = 1500;
    QDateTime m_phaseEnd;
    double m_pausedRemaining = 0;
    QDateTime m_tick;
    QString m_task;
};

using FocusPhase = FocusService::Phase;
