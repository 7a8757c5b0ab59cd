#pragma once

#include "settings/panes/UsagePanePresenter.h"

#include <QDateTime>

class CodexUsageService;

// What the Codex pane shows and offers: the shared usage controls, with the
// detected-Codex row or its absence while the source is off, and the line
// that dates a reading taken from Codex's local logs.
class CodexPanePresenter : public UsagePanePresenter
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(AppSettings *settings READ settings WRITE setSettings NOTIFY settingsChanged)
    Q_PROPERTY(CodexUsageService *codex READ codex WRITE setCodex NOTIFY codexChanged)
    // Source off while Codex has been used here: offer it.
    Q_PROPERTY(bool detectedShown READ detectedShown NOTIFY changed)
    // Source off and no trace of Codex: say so.
    Q_PROPERTY(bool notDetectedShown READ notDetectedShown NOTIFY changed)
    // "Relevé enregistré par Codex le …" for a reading from the logs; else empty.
    Q_PROPERTY(QString observedLine READ observedLine NOTIFY changed)

public:
    // The host the live usage request goes to, as the pane names it.
    static inline const QString usageHost = QStringLiteral("chatgpt.com");

    explicit CodexPanePresenter(QObject *parent = nullptr);

    void setSettings(AppSettings *settings);
    CodexUsageService *codex() const { return m_codex; }
    void setCodex(CodexUsageService *codex);

    QVariantMap texts() const override;
    static QVariantMap fixedTexts();
    QColor brand() const override;
    QStringList sourceChoices() const override { return sourceLabels(); }
    static QStringList sourceLabels();
    int sourceIndex() const override;
    void setSourceIndex(int index) override;
    QVariantList usageRows() const override;

    bool detectedShown() const;
    bool notDetectedShown() const;
    QString observedLine() const;

    // The abbreviated date and the short time, in French: "17 déc. 2026 à 09:05".
    static QString dateTime(const QDateTime &moment);

    Q_INVOKABLE void appeared() override;
    Q_INVOKABLE void test() override;
    Q_INVOKABLE void testAlert() override;
    // "Utiliser Codex": reads from Codex's ChatGPT account.
    Q_INVOKABLE void useCodex();

signals:
    void settingsChanged();
    void codexChanged();

protected:
    bool sourceOn() const override;
    ClaudeStatus status() const override;

private:
    QPointer<CodexUsageService> m_codex;
};
