#include "UsagePanePresenter.h"

#include "shared/AppSettings.h"
#include "shared/Format.h"
#include "shared/SystemNotifier.h"

using namespace Qt::StringLiterals;

UsagePanePresenter::UsagePanePresenter(const Fields &fields, QObject *parent)
    : QObject(parent)
    , m_fields(fields)
{
}

void UsagePanePresenter::watchSettings(AppSettings *settings)
{
    if (m_settings)
        m_settings->disconnect(this);
    m_settings = settings;
    if (settings)
        connect(settings, &AppSettings::changed, this, &UsagePanePresenter::changed);
}

QVariantMap UsagePanePresenter::sharedTexts()
{
    return {
        {u"connectionRow"_s, u"Connexion"_s},
        {u"test"_s, u"Tester"_s},
        {u"usage"_s, u"Utilisation actuelle"_s},
        {u"alertsHeader"_s, u"Alertes"_s},
        {u"alerts"_s, u"Alerter à chaque palier de la limite de 5 h"_s},
        {u"step"_s, u"Palier"_s},
        {u"weeklyAlerts"_s, u"Alerter aussi pour la limite hebdomadaire"_s},
        {u"alertSound"_s, u"Son d'alerte"_s},
        {u"systemNotification"_s, u"Notification du bureau en plus de l'île"_s},
        {u"testAlert"_s, u"Tester une alerte"_s},
        {u"refreshHeader"_s, u"Actualisation"_s},
        {u"refresh"_s, u"Vérifier les limites"_s},
    };
}

QColor UsagePanePresenter::green()
{
    return QColor(48, 209, 88);
}

QColor UsagePanePresenter::orange()
{
    return QColor(255, 159, 10);
}

QColor UsagePanePresenter::red()
{
    return QColor(255, 69, 58);
}

QColor UsagePanePresenter::gray()
{
    return QColor(142, 142, 147);
}

const QList<qint64> &UsagePanePresenter::steps()
{
    static const QList<qint64> values{5, 10, 20, 25};
    return values;
}

QStringList UsagePanePresenter::stepChoices()
{
    return {u"Tous les 5 %"_s, u"Tous les 10 %"_s, u"Tous les 20 %"_s, u"Tous les 25 %"_s};
}

const QList<qint64> &UsagePanePresenter::refreshMinuteChoices()
{
    static const QList<qint64> values{1, 2, 5, 10};
    return values;
}

QStringList UsagePanePresenter::refreshChoices()
{
    return {u"Chaque minute"_s, u"Toutes les 2 min"_s, u"Toutes les 5 min"_s, u"Toutes les 10 min"_s};
}

QVariantMap UsagePanePresenter::connection(const ClaudeStatus &status)
{
    auto pill = [](const QString &text, const QColor &color) {
        return QVariantMap{{u"failed"_s, false}, {u"text"_s, text}, {u"color"_s, color}};
    };
    switch (status.kind) {
    case ClaudeStatus::Kind::Off:
        return pill(u"Désactivé"_s, gray());
    case ClaudeStatus::Kind::Loading:
        return pill(u"Connexion\u2026"_s, orange());
    case ClaudeStatus::Kind::Ok:
        return pill(u"Connecté"_s, green());
    case ClaudeStatus::Kind::Failed:
        break;
    }
    return {{u"failed"_s, true}, {u"text"_s, status.message}, {u"color"_s, red()}};
}

QColor UsagePanePresenter::tint(double utilization, const QColor &brand)
{
    return utilization >= 90 ? red() : brand;
}

QVariantMap UsagePanePresenter::usageRow(const QString &title, const ClaudeLimit &limit, const QColor &brand)
{
    return {
        {u"title"_s, title},
        {u"percent"_s, Format::percent(limit.utilization)},
        {u"fill"_s, Format::fraction(limit.utilization)},
        {u"color"_s, tint(limit.utilization, brand)},
        {u"reset"_s, Format::resetLine(limit.resetsAt)},
    };
}

int UsagePanePresenter::stepIndex() const
{
    return m_settings ? int(steps().indexOf((*m_settings.*m_fields.step)())) : -1;
}

void UsagePanePresenter::setStepIndex(int index)
{
    if (m_settings && index >= 0 && index < steps().size())
        (*m_settings.*m_fields.setStep)(steps().at(index));
}

int UsagePanePresenter::refreshIndex() const
{
    return m_settings ? int(refreshMinuteChoices().indexOf((*m_settings.*m_fields.refreshMinutes)())) : -1;
}

void UsagePanePresenter::setRefreshIndex(int index)
{
    if (m_settings && index >= 0 && index < refreshMinuteChoices().size())
        (*m_settings.*m_fields.setRefreshMinutes)(refreshMinuteChoices().at(index));
}

bool UsagePanePresenter::alerts() const
{
    return m_settings && (*m_settings.*m_fields.alerts)();
}

void UsagePanePresenter::setAlerts(bool on)
{
    if (m_settings)
        (*m_settings.*m_fields.setAlerts)(on);
}

bool UsagePanePresenter::weeklyAlerts() const
{
    return m_settings && (*m_settings.*m_fields.weekly)();
}

void UsagePanePresenter::setWeeklyAlerts(bool on)
{
    if (m_settings)
        (*m_settings.*m_fields.setWeekly)(on);
}

bool UsagePanePresenter::alertSound() const
{
    return m_settings && (*m_settings.*m_fields.sound)();
}

void UsagePanePresenter::setAlertSound(bool on)
{
    if (m_settings)
        (*m_settings.*m_fields.setSound)(on);
}

bool UsagePanePresenter::systemNotification() const
{
    return m_settings && (*m_settings.*m_fields.notification)();
}

void UsagePanePresenter::setSystemNotification(bool on)
{
    if (!m_settings)
        return;
    (*m_settings.*m_fields.setNotification)(on);
    if (on)
        SystemNotifier::requestAuthorization();
}

bool UsagePanePresenter::connectionShown() const
{
    return sourceOn();
}

QVariantMap UsagePanePresenter::connection() const
{
    return connection(status());
}
