#pragma once

#include "services/focus/BrownNoisePlayer.h"
#include "shared/MainQueue.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QtQmlIntegration>

#include <optional>

class AppSettings;

// Focus sessions with breaks: a focus phase of `focusMinutes`, a break of
// `breakMinutes`, then the next session, for `focusSessions` sessions. Every
// change of phase is posted on the event bus; "Glass" sounds when a phase runs
// out by itself; the background noise follows the phase. It has no start
// step: its one-second timer runs only while a phase runs and is not held, and
// nothing of a run survives a restart. Only the task text is stored. Lives on
// the main thread.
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
    Q_PROPERTY(QString task READ task WRITE setTask NOTIFY taskChanged)
    Q_PROPERTY(double remaining READ remaining NOTIFY changed)
    Q_PROPERTY(double progress READ progress NOTIFY changed)
    Q_PROPERTY(AppSettings *settings READ settings CONSTANT)

public:
    // The phase of a focus run.
    enum class Phase { Idle, Focus, Pause };
    Q_ENUM(Phase)

    // Idle, with the task stored in `settings` (kept alive by the caller).
    explicit FocusService(AppSettings &settings, NoiseOutputFactory noiseOutput = makeDefaultNoiseOutput,
                          QObject *parent = nullptr);
    ~FocusService() override;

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
    AppSettings *settings() const { return m_settings; }

    // What the user works on, as typed. A text that differs from the stored
    // one is stored (except in demo mode).
    void setTask(const QString &task);

    // Seconds left in the phase, measured against `tick`: the held remainder
    // while paused, else phaseEnd − tick (not below 0), else phaseDuration.
    double remaining() const;
    // Elapsed share of the phase, 0 to 1 (0 without a duration).
    double progress() const;
    // The number of sessions of a run: `focusSessions`, at least 1.
    int total() const;

    // A focus session about seven minutes before its end, frozen: no timer,
    // no noise. The sample task is shown, not stored in the user's settings.
    virtual void applyDemo();

    // A new run at session 1, from any state. `minutes`, when given and
    // different, becomes the stored focus length first.
    void start(std::optional<int> minutes);
    Q_INVOKABLE void start() { start(std::nullopt); }
    // Holds the running phase; nothing while idle or held.
    Q_INVOKABLE void pause();
    // Lets a held phase run again; nothing while idle or running.
    Q_INVOKABLE void resume();
    // Ends the current phase now (running or held) and moves on; `playSound`
    // when it ran out by itself. Nothing while idle.
    Q_INVOKABLE void completePhase(bool playSound);
    // Ends the run, without an event.
    Q_INVOKABLE void stop();

    // Starts or stops the noise to match the state: it plays while a focus
    // phase runs unheld with `focusSound` on.
    Q_INVOKABLE void updateNoise();
    // The noise switch of the focus page and pane: `focusSound` turned over,
    // then the noise made to match.
    Q_INVOKABLE void toggleNoise();
    bool isNoisePlaying() const { return m_noise.isPlaying(); }

    // Direct access to the published state, for the demo and view tests.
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
    void begin(Phase phase);
    void startTicking();
    void stopTicking();
    void onTick();

    AppSettings *m_settings;
    Phase m_phase = Phase::Idle;
    bool m_isPaused = false;
    int m_session = 1;
    double m_phaseDuration = 1500;
    QDateTime m_phaseEnd;
    double m_pausedRemaining = 0;
    QDateTime m_tick;
    QString m_task;
    MainQueue::Handle m_timer = 0;
    BrownNoisePlayer m_noise;
};

using FocusPhase = FocusService::Phase;
