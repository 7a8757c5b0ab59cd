#pragma once

#include "SettingsViewFixture.h"
#include "design/Color.h"
#include "design/Typography.h"
#include "fakes/MemorySecretStore.h"
#include "fakes/usage/FakeSecretTool.h"
#include "fakes/usage/RecordingKeyringLock.h"
#include "services/claude/ClaudeCredentialStore.h"
#include "services/claude/ClaudeUsageService.h"
#include "services/codex/CodexUsageService.h"
#include "services/slack/SlackService.h"
#include "settings/panes/ClaudePanePresenter.h"
#include "settings/panes/UsagePanePresenter.h"
#include "shared/Keychain.h"

#include <QAccessible>
#include <QClipboard>
#include <QDir>

// The Claude, Codex and Slack panes in their main states: not connected,
// connected, failed. Claude Code's login, Codex's folder and the keychain
// are fakes; the services are driven through their published state.
class TestUsagePanesView : public SettingsViewFixture
{
    Q_OBJECT

    std::shared_ptr<MemorySecretStore> m_secrets = std::make_shared<MemorySecretStore>();
    MemorySecretStore &m_keychain = *m_secrets;
    std::optional<FakeSecretTool> m_secretTool;
    std::optional<QTemporaryDir> m_home;
    QList<std::optional<QString>> m_fetchedKeys;

    ClaudeUsageService &claude() { return *m_services->claude(); }
    CodexUsageService &codex() { return *m_services->codex(); }
    SlackService &slack() { return *m_services->slack(); }

    void showPane(SettingsPane pane, const QString &firstRow)
    {
        m_controller->show(pane);
        QVERIFY2(m_controller->loadErrors().isEmpty(), qPrintable(m_controller->loadErrors()));
        QTRY_VERIFY_WITH_TIMEOUT(findItem(root(), firstRow), 10000);
    }

    // Shows another pane, then `pane` again: it comes on screen anew.
    void reshow(SettingsPane pane, const QString &firstRow)
    {
        m_controller->show(SettingsPane::General);
        QTRY_VERIFY_WITH_TIMEOUT(findItem(root(), u"openMode"_s), 10000);
        showPane(pane, firstRow);
    }

    static ClaudeLimit limit(double utilization, qint64 resetInSeconds = 0)
    {
        return ClaudeLimit{utilization,
                           resetInSeconds ? QDateTime::currentDateTime().addSecs(resetInSeconds) : QDateTime()};
    }

    // The pixel at the centre of a named item, in `image` (a render of the
    // window at its size).
    QRgb pixelAt(const QImage &image, const QString &name)
    {
        QQuickItem *target = item(name);
        if (!target)
            return 0;
        const QPointF centre = target->mapToScene(QPointF(target->width() / 2, target->height() / 2));
        const qreal scale = image.width() / m_controller->window()->width();
        return image.pixel(int(centre.x() * scale), int(centre.y() * scale));
    }

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void init()
    {
        m_keychain.items.clear();
        m_keychain.calls.clear();
        m_secretTool.emplace();
        m_home.emplace();
        qputenv("CODEX_HOME", m_home->filePath(u"codex"_s).toUtf8());
        // Claude Code's login is looked for through the fake, in the test's home.
        setUpWindow([this](AppSettings &settings) {
            Services::Parts parts;
            parts.claude = std::make_unique<ClaudeUsageService>(
                settings, ClaudeUsageService::Platform{{}, m_secretTool->store(m_home->path()),
                                                      std::make_shared<RecordingKeyringLock>(),
                                                      std::make_shared<Keychain>(m_secrets)});
            return parts;
        });
        m_fetchedKeys.clear();
        // No fetch leaves the machine: each records its key and fails.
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
        tearDownWindow();
        qunsetenv("CODEX_HOME");
        m_secretTool.reset();
        m_home.reset();
        UserDefaults::shared().remove(ClaudePanePresenter::orgIDKey);
    }

    // Source off: nothing but the picker while Claude Code is absent; the
    // offer to use it once it is found; the Claude Code block after that.
    void claudeNotConnected()
    {
        showPane(SettingsPane::Claude, u"source"_s);
        QCOMPARE(text(u"paneHeader.text"_s),
                 Typography::french(u"Vos limites d'utilisation Claude dans l'encoche \u2014 session de 5 h et semaine \u2014 "
                                    u"avec une alerte à chaque palier franchi."_s));
        QCOMPARE(item(u"source.picker"_s)->property("displayText").toString(), u"Désactivé"_s);
        // The pane's own detection has looked for Claude Code and found nothing.
        QTRY_VERIFY_WITH_TIMEOUT(!m_secretTool->calls().isEmpty(), 10000);
        for (const QString &hidden : {u"detected"_s, u"credentials"_s, u"autoRefresh"_s, u"sessionKey"_s,
                                      u"keyInput"_s, u"connection"_s, u"usage"_s})
            QVERIFY2(!shown(item(hidden)), qPrintable(hidden));
        QVERIFY(shown(item(u"alerts"_s)));
        QVERIFY(shown(item(u"refreshMinutes"_s)));
        QCOMPARE(item(u"refreshMinutes.picker"_s)->property("displayText").toString(), u"Toutes les 2 min"_s);
        renderWhole(u"claude-off"_s);

        // Claude Code logs in while the pane is away: found when it comes back.
        m_secretTool->setSecret(R"({"claudeAiOauth":{"accessToken":"a","refreshToken":"r","expiresAt":1}})");
        reshow(SettingsPane::Claude, u"source"_s);
        QTRY_VERIFY_WITH_TIMEOUT(shown(item(u"detected"_s)), 10000);
        QCOMPARE(text(u"detected.text"_s), u"Claude Code est connecté sur ce PC."_s);
        QVERIFY(!shown(item(u"connection"_s)));
        renderWhole(u"claude-detected"_s);

        click(u"detected.button"_s);
        QTRY_COMPARE_WITH_TIMEOUT(m_settings->claudeSource(), SettingsEnums::ClaudeSource::ClaudeCode, 10000);
        QTRY_VERIFY_WITH_TIMEOUT(shown(item(u"credentials"_s)), 10000);
        QVERIFY(!shown(item(u"detected"_s)));
        QCOMPARE(item(u"source.picker"_s)->property("displayText").toString(), u"Claude Code (automatique)"_s);
        QCOMPARE(text(u"credentials.pill"_s), u"Trouvés dans le trousseau"_s);
        QVERIFY(shown(item(u"autoRefresh"_s)));
        QVERIFY(shown(item(u"autoRefreshCaption"_s)));
        // Switched on while the service is still off.
        QVERIFY(shown(item(u"connection"_s)));
        QCOMPARE(text(u"connection.pill"_s), u"Désactivé"_s);
        renderWhole(u"claude-code"_s);
    }

    // The Claude session key field as a screen reader reads it: a password
    // text named by the pane, focused through its action, that tells how
    // much was typed and where the caret is, never what was typed, and
    // takes no text from the bus; its parent lists it. (Qt Quick hides the
    // name of a password field only while its bridge to the desktop runs:
    // the end-to-end test e2e_accessibility reads it there.)
    void sessionKeyFieldIsNamedAndMasked()
    {
        m_settings->setClaudeSource(SettingsEnums::ClaudeSource::WebSession);
        showPane(SettingsPane::Claude, u"source"_s);
        QTRY_VERIFY_WITH_TIMEOUT(shown(item(u"keyInput.field"_s)), 10000);
        QQuickItem *field = item(u"keyInput.field"_s);
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(field);
        QVERIFY(accessible);
        QCOMPARE(accessible->role(), QAccessible::EditableText);
        QVERIFY(accessible->state().passwordEdit);
        QVERIFY(accessible->state().focusable);
        QCOMPARE(accessible->text(QAccessible::Name), u"Clé de session"_s);
        QCOMPARE(accessible->text(QAccessible::Description), u"sk-ant-sid01-\u2026"_s);
        QCOMPARE(QAccessible::queryAccessibleInterface(item(u"keyInput.button"_s))->text(QAccessible::Name),
                 u"Enregistrer (Clé de session)"_s);
        QAccessibleInterface *parent = accessible->parent();
        QVERIFY(parent);
        QVERIFY(parent->indexOfChild(accessible) >= 0);

        QVERIFY(accessible->actionInterface());
        accessible->actionInterface()->doAction(QAccessibleActionInterface::setFocusAction());
        QTRY_VERIFY_WITH_TIMEOUT(field->hasActiveFocus(), 10000);
        QVERIFY(accessible->state().focused);
        const QString secret = u"sk-ant-sid01-unitSecret"_s;
        typeText(secret);
        QTRY_COMPARE_WITH_TIMEOUT(field->property("text").toString(), secret, 10000);

        QAccessibleTextInterface *text = accessible->textInterface();
        QVERIFY(text);
        const QString mask(secret.size(), QChar(0x2022));
        QCOMPARE(text->characterCount(), secret.size());
        QCOMPARE(text->cursorPosition(), secret.size());
        QCOMPARE(text->text(0, secret.size()), mask);
        int start = -1;
        int end = -1;
        QCOMPARE(text->textAtOffset(3, QAccessible::LineBoundary, &start, &end), mask);
        QCOMPARE(text->textAtOffset(3, QAccessible::WordBoundary, &start, &end), mask);
        QVERIFY(accessible->text(QAccessible::Value).isEmpty());
        accessible->setText(QAccessible::Value, u"replaced"_s);
        accessible->setText(QAccessible::Name, u"replaced"_s);
        QCOMPARE(field->property("text").toString(), secret);
        QCOMPARE(accessible->text(QAccessible::Name), u"Clé de session"_s);
        // Still the field's own reading once the pane is made again.
        reshow(SettingsPane::Claude, u"source"_s);
        QTRY_VERIFY_WITH_TIMEOUT(shown(item(u"keyInput.field"_s)), 10000);
        QCOMPARE(QAccessible::queryAccessibleInterface(item(u"keyInput.field"_s))->text(QAccessible::Name),
                 u"Clé de session"_s);
    }

    // The web session: a key typed in the masked field is stored in the
    // keychain only, the field empties, the row says the key is there; the
    // failed connection shows the service's message in red.
    void claudeSessionKeyAndError()
    {
        m_settings->setClaudeSource(SettingsEnums::ClaudeSource::WebSession);
        showPane(SettingsPane::Claude, u"source"_s);
        QTRY_VERIFY_WITH_TIMEOUT(shown(item(u"keyInput"_s)), 10000);
        QCOMPARE(text(u"sessionKey.pill"_s), u"Aucune"_s);
        QVERIFY(!shown(item(u"sessionKey.remove"_s)));
        QCOMPARE(item(u"keyInput.field"_s)->property("placeholderText").toString(), u"sk-ant-sid01-\u2026"_s);
        QVERIFY(!item(u"keyInput.button"_s)->isEnabled());

        click(u"keyInput.field"_s);
        QTRY_VERIFY_WITH_TIMEOUT(item(u"keyInput.field"_s)->hasActiveFocus(), 10000);
        typeText(u"sessionKey=sk-ant-sid01-typed"_s);
        QTRY_VERIFY_WITH_TIMEOUT(item(u"keyInput.button"_s)->isEnabled(), 10000);
        // Masked: what is on screen is dots.
        const QString shownText = item(u"keyInput.field"_s)->property("displayText").toString();
        QVERIFY(!shownText.contains(u"sk-ant"_s));
        QCOMPARE(shownText, QString(shownText.size(), QChar(0x2022)));
        // Nor can it be copied or cut out of the field.
        QGuiApplication::clipboard()->setText(u"before"_s);
        QTest::keyClick(m_controller->window(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(m_controller->window(), Qt::Key_C, Qt::ControlModifier);
        QTest::keyClick(m_controller->window(), Qt::Key_X, Qt::ControlModifier);
        QCOMPARE(QGuiApplication::clipboard()->text(), u"before"_s);
        QCOMPARE(item(u"keyInput.field"_s)->property("text").toString(), u"sessionKey=sk-ant-sid01-typed"_s);
        click(u"keyInput.button"_s);
        QTRY_COMPARE_WITH_TIMEOUT(m_keychain.items.value(ClaudePanePresenter::sessionKeyAccount),
                                  QByteArray("sk-ant-sid01-typed"), 10000);
        QCOMPARE(item(u"keyInput.field"_s)->property("text").toString(), QString());
        QTRY_COMPARE_WITH_TIMEOUT(text(u"sessionKey.pill"_s), u"Enregistrée dans le trousseau"_s, 10000);
        QVERIFY(shown(item(u"sessionKey.remove"_s)));
        QTRY_COMPARE_WITH_TIMEOUT(m_fetchedKeys.size(), 1, 10000);

        // The refused fetch: its message, in red, instead of a pill.
        QTRY_COMPARE_WITH_TIMEOUT(claude().status().kind, ClaudeStatus::Kind::Failed, 10000);
        claude().setStatus(ClaudeStatus::failed(
            u"Clé de session refusée : collez une nouvelle clé de claude.ai, puis cliquez sur Tester."_s));
        QTRY_VERIFY_WITH_TIMEOUT(shown(item(u"connection.message"_s)), 10000);
        QVERIFY(!shown(item(u"connection.pill"_s)));
        QCOMPARE(text(u"connection.message"_s),
                 Typography::french(
                     u"Clé de session refusée : collez une nouvelle clé de claude.ai, puis cliquez sur Tester."_s));
        QCOMPARE(item(u"connection.message"_s)->property("color").value<QColor>(), UsagePanePresenter::red());
        renderWhole(u"claude-error"_s);

        // A pasted key with a tab inside is refused, with the reason.
        QGuiApplication::clipboard()->setText(u"abc\tdef"_s);
        click(u"keyInput.field"_s);
        QTest::keyClick(m_controller->window(), Qt::Key_V, Qt::ControlModifier);
        QTRY_VERIFY_WITH_TIMEOUT(item(u"keyInput.button"_s)->isEnabled(), 10000);
        click(u"keyInput.button"_s);
        QTRY_VERIFY_WITH_TIMEOUT(shown(item(u"keyError"_s)), 10000);
        QVERIFY(text(u"keyError.text"_s).startsWith(u"Clé refusée"_s));
        QCOMPARE(m_keychain.items.value(ClaudePanePresenter::sessionKeyAccount), QByteArray("sk-ant-sid01-typed"));
        renderWhole(u"claude-refused"_s);

        click(u"sessionKey.remove"_s);
        QTRY_COMPARE_WITH_TIMEOUT(text(u"sessionKey.pill"_s), u"Aucune"_s, 10000);
        QVERIFY(!m_keychain.items.contains(ClaudePanePresenter::sessionKeyAccount));
    }

    // Connected: the usage rows in order, red from 90 %; alerts off rest the
    // step and the weekly switch.
    void claudeConnected()
    {
        m_settings->setClaudeSource(SettingsEnums::ClaudeSource::ClaudeCode);
        m_secretTool->setSecret(R"({"claudeAiOauth":{"accessToken":"a","refreshToken":"r","expiresAt":1}})");
        ClaudeUsage usage;
        usage.fiveHour = limit(92, 2 * 3600 + 14 * 60);
        usage.sevenDay = limit(31, 3 * 86400);
        usage.sevenDayOpus = limit(0);
        claude().setUsage(usage);
        claude().setStatus(ClaudeStatus::ok());
        showPane(SettingsPane::Claude, u"source"_s);
        QTRY_VERIFY_WITH_TIMEOUT(shown(item(u"usage"_s)), 10000);
        QTRY_COMPARE_WITH_TIMEOUT(text(u"credentials.pill"_s), u"Trouvés dans le trousseau"_s, 10000);
        QCOMPARE(text(u"connection.pill"_s), u"Connecté"_s);
        QCOMPARE(text(u"usage0.title"_s), u"Session de 5 h"_s);
        QCOMPARE(text(u"usage0.percent"_s), u"92 %"_s);
        QVERIFY(text(u"usage0.reset"_s).startsWith(u"Réinitialisation "_s));
        QCOMPARE(text(u"usage1.title"_s), u"Semaine \u00b7 tous modèles"_s);
        QCOMPARE(text(u"usage2.title"_s), u"Semaine \u00b7 Opus"_s);
        QCOMPARE(text(u"usage2.percent"_s), u"0 %"_s);
        QVERIFY(!shown(item(u"usage2.reset"_s)));
        QVERIFY(!item(u"usage3"_s));

        // The bar above 90 % is red on screen, the one below is the brand's.
        QQuickItem *form = item(u"usage"_s);
        QVERIFY(form);
        m_controller->window()->resize(800, 1300);
        QTRY_COMPARE_WITH_TIMEOUT(root()->childItems().first()->height(), 1300.0, 10000);
        const QImage image = render(u"claude-connected-whole"_s);
        QVERIFY2(near(pixelAt(image, u"usage0.bar"_s), UsagePanePresenter::red(), 24),
                 qPrintable(describe(pixelAt(image, u"usage0.bar"_s))));
        QVERIFY2(near(pixelAt(image, u"usage1.bar"_s), Color::claude(), 24),
                 qPrintable(describe(pixelAt(image, u"usage1.bar"_s))));
        m_controller->window()->resize(800, 580);

        m_settings->setClaudeAlerts(false);
        QTRY_VERIFY_WITH_TIMEOUT(!item(u"alertStep"_s)->isEnabled(), 10000);
        QVERIFY(!item(u"weeklyAlerts"_s)->isEnabled());
        QCOMPARE(item(u"alertStep.picker"_s)->property("displayText").toString(), u"Tous les 10 %"_s);
        QVERIFY(item(u"alertSound"_s)->isEnabled());
        QVERIFY(item(u"systemNotification"_s)->isEnabled());
        QVERIFY(item(u"testAlert"_s)->isEnabled());
        QCOMPARE(text(u"systemNotification.label"_s), u"Notification du bureau en plus de l'île"_s);
        renderWhole(u"claude-alerts-off"_s);

        claude().setUsage(std::nullopt);
        QTRY_VERIFY_WITH_TIMEOUT(!shown(item(u"usage"_s)), 10000);
    }

    // Codex: never used, then found, then chosen; a failed reading; a
    // reading from the local logs with its date.
    void codexStates()
    {
        showPane(SettingsPane::Codex, u"source"_s);
        QTRY_VERIFY_WITH_TIMEOUT(shown(item(u"notDetected"_s)), 10000);
        QCOMPARE(text(u"notDetected.text"_s),
                 u"Codex n'a pas encore été utilisé sur ce PC (dossier ~/.codex introuvable)."_s);
        QVERIFY(!shown(item(u"detected"_s)));
        QVERIFY(!shown(item(u"connection"_s)));
        QVERIFY(!shown(item(u"usage"_s)));
        QCOMPARE(item(u"refreshMinutes.picker"_s)->property("displayText").toString(), u"Toutes les 5 min"_s);
        renderWhole(u"codex-off"_s);

        QVERIFY(QDir().mkpath(m_home->filePath(u"codex/sessions"_s)));
        reshow(SettingsPane::Codex, u"source"_s);
        QTRY_VERIFY_WITH_TIMEOUT(shown(item(u"detected"_s)), 10000);
        QCOMPARE(text(u"detected.text"_s), u"Codex est installé sur ce PC."_s);
        QVERIFY(!shown(item(u"notDetected"_s)));
        renderWhole(u"codex-detected"_s);
        click(u"detected.button"_s);
        QTRY_COMPARE_WITH_TIMEOUT(m_settings->codexSource(), SettingsEnums::CodexSource::Chatgpt, 10000);
        QTRY_VERIFY_WITH_TIMEOUT(shown(item(u"connection"_s)), 10000);
        QVERIFY(!shown(item(u"detected"_s)));
        QCOMPARE(item(u"source.picker"_s)->property("displayText").toString(),
                 u"Compte ChatGPT de Codex (automatique)"_s);

        // "Tester" reads once; the failure shows in red.
        click(u"connection.test"_s);
        QTRY_VERIFY_WITH_TIMEOUT(shown(item(u"connection.message"_s)), 10000);
        QCOMPARE(text(u"connection.message"_s), codex().status().message);
        renderWhole(u"codex-error"_s);

        m_settings->setCodexSource(SettingsEnums::CodexSource::LocalLogs);
        CodexUsage usage;
        usage.fiveHour = limit(23, 3600);
        usage.weekly = limit(90, 4 * 86400);
        usage.observedAt = QDateTime(QDate(2026, 12, 17), QTime(9, 5));
        codex().setUsage(usage);
        codex().setStatus(ClaudeStatus::ok());
        QTRY_VERIFY_WITH_TIMEOUT(shown(item(u"usage"_s)), 10000);
        QCOMPARE(text(u"connection.pill"_s), u"Connecté"_s);
        QCOMPARE(text(u"usage0.title"_s), u"Fenêtre de 5 h"_s);
        QCOMPARE(text(u"usage1.title"_s), u"Semaine"_s);
        QCOMPARE(text(u"observed.text"_s), u"Relevé enregistré par Codex le 17 déc. 2026 à 09:05."_s);
        renderWhole(u"codex-connected"_s);
    }

    // Slack: not installed; open with unread messages and access granted;
    // access refused with Slack off in the island.
    void slackStates()
    {
        showPane(SettingsPane::Slack, u"app"_s);
        QCOMPARE(text(u"app.pill"_s), u"Non installé"_s);
        QCOMPARE(text(u"unread.value"_s), u"Aucun"_s);
        QCOMPARE(text(u"access.pill"_s), u"\u2014"_s);
        QVERIFY(shown(item(u"steps"_s)));
        // The quotes hold their words: no line starts with "»" or ends with "«".
        QVERIFY(text(u"step0.text"_s).startsWith(u"Cliquez sur \u00ab\u00a0Autoriser\u2026\u00a0\u00bb"_s));
        QVERIFY(shown(item(u"allow"_s)));
        QVERIFY(shown(item(u"check"_s)));
        renderWhole(u"slack-not-installed"_s);

        slack().setIsInstalled(true);
        slack().setIsRunning(true);
        slack().setBadge(u"\u2022"_s);
        slack().setContentAccess(SlackService::ContentAccess::Granted);
        QTRY_COMPARE_WITH_TIMEOUT(text(u"app.pill"_s), u"Ouvert"_s, 10000);
        QCOMPARE(text(u"unread.value"_s), u"Messages non lus"_s);
        QCOMPARE(text(u"access.pill"_s), u"Autorisé"_s);
        QVERIFY(!shown(item(u"steps"_s)));
        QVERIFY(shown(item(u"allow"_s)));
        renderWhole(u"slack-connected"_s);

        slack().setBadge(u"12"_s);
        slack().setContentAccess(SlackService::ContentAccess::Denied);
        click(u"slackEnabled.switch"_s);
        QTRY_VERIFY_WITH_TIMEOUT(!m_settings->slackEnabled(), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(!item(u"slackBanners"_s)->isEnabled(), 10000);
        QVERIFY(!item(u"slackContent"_s)->isEnabled());
        QVERIFY(!item(u"slackHidePreview"_s)->isEnabled());
        QCOMPARE(text(u"unread.value"_s), u"12"_s);
        QCOMPARE(text(u"access.pill"_s), u"Pas encore autorisé"_s);
        QVERIFY(shown(item(u"steps"_s)));
        // A disabled switch does not change.
        const bool banners = m_settings->slackBanners();
        click(u"slackBanners.switch"_s); // delivered at once; what it queued runs here
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        QCOMPARE(m_settings->slackBanners(), banners);
        renderWhole(u"slack-error"_s);
    }
};
