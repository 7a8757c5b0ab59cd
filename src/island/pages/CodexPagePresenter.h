#pragma once

#include "island/pages/UsagePagePresenter.h"
#include "services/codex/CodexUsageService.h"

#include <QPointer>

// The Codex page's values: the ring of the main window (five hours, else the
// week), the rows "Fenêtre de 5 h" and "Semaine", the footer (age or the
// moment Codex recorded the figures, and the plan), or the connect, failure
// and loading displays.
class CodexPagePresenter : public UsagePagePresenter
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(CodexUsageService *service READ service WRITE setService NOTIFY serviceChanged)

public:
    explicit CodexPagePresenter(QObject *parent = nullptr);

    CodexUsageService *service() const { return m_service; }
    void setService(CodexUsageService *service);

    QString loadingText() const override { return QStringLiteral("Lecture des limites de Codex…"); }
    QColor brand() const override;
    void refresh() override;

signals:
    void serviceChanged();

protected:
    void update() override;
    QString settingsPane() const override { return QStringLiteral("codex"); }
    void followSettings(AppSettings &settings) override;

private:
    QPointer<CodexUsageService> m_service;
};
