#include "ClaudePanePresenter.h"

#include "settings/panes/PaneTexts.h"
#include "design/Color.h"
#include "services/claude/ClaudeUsageService.h"
#include "services/usage/UsageWorkers.h"
#include "settings/panes/Watched.h"
#include "shared/AppSettings.h"
#include "shared/Keychain.h"
#include "shared/PoolTask.h"
#include "shared/UserDefaults.h"

using namespace Qt::StringLiterals;

namespace {

const UsagePanePresenter::Fields claudeFields{
    &AppSettings::claudeAlerts,       &AppSettings::setClaudeAlerts,
    &AppSettings::claudeAlertStep,    &AppSettings::setClaudeAlertStep,
    &AppSettings::claudeWeeklyAlerts, &AppSettings::setClaudeWeeklyAlerts,
    &AppSettings::claudeAlertSound,   &AppSettings::setClaudeAlertSound,
    &AppSettings::claudeSystemNotification, &AppSettings::setClaudeSystemNotification,
    &AppSettings::claudeRefreshMinutes, &AppSettings::setClaudeRefreshMinutes,
};

bool isControl(QChar c)
{
    const QChar::Category category = c.category();
    return category == QChar::Other_Control || category == QChar::Separator_Line
           || category == QChar::Separator_Paragraph;
}

// The keychain the service reads the key from; the real one without a service.
std::shared_ptr<const Keychain> keychainOf(const ClaudeUsageService *claude)
{
    return claude ? claude->platform().keychain : Keychain::real();
}

} // namespace

ClaudePanePresenter::ClaudePanePresenter(QObject *parent)
    : UsagePanePresenter(claudeFields, parent)
{
}

void ClaudePanePresenter::setSettings(AppSettings *settings)
{
    if (m_settings == settings)
        return;
    watchSettings(settings);
    emit settingsChanged();
    emit changed();
}

void ClaudePanePresenter::setClaude(ClaudeUsageService *claude)
{
    if (!Watched::replace(this, m_claude, claude))
        return;
    if (claude) {
        connect(claude, &ClaudeUsageService::changed, this, &ClaudePanePresenter::changed);
        // The key's row follows every change of the service, as the stored
        // key is not one of its published values.
        connect(claude, &ClaudeUsageService::changed, this, &ClaudePanePresenter::readSessionKey);
    }
    emit claudeChanged();
    emit changed();
}

QVariantMap ClaudePanePresenter::fixedTexts()
{
    QVariantMap texts = PaneTexts::with(sharedTexts());
    texts.insert({
        {u"header"_s, u"Vos limites d'utilisation Claude dans l'encoche \u2014 session de 5 h et semaine \u2014 "
                      u"avec une alerte à chaque palier franchi."_s},
        {u"connection"_s, u"Connexion"_s},
        {u"connectionFooter"_s,
         QString(u"Veyra lit les mêmes chiffres que la commande /usage de Claude Code. Le jeton n'est envoyé qu'à Anthropic ("_s
             + apiHost + u" ou "_s + webDomain
             + u"). Ce point d'accès n'est pas documenté publiquement et peut évoluer."_s)},
        {u"source"_s, u"Source"_s},
        {u"detected"_s, u"Claude Code est connecté sur ce PC."_s},
        {u"useDetected"_s, u"Utiliser Claude Code"_s},
        {u"credentials"_s, u"Identifiants"_s},
        {u"autoRefreshCaption"_s,
         u"Si Claude Code n'a pas servi depuis plusieurs heures, son jeton expire. Veyra peut le renouveler comme le "
         u"fait Claude Code et l'enregistrer au même endroit du trousseau."_s},
        {u"sessionKey"_s, u"Clé de session"_s},
        {u"keyField"_s, u"sessionKey"_s},
        // The fixed beginning of the web application's session keys.
        {u"keyPlaceholder"_s, u"sk-ant-sid01-\u2026"_s},
        {u"save"_s, u"Enregistrer"_s},
        {u"remove"_s, u"Supprimer"_s},
        {u"keyCaption"_s, QString(u"Dans Firefox ou Chrome, sur "_s + webDomain
                              + u" : Outils de développement \u203a Stockage \u203a Cookies \u203a \u00ab sessionKey \u00bb. "
                                u"La clé reste dans votre trousseau."_s)},
    });
    return texts;
}

QVariantMap ClaudePanePresenter::texts() const
{
    return fixedTexts();
}

QColor ClaudePanePresenter::brand() const
{
    return Color::claude();
}

QStringList ClaudePanePresenter::sourceLabels()
{
    // In ClaudeSource's case order.
    return {u"Désactivé"_s, u"Claude Code (automatique)"_s, u"Session "_s + webDomain};
}

int ClaudePanePresenter::sourceIndex() const
{
    return m_settings ? int(m_settings->claudeSource()) : 0;
}

void ClaudePanePresenter::setSourceIndex(int index)
{
    if (m_settings && index >= 0 && index < sourceLabels().size())
        m_settings->setClaudeSource(SettingsEnums::ClaudeSource(index));
}

bool ClaudePanePresenter::sourceOn() const
{
    return m_settings && m_settings->claudeSource() != SettingsEnums::ClaudeSource::Off;
}

ClaudeStatus ClaudePanePresenter::status() const
{
    return m_claude ? m_claude->status() : ClaudeStatus::off();
}

QVariantList ClaudePanePresenter::usageRows() const
{
    QVariantList rows;
    if (!m_claude || !m_claude->usage())
        return rows;
    const ClaudeUsage &usage = *m_claude->usage();
    const QColor tint = brand();
    auto add = [&](const QString &title, const std::optional<ClaudeLimit> &limit) {
        if (limit)
            rows.append(usageRow(title, *limit, tint));
    };
    add(u"Session de 5 h"_s, usage.fiveHour);
    add(u"Semaine \u00b7 tous modèles"_s, usage.sevenDay);
    add(u"Semaine \u00b7 Opus"_s, usage.sevenDayOpus);
    add(u"Semaine \u00b7 Sonnet"_s, usage.sevenDaySonnet);
    return rows;
}

SettingsEnums::ClaudeSource ClaudePanePresenter::sourceBlock() const
{
    return m_settings ? m_settings->claudeSource() : SettingsEnums::ClaudeSource::Off;
}

bool ClaudePanePresenter::detectedShown() const
{
    return m_claude && m_claude->claudeCodeDetected() && !sourceOn();
}

QVariantMap ClaudePanePresenter::credentials() const
{
    if (m_claude && m_claude->claudeCodeDetected())
        return {{u"text"_s, u"Trouvés dans le trousseau"_s}, {u"color"_s, green()}};
    return {{u"text"_s, u"Introuvables \u2014 lancez Claude Code puis /login"_s}, {u"color"_s, red()}};
}

bool ClaudePanePresenter::autoRefresh() const
{
    return m_settings && m_settings->claudeAutoRefresh();
}

void ClaudePanePresenter::setAutoRefresh(bool on)
{
    if (m_settings)
        m_settings->setClaudeAutoRefresh(on);
}

QVariantMap ClaudePanePresenter::sessionKeyPill() const
{
    if (m_hasSessionKey)
        return {{u"text"_s, u"Enregistrée dans le trousseau"_s}, {u"color"_s, green()}};
    return {{u"text"_s, u"Aucune"_s}, {u"color"_s, orange()}};
}

void ClaudePanePresenter::setKeyInput(const QString &text)
{
    if (m_keyInput == text)
        return;
    m_keyInput = text;
    if (!text.isEmpty())
        setKeyError({});
    emit keyInputChanged();
}

ClaudePanePresenter::CleanKey ClaudePanePresenter::cleanKey(const QString &typed)
{
    QString key = typed.trimmed();
    key.remove(u"sessionKey="_s, Qt::CaseSensitive);
    if (key.isEmpty())
        return {};
    if (std::any_of(key.cbegin(), key.cend(), isControl))
        return {CleanKey::Check::ControlCharacter, {}};
    return {CleanKey::Check::Value, key};
}

void ClaudePanePresenter::appeared()
{
    if (m_claude)
        m_claude->detectClaudeCode();
    readSessionKey();
}

void ClaudePanePresenter::test()
{
    if (m_claude)
        m_claude->refreshAskedByUser();
}

void ClaudePanePresenter::testAlert()
{
    if (m_claude)
        m_claude->testAlert();
}

void ClaudePanePresenter::useClaudeCode()
{
    if (m_settings)
        m_settings->setClaudeSource(SettingsEnums::ClaudeSource::ClaudeCode);
}

void ClaudePanePresenter::save()
{
    const CleanKey key = cleanKey(m_keyInput);
    // The typed text is forgotten either way: a refused key is pasted again.
    setKeyInput({});
    if (key.check == CleanKey::Check::ControlCharacter) {
        setKeyError(u"Clé refusée : elle contient un caractère de contrôle (retour à la ligne, tabulation\u2026). "
                    u"Collez de nouveau la seule valeur du cookie \u00ab sessionKey \u00bb."_s);
        return;
    }
    setKeyError({});
    store(key.check == CleanKey::Check::Value ? std::optional(key.value) : std::nullopt);
}

void ClaudePanePresenter::removeKey()
{
    setKeyError({});
    store(std::nullopt);
}

void ClaudePanePresenter::store(const std::optional<QString> &value)
{
    // The keychain blocks: its thread writes, and the rest follows on the
    // main thread. The service owns the follow-up, so that it still happens
    // when the pane has gone in the meantime.
    QPointer<ClaudeUsageService> claude = m_claude;
    QPointer<ClaudePanePresenter> self = this;
    QObject *owner = m_claude ? static_cast<QObject *>(m_claude.data()) : this;
    PoolTask::run<bool>(
        UsageWorkers::keychain(), owner,
        [value, keychain = keychainOf(m_claude)] { return keychain->set(value, sessionKeyAccount); },
        [claude, self](bool) {
            // Failures are not reported: the row shows what the keychain holds.
            UserDefaults::shared().remove(orgIDKey);
            if (self)
                self->readSessionKey();
            if (claude)
                claude->refresh();
        });
}

void ClaudePanePresenter::readSessionKey()
{
    if (m_reading) {
        m_readAgain = true;
        return;
    }
    m_reading = true;
    PoolTask::run<bool>(
        UsageWorkers::keychain(), this,
        [keychain = keychainOf(m_claude)] {
            const std::optional<QString> key = keychain->get(sessionKeyAccount);
            return key && !key->isEmpty();
        },
        [this](bool has) {
            m_reading = false;
            setHasSessionKey(has);
            if (std::exchange(m_readAgain, false))
                readSessionKey();
        });
}

void ClaudePanePresenter::setHasSessionKey(bool has)
{
    if (m_hasSessionKey == has)
        return;
    m_hasSessionKey = has;
    emit hasSessionKeyChanged();
}

void ClaudePanePresenter::setKeyError(const QString &text)
{
    if (m_keyError == text)
        return;
    m_keyError = text;
    emit keyErrorChanged();
}
