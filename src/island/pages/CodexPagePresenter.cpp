#include "CodexPagePresenter.h"

#include "design/Color.h"
#include "shared/Format.h"

CodexPagePresenter::CodexPagePresenter(QObject *parent)
    : UsagePagePresenter(parent)
{
}

void CodexPagePresenter::setService(CodexUsageService *service)
{
    if (!follow(m_service, service))
        return;
    emit serviceChanged();
    update();
}

void CodexPagePresenter::followSettings(AppSettings &settings)
{
    connect(&settings, &AppSettings::codexSourceChanged, this, &CodexPagePresenter::update);
    connect(&settings, &AppSettings::codexAlertStepChanged, this, &CodexPagePresenter::update);
}

QColor CodexPagePresenter::brand() const
{
    return Color::codex();
}

void CodexPagePresenter::refresh()
{
    if (m_service)
        m_service->refresh();
}

void CodexPagePresenter::update()
{
    if (!m_service || !settings())
        return;
    const auto &usage = m_service->usage();
    if (usage && (usage->fiveHour || usage->weekly)) {
        const ClaudeLimit primary = usage->fiveHour ? *usage->fiveHour : *usage->weekly;
        QVariantList rows;
        if (usage->fiveHour)
            rows.append(row(QStringLiteral("Fenêtre de 5 h"), *usage->fiveHour, brand()));
        if (usage->weekly)
            rows.append(row(QStringLiteral("Semaine"), *usage->weekly, brand()));
        QStringList parts;
        if (usage->observedAt.isValid())
            parts.append(u"Relevé de Codex " + Format::resetMoment(usage->observedAt));
        else
            parts.append(u"Mis à jour " + age(usage->fetchedAt));
        if (usage->plan && !usage->plan->isEmpty())
            parts.append(u"ChatGPT " + capitalizeWords(*usage->plan));
        showUsage(primary, usage->fiveHour ? QStringLiteral("5 h") : QStringLiteral("semaine"), rows,
                  parts.join(u" · "));
        return;
    }
    if (settings()->codexSource() == SettingsEnums::CodexSource::Off) {
        showConnect(QStringLiteral("orvo.codex"), QStringLiteral("Connectez Codex"),
                        u"Suivez les limites de 5 h et de la semaine de Codex (ChatGPT), avec une alerte tous les "
                            + QString::number(settings()->codexAlertStep()) + u" %.");
        return;
    }
    const ClaudeStatus status = m_service->status();
    if (status.kind == ClaudeStatus::Kind::Failed) {
        showFailure(status.message);
        return;
    }
    showLoading();
}
