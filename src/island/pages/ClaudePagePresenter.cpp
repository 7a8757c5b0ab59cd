#include "ClaudePagePresenter.h"

#include "design/Color.h"

ClaudePagePresenter::ClaudePagePresenter(QObject *parent)
    : UsagePagePresenter(parent)
{
}

void ClaudePagePresenter::setService(ClaudeUsageService *service)
{
    if (!follow(m_service, service))
        return;
    emit serviceChanged();
    update();
}

void ClaudePagePresenter::followSettings(AppSettings &settings)
{
    connect(&settings, &AppSettings::claudeSourceChanged, this, &ClaudePagePresenter::update);
    connect(&settings, &AppSettings::claudeAlertStepChanged, this, &ClaudePagePresenter::update);
}

QColor ClaudePagePresenter::brand() const
{
    return Color::claude();
}

void ClaudePagePresenter::refresh()
{
    if (m_service)
        m_service->refresh();
}

void ClaudePagePresenter::update()
{
    if (!m_service || !settings())
        return;
    const auto &usage = m_service->usage();
    if (usage && usage->fiveHour) {
        const ClaudeLimit &five = *usage->fiveHour;
        QVariantList rows{row(QStringLiteral("Session de 5 h"), five, brand())};
        if (usage->sevenDay)
            rows.append(row(QStringLiteral("Semaine · tous modèles"), *usage->sevenDay, brand()));
        if (usage->sevenDayOpus && (usage->sevenDayOpus->utilization > 0 || !usage->sevenDaySonnet))
            rows.append(row(QStringLiteral("Semaine · Opus"), *usage->sevenDayOpus, brand()));
        else if (usage->sevenDaySonnet)
            rows.append(row(QStringLiteral("Semaine · Sonnet"), *usage->sevenDaySonnet, brand()));
        QString footer = u"Mis à jour " + age(usage->fetchedAt);
        const auto &plan = m_service->plan();
        if (plan && !plan->isEmpty())
            footer += u" · Claude " + capitalizeWords(*plan);
        showUsage(five, QStringLiteral("5 h"), rows, footer);
        return;
    }
    if (settings()->claudeSource() == SettingsEnums::ClaudeSource::Off) {
        showConnect(QStringLiteral("orvo.claude"), QStringLiteral("Connectez Claude"),
                        u"Suivez vos limites de 5 h et de la semaine, avec une alerte tous les "
                            + QString::number(settings()->claudeAlertStep()) + u" %.");
        return;
    }
    const ClaudeStatus status = m_service->status();
    if (status.kind == ClaudeStatus::Kind::Failed) {
        showFailure(status.message);
        return;
    }
    showLoading();
}
