#include "FocusService.h"

#include "platform/SystemSounds.h"
#include "shared/AppSettings.h"
#include "shared/Clock.h"
#include "shared/EventBus.h"
#include "shared/Published.h"

#include <QPointer>

#include <algorithm>

using namespace std::chrono_literals;
using namespace Qt::StringLiterals;

FocusService::FocusService(AppSettings &settings, NoiseOutputFactory noiseOutput, QObject *parent)
    : QObject(parent)
    , m_settings(&settings)
    , m_tick(Clock::shared().now())
    , m_task(settings.focusTask())
    , m_noise(noiseOutput)
{
}

FocusService::~FocusService()
{
    stopTicking();
}

double FocusService::remaining() const
{
    if (m_isPaused)
        return m_pausedRemaining;
    if (m_phaseEnd.isValid())
        return std::max(0.0, m_tick.msecsTo(m_phaseEnd) / 1000.0);
    return m_phaseDuration;
}

double FocusService::progress() const
{
    if (!(m_phaseDuration > 0))
        return 0;
    const double done = std::max(0.0, m_phaseDuration - remaining());
    return std::clamp(done / m_phaseDuration, 0.0, 1.0);
}

int FocusService::total() const
{
    const qint64 sessions = m_settings->focusSessions();
    return sessions > 1 ? int(std::min<qint64>(sessions, INT_MAX)) : 1;
}

void FocusService::setTask(const QString &task)
{
    setTaskText(task);
    if (!m_settings->demoMode() && task != m_settings->focusTask())
        m_settings->setFocusTask(task);
}

void FocusService::applyDemo()
{
    const QDateTime now = Clock::shared().now();
    setTaskText(u"Enfin terminer ce projet"_s);
    setPhase(Phase::Focus);
    setSession(1);
    setPhaseDuration(1500);
    setPhaseEnd(now.addSecs(434));
    setTick(now);
}

void FocusService::begin(Phase phase)
{
    setPhase(phase);
    setIsPaused(false);
    const qint64 minutes = std::max<qint64>(
        1, std::min<qint64>(phase == Phase::Focus ? m_settings->focusMinutes() : m_settings->breakMinutes(),
                            qint64(1) << 40));
    setPhaseDuration(double(minutes) * 60);
    const QDateTime now = Clock::shared().now();
    setPhaseEnd(now.addSecs(minutes * 60));
    setTick(now);
    startTicking();
    updateNoise();
}

void FocusService::startTicking()
{
    stopTicking();
    QPointer<FocusService> self(this);
    m_timer = MainQueue::shared().schedule(1s, [self] {
        if (self)
            self->onTick();
    });
}

void FocusService::stopTicking()
{
    if (m_timer)
        MainQueue::shared().cancel(m_timer);
    m_timer = 0;
}

void FocusService::onTick()
{
    // One tick a second: the next is armed first, so that a phase completed
    // here (which re-arms it for its successor) replaces it.
    m_timer = 0;
    startTicking();
    setTick(Clock::shared().now());
    if (m_phaseEnd.isValid() && m_tick >= m_phaseEnd)
        completePhase(true);
}

void FocusService::start(std::optional<int> minutes)
{
    if (minutes && *minutes != m_settings->focusMinutes())
        m_settings->setFocusMinutes(*minutes);
    setSession(1);
    begin(Phase::Focus);
    EventBus::shared().post(IslandEvent::Focus{FocusEvent::Started{1, total()}});
}

void FocusService::pause()
{
    if (m_phase == Phase::Idle || m_isPaused)
        return;
    setPausedRemaining(remaining());
    setIsPaused(true);
    setPhaseEnd({});
    stopTicking();
    m_noise.stop();
}

void FocusService::resume()
{
    if (m_phase == Phase::Idle || !m_isPaused)
        return;
    const QDateTime now = Clock::shared().now();
    setPhaseEnd(now.addMSecs(qint64(m_pausedRemaining * 1000)));
    setTick(now);
    setIsPaused(false);
    startTicking();
    updateNoise();
}

void FocusService::stop()
{
    setPhase(Phase::Idle);
    setIsPaused(false);
    setPhaseEnd({});
    setSession(1);
    stopTicking();
    m_noise.stop();
}

void FocusService::completePhase(bool playSound)
{
    switch (m_phase) {
    case Phase::Idle:
        return;
    case Phase::Focus:
        if (m_session < total()) {
            begin(Phase::Pause);
            const int breakMinutes = int(std::clamp<qint64>(m_settings->breakMinutes(), INT_MIN, INT_MAX));
            EventBus::shared().post(IslandEvent::Focus{FocusEvent::BreakStarted{breakMinutes, m_session + 1, total()}});
        } else {
            const int sessions = total();
            stop();
            EventBus::shared().post(IslandEvent::Focus{FocusEvent::Finished{sessions}});
        }
        break;
    case Phase::Pause:
        setSession(m_session + 1);
        begin(Phase::Focus);
        if (m_settings->focusAutoContinue()) {
            EventBus::shared().post(IslandEvent::Focus{FocusEvent::Started{m_session, total()}});
        } else {
            pause();
            EventBus::shared().post(IslandEvent::Focus{FocusEvent::Waiting{m_session, total()}});
        }
        break;
    }
    if (playSound)
        SystemSounds::shared().play(u"Glass"_s);
}

void FocusService::updateNoise()
{
    if (m_settings->focusSound() && m_phase == Phase::Focus && !m_isPaused)
        m_noise.start();
    else
        m_noise.stop();
}

void FocusService::toggleNoise()
{
    m_settings->setFocusSound(!m_settings->focusSound());
    updateNoise();
    emit changed();
}

#define ORVO_FOCUS_SETTER(Type, name, member, signal)                                                                  \
    void FocusService::name(Type value)                                                                                \
    {                                                                                                                  \
        if (!Published::update(member, value))                                                                         \
            return;                                                                                                    \
        emit signal();                                                                                                 \
        emit changed();                                                                                                \
    }

ORVO_FOCUS_SETTER(Phase, setPhase, m_phase, phaseChanged)
ORVO_FOCUS_SETTER(bool, setIsPaused, m_isPaused, isPausedChanged)
ORVO_FOCUS_SETTER(int, setSession, m_session, sessionChanged)
ORVO_FOCUS_SETTER(double, setPhaseDuration, m_phaseDuration, phaseDurationChanged)
ORVO_FOCUS_SETTER(const QDateTime &, setPhaseEnd, m_phaseEnd, phaseEndChanged)
ORVO_FOCUS_SETTER(double, setPausedRemaining, m_pausedRemaining, pausedRemainingChanged)
ORVO_FOCUS_SETTER(const QDateTime &, setTick, m_tick, tickChanged)
ORVO_FOCUS_SETTER(const QString &, setTaskText, m_task, taskChanged)

#undef ORVO_FOCUS_SETTER
