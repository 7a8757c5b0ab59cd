#include "CodexPanePresenter.h"

#include "settings/panes/PaneTexts.h"
#include "design/Color.h"
#include "services/codex/CodexUsageService.h"
#include "settings/panes/Watched.h"
#include "shared/AppSettings.h"

using namespace Qt::StringLiterals;

namespace {

const UsagePanePresenter::Fields codexFields{
    &AppSettings::codexAlerts,       &AppSettings::setCodexAlerts,
    &AppSettings::codexAlertStep,    &AppSettings::setCodexAlertStep,
    &AppSettings::codexWeeklyAlerts, &AppSettings::setCodexWeeklyAlerts,
    &AppSettings::codexAlertSound,   &AppSettings::setCodexAlertSound,
    &AppSettings::codexSystemNotification, &AppSettings::setCodexSystemNotification,
    &AppSettings::codexRefreshMinutes, &AppSettings::setCodexRefreshMinutes,
};

} // namespace

CodexPanePresenter::CodexPanePresenter(QObject *parent)
    : UsagePanePresenter(codexFields, parent)
{
}

void CodexPanePresenter::setSettings(AppSettings *settings)
{
    if (m_settings == settings)
        return;
    watchSettings(settings);
    emit settingsChanged();
    emit changed();
}

void CodexPanePresenter::setCodex(CodexUsageService *codex)
{
    if (!Watched::replace(this, m_codex, codex))
        return;
    if (codex)
        connect(codex, &CodexUsageService::changed, this, &CodexPanePresenter::changed);
    emit codexChanged();
    emit changed();
}

QVariantMap CodexPanePresenter::fixedTexts()
{
    QVariantMap texts = PaneTexts::with(sharedTexts());
    texts.insert({
        {u"header"_s, u"Les limites de Codex (ChatGPT Plus, Pro, Team\u2026) dans l'encoche \u2014 fenêtre de 5 h et "
                      u"semaine \u2014 avec une alerte à chaque palier franchi."_s},
        {u"connection"_s, u"Connexion"_s},
        {u"connectionFooter"_s,
         QString(u"Compte ChatGPT : Veyra lit le jeton que Codex enregistre dans ~/.codex/auth.json et interroge "_s + usageHost
             + u", comme la commande /status de Codex \u2014 le jeton n'est envoyé qu'à OpenAI. Journaux locaux : "
               u"dernier relevé enregistré par Codex dans ~/.codex/sessions, sans réseau (les journaux compressés zstd "
               u"sont lus aussi). Ces points d'accès ne sont pas documentés publiquement et peuvent évoluer."_s)},
        {u"source"_s, u"Source"_s},
        {u"detected"_s, u"Codex est installé sur ce PC."_s},
        {u"useDetected"_s, u"Utiliser Codex"_s},
        {u"notDetected"_s, u"Codex n'a pas encore été utilisé sur ce PC (dossier ~/.codex introuvable)."_s},
    });
    return texts;
}

QVariantMap CodexPanePresenter::texts() const
{
    return fixedTexts();
}

QColor CodexPanePresenter::brand() const
{
    return Color::codex();
}

QStringList CodexPanePresenter::sourceLabels()
{
    // In CodexSource's case order.
    return {u"Désactivé"_s, u"Compte ChatGPT de Codex (automatique)"_s, u"Journaux locaux de Codex"_s};
}

int CodexPanePresenter::sourceIndex() const
{
    return m_settings ? int(m_settings->codexSource()) : 0;
}

void CodexPanePresenter::setSourceIndex(int index)
{
    if (m_settings && index >= 0 && index < sourceLabels().size())
        m_settings->setCodexSource(SettingsEnums::CodexSource(index));
}

bool CodexPanePresenter::sourceOn() const
{
    return m_settings && m_settings->codexSource() != SettingsEnums::CodexSource::Off;
}

ClaudeStatus CodexPanePresenter::status() const
{
    return m_codex ? m_codex->status() : ClaudeStatus::off();
}

QVariantList CodexPanePresenter::usageRows() const
{
    QVariantList rows;
    if (!m_codex || !m_codex->usage())
        return rows;
    const CodexUsage &usage = *m_codex->usage();
    if (usage.fiveHour)
        rows.append(usageRow(u"Fenêtre de 5 h"_s, *usage.fiveHour, brand()));
    if (usage.weekly)
        rows.append(usageRow(u"Semaine"_s, *usage.weekly, brand()));
    return rows;
}

bool CodexPanePresenter::detectedShown() const
{
    return !sourceOn() && m_codex && m_codex->detected();
}

bool CodexPanePresenter::notDetectedShown() const
{
    return !sourceOn() && !(m_codex && m_codex->detected());
}

QString CodexPanePresenter::observedLine() const
{
    if (!m_codex || !m_codex->usage() || !m_codex->usage()->observedAt.isValid())
        return {};
    return u"Relevé enregistré par Codex le "_s + dateTime(m_codex->usage()->observedAt) + u"."_s;
}

QString CodexPanePresenter::dateTime(const QDateTime &moment)
{
    if (!moment.isValid())
        return {};
    static const char16_t *const months[] = {u"janv.", u"févr.", u"mars", u"avr.", u"mai", u"juin",
                                             u"juil.", u"août", u"sept.", u"oct.", u"nov.", u"déc."};
    const QDateTime local = moment.toLocalTime();
    const QDate date = local.date();
    return QString::number(date.day()) + u' ' + QString::fromUtf16(months[date.month() - 1]) + u' '
           + QString::number(date.year()) + u" à "_s + local.time().toString(u"HH:mm"_s);
}

void CodexPanePresenter::appeared()
{
    if (m_codex)
        m_codex->detect();
}

void CodexPanePresenter::test()
{
    if (m_codex)
        m_codex->refresh();
}

void CodexPanePresenter::testAlert()
{
    if (m_codex)
        m_codex->testAlert();
}

void CodexPanePresenter::useCodex()
{
    if (m_settings)
        m_settings->setCodexSource(SettingsEnums::CodexSource::Chatgpt);
}
