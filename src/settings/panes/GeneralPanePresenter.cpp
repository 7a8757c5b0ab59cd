#include "GeneralPanePresenter.h"

#include "settings/panes/PaneTexts.h"
#include "settings/panes/Watched.h"
#include "shared/AppSettings.h"

#include <cmath>

using namespace Qt::StringLiterals;

GeneralPanePresenter::GeneralPanePresenter(QObject *parent)
    : QObject(parent)
{
}

void GeneralPanePresenter::setSettings(AppSettings *settings)
{
    if (!Watched::replace(this, m_settings, settings))
        return;
    if (settings) {
        connect(settings, &AppSettings::openModeChanged, this, &GeneralPanePresenter::openModeChanged);
        connect(settings, &AppSettings::hoverDelayChanged, this, &GeneralPanePresenter::hoverDelayChanged);
        connect(settings, &AppSettings::displayChanged, this, &GeneralPanePresenter::displayChanged);
    }
    emit settingsChanged();
    emit openModeChanged();
    emit hoverDelayChanged();
    emit displayChanged();
}

QVariantMap GeneralPanePresenter::texts()
{
    return PaneTexts::with({
        {u"header"_s, u"Comment l'île s'ouvre, où elle s'affiche et comment elle réagit."_s},
        {u"opening"_s, u"Ouverture"_s},
        {u"appearance"_s, u"Affichage"_s},
        {u"system"_s, u"Système"_s},
        {u"launchAtLogin"_s, u"Ouvrir Veyra à l'ouverture de session"_s},
        {u"gestures"_s, u"Gestes"_s},
    });
}

QStringList GeneralPanePresenter::openModeChoices()
{
    // In OpenMode's case order.
    return {u"Au survol"_s, u"Au clic"_s};
}

QStringList GeneralPanePresenter::displayChoices()
{
    // In DisplayChoice's case order.
    return {u"Écran intégré"_s, u"Écran principal"_s};
}

QVariantList GeneralPanePresenter::gestures()
{
    auto row = [](const QString &symbol, const QString &title, const QString &detail) {
        return QVariantMap{{u"symbol"_s, symbol}, {u"title"_s, title}, {u"detail"_s, detail}};
    };
    return {
        row(u"cursorarrow.rays"_s, u"Survoler ou cliquer l'encoche"_s, u"ouvre l'île"_s),
        row(u"hand.draw"_s, u"Balayer à deux doigts \u2190 \u2192"_s, u"change d'aperçu ou de page"_s),
        row(u"arrow.up.arrow.down"_s, u"Tirer vers le bas \u00b7 pousser vers le haut"_s, u"ouvre \u00b7 referme"_s),
        row(u"cursorarrow.click.2"_s, u"Clic droit sur l'île"_s, u"Réglages, Quitter"_s),
    };
}

int GeneralPanePresenter::openModeIndex() const
{
    return m_settings ? int(m_settings->openMode()) : 0;
}

void GeneralPanePresenter::setOpenModeIndex(int index)
{
    if (m_settings && index >= 0 && index < openModeChoices().size())
        m_settings->setOpenMode(OpenMode(index));
}

bool GeneralPanePresenter::delayShown() const
{
    return m_settings && m_settings->openMode() == OpenMode::Hover;
}

double GeneralPanePresenter::hoverDelay() const
{
    return m_settings ? m_settings->hoverDelay() : 0;
}

void GeneralPanePresenter::setHoverDelay(double seconds)
{
    if (m_settings)
        m_settings->setHoverDelay(snapDelay(seconds));
}

int GeneralPanePresenter::displayIndex() const
{
    return m_settings ? int(m_settings->display()) : 0;
}

void GeneralPanePresenter::setDisplayIndex(int index)
{
    if (m_settings && index >= 0 && index < displayChoices().size())
        m_settings->setDisplay(DisplayChoice(index));
}

QString GeneralPanePresenter::delayText(double seconds)
{
    // QString::number formats with the C locale: always a decimal point.
    return QString::number(seconds, 'f', 2) + u" s"_s;
}

double GeneralPanePresenter::delayMinimum()
{
    return AppSettings::declaration(u"hoverDelay").limits.value().minimum;
}

double GeneralPanePresenter::delayMaximum()
{
    return AppSettings::declaration(u"hoverDelay").limits.value().maximum;
}

double GeneralPanePresenter::delayStep()
{
    return AppSettings::declaration(u"hoverDelay").limits.value().step;
}

double GeneralPanePresenter::snapDelay(double seconds)
{
    if (!std::isfinite(seconds))
        return delayMinimum();
    const double steps = std::round((std::clamp(seconds, delayMinimum(), delayMaximum()) - delayMinimum()) / delayStep());
    // Whole hundredths, so 3 × 0.05 stores as 0.15 and not 0.15000000000000002.
    return std::round((delayMinimum() + steps * delayStep()) * 100) / 100;
}
