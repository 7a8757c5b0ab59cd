#include "ViewHarness.h"

#include "fakes/ManualClock.h"
#include "fakes/TestSettings.h"
#include "island/IslandModel.h"
#include "services/Services.h"
#include "shared/AppSettings.h"

#include <QQuickItem>
#include <QStandardPaths>
#include <QTest>

using namespace std::chrono_literals;
using namespace Qt::StringLiterals;

// The Flow page on real services (no noise output), on virtual time.
class TestFocusPage : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestSettings> m_settings;
    std::unique_ptr<Services> m_services;
    std::unique_ptr<IslandModel> m_model;
    std::unique_ptr<ManualClock> m_clock;
    std::unique_ptr<ViewHarness> m_harness;

    FocusService &focus() { return *m_services->focus(); }

    QQuickItem *show()
    {
        QQuickItem *root = m_harness->load(
            "import QtQuick\nimport Orvo\nRectangle { color: 'black'; width: 516; height: 150\n"
            "  property alias page: page\n"
            "  FocusPageView { id: page; objectName: 'page'; x: 0; width: parent.width; height: parent.height } }",
            {});
        if (!root)
            qWarning().noquote() << m_harness->errors();
        else
            root->property("page").value<QQuickItem *>()->setProperty("model", QVariant::fromValue(m_model.get()));
        return root;
    }

    // The visible item tree is searched: loaded items are not QObject children.
    static QQuickItem *named(QQuickItem *root, const QString &name)
    {
        if (root->objectName() == name)
            return root;
        for (QQuickItem *child : root->childItems())
            if (QQuickItem *found = named(child, name))
                return found;
        return nullptr;
    }
    static QString textOf(QQuickItem *root, const QString &name)
    {
        QQuickItem *item = named(root, name);
        return item ? item->property("text").toString() : u"<missing>"_s;
    }
    QImage snap(QQuickItem *root, const QString &name)
    {
        const QImage image = m_harness->grab(root, 2);
        ViewHarness::save(image, u"focus-"_s + name);
        return image;
    }

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void init()
    {
        m_clock = std::make_unique<ManualClock>(QDateTime(QDate(2026, 3, 14), QTime(14, 20)));
        m_clock->install();
        m_settings = std::make_unique<TestSettings>();
        m_settings->setFocusSessions(3);
        m_settings->setBreakMinutes(5);
        m_settings->setFocusSound(false);
        Services::Parts parts;
        parts.focus = std::make_unique<FocusService>(*m_settings, [] { return std::unique_ptr<NoiseOutput>(); });
        m_services = std::make_unique<Services>(*m_settings, std::move(parts));
        Services::setQmlInstance(m_services.get());
        m_model = std::make_unique<IslandModel>(*m_services);
        m_harness = std::make_unique<ViewHarness>();
    }
    void cleanup()
    {
        m_harness.reset();
        m_model.reset();
        Services::setQmlInstance(nullptr);
        m_services.reset();
        m_settings.reset();
        m_clock.reset();
    }

    void setupShowsPlaceholderPresetsAndPlan()
    {
        m_settings->setFocusMinutes(50);
        QQuickItem *root = show();
        QVERIFY(root);
        QVERIFY(named(root, u"task"_s));
        QVERIFY(!named(root, u"hold"_s));
        QCOMPARE(textOf(root, u"plan"_s), u"3 × · pause 5 min"_s);
        QVERIFY(named(root, u"preset50"_s)->property("prominent").toBool());
        QVERIFY(!named(root, u"preset25"_s)->property("prominent").toBool());
        snap(root, u"setup-50"_s);

        // A length from the settings that no preset has highlights none.
        m_settings->setFocusMinutes(45);
        for (const auto &name : {u"preset25"_s, u"preset50"_s, u"preset90"_s})
            QVERIFY(!named(root, name)->property("prominent").toBool());
        snap(root, u"setup-45"_s);
    }

    void startShowsTheRunWithAMinimalBar()
    {
        m_settings->setFocusMinutes(25);
        QQuickItem *root = show();
        QVERIFY(root);
        QMetaObject::invokeMethod(named(root, u"start"_s), "clicked");
        QCOMPARE(focus().phase(), FocusPhase::Focus);
        QTRY_VERIFY(named(root, u"hold"_s));
        QCOMPARE(textOf(root, u"title"_s), u"Session de concentration"_s);
        QCOMPARE(textOf(root, u"subtitle"_s), u"14:45 · 1/3"_s);
        QCOMPARE(textOf(root, u"left"_s), u"-25:00"_s);
        // The filled part is 5 points at the start, not 0.
        QCOMPARE(named(root, u"fill"_s)->width(), 5.0);
        snap(root, u"running-start"_s);

        m_clock->advance(10min);
        QCOMPARE(textOf(root, u"elapsed"_s), u"10:00"_s);
        QCOMPARE(textOf(root, u"left"_s), u"-15:00"_s);
        QCOMPARE(textOf(root, u"subtitle"_s), u"14:45 · 1/3"_s);
        snap(root, u"running"_s);
    }

    void heldAndBreakLooks()
    {
        m_settings->setFocusMinutes(25);
        focus().setTask(u"  Rapport annuel  "_s);
        QQuickItem *root = show();
        focus().start(std::nullopt);
        m_clock->advance(5min);
        focus().pause();
        QTRY_COMPARE(named(root, u"hold"_s)->property("symbol").toString(), u"play.fill"_s);
        QCOMPARE(textOf(root, u"title"_s), u"Rapport annuel"_s);
        QVERIFY(textOf(root, u"subtitle"_s).endsWith(u" · en pause"_s));
        snap(root, u"held"_s);

        focus().completePhase(false);
        QCOMPARE(focus().phase(), FocusPhase::Pause);
        QTRY_COMPARE(textOf(root, u"title"_s), u"Pause"_s);
        QVERIFY(textOf(root, u"subtitle"_s).startsWith(u"Reprise à "_s));
        QCOMPARE(named(root, u"skip"_s)->property("symbol").toString(), u"forward.fill"_s);
        const QImage image = snap(root, u"break"_s);
        // The bar's fill is green in a break.
        QQuickItem *fill = named(root, u"fill"_s);
        const QPointF p = fill->mapToItem(root, QPointF(2, 2.5));
        QVERIFY2(near(image.pixel(int(p.x() * 2), int(p.y() * 2)), QColor(48, 209, 88), 40),
                 qPrintable(describe(image.pixel(int(p.x() * 2), int(p.y() * 2)))));
    }

    void longPhasesShowHours()
    {
        m_settings->setFocusMinutes(90);
        m_settings->setFocusSound(true);
        QQuickItem *root = show();
        focus().start(std::nullopt);
        QTRY_COMPARE(textOf(root, u"left"_s), u"-1:30:00"_s);
        snap(root, u"over-an-hour"_s);
    }

    void editingFollowsTheField()
    {
        QQuickItem *root = show();
        QVERIFY(root);
        QQuickItem *field = named(root, u"task"_s);
        field->forceActiveFocus();
        QTRY_VERIFY(m_model->isEditingText());
        for (char c : {'L', 'i', 'r', 'e'})
            QTest::keyClick(&m_harness->window(), c);
        QCOMPARE(focus().task(), u"Lire"_s);
        QCOMPARE(m_settings->focusTask(), u"Lire"_s);
        QTest::keyClick(&m_harness->window(), Qt::Key_Return);
        QCOMPARE(focus().phase(), FocusPhase::Focus);
        QVERIFY(!m_model->isEditingText());

        focus().stop();
        QTRY_VERIFY(named(root, u"task"_s));
        named(root, u"task"_s)->forceActiveFocus();
        QTRY_VERIFY(m_model->isEditingText());
        // The page goes away: the island no longer waits for typing.
        delete root;
        QVERIFY(!m_model->isEditingText());
    }
};

QTEST_MAIN(TestFocusPage)

#include "tst_FocusPage.moc"
