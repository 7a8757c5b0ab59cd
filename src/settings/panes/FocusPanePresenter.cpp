#include "FocusPanePresenter.h"

#include "settings/panes/PaneTexts.h"
#include "services/focus/FocusService.h"
#include "settings/panes/Watched.h"
#include "shared/AppSettings.h"

#include <algorithm>

using namespace Qt::StringLiterals;

FocusPanePresenter::FocusPanePresenter(QObject *parent)
    : QObject(parent)
{
}

void FocusPanePresenter::setSettings(AppSettings *settings)
{
    if (!Watched::replace(this, m_settings, settings))
        return;
    if (settings)
        connect(settings, &AppSettings::focusSessionsChanged, this, &FocusPanePresenter::runChanged);
    emit settingsChanged();
    emit runChanged();
}

void FocusPanePresenter::setFocus(FocusService *focus)
{
    if (!Watched::replace(this, m_focus, focus))
        return;
    if (focus) {
        connect(focus, &FocusService::phaseChanged, this, &FocusPanePresenter::runChanged);
        connect(focus, &FocusService::sessionChanged, this, &FocusPanePresenter::runChanged);
    }
    emit focusChanged();
    emit runChanged();
}

QVariantMap FocusPanePresenter::texts()
{
    return PaneTexts::with({
        {u"header"_s,
         u"Bloquez du temps de travail profond. Les pauses démarrent toutes seules en fin de session, et "
         u"l'encoche affiche le temps restant."_s},
        {u"sessions"_s, u"Sessions"_s},
        {u"ambience"_s, u"Ambiance"_s},
        {u"stop"_s, u"Arrêter"_s},
        {u"start"_s, u"Démarrer une session"_s},
        {u"decrement"_s, u"Moins"_s},
        {u"increment"_s, u"Plus"_s},
    });
}

FocusPanePresenter::Range FocusPanePresenter::range(Stepper stepper)
{
    // The bounds the settings' table declares.
    const auto declared = [](QStringView name) {
        const SettingLimits limits = AppSettings::declaration(name).limits.value();
        return Range{qint64(limits.minimum), qint64(limits.maximum), qint64(limits.step)};
    };
    switch (stepper) {
    case FocusMinutes: return declared(u"focusMinutes");
    case BreakMinutes: return declared(u"breakMinutes");
    case FocusSessions: return declared(u"focusSessions");
    }
    return {0, 0, 1};
}

QString FocusPanePresenter::valueText(Stepper stepper, qint64 value)
{
    if (stepper == FocusSessions)
        return QString::number(value);
    return QString::number(value) + u" min"_s;
}

qint64 FocusPanePresenter::stepped(Stepper stepper, qint64 value, int direction)
{
    const Range r = range(stepper);
    // Never a step the wrong way: a stored value beyond the range only comes
    // back into it.
    if (direction > 0)
        return value >= r.maximum ? value : std::clamp(value + r.step, r.minimum, r.maximum);
    if (direction < 0)
        return value <= r.minimum ? value : std::clamp(value - r.step, r.minimum, r.maximum);
    return value;
}

bool FocusPanePresenter::canStep(Stepper stepper, qint64 value, int direction)
{
    return stepped(stepper, value, direction) != value;
}

qint64 FocusPanePresenter::value(Stepper stepper) const
{
    switch (stepper) {
    case FocusMinutes: return m_settings->focusMinutes();
    case BreakMinutes: return m_settings->breakMinutes();
    case FocusSessions: return m_settings->focusSessions();
    }
    return 0;
}

void FocusPanePresenter::step(Stepper stepper, int direction)
{
    if (!m_settings)
        return;
    const qint64 next = stepped(stepper, value(stepper), direction);
    switch (stepper) {
    case FocusMinutes: m_settings->setFocusMinutes(next); break;
    case BreakMinutes: m_settings->setBreakMinutes(next); break;
    case FocusSessions: m_settings->setFocusSessions(next); break;
    }
}

bool FocusPanePresenter::running() const
{
    return m_focus && m_focus->phase() != FocusService::Phase::Idle;
}

QString FocusPanePresenter::runText() const
{
    if (!running() || !m_settings)
        return {};
    return runText(m_focus->session(), m_settings->focusSessions());
}

QString FocusPanePresenter::runText(int session, qint64 sessions)
{
    return u"Session "_s + QString::number(session) + u'/' + QString::number(std::max<qint64>(sessions, 1))
        + u" en cours"_s;
}

void FocusPanePresenter::toggleNoise()
{
    if (m_focus)
        m_focus->toggleNoise();
}

void FocusPanePresenter::start()
{
    if (m_focus)
        m_focus->start();
}

void FocusPanePresenter::stop()
{
    if (m_focus)
        m_focus->stop();
}
