#pragma once

#include "island/pages/UsagePagePresenter.h"
#include "services/claude/ClaudeUsageService.h"

#include <QPointer>

// The Claude page's values: the five-hour ring, the rows "Session de 5 h",
// "Semaine · tous modèles" and at most one model row, the footer with the
// plan, or the connect, failure and reading displays.
class ClaudePagePresenter : public UsagePagePresenter
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(ClaudeUsageService *service READ service WRITE setService NOTIFY serviceChanged)

public:
    explicit ClaudePagePresenter(QObject *parent = nullptr);

    ClaudeUsageService *service() const { return m_service; }
    void setService(ClaudeUsageService *service);

    QString loadingText() const override { return QStringLiteral("Lecture de vos limites…"); }
    QColor brand() const override;
    void refresh() override;

signals:
    void serviceChanged();

protected:
    void update() override;
    QString settingsPane() const override { return QStringLiteral("claude"); }
    void followSettings(AppSettings &settings) override;

private:
    QPointer<ClaudeUsageService> m_service;
};
