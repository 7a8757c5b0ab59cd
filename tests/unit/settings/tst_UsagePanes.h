#pragma once

#include "SettingsFixture.h"
#include "design/Color.h"
#include "fakes/MemorySecretStore.h"
#include "fakes/RecordingRelaunchEnvironment.h"
#include "fakes/slack/ScriptedNotificationStore.h"
#include "services/claude/ClaudeUsageService.h"
#include "services/usage/UsageWorkers.h"
#include "shared/PoolTask.h"
#include "services/codex/CodexUsageService.h"
#include "services/slack/SlackPlatform.h"
#include "services/slack/SlackService.h"
#include "settings/panes/AppRelauncher.h"
#include "settings/panes/ClaudePanePresenter.h"
#include "settings/panes/CodexPanePresenter.h"
#include "settings/panes/SlackPanePresenter.h"
#include "shared/Keychain.h"

#include <QSemaphore>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>

using namespace Qt::StringLiterals;

namespace usagepanes {

// Every message logged while it lives, to show that a secret never is.
class LogCapture
{
public:
    LogCapture()
    {
        captured().clear();
        m_previous = qInstallMessageHandler(
            [](QtMsgType, const QMessageLogContext &, const QString &message) { captured().append(message); });
    }
    ~LogCapture() { qInstallMessageHandler(m_previous); }
    static QStringList &captured()
    {
        static QStringList messages;
        return messages;
    }

private:
    QtMessageHandler m_previous = nullptr;
};

// Slack as the test says it is.
class ScriptedSlack final : public SlackPlatform
{
public:
    std::optional<QString> location() const override { return installed ? std::optional(u"/x/slack.desktop"_s) : std::nullopt; }
    bool isRunning() const override { return running; }
    void icon(const QString &, IconDone done) override { done({}); }
    void open(const QString &) override {}
    std::optional<QString> badge() const override { return shownBadge; }

    bool installed = true;
    bool running = true;
    std::optional<QString> shownBadge;
};

inline ClaudeLimit limit(double utilization) { return ClaudeLimit{utilization, {}}; }

} // namespace usagepanes

// The presenters of the Claude, Codex and Slack panes: their tables, what
// their controls write, and the session-key flow against an in-memory
// keychain.
class TestUsagePanes : public QObject
{
    Q_OBJECT

    std::optional<SettingsFixture> m_fixture;
    std::shared_ptr<MemorySecretStore> m_secrets = std::make_shared<MemorySecretStore>();
    MemorySecretStore &m_keychain = *m_secrets;
    // What the Claude fetches were given: the session key of each.
    QList<std::optional<QString>> m_fetchedKeys;

    ClaudeUsageService &claude() { return *m_fixture->services->claude(); }
    CodexUsageService &codex() { return *m_fixture->services->codex(); }
    AppSettings &settings() { return *m_fixture->settings; }

    // The keychain has one thread: a task queued on it runs after every task
    // queued before it, and its answer comes after theirs on the main queue.
    static void letKeychainTurn(QObject *owner, int turns)
    {
        for (int turn = 0; turn < turns; ++turn) {
            bool keychainTurned = false;
            PoolTask::run<bool>(
                UsageWorkers::keychain(), owner, [] { return true; },
                [&keychainTurned](bool) { keychainTurned = true; });
            QTRY_VERIFY_WITH_TIMEOUT(keychainTurned, 10000);
        }
    }

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void init()
    {
        m_keychain.items.clear();
        m_keychain.calls.clear();
        m_keychain.failReads = m_keychain.failWrites = m_keychain.failRemoves = false;
        m_fixture.emplace(m_secrets);
        m_fetchedKeys.clear();
        // Each fetch records its key and fails at once, so the next runs too.
        claude().setFetcher([this](const ClaudeUsageFetch::Inputs &inputs,
                                   std::function<void(const ClaudeUsageFetch::Result &)> done) {
            m_fetchedKeys.append(inputs.sessionKey);
            done(ClaudeUsageFetch::Result{ClaudeError::unauthorized(), std::nullopt,
                                          ClaudeUsageFetch::Result::OwnCopy::Keep, {}});
        });
        codex().setFetcher([](SettingsEnums::CodexSource, const QString &,
                              std::function<void(const CodexUsageFetch::Result &)> done) {
            done(CodexError::noAuth());
        });
    }
    void cleanup()
    {
        m_fixture.reset();
        UserDefaults::shared().remove(ClaudePanePresenter::orgIDKey);
    }

    // --- shared by the Claude and Codex panes ---

    void choices()
    {
        QCOMPARE(UsagePanePresenter::stepChoices(),
                 QStringList({u"Tous les 5 %"_s, u"Tous les 10 %"_s, u"Tous les 20 %"_s, u"Tous les 25 %"_s}));
        QCOMPARE(UsagePanePresenter::refreshChoices(),
                 QStringList({u"Chaque minute"_s, u"Toutes les 2 min"_s, u"Toutes les 5 min"_s, u"Toutes les 10 min"_s}));
        QCOMPARE(ClaudePanePresenter::sourceLabels(),
                 QStringList({u"Désactivé"_s, u"Claude Code (automatique)"_s, u"Session claude.ai"_s}));
        QCOMPARE(CodexPanePresenter::sourceLabels(),
                 QStringList({u"Désactivé"_s, u"Compte ChatGPT de Codex (automatique)"_s, u"Journaux locaux de Codex"_s}));
    }

    // Pickers show the stored value and write the chosen one; each pane its
    // own settings.
    void pickersWriteTheirSettings()
    {
        ClaudePanePresenter claudePane;
        claudePane.setSettings(&settings());
        CodexPanePresenter codexPane;
        codexPane.setSettings(&settings());
        // Defaults: a step of 10, every 2 min for Claude and 5 min for Codex.
        QCOMPARE(claudePane.stepIndex(), 1);
        QCOMPARE(claudePane.refreshIndex(), 1);
        QCOMPARE(codexPane.refreshIndex(), 2);

        QSignalSpy spy(&claudePane, &UsagePanePresenter::changed);
        claudePane.setStepIndex(3);
        claudePane.setRefreshIndex(0);
        claudePane.setSourceIndex(2);
        QCOMPARE(settings().claudeAlertStep(), 25);
        QCOMPARE(settings().claudeRefreshMinutes(), 1);
        QCOMPARE(settings().claudeSource(), SettingsEnums::ClaudeSource::WebSession);
        QVERIFY(spy.count() >= 3);
        QCOMPARE(settings().codexAlertStep(), 10);

        codexPane.setStepIndex(0);
        codexPane.setRefreshIndex(3);
        codexPane.setSourceIndex(2);
        QCOMPARE(settings().codexAlertStep(), 5);
        QCOMPARE(settings().codexRefreshMinutes(), 10);
        QCOMPARE(settings().codexSource(), SettingsEnums::CodexSource::LocalLogs);

        // Out of range: nothing written.
        claudePane.setStepIndex(4);
        claudePane.setSourceIndex(-1);
        QCOMPARE(settings().claudeAlertStep(), 25);
        QCOMPARE(settings().claudeSource(), SettingsEnums::ClaudeSource::WebSession);

        // A stored value no choice offers selects none.
        settings().setClaudeAlertStep(15);
        QCOMPARE(claudePane.stepIndex(), -1);
    }

    void alertSwitches()
    {
        ClaudePanePresenter claudePane;
        claudePane.setSettings(&settings());
        CodexPanePresenter codexPane;
        codexPane.setSettings(&settings());
        QVERIFY(claudePane.alerts());
        QVERIFY(!claudePane.weeklyAlerts());
        QVERIFY(claudePane.alertSound());
        QVERIFY(!claudePane.systemNotification());

        claudePane.setAlerts(false);
        claudePane.setWeeklyAlerts(true);
        claudePane.setAlertSound(false);
        claudePane.setSystemNotification(true);
        QVERIFY(!settings().claudeAlerts());
        QVERIFY(settings().claudeWeeklyAlerts());
        QVERIFY(!settings().claudeAlertSound());
        QVERIFY(settings().claudeSystemNotification());
        // Alerts off keep the step and the weekly choice.
        QCOMPARE(claudePane.stepIndex(), 1);
        QVERIFY(claudePane.weeklyAlerts());
        // The Codex pane's own settings are untouched.
        QVERIFY(codexPane.alerts());
        QVERIFY(!codexPane.systemNotification());
        codexPane.setSystemNotification(true);
        codexPane.setSystemNotification(false);
        QVERIFY(!settings().codexSystemNotification());
    }

    void connectionStates_data()
    {
        QTest::addColumn<ClaudeStatus>("status");
        QTest::addColumn<bool>("failed");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QColor>("color");
        QTest::newRow("off") << ClaudeStatus::off() << false << u"Désactivé"_s << UsagePanePresenter::gray();
        QTest::newRow("loading") << ClaudeStatus::loading() << false << u"Connexion\u2026"_s << UsagePanePresenter::orange();
        QTest::newRow("ok") << ClaudeStatus::ok() << false << u"Connecté"_s << UsagePanePresenter::green();
        QTest::newRow("failed: the message verbatim")
            << ClaudeStatus::failed(u"Session expirée <b>\n"_s) << true << u"Session expirée <b>\n"_s
            << UsagePanePresenter::red();
    }
    void connectionStates()
    {
        QFETCH(ClaudeStatus, status);
        QFETCH(bool, failed);
        QFETCH(QString, text);
        QFETCH(QColor, color);
        const QVariantMap state = UsagePanePresenter::connection(status);
        QCOMPARE(state[u"failed"_s].toBool(), failed);
        QCOMPARE(state[u"text"_s].toString(), text);
        QCOMPARE(state[u"color"_s].value<QColor>(), color);
    }

    void tint_data()
    {
        QTest::addColumn<double>("utilization");
        QTest::addColumn<bool>("red");
        QTest::newRow("exactly 90") << 90.0 << true;
        QTest::newRow("89.9: no orange step") << 89.9 << false;
        QTest::newRow("75") << 75.0 << false;
        QTest::newRow("over 100") << 140.0 << true;
        QTest::newRow("not a number") << qQNaN() << false;
    }
    void tint()
    {
        QFETCH(double, utilization);
        QFETCH(bool, red);
        const QColor brand(1, 2, 3);
        QCOMPARE(UsagePanePresenter::tint(utilization, brand), red ? UsagePanePresenter::red() : brand);
        const QVariantMap row = UsagePanePresenter::usageRow(u"x"_s, usagepanes::limit(utilization), brand);
        QCOMPARE(row[u"color"_s].value<QColor>(), red ? UsagePanePresenter::red() : brand);
        QVERIFY(row[u"fill"_s].toDouble() >= 0 && row[u"fill"_s].toDouble() <= 1);
        QCOMPARE(row[u"reset"_s].toString(), QString());
    }

    // --- Claude ---

    void claudeBlocks_data()
    {
        QTest::addColumn<int>("source");
        QTest::addColumn<bool>("detected");
        QTest::addColumn<SettingsEnums::ClaudeSource>("block");
        QTest::addColumn<bool>("detectedShown");
        QTest::addColumn<bool>("connectionShown");
        QTest::addColumn<QString>("credentials");
        const QString found = u"Trouvés dans le trousseau"_s;
        const QString missing = u"Introuvables \u2014 lancez Claude Code puis /login"_s;
        QTest::newRow("off, not detected: the picker alone") << 0 << false << SettingsEnums::ClaudeSource::Off << false << false << missing;
        QTest::newRow("off, detected: offer Claude Code") << 0 << true << SettingsEnums::ClaudeSource::Off << true << false << found;
        QTest::newRow("Claude Code, found") << 1 << true << SettingsEnums::ClaudeSource::ClaudeCode << false << true << found;
        QTest::newRow("Claude Code, missing") << 1 << false << SettingsEnums::ClaudeSource::ClaudeCode << false << true << missing;
        QTest::newRow("web session") << 2 << true << SettingsEnums::ClaudeSource::WebSession << false << true << found;
    }
    void claudeBlocks()
    {
        QFETCH(int, source);
        QFETCH(bool, detected);
        QFETCH(SettingsEnums::ClaudeSource, block);
        QFETCH(bool, detectedShown);
        QFETCH(bool, connectionShown);
        QFETCH(QString, credentials);
        settings().setClaudeSource(SettingsEnums::ClaudeSource(source));
        claude().setClaudeCodeDetected(detected);
        ClaudePanePresenter pane;
        pane.setSettings(&settings());
        pane.setClaude(&claude());
        QCOMPARE(pane.sourceBlock(), block);
        QCOMPARE(pane.detectedShown(), detectedShown);
        QCOMPARE(pane.connectionShown(), connectionShown);
        QCOMPARE(pane.credentials()[u"text"_s].toString(), credentials);
    }

    // "Utiliser Claude Code" switches the source; the block follows.
    void useClaudeCode()
    {
        claude().setClaudeCodeDetected(true);
        ClaudePanePresenter pane;
        pane.setSettings(&settings());
        pane.setClaude(&claude());
        QVERIFY(pane.detectedShown());
        QSignalSpy spy(&pane, &UsagePanePresenter::changed);
        pane.useClaudeCode();
        QCOMPARE(settings().claudeSource(), SettingsEnums::ClaudeSource::ClaudeCode);
        QVERIFY(spy.count() >= 1);
        QVERIFY(!pane.detectedShown());
        QCOMPARE(pane.sourceBlock(), SettingsEnums::ClaudeSource::ClaudeCode);
        // Switched on while the status is still off: "Désactivé" until the
        // service's refresh changes it.
        QCOMPARE(pane.connection()[u"text"_s].toString(), u"Désactivé"_s);
        pane.setAutoRefresh(true);
        QVERIFY(settings().claudeAutoRefresh());
    }

    void claudeUsageRows()
    {
        ClaudePanePresenter pane;
        pane.setSettings(&settings());
        pane.setClaude(&claude());
        QVERIFY(!pane.usageShown());

        ClaudeUsage usage;
        usage.sevenDay = usagepanes::limit(31);
        claude().setUsage(usage);
        QVERIFY(pane.usageShown());
        QCOMPARE(pane.usageRows().size(), 1);
        QCOMPARE(pane.usageRows()[0].toMap()[u"title"_s].toString(), u"Semaine \u00b7 tous modèles"_s);

        usage.fiveHour = ClaudeLimit{90, QDateTime::currentDateTime().addSecs(3600)};
        usage.sevenDayOpus = usagepanes::limit(0);
        usage.sevenDaySonnet = usagepanes::limit(89.9);
        claude().setUsage(usage);
        const QVariantList rows = pane.usageRows();
        QStringList titles;
        for (const QVariant &row : rows)
            titles.append(row.toMap()[u"title"_s].toString());
        QCOMPARE(titles, QStringList({u"Session de 5 h"_s, u"Semaine \u00b7 tous modèles"_s, u"Semaine \u00b7 Opus"_s,
                                      u"Semaine \u00b7 Sonnet"_s}));
        QCOMPARE(rows[0].toMap()[u"percent"_s].toString(), u"90 %"_s);
        QCOMPARE(rows[0].toMap()[u"color"_s].value<QColor>(), UsagePanePresenter::red());
        QVERIFY(rows[0].toMap()[u"reset"_s].toString().startsWith(u"Réinitialisation "_s));
        QVERIFY(rows[0].toMap()[u"reset"_s].toString().contains(u" \u00b7 dans "_s));
        QCOMPARE(rows[2].toMap()[u"percent"_s].toString(), u"0 %"_s);
        QCOMPARE(rows[3].toMap()[u"color"_s].value<QColor>(), Color::claude());

        claude().setUsage(std::nullopt);
        QVERIFY(!pane.usageShown());
    }

    void cleanKey_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("check");
        QTest::addColumn<QString>("value");
        using Check = ClaudePanePresenter::CleanKey::Check;
        QTest::newRow("plain") << u"sk-ant-sid01-abc"_s << int(Check::Value) << u"sk-ant-sid01-abc"_s;
        QTest::newRow("spaces and line breaks at both ends") << u"  \n sk-ant-sid01-abc\t\r\n"_s << int(Check::Value)
                                                            << u"sk-ant-sid01-abc"_s;
        QTest::newRow("cookie assignment") << u"sessionKey=sk-ant-sid01-abc"_s << int(Check::Value)
                                           << u"sk-ant-sid01-abc"_s;
        QTest::newRow("assignment anywhere, every one") << u"xsessionKey=ysessionKey=z"_s << int(Check::Value)
                                                        << u"xyz"_s;
        QTest::newRow("case-sensitive") << u"SessionKey=abc"_s << int(Check::Value) << u"SessionKey=abc"_s;
        QTest::newRow("only spaces") << u"   "_s << int(Check::Empty) << QString();
        QTest::newRow("only the assignment") << u" sessionKey= "_s << int(Check::Empty) << QString();
        QTest::newRow("line break inside") << u"abc\r\nSet-Cookie: x"_s << int(Check::ControlCharacter) << QString();
        QTest::newRow("tab inside") << u"abc\tdef"_s << int(Check::ControlCharacter) << QString();
        QTest::newRow("NUL inside") << QString(u"abc"_s + QChar(0) + u"def"_s) << int(Check::ControlCharacter)
                                    << QString();
        QTest::newRow("DEL") << u"abc\x7f"_s << int(Check::ControlCharacter) << QString();
        QTest::newRow("line separator") << u"abc\u2028def"_s << int(Check::ControlCharacter) << QString();
        QTest::newRow("non-ASCII letters are kept") << u"clé"_s << int(Check::Value) << u"clé"_s;
    }
    void cleanKey()
    {
        QFETCH(QString, typed);
        QFETCH(int, check);
        QFETCH(QString, value);
        const ClaudePanePresenter::CleanKey key = ClaudePanePresenter::cleanKey(typed);
        QCOMPARE(int(key.check), check);
        QCOMPARE(key.value, value);
    }

    // "Enregistrer": the keychain gets the cleaned key (or loses it), the
    // cached organisation goes, the service refreshes with the new key, the
    // field empties; a refused key changes nothing but the field.
    void saveKey_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<bool>("refused");
        QTest::newRow("new key") << u"sk-ant-sid01-new"_s << QByteArray("sk-ant-sid01-new") << false;
        QTest::newRow("cookie assignment keeps the value")
            << u" sessionKey=sk-ant-sid01-new\n"_s << QByteArray("sk-ant-sid01-new") << false;
        QTest::newRow("only spaces deletes") << u"   "_s << QByteArray() << false;
        QTest::newRow("control character refused") << u"sk-ant\nX: y"_s << QByteArray("sk-ant-sid01-old") << true;
    }
    void saveKey()
    {
        QFETCH(QString, typed);
        QFETCH(QByteArray, stored);
        QFETCH(bool, refused);
        m_keychain.items.insert(ClaudePanePresenter::sessionKeyAccount, "sk-ant-sid01-old");
        UserDefaults::shared().setString(ClaudePanePresenter::orgIDKey, u"org-1"_s);
        settings().setClaudeSource(SettingsEnums::ClaudeSource::WebSession);

        ClaudePanePresenter pane;
        pane.setSettings(&settings());
        pane.setClaude(&claude());
        pane.appeared();
        QTRY_VERIFY_WITH_TIMEOUT(pane.hasSessionKey(), 10000);
        QCOMPARE(pane.sessionKeyPill()[u"text"_s].toString(), u"Enregistrée dans le trousseau"_s);

        usagepanes::LogCapture logs;
        pane.setKeyInput(typed);
        QVERIFY(pane.saveEnabled());
        pane.save();
        QCOMPARE(pane.keyInput(), QString());
        QVERIFY(!pane.saveEnabled());
        if (refused) {
            QVERIFY(pane.keyError().startsWith(u"Clé refusée"_s));
            QVERIFY(pane.keyError().contains(u"caractère de contrôle"_s));
            // Nothing else happens: no write, no refresh, the organisation stays.
            // A write would have gone to the keychain's one thread, the
            // refresh after it read the key there too, and the fetch followed
            // that read: two turns of that thread see them all through.
            letKeychainTurn(&pane, 2);
            QCOMPARE(m_fetchedKeys.size(), 0);
            QCOMPARE(UserDefaults::shared().stringValue(ClaudePanePresenter::orgIDKey), std::optional(u"org-1"_s));
            QVERIFY(!m_keychain.calls.contains(u"write claude.sessionKey"_s));
            // Typing again clears the refusal.
            pane.setKeyInput(u"s"_s);
            QCOMPARE(pane.keyError(), QString());
        } else {
            QTRY_COMPARE_WITH_TIMEOUT(m_fetchedKeys.size(), 1, 10000);
            QCOMPARE(pane.keyError(), QString());
            QCOMPARE(m_keychain.items.value(ClaudePanePresenter::sessionKeyAccount), stored);
            QCOMPARE(m_keychain.items.contains(ClaudePanePresenter::sessionKeyAccount), !stored.isEmpty());
            // The refresh came after the write: it read the new key.
            QCOMPARE(m_fetchedKeys.first(),
                     stored.isEmpty() ? std::optional<QString>() : std::optional(QString::fromUtf8(stored)));
            QCOMPARE(UserDefaults::shared().stringValue(ClaudePanePresenter::orgIDKey), std::nullopt);
            QTRY_COMPARE_WITH_TIMEOUT(pane.hasSessionKey(), !stored.isEmpty(), 10000);
            if (stored.isEmpty())
                QCOMPARE(pane.sessionKeyPill()[u"text"_s].toString(), u"Aucune"_s);
        }
        // Never in a log, neither the old key nor the new one.
        for (const QString &line : usagepanes::LogCapture::captured()) {
            QVERIFY2(!line.contains(u"sk-ant"_s), qPrintable(line));
            QVERIFY2(!line.contains(u"X: y"_s), qPrintable(line));
        }
    }

    // "Supprimer": the key goes, the organisation goes, a refresh follows;
    // the field keeps what was being typed.
    void deleteKey()
    {
        m_keychain.items.insert(ClaudePanePresenter::sessionKeyAccount, "sk-ant-sid01-old");
        UserDefaults::shared().setString(ClaudePanePresenter::orgIDKey, u"org-1"_s);
        settings().setClaudeSource(SettingsEnums::ClaudeSource::WebSession);
        ClaudePanePresenter pane;
        pane.setSettings(&settings());
        pane.setClaude(&claude());
        pane.appeared();
        QTRY_VERIFY_WITH_TIMEOUT(pane.hasSessionKey(), 10000);

        pane.setKeyInput(u"half-typed"_s);
        pane.removeKey();
        QTRY_COMPARE_WITH_TIMEOUT(m_fetchedKeys.size(), 1, 10000);
        QCOMPARE(m_fetchedKeys.first(), std::nullopt);
        QVERIFY(!m_keychain.items.contains(ClaudePanePresenter::sessionKeyAccount));
        QCOMPARE(UserDefaults::shared().stringValue(ClaudePanePresenter::orgIDKey), std::nullopt);
        QTRY_VERIFY_WITH_TIMEOUT(!pane.hasSessionKey(), 10000);
        QCOMPARE(pane.keyInput(), u"half-typed"_s);
    }

    // A keychain that refuses the write: nothing is reported, and the row
    // shows what the keychain still holds.
    void failingKeychain()
    {
        m_keychain.items.insert(ClaudePanePresenter::sessionKeyAccount, "sk-ant-sid01-old");
        m_keychain.failWrites = true;
        m_keychain.failRemoves = true;
        ClaudePanePresenter pane;
        pane.setSettings(&settings());
        pane.setClaude(&claude());
        pane.appeared();
        QTRY_VERIFY_WITH_TIMEOUT(pane.hasSessionKey(), 10000);
        pane.setKeyInput(u"sk-ant-sid01-new"_s);
        pane.save();
        pane.removeKey();
        QTRY_COMPARE_WITH_TIMEOUT(m_keychain.calls.count(u"remove claude.sessionKey"_s), 1, 10000);
        // The refused removal is followed by a read of what the keychain
        // holds (after the write's own read, if that one is still under
        // way), each queued on its thread: three turns see them through.
        letKeychainTurn(&pane, 3);
        QVERIFY(pane.hasSessionKey());
        QCOMPARE(pane.keyError(), QString());
        QCOMPARE(m_keychain.items.value(ClaudePanePresenter::sessionKeyAccount), QByteArray("sk-ant-sid01-old"));

        // A keychain that cannot be read shows no key.
        m_keychain.failReads = true;
        pane.appeared();
        QTRY_VERIFY_WITH_TIMEOUT(!pane.hasSessionKey(), 10000);
    }

    // A save whose pane has gone before the keychain answered still forgets
    // the organisation and refreshes.
    void saveOutlivesThePane()
    {
        UserDefaults::shared().setString(ClaudePanePresenter::orgIDKey, u"org-1"_s);
        settings().setClaudeSource(SettingsEnums::ClaudeSource::WebSession);
        {
            ClaudePanePresenter pane;
            pane.setSettings(&settings());
            pane.setClaude(&claude());
            pane.setKeyInput(u"sk-ant-sid01-new"_s);
            pane.save();
        }
        QTRY_COMPARE_WITH_TIMEOUT(m_fetchedKeys.size(), 1, 10000);
        QCOMPARE(m_fetchedKeys.first(), std::optional(u"sk-ant-sid01-new"_s));
        QCOMPARE(UserDefaults::shared().stringValue(ClaudePanePresenter::orgIDKey), std::nullopt);
    }

    void claudeTexts()
    {
        const QVariantMap texts = ClaudePanePresenter::fixedTexts();
        QCOMPARE(texts[u"connectionFooter"_s].toString(),
                 u"Veyra lit les mêmes chiffres que la commande /usage de Claude Code. Le jeton n'est envoyé qu'à "
                 u"Anthropic (api.anthropic.com ou claude.ai). Ce point d'accès n'est pas documenté publiquement et "
                 u"peut évoluer."_s);
        QCOMPARE(texts[u"keyCaption"_s].toString(),
                 u"Dans Firefox ou Chrome, sur claude.ai : Outils de développement \u203a Stockage \u203a Cookies "
                 u"\u203a \u00ab sessionKey \u00bb. La clé reste dans votre trousseau."_s);
        QCOMPARE(texts[u"keyPlaceholder"_s].toString(), u"sk-ant-sid01-\u2026"_s);
        QCOMPARE(texts[u"systemNotification"_s].toString(), u"Notification du bureau en plus de l'île"_s);
        QCOMPARE(texts[u"detected"_s].toString(), u"Claude Code est connecté sur ce PC."_s);
    }

    // --- Codex ---

    void codexBlocks_data()
    {
        QTest::addColumn<int>("source");
        QTest::addColumn<bool>("detected");
        QTest::addColumn<bool>("connectionShown");
        QTest::addColumn<bool>("detectedShown");
        QTest::addColumn<bool>("notDetectedShown");
        QTest::newRow("off, never used") << 0 << false << false << false << true;
        QTest::newRow("off, detected") << 0 << true << false << true << false;
        QTest::newRow("ChatGPT account") << 1 << true << true << false << false;
        QTest::newRow("local logs, not detected") << 2 << false << true << false << false;
    }
    void codexBlocks()
    {
        QFETCH(int, source);
        QFETCH(bool, detected);
        QFETCH(bool, connectionShown);
        QFETCH(bool, detectedShown);
        QFETCH(bool, notDetectedShown);
        settings().setCodexSource(SettingsEnums::CodexSource(source));
        codex().setDetected(detected);
        CodexPanePresenter pane;
        pane.setSettings(&settings());
        pane.setCodex(&codex());
        QCOMPARE(pane.connectionShown(), connectionShown);
        QCOMPARE(pane.detectedShown(), detectedShown);
        QCOMPARE(pane.notDetectedShown(), notDetectedShown);
    }

    void useCodexAndDetect()
    {
        QTemporaryDir home;
        qputenv("CODEX_HOME", home.path().toUtf8());
        CodexPanePresenter pane;
        pane.setSettings(&settings());
        pane.setCodex(&codex());
        pane.appeared();
        QVERIFY(pane.notDetectedShown());
        // A first use of Codex while the pane was away: seen when it appears.
        QDir(home.path()).mkdir(u"sessions"_s);
        pane.appeared();
        QVERIFY(pane.detectedShown());
        qunsetenv("CODEX_HOME");

        pane.useCodex();
        QCOMPARE(settings().codexSource(), SettingsEnums::CodexSource::Chatgpt);
        QVERIFY(!pane.detectedShown());
        QVERIFY(pane.connectionShown());
    }

    void codexUsage()
    {
        CodexPanePresenter pane;
        pane.setSettings(&settings());
        pane.setCodex(&codex());
        QVERIFY(!pane.usageShown());
        QCOMPARE(pane.observedLine(), QString());

        CodexUsage usage;
        usage.weekly = usagepanes::limit(48);
        codex().setUsage(usage);
        QCOMPARE(pane.usageRows().size(), 1);
        QCOMPARE(pane.usageRows()[0].toMap()[u"title"_s].toString(), u"Semaine"_s);
        QCOMPARE(pane.observedLine(), QString());

        usage.fiveHour = usagepanes::limit(90);
        usage.observedAt = QDateTime(QDate(2026, 12, 17), QTime(9, 5));
        codex().setUsage(usage);
        QCOMPARE(pane.usageRows()[0].toMap()[u"title"_s].toString(), u"Fenêtre de 5 h"_s);
        QCOMPARE(pane.usageRows()[0].toMap()[u"color"_s].value<QColor>(), UsagePanePresenter::red());
        QCOMPARE(pane.usageRows()[1].toMap()[u"color"_s].value<QColor>(), Color::codex());
        QCOMPARE(pane.observedLine(), u"Relevé enregistré par Codex le 17 déc. 2026 à 09:05."_s);
    }

    void codexDateTime_data()
    {
        QTest::addColumn<QDateTime>("moment");
        QTest::addColumn<QString>("text");
        QTest::newRow("January") << QDateTime(QDate(2027, 1, 1), QTime(0, 0)) << u"1 janv. 2027 à 00:00"_s;
        QTest::newRow("May has no abbreviation") << QDateTime(QDate(2026, 5, 3), QTime(23, 59)) << u"3 mai 2026 à 23:59"_s;
        QTest::newRow("August") << QDateTime(QDate(2026, 8, 15), QTime(12, 30)) << u"15 août 2026 à 12:30"_s;
        QTest::newRow("invalid") << QDateTime() << QString();
    }
    void codexDateTime()
    {
        QFETCH(QDateTime, moment);
        QFETCH(QString, text);
        QCOMPARE(CodexPanePresenter::dateTime(moment), text);
    }

    void codexTexts()
    {
        const QVariantMap texts = CodexPanePresenter::fixedTexts();
        QVERIFY(texts[u"connectionFooter"_s].toString().contains(
            u"sans réseau (les journaux compressés zstd sont lus aussi). Ces points"_s));
        QVERIFY(texts[u"connectionFooter"_s].toString().contains(u"et interroge chatgpt.com, comme la commande"_s));
        QCOMPARE(texts[u"notDetected"_s].toString(),
                 u"Codex n'a pas encore été utilisé sur ce PC (dossier ~/.codex introuvable)."_s);
    }

    // "Tester" and "Tester une alerte" reach the service.
    void codexTestButtons()
    {
        int fetches = 0;
        codex().setFetcher([&fetches](SettingsEnums::CodexSource, const QString &,
                                      std::function<void(const CodexUsageFetch::Result &)> done) {
            ++fetches;
            done(CodexError::noAuth());
        });
        settings().setCodexSource(SettingsEnums::CodexSource::LocalLogs);
        CodexPanePresenter pane;
        pane.setSettings(&settings());
        pane.setCodex(&codex());
        pane.test();
        QTRY_VERIFY_WITH_TIMEOUT(fetches >= 1, 10000);
        QTRY_COMPARE_WITH_TIMEOUT(pane.connection()[u"failed"_s].toBool(), true, 10000);
        QCOMPARE(pane.connection()[u"color"_s].value<QColor>(), UsagePanePresenter::red());
    }

    // --- Slack ---

    void slackApp_data()
    {
        QTest::addColumn<bool>("installed");
        QTest::addColumn<bool>("running");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QColor>("color");
        QTest::newRow("not installed") << false << false << u"Non installé"_s << UsagePanePresenter::gray();
        QTest::newRow("open") << true << true << u"Ouvert"_s << UsagePanePresenter::green();
        QTest::newRow("closed") << true << false << u"Fermé"_s << UsagePanePresenter::gray();
    }
    void slackApp()
    {
        QFETCH(bool, installed);
        QFETCH(bool, running);
        QFETCH(QString, text);
        QFETCH(QColor, color);
        SlackService &slack = *m_fixture->services->slack();
        slack.setIsInstalled(installed);
        slack.setIsRunning(running);
        SlackPanePresenter pane;
        pane.setSlack(&slack);
        QCOMPARE(pane.appPill()[u"text"_s].toString(), text);
        QCOMPARE(pane.appPill()[u"color"_s].value<QColor>(), color);
    }

    void slackUnread_data()
    {
        QTest::addColumn<std::optional<QString>>("badge");
        QTest::addColumn<QString>("text");
        QTest::newRow("no badge") << std::optional<QString>() << u"Aucun"_s;
        QTest::newRow("bullet") << std::optional(u"\u2022"_s) << u"Messages non lus"_s;
        QTest::newRow("count") << std::optional(u"12"_s) << u"12"_s;
    }
    void slackUnread()
    {
        QFETCH(std::optional<QString>, badge);
        QFETCH(QString, text);
        SlackService &slack = *m_fixture->services->slack();
        slack.setBadge(badge);
        SlackPanePresenter pane;
        pane.setSlack(&slack);
        QCOMPARE(pane.unreadText(), text);
    }

    void slackAccess_data()
    {
        QTest::addColumn<SlackService::ContentAccess>("access");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QColor>("color");
        QTest::addColumn<bool>("steps");
        using Access = SlackService::ContentAccess;
        QTest::newRow("unknown") << Access::Unknown << u"\u2014"_s << UsagePanePresenter::gray() << true;
        QTest::newRow("granted: no steps") << Access::Granted << u"Autorisé"_s << UsagePanePresenter::green() << false;
        QTest::newRow("denied") << Access::Denied << u"Pas encore autorisé"_s << UsagePanePresenter::orange() << true;
        QTest::newRow("unavailable") << Access::Unavailable << u"Contenu illisible sur ce système"_s
                                     << UsagePanePresenter::gray() << true;
    }
    void slackAccess()
    {
        QFETCH(SlackService::ContentAccess, access);
        QFETCH(QString, text);
        QFETCH(QColor, color);
        QFETCH(bool, steps);
        SlackService &slack = *m_fixture->services->slack();
        slack.setContentAccess(access);
        SlackPanePresenter pane;
        pane.setSlack(&slack);
        QCOMPARE(pane.accessPill()[u"text"_s].toString(), text);
        QCOMPARE(pane.accessPill()[u"color"_s].value<QColor>(), color);
        QCOMPARE(pane.stepsShown(), steps);
    }

    void slackSwitches()
    {
        SlackPanePresenter pane;
        pane.setSettings(&settings());
        QSignalSpy spy(&pane, &SlackPanePresenter::changed);
        pane.setBanners(!pane.banners());
        pane.setContent(!pane.content());
        pane.setHidePreview(!pane.hidePreview());
        pane.setEnabled(false);
        QCOMPARE(settings().slackBanners(), pane.banners());
        QCOMPARE(settings().slackContent(), pane.content());
        QCOMPARE(settings().slackHidePreview(), pane.hidePreview());
        QVERIFY(!settings().slackEnabled());
        QCOMPARE(spy.count(), 4);
    }

    // The folder the steps and the footer name is the store's, home as "~".
    void slackTexts()
    {
        const QString folder = SlackPanePresenter::storeFolder();
        QVERIFY2(folder.endsWith(u"/Orvo/notifications"_s), qPrintable(folder));
        QVERIFY(!folder.startsWith(QDir::homePath()));
        const QStringList steps = SlackPanePresenter::steps();
        QCOMPARE(steps.size(), 3);
        QVERIFY(steps[0].startsWith(u"Cliquez sur \u00ab Autoriser\u2026 \u00bb : "_s));
        QVERIFY(steps[0].contains(folder));
        QVERIFY(steps[2].contains(u"\u00ab Relancer Veyra \u00bb ; sinon"_s));
        QVERIFY(SlackPanePresenter::texts()[u"contentFooter"_s].toString().contains(folder));
    }

    // Appearing and "Vérifier" poll once each; a press while a poll is in
    // flight does nothing.
    void slackPolls()
    {
        auto platform = std::make_unique<usagepanes::ScriptedSlack>();
        QSemaphore gate;
        auto store = std::make_unique<ScriptedNotificationStore>();
        store->gate = &gate;
        const std::atomic<int> &reads = store->fetches;
        settings().setSlackContent(true);
        SlackService slack(settings(), std::move(platform), std::move(store));
        SlackPanePresenter pane;
        pane.setSettings(&settings());
        pane.setSlack(&slack);

        pane.appeared();
        QTRY_COMPARE_WITH_TIMEOUT(reads.load(), 1, 10000);
        pane.check(); // in flight: nothing
        gate.release();
        QTRY_COMPARE_WITH_TIMEOUT(slack.contentAccess(), SlackService::ContentAccess::Granted, 10000);
        QVERIFY(!pane.stepsShown());
        pane.check();
        QTRY_COMPARE_WITH_TIMEOUT(reads.load(), 2, 10000);
        gate.release();
        QTest::qWait(20);
        QCOMPARE(reads.load(), 2);
    }

    void slackRelaunch()
    {
        auto environment = std::make_unique<RecordingRelaunchEnvironment>();
        const RecordingRelaunchEnvironment &recorded = *environment;
        AppRelauncher relauncher(std::move(environment), u"/opt/orvo/orvo"_s);
        AppRelauncher::setShared(&relauncher);
        SlackPanePresenter pane;
        pane.relaunch();
        AppRelauncher::setShared(nullptr);
        QCOMPARE(recorded.programs, QStringList({u"/bin/sh"_s}));
        QTRY_COMPARE_WITH_TIMEOUT(recorded.quits, 1, 10000);
    }
};
