#include "FocusService.h"

#include "shared/Clock.h"
#include "shared/Log.h"
#include "shared/Published.h"

#include <algorithm>

FocusService::FocusService(QObject *parent)
    : QObject(parent)
    , m_tick(Clock::shared().now())
{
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

void FocusService::applyDemo()
{
    const QDateTime now = Clock::shared().now();
    setTaskText(QStringLiteral("Enfin terminer ce projet"));
    setPhase(Phase::Focus);
    setSession(1);
    setPhaseDuration(1500);
    setPhaseEnd(now.addSecs(434));
    setTick(now);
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

// The timer itself is not built yet: the operations only say so.
void FocusService::start(std::optional<int>)
{
    qCInfo(lcServices) << "focus timer not available yet: start ignored";
}

void FocusService::pause()
{
    qCInfo(lcServices) << "focus timer not available yet: pause ignored";
}

void FocusService::resume()
{
    qCInfo(lcServices) << "focus timer not available yet: resume ignored";
}

void FocusService::completePhase(bool)
{
    qCInfo(lcServices) << "focus timer not available yet: skip ignored";
}

void FocusService::stop()
{
    qCInfo(lcServices) << "focus timer not available yet: stop ignored";
}
