#include "SlackPanePresenter.h"

#include "settings/panes/PaneTexts.h"
#include "services/permissions/PermissionsCenter.h"
#include "services/slack/NotificationDatabase.h"
#include "services/slack/NotificationStore.h"
#include "services/slack/SlackService.h"
#include "settings/panes/AppRelauncher.h"
#include "settings/panes/UsagePanePresenter.h"
#include "settings/panes/Watched.h"
#include "shared/AppSettings.h"

#include <QDir>

using namespace Qt::StringLiterals;

SlackPanePresenter::SlackPanePresenter(QObject *parent)
    : QObject(parent)
{
}

void SlackPanePresenter::setSettings(AppSettings *settings)
{
    if (!Watched::replace(this, m_settings, settings))
        return;
    if (settings)
        connect(settings, &AppSettings::changed, this, &SlackPanePresenter::changed);
    emit settingsChanged();
    emit changed();
}

void SlackPanePresenter::setSlack(SlackService *slack)
{
    if (!Watched::replace(this, m_slack, slack))
        return;
    if (slack)
        connect(slack, &SlackService::changed, this, &SlackPanePresenter::changed);
    emit slackChanged();
    emit changed();
}

void SlackPanePresenter::setPermissions(PermissionsCenter *permissions)
{
    if (m_permissions == permissions)
        return;
    m_permissions = permissions;
    emit permissionsChanged();
}

QVariantMap SlackPanePresenter::texts()
{
    return PaneTexts::with({
        {u"header"_s, u"Voyez arriver vos messages Slack dans l'encoche : nombre de non-lus, et l'expéditeur avec un "
                      u"aperçu du message à chaque notification."_s},
        {u"state"_s, u"État"_s},
        {u"app"_s, u"Slack"_s},
        {u"unread"_s, u"Non lus"_s},
        {u"island"_s, u"Dans l'île"_s},
        {u"contentHeader"_s, u"Contenu des notifications"_s},
        {u"contentFooter"_s,
         QString(u"Le bureau ne garde pas le texte des notifications : tant qu'il tourne, Veyra range celles de Slack dans une "
         u"base protégée, dans "_s
             + storeFolder() + u", et les garde "_s + QString::number(NotificationStore::keptDays)
             + u" jours. Veyra n'y lit que les notifications de Slack, en lecture seule. Couper \u00ab Afficher Slack "
               u"dans l'île \u00bb ou \u00ab Afficher l'expéditeur et le message \u00bb arrête l'enregistrement et "
               u"efface la base. Sans cet accès, l'île affiche le nombre de non-lus."_s)},
        {u"access"_s, u"Accès aux notifications"_s},
        {u"allow"_s, u"Autoriser\u2026"_s},
        {u"relaunch"_s, u"Relancer Veyra"_s},
        {u"check"_s, u"Vérifier"_s},
    });
}

QString SlackPanePresenter::storeFolder()
{
    const QString folder = QDir::cleanPath(NotificationDatabase::container());
    const QString home = QDir::cleanPath(QDir::homePath());
    if (folder.startsWith(home + u'/'))
        return u"~"_s + folder.mid(home.size());
    return folder;
}

QStringList SlackPanePresenter::steps()
{
    return {
        QString(u"Cliquez sur \u00ab Autoriser\u2026 \u00bb : le gestionnaire de fichiers s'ouvre sur le dossier où Veyra "
        u"range les notifications de Slack ("_s
            + storeFolder() + u")."_s),
        u"Vérifiez que ce dossier vous appartient et que vous pouvez l'ouvrir, et que Slack envoie ses notifications "
        u"au bureau."_s,
        u"Si le bus de session a refusé l'écoute des notifications, cliquez sur \u00ab Relancer Veyra \u00bb ; sinon "
        u"cliquez sur \u00ab Vérifier \u00bb."_s,
    };
}

QVariantMap SlackPanePresenter::appPill() const
{
    auto pill = [](const QString &text, const QColor &color) {
        return QVariantMap{{u"text"_s, text}, {u"color"_s, color}};
    };
    if (!m_slack || !m_slack->isInstalled())
        return pill(u"Non installé"_s, UsagePanePresenter::gray());
    if (m_slack->isRunning())
        return pill(u"Ouvert"_s, UsagePanePresenter::green());
    return pill(u"Fermé"_s, UsagePanePresenter::gray());
}

QString SlackPanePresenter::unreadText() const
{
    if (!m_slack || !m_slack->badge())
        return u"Aucun"_s;
    if (*m_slack->badge() == u"\u2022"_s)
        return u"Messages non lus"_s;
    return *m_slack->badge();
}

bool SlackPanePresenter::enabled() const
{
    return m_settings && m_settings->slackEnabled();
}

void SlackPanePresenter::setEnabled(bool on)
{
    if (m_settings)
        m_settings->setSlackEnabled(on);
}

bool SlackPanePresenter::banners() const
{
    return m_settings && m_settings->slackBanners();
}

void SlackPanePresenter::setBanners(bool on)
{
    if (m_settings)
        m_settings->setSlackBanners(on);
}

bool SlackPanePresenter::content() const
{
    return m_settings && m_settings->slackContent();
}

void SlackPanePresenter::setContent(bool on)
{
    if (m_settings)
        m_settings->setSlackContent(on);
}

bool SlackPanePresenter::hidePreview() const
{
    return m_settings && m_settings->slackHidePreview();
}

void SlackPanePresenter::setHidePreview(bool on)
{
    if (m_settings)
        m_settings->setSlackHidePreview(on);
}

QVariantMap SlackPanePresenter::accessPill() const
{
    auto pill = [](const QString &text, const QColor &color) {
        return QVariantMap{{u"text"_s, text}, {u"color"_s, color}};
    };
    switch (m_slack ? m_slack->contentAccess() : SlackService::ContentAccess::Unknown) {
    case SlackService::ContentAccess::Unknown:
        break;
    case SlackService::ContentAccess::Granted:
        return pill(u"Autorisé"_s, UsagePanePresenter::green());
    case SlackService::ContentAccess::Denied:
        return pill(u"Pas encore autorisé"_s, UsagePanePresenter::orange());
    case SlackService::ContentAccess::Unavailable:
        return pill(u"Contenu illisible sur ce système"_s, UsagePanePresenter::gray());
    }
    return pill(u"\u2014"_s, UsagePanePresenter::gray());
}

bool SlackPanePresenter::stepsShown() const
{
    return !m_slack || m_slack->contentAccess() != SlackService::ContentAccess::Granted;
}

void SlackPanePresenter::appeared()
{
    if (m_slack)
        m_slack->poll(false);
}

void SlackPanePresenter::check()
{
    if (m_slack)
        m_slack->poll(false);
}

void SlackPanePresenter::allow()
{
    if (m_permissions)
        m_permissions->beginFullDiskAccess();
}

void SlackPanePresenter::relaunch()
{
    AppRelauncher::shared().relaunch();
}
