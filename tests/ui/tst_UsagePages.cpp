#include "ViewHarness.h"

#include "design/Color.h"
#include "fakes/ManualClock.h"
#include "fakes/TestSettings.h"
#include "island/IslandModel.h"
#include "island/pages/ClaudePagePresenter.h"
#include "island/pages/CodexPagePresenter.h"
#include "services/Services.h"
#include "shared/AppSettings.h"
#include "shared/Format.h"
#include "design/Typography.h"

#include <QQmlComponent>
#include <QQuickItem>
#include <QRegularExpression>
#include <QTextLayout>
#include <QTest>

using namespace Qt::StringLiterals;
using Source = SettingsEnums::ClaudeSource;

// The Claude and Codex pages: what their presenters work out, and how each
// display draws.
class tst_UsagePages : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void footerAges_data();
    void footerAges();
    void modelRow_data();
    void modelRow();
    void ringAndRows();
    void connectOpensSettings();
    void codexDisplays();
    void renderClaude_data();
    void renderClaude();
    void renderCodex();
    void noLineStartsWithAUnit_data();
    void noLineStartsWithAUnit();

private:
    static QStringList wrappedLines(const QString &text, const QFont &font, qreal width);
    static QString badLine(const QStringList &lines);
    static ClaudeUsage claudeUsage(double five);
    QQuickItem *show(const char *view);
    static QList<QQuickItem *> find(QQuickItem *root, const char *className);
    static QStringList texts(QQuickItem *root);
    QRgb ringPixel(QQuickItem *page, const QImage &image);

    std::unique_ptr<ManualClock> m_clock;
    std::unique_ptr<TestSettings> m_settings;
    std::unique_ptr<Services> m_services;
    std::unique_ptr<IslandModel> m_model;
    std::unique_ptr<ViewHarness> m_harness;
    QStringList m_opened;
};

void tst_UsagePages::init()
{
    m_clock = std::make_unique<ManualClock>(QDateTime(QDate(2026, 3, 14), QTime(9, 41), Qt::LocalTime).toUTC());
    m_clock->install();
    m_settings = std::make_unique<TestSettings>(TestSettings::Options{.slackInstalled = true});
    m_services = std::make_unique<Services>(*m_settings);
    Services::setQmlInstance(m_services.get());
    m_model = std::make_unique<IslandModel>(*m_services);
    m_model->setGeometry(NotchGeometry{QRectF(0, 0, 1470, 956), QSizeF(180, 32), true});
    m_opened.clear();
    connect(m_model.get(), &IslandModel::settingsRequested, this, [this](const QString &pane) {
        m_opened.append(pane + u"/"_s + m_model->stateName());
    });
    m_harness = std::make_unique<ViewHarness>();
}

void tst_UsagePages::cleanup()
{
    m_harness.reset();
    m_model.reset();
    Services::setQmlInstance(nullptr);
    m_services.reset();
    m_settings.reset();
    m_clock.reset();
}

ClaudeUsage tst_UsagePages::claudeUsage(double five)
{
    ClaudeUsage usage;
    usage.fiveHour = ClaudeLimit{five, QDateTime(QDate(2026, 3, 14), QTime(14, 30), Qt::LocalTime)};
    usage.fetchedAt = QDateTime(QDate(2026, 3, 14), QTime(9, 41), Qt::LocalTime);
    return usage;
}

void tst_UsagePages::footerAges_data()
{
    QTest::addColumn<int>("secondsAgo");
    QTest::addColumn<QString>("plan");
    QTest::addColumn<QString>("footer");
    QTest::newRow("59 s") << 59 << QString() << u"Mis à jour à l'instant"_s;
    QTest::newRow("60 s") << 60 << QString() << u"Mis à jour il y a 1 min"_s;
    QTest::newRow("125 min") << 125 * 60 << QString() << u"Mis à jour il y a 125 min"_s;
    QTest::newRow("future") << -300 << QString() << u"Mis à jour à l'instant"_s;
    QTest::newRow("plan max") << 0 << u"max"_s << u"Mis à jour à l'instant · Claude Max"_s;
    QTest::newRow("plan two words") << 0 << u"TEAM plan"_s << u"Mis à jour à l'instant · Claude Team Plan"_s;
    QTest::newRow("empty plan") << 0 << u""_s << u"Mis à jour à l'instant"_s;
}

void tst_UsagePages::footerAges()
{
    QFETCH(int, secondsAgo);
    QFETCH(QString, plan);
    QFETCH(QString, footer);
    ClaudeUsage usage = claudeUsage(10);
    usage.fetchedAt = m_clock->now().addSecs(-secondsAgo);
    m_services->claude()->setUsage(usage);
    m_services->claude()->setPlan(plan.isNull() ? std::nullopt : std::optional(plan));
    ClaudePagePresenter presenter;
    presenter.setSettings(m_settings.get());
    presenter.setService(m_services->claude());
    QCOMPARE(presenter.footer(), footer);
}

void tst_UsagePages::modelRow_data()
{
    QTest::addColumn<double>("opus");   // -1: absent
    QTest::addColumn<double>("sonnet"); // -1: absent
    QTest::addColumn<QString>("row");   // empty: none
    QTest::newRow("opus 0, sonnet there: sonnet") << 0.0 << 5.0 << u"Semaine · Sonnet"_s;
    QTest::newRow("opus 0 alone: opus") << 0.0 << -1.0 << u"Semaine · Opus"_s;
    QTest::newRow("opus used: opus") << 3.0 << 5.0 << u"Semaine · Opus"_s;
    QTest::newRow("neither") << -1.0 << -1.0 << QString();
}

void tst_UsagePages::modelRow()
{
    QFETCH(double, opus);
    QFETCH(double, sonnet);
    QFETCH(QString, row);
    ClaudeUsage usage = claudeUsage(10);
    usage.sevenDay = ClaudeLimit{20, {}};
    if (opus >= 0)
        usage.sevenDayOpus = ClaudeLimit{opus, {}};
    if (sonnet >= 0)
        usage.sevenDaySonnet = ClaudeLimit{sonnet, {}};
    m_services->claude()->setUsage(usage);
    ClaudePagePresenter presenter;
    presenter.setSettings(m_settings.get());
    presenter.setService(m_services->claude());
    QStringList titles;
    for (const QVariant &entry : presenter.rows())
        titles.append(entry.toMap().value(u"title"_s).toString());
    QStringList expected{u"Session de 5 h"_s, u"Semaine · tous modèles"_s};
    if (!row.isEmpty())
        expected.append(row);
    QCOMPARE(titles, expected);
}

void tst_UsagePages::ringAndRows()
{
    ClaudePagePresenter presenter;
    presenter.setSettings(m_settings.get());
    presenter.setService(m_services->claude());
    m_settings->setClaudeSource(Source::ClaudeCode);
    QCOMPARE(presenter.display(), UsagePagePresenter::Display::Loading);
    m_services->claude()->setUsage(claudeUsage(104.4));
    QCOMPARE(presenter.display(), UsagePagePresenter::Display::Usage);
    QCOMPARE(presenter.ringNumber(), u"104"_s);
    QCOMPARE(presenter.ringProgress(), 1.0);
    QCOMPARE(presenter.ringColor(), Color::systemRedDark());
    QCOMPARE(presenter.ringReset(), u"dans 4 h 49"_s);
    const QVariantMap first = presenter.rows().first().toMap();
    QCOMPARE(first.value(u"percent"_s).toString(), u"104 %"_s);
    QCOMPARE(first.value(u"fill"_s).toDouble(), 1.0);
    QCOMPARE(first.value(u"reset"_s).toString(), u"Réinitialisation 14:30 · dans 4 h 49"_s);
    QCOMPARE(UsagePagePresenter::limitColor(74.99, Color::claude()), Color::claude());
    QCOMPARE(UsagePagePresenter::limitColor(75, Color::claude()), Color::systemOrangeDark());
    QCOMPARE(UsagePagePresenter::limitColor(90, Color::claude()), Color::systemRedDark());
    QCOMPARE(UsagePagePresenter::roundedNumber(74.5), u"75"_s);
    QCOMPARE(UsagePagePresenter::roundedNumber(-0.4), u"0"_s);
    QCOMPARE(Format::fraction(-3), 0.0);

    // A past reset: "dans maintenant".
    ClaudeUsage past = claudeUsage(0);
    past.fiveHour->resetsAt = m_clock->now().addSecs(-10);
    m_services->claude()->setUsage(past);
    QCOMPARE(presenter.ringReset(), u"dans maintenant"_s);
    QCOMPARE(presenter.ringNumber(), u"0"_s);

    // Usage without a five-hour window is no usage display.
    ClaudeUsage weekOnly;
    weekOnly.sevenDay = ClaudeLimit{50, {}};
    m_services->claude()->setUsage(weekOnly);
    QCOMPARE(presenter.display(), UsagePagePresenter::Display::Loading);
    m_services->claude()->setStatus(ClaudeStatus::failed(u"Accès refusé. Reconnectez-vous puis réessayez."_s));
    QCOMPARE(presenter.display(), UsagePagePresenter::Display::Failure);
    QCOMPARE(presenter.placeholderMessage(), u"Accès refusé. Reconnectez-vous puis réessayez."_s);
    m_settings->setClaudeSource(Source::Off);
    QCOMPARE(presenter.display(), UsagePagePresenter::Display::Connect);
    m_settings->setClaudeAlertStep(25);
    QCOMPARE(presenter.placeholderMessage(), u"Suivez vos limites de 5 h et de la semaine, avec une alerte tous les 25 %."_s);
}

void tst_UsagePages::connectOpensSettings()
{
    ClaudePagePresenter presenter;
    presenter.setSettings(m_settings.get());
    presenter.setService(m_services->claude());
    QCOMPARE(presenter.display(), UsagePagePresenter::Display::Connect);
    m_model->setState(IslandModel::State::Expanded);
    presenter.placeholderAction(m_model.get());
    QCOMPARE(m_opened, QStringList{u"claude/collapsed"_s});

    CodexPagePresenter codex;
    codex.setSettings(m_settings.get());
    codex.setService(m_services->codex());
    m_model->setState(IslandModel::State::Peek);
    codex.placeholderAction(m_model.get());
    QCOMPARE(m_opened.last(), u"codex/peek"_s);
}

void tst_UsagePages::codexDisplays()
{
    CodexPagePresenter presenter;
    presenter.setSettings(m_settings.get());
    presenter.setService(m_services->codex());
    QCOMPARE(presenter.display(), UsagePagePresenter::Display::Connect);
    m_settings->setCodexAlertStep(25);
    QVERIFY(presenter.placeholderMessage().endsWith(u"avec une alerte tous les 25 %."_s));

    CodexUsage weekly;
    weekly.weekly = ClaudeLimit{74.6, {}};
    weekly.fetchedAt = m_clock->now().addSecs(-7200);
    weekly.plan = u""_s;
    m_services->codex()->setUsage(weekly);
    QCOMPARE(presenter.display(), UsagePagePresenter::Display::Usage);
    QCOMPARE(presenter.ringLabel(), u"semaine"_s);
    QCOMPARE(presenter.ringNumber(), u"75"_s);
    QCOMPARE(presenter.ringColor(), Color::codex());
    QCOMPARE(presenter.ringReset(), QString());
    QCOMPARE(presenter.rows().size(), 1);
    QCOMPARE(presenter.rows().first().toMap().value(u"title"_s).toString(), u"Semaine"_s);
    QCOMPARE(presenter.footer(), u"Mis à jour il y a 120 min"_s);

    CodexUsage logs;
    logs.fiveHour = ClaudeLimit{75, {}};
    logs.weekly = ClaudeLimit{10, {}};
    logs.observedAt = QDateTime(QDate(2026, 3, 14), QTime(8, 5), Qt::LocalTime);
    logs.fetchedAt = m_clock->now();
    m_services->codex()->setUsage(logs);
    QCOMPARE(presenter.footer(), u"Relevé de Codex 08:05"_s);
    QCOMPARE(presenter.ringColor(), Color::systemOrangeDark());
    QCOMPARE(presenter.rows().first().toMap().value(u"title"_s).toString(), u"Fenêtre de 5 h"_s);

    CodexUsage live = logs;
    live.observedAt = {};
    live.plan = u"plus"_s;
    m_services->codex()->setUsage(live);
    QCOMPARE(presenter.footer(), u"Mis à jour à l'instant · ChatGPT Plus"_s);

    m_services->codex()->setUsage(CodexUsage{});
    m_settings->setCodexSource(SettingsEnums::CodexSource::Chatgpt);
    m_services->codex()->setStatus(ClaudeStatus::ok());
    QCOMPARE(presenter.display(), UsagePagePresenter::Display::Loading);
    QCOMPARE(presenter.loadingText(), u"Lecture des limites de Codex…"_s);
}

QQuickItem *tst_UsagePages::show(const char *view)
{
    const QByteArray qml = "import Orvo\n" + QByteArray(view) + " { width: 426; height: 130 }";
    {
        // A component with errors would not be made at all: say why.
        QQmlComponent probe(&m_harness->engine());
        probe.setData(qml, QUrl(u"qrc:/tests/Probe.qml"_s));
        if (probe.isError()) {
            qWarning().noquote() << probe.errorString();
            return nullptr;
        }
    }
    QQuickItem *page = m_harness->load(qml,
                                       {{u"model"_s, QVariant::fromValue(m_model.get())}});
    if (!page)
        qWarning().noquote() << m_harness->errors();
    return page;
}

QList<QQuickItem *> tst_UsagePages::find(QQuickItem *root, const char *className)
{
    QList<QQuickItem *> found;
    if (!root || !root->isVisible())
        return found;
    if (root->inherits(className))
        found.append(root);
    for (QQuickItem *child : root->childItems())
        found += find(child, className);
    return found;
}

QStringList tst_UsagePages::texts(QQuickItem *root)
{
    QStringList all;
    for (QQuickItem *item : find(root, "QQuickText"))
        all.append(item->property("text").toString());
    return all;
}

QRgb tst_UsagePages::ringPixel(QQuickItem *page, const QImage &image)
{
    const QList<QQuickItem *> rings = find(page, "ProgressRing");
    if (rings.isEmpty())
        return 0;
    QQuickItem *ring = rings.first();
    // The top of the ring, in the middle of its 7-point line: filled from
    // twelve o'clock whatever the progress (above 0).
    const QPointF top = ring->mapToItem(page, QPointF(ring->width() / 2 + 2, 3.5));
    return image.pixel(top.toPoint());
}

void tst_UsagePages::renderClaude_data()
{
    QTest::addColumn<QString>("state");
    QTest::addColumn<double>("five");
    QTest::addColumn<QColor>("ring");

    QTest::newRow("connect") << u"connect"_s << 0.0 << QColor();
    QTest::newRow("error") << u"error"_s << 0.0 << QColor();
    QTest::newRow("loading") << u"loading"_s << 0.0 << QColor();
    QTest::newRow("four limits") << u"four"_s << 42.0 << Color::claude();
    QTest::newRow("74.99") << u"one"_s << 74.99 << Color::claude();
    QTest::newRow("75") << u"one"_s << 75.0 << Color::systemOrangeDark();
    QTest::newRow("90") << u"one"_s << 90.0 << Color::systemRedDark();
}

void tst_UsagePages::renderClaude()
{
    QFETCH(QString, state);
    QFETCH(double, five);
    QFETCH(QColor, ring);

    auto *claude = m_services->claude();
    if (state == u"error") {
        m_settings->setClaudeSource(Source::WebSession);
        claude->setStatus(ClaudeStatus::failed(u"Réseau indisponible (Connection refused)."_s));
    } else if (state == u"loading") {
        m_settings->setClaudeSource(Source::ClaudeCode);
        claude->setStatus(ClaudeStatus::loading());
    } else if (state != u"connect") {
        m_settings->setClaudeSource(Source::ClaudeCode);
        ClaudeUsage usage = claudeUsage(five);
        usage.fetchedAt = m_clock->now().addSecs(-180);
        if (state == u"four") {
            usage.sevenDay = ClaudeLimit{31, m_clock->now().addSecs(277200)};
            usage.sevenDayOpus = ClaudeLimit{12, m_clock->now().addSecs(277200)};
            usage.sevenDaySonnet = ClaudeLimit{8, m_clock->now().addSecs(277200)};
            claude->setPlan(u"max"_s);
        }
        claude->setUsage(usage);
        claude->setStatus(ClaudeStatus::ok());
    }

    QQuickItem *page = show("ClaudePageView");
    QVERIFY(page);
    const QImage image = m_harness->grab(page, 2);
    ViewHarness::save(image, u"claude-page-"_s + QString::fromUtf8(QTest::currentDataTag()));
    const QImage one = m_harness->grab(page, 1);
    const QStringList shown = texts(page);

    if (state == u"connect") {
        QVERIFY(shown.contains(u"Connectez Claude"_s));
        QVERIFY(shown.contains(
            Typography::french(u"Suivez vos limites de 5 h et de la semaine, avec une alerte tous les 10 %."_s)));
        QVERIFY(shown.contains(u"Connecter…"_s));
    } else if (state == u"error") {
        QVERIFY(shown.contains(u"Limites indisponibles"_s));
        QVERIFY(shown.contains(u"Réseau indisponible (Connection refused)."_s));
        QVERIFY(shown.contains(u"Réessayer"_s));
    } else if (state == u"loading") {
        QVERIFY(shown.contains(u"Lecture de vos limites…"_s));
    } else {
        QVERIFY2(near(ringPixel(page, one), ring, 24), qPrintable(describe(ringPixel(page, one))));
        QVERIFY(shown.contains(u"Session de 5 h"_s));
        QVERIFY(shown.contains(u"5 h"_s));
        QVERIFY(shown.contains(u"dans 4 h 49"_s));
        if (state == u"four") {
            QVERIFY(shown.contains(u"Semaine · tous modèles"_s));
            QVERIFY(shown.contains(u"Semaine · Opus"_s));
            QVERIFY(!shown.contains(u"Semaine · Sonnet"_s));
            QVERIFY(shown.contains(u"Mis à jour il y a 3 min · Claude Max"_s));
        }
    }
}

void tst_UsagePages::renderCodex()
{
    m_settings->setCodexSource(SettingsEnums::CodexSource::Chatgpt);
    m_services->codex()->applyDemo();
    QQuickItem *page = show("CodexPageView");
    QVERIFY(page);
    ViewHarness::save(m_harness->grab(page, 2), u"codex-page-demo"_s);
    QVERIFY2(near(ringPixel(page, m_harness->grab(page, 1)), Color::codex(), 24), "ring in the Codex colour");
    QStringList shown = texts(page);
    QVERIFY(shown.contains(u"Fenêtre de 5 h"_s));
    QVERIFY(shown.contains(u"Semaine"_s));
    QVERIFY(shown.contains(u"Mis à jour il y a 2 min · ChatGPT Plus"_s));

    CodexUsage weekly;
    weekly.weekly = ClaudeLimit{92, m_clock->now().addSecs(86400 * 2)};
    weekly.observedAt = m_clock->now().addSecs(-600);
    weekly.fetchedAt = m_clock->now();
    m_services->codex()->setUsage(weekly);
    ViewHarness::save(m_harness->grab(page, 2), u"codex-page-weekly-logs"_s);
    QVERIFY(near(ringPixel(page, m_harness->grab(page, 1)), Color::systemRedDark(), 24));
    shown = texts(page);
    QVERIFY(shown.contains(u"semaine"_s));
    QVERIFY(!shown.contains(u"Fenêtre de 5 h"_s));

    m_services->codex()->setUsage(std::nullopt);
    m_settings->setCodexSource(SettingsEnums::CodexSource::Off);
    ViewHarness::save(m_harness->grab(page, 2), u"codex-page-connect"_s);
    QVERIFY(texts(page).contains(u"Connectez Codex"_s));
}

// The lines `text` falls into at `width`, as a wrapped Text lays it out.
QStringList tst_UsagePages::wrappedLines(const QString &text, const QFont &font, qreal width)
{
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    QStringList lines;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        lines << text.mid(line.textStart(), line.textLength());
    }
    layout.endLayout();
    return lines;
}

// The first line that starts with a sign, a unit cut from its number or
// punctuation French keeps on the line before; empty when there is none.
QString tst_UsagePages::badLine(const QStringList &lines)
{
    static const QRegularExpression sign(u"^[%‰°:;!?»]"_s);
    static const QRegularExpression unit(u"^(h|min|s|ms|j|Go|Mo|Ko|To|km|km/h)\\b"_s);
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QString line = lines.at(i).trimmed();
        const QString before = lines.at(i - 1).trimmed();
        if (sign.match(line).hasMatch())
            return line;
        if (!before.isEmpty() && before.back().isDigit() && unit.match(line).hasMatch())
            return line;
    }
    return {};
}

// Every wrapped text of the page, as laid out at its width: none starts a
// line with "%" or a unit, nor with ":", ";", "!", "?" (the Claude page put
// "%." alone under "…avec une alerte tous les 10").
void tst_UsagePages::noLineStartsWithAUnit_data()
{
    QTest::addColumn<QString>("view");
    QTest::addColumn<int>("step");
    QTest::addColumn<bool>("plainBreaks"); // plain spaces would put "%." alone
    QTest::newRow("Claude, alert every 10 %") << u"ClaudePageView"_s << 10 << true;
    QTest::newRow("Claude, alert every 25 %") << u"ClaudePageView"_s << 25 << false;
    QTest::newRow("Codex, alert every 10 %") << u"CodexPageView"_s << 10 << false;
}

void tst_UsagePages::noLineStartsWithAUnit()
{
    QFETCH(QString, view);
    QFETCH(int, step);
    QFETCH(bool, plainBreaks);
    m_settings->setClaudeSource(Source::Off);
    m_settings->setCodexSource(SettingsEnums::CodexSource::Off);
    m_settings->setClaudeAlertStep(step);
    m_settings->setCodexAlertStep(step);
    QQuickItem *page = show(view.toUtf8().constData());
    QVERIFY(page);
    int wrapped = 0;
    for (QQuickItem *item : find(page, "QQuickText")) {
        if (item->property("wrapMode").toInt() == 0 || !item->isVisible())
            continue;
        const QString text = item->property("text").toString();
        const QFont font = item->property("font").value<QFont>();
        const QStringList lines = wrappedLines(text, font, item->width());
        QVERIFY2(badLine(lines).isEmpty(), qPrintable(lines.join(u" ⏎ "_s)));
        if (text.contains(u'%'))
            ++wrapped;
        // The same words with plain spaces do break there: the check sees it.
        if (plainBreaks && text.contains(u'%')) {
            const QStringList plain = wrappedLines(QString(text).replace(Typography::noBreakSpace, u' '), font,
                                                   item->width());
            QVERIFY2(!badLine(plain).isEmpty(), qPrintable(plain.join(u" ⏎ "_s)));
        }
    }
    QVERIFY(wrapped > 0); // the alert sentence was looked at
}

QTEST_MAIN(tst_UsagePages)
#include "tst_UsagePages.moc"
