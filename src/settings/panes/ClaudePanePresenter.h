#pragma once

#include "settings/panes/UsagePanePresenter.h"
#include "shared/SettingsEnums.h"

#include <optional>

class ClaudeUsageService;

// What the Claude pane shows and offers. Besides the shared usage controls:
// the Claude Code block (credentials, automatic renewal) and the session-key
// block of the web session. The session key goes to the keychain only: the
// pane never reads it back, never logs it, and forgets the typed text as
// soon as it is saved or refused.
class ClaudePanePresenter : public UsagePanePresenter
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(AppSettings *settings READ settings WRITE setSettings NOTIFY settingsChanged)
    Q_PROPERTY(ClaudeUsageService *claude READ claude WRITE setClaude NOTIFY claudeChanged)
    // The block under the picker: the chosen source's (none when off).
    Q_PROPERTY(SettingsEnums::ClaudeSource sourceBlock READ sourceBlock NOTIFY changed)
    // Source off while Claude Code is there: offer it.
    Q_PROPERTY(bool detectedShown READ detectedShown NOTIFY changed)
    // {text, color} of "Identifiants".
    Q_PROPERTY(QVariantMap credentials READ credentials NOTIFY changed)
    Q_PROPERTY(bool autoRefresh READ autoRefresh WRITE setAutoRefresh NOTIFY changed)
    // Read from the keychain when the pane appears, after each save or
    // delete and whenever the service changes.
    Q_PROPERTY(bool hasSessionKey READ hasSessionKey NOTIFY hasSessionKeyChanged)
    // {text, color} of "Clé de session".
    Q_PROPERTY(QVariantMap sessionKeyPill READ sessionKeyPill NOTIFY hasSessionKeyChanged)
    // The text being typed into the masked field; never persisted.
    Q_PROPERTY(QString keyInput READ keyInput WRITE setKeyInput NOTIFY keyInputChanged)
    Q_PROPERTY(bool saveEnabled READ saveEnabled NOTIFY keyInputChanged)
    // Why the last save was refused; empty otherwise.
    Q_PROPERTY(QString keyError READ keyError NOTIFY keyErrorChanged)

public:
    // The hosts the usage service talks to, as the pane names them.
    static inline const QString apiHost = QStringLiteral("api.anthropic.com");
    static inline const QString webDomain = QStringLiteral("claude.ai");
    // Where the key is kept in the program's keychain.
    static inline const QString sessionKeyAccount = QStringLiteral("claude.sessionKey");
    // The cached organisation of the web session.
    static inline const QString orgIDKey = QStringLiteral("claude.orgID");

    // What a typed key comes to once cleaned.
    struct CleanKey {
        enum class Check { Value, Empty, ControlCharacter };
        Check check = Check::Empty;
        // With Value only.
        QString value;
    };

    explicit ClaudePanePresenter(QObject *parent = nullptr);

    void setSettings(AppSettings *settings);
    ClaudeUsageService *claude() const { return m_claude; }
    void setClaude(ClaudeUsageService *claude);

    QVariantMap texts() const override;
    static QVariantMap fixedTexts();
    QColor brand() const override;
    QStringList sourceChoices() const override { return sourceLabels(); }
    static QStringList sourceLabels();
    int sourceIndex() const override;
    void setSourceIndex(int index) override;
    QVariantList usageRows() const override;

    SettingsEnums::ClaudeSource sourceBlock() const;
    bool detectedShown() const;
    QVariantMap credentials() const;
    bool autoRefresh() const;
    void setAutoRefresh(bool on);
    bool hasSessionKey() const { return m_hasSessionKey; }
    QVariantMap sessionKeyPill() const;
    QString keyInput() const { return m_keyInput; }
    void setKeyInput(const QString &text);
    bool saveEnabled() const { return !m_keyInput.isEmpty(); }
    QString keyError() const { return m_keyError; }

    // Whitespace off both ends, then every "sessionKey=" removed; a key that
    // still holds a control character (line break, tab, NUL…) is refused,
    // as it could not travel in a cookie header unchanged.
    static CleanKey cleanKey(const QString &typed);

    Q_INVOKABLE void appeared() override;
    Q_INVOKABLE void test() override;
    Q_INVOKABLE void testAlert() override;
    // "Utiliser Claude Code".
    Q_INVOKABLE void useClaudeCode();
    // "Enregistrer": stores the cleaned key (nothing left deletes the stored
    // one), forgets the cached organisation, refreshes; the field empties.
    Q_INVOKABLE void save();
    // "Supprimer": deletes the stored key, forgets the cached organisation,
    // refreshes; the field keeps its text.
    Q_INVOKABLE void removeKey();

signals:
    void settingsChanged();
    void claudeChanged();
    void hasSessionKeyChanged();
    void keyInputChanged();
    void keyErrorChanged();

protected:
    bool sourceOn() const override;
    ClaudeStatus status() const override;

private:
    void store(const std::optional<QString> &value);
    void readSessionKey();
    void setHasSessionKey(bool has);
    void setKeyError(const QString &text);

    QPointer<ClaudeUsageService> m_claude;
    QString m_keyInput;
    QString m_keyError;
    bool m_hasSessionKey = false;
    bool m_reading = false;
    bool m_readAgain = false;
};
