#include "ViewHarness.h"

#include "fakes/TestSettings.h"
#include "island/IslandModel.h"
#include "services/Services.h"
#include "shared/SettingsEnums.h"

#include <QAccessible>
#include <QDBusConnection>
#include <QDBusReply>
#include <QQuickItem>
#include <QtTest>

#include <functional>
#include <memory>

using namespace Qt::StringLiterals;
using Kind = Transient::Kind;
using State = IslandModel::State;

namespace {

// What a screen reader is told of the island: every "shown"
// event of an item that reads as a notification, with what it would say.
struct Heard
{
    QAccessible::Event type;
    QString name;
    QString description;
    QAccessible::Id id; // one per notice for its whole life
};

QList<Heard> *heard = nullptr;

void listen(QAccessibleEvent *event)
{
    if (!heard || (event->type() != QAccessible::ObjectShow && event->type() != QAccessible::ObjectHide))
        return;
    QAccessibleInterface *accessible = event->accessibleInterface();
    if (!accessible || accessible->role() != QAccessible::Notification)
        return;
    heard->append({event->type(), accessible->text(QAccessible::Name), accessible->text(QAccessible::Description),
                   QAccessible::uniqueId(accessible)});
}

QList<QQuickItem *> findAll(QQuickItem *root, const std::function<bool(QQuickItem *)> &match)
{
    QList<QQuickItem *> found;
    if (!root || !root->isVisible())
        return found;
    if (match(root))
        found.append(root);
    for (QQuickItem *child : root->childItems())
        found += findAll(child, match);
    return found;
}

// The transients of the table, by row name.
Kind kindFor(const QString &row)
{
    if (row == u"low battery banner")
        return Kind(Kind::LowBattery{7});
    if (row == u"slack banner")
        return Kind(Kind::Slack{u"Lina"_s, u"Salut"_s, 3});
    if (row == u"accessory banner")
        return Kind(Kind::Peripheral{u"Casque"_s, u"headphones"_s, true, {DeviceBattery{u"Gauche"_s, 20, u"earbuds"_s}}});
    return Kind(Kind::Volume{0.5f, false, u"Haut-parleurs"_s});
}

QAccessibleInterface *accessibleOf(QQuickItem *item)
{
    return item ? QAccessible::queryAccessibleInterface(item) : nullptr;
}

bool isButton(QQuickItem *item)
{
    QAccessibleInterface *accessible = accessibleOf(item);
    return accessible && accessible->role() == QAccessible::Button;
}

} // namespace

// The island as a screen-reader user meets it: a banner or wings that appear
// are announced once, as a desktop notification, with their title and
// subtitle; a level that moves in place is not announced again; the open
// island names its buttons and texts.
class tst_IslandAccessibility : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        // As when a screen reader is running: Qt reports events only once
        // its bridge is on the accessibility bus. A desktop session starts
        // that bus; here asking for its address starts it (D-Bus activation
        // of the bus launcher on the test's own session bus).
        const QDBusReply<QString> address = QDBusConnection::sessionBus().call(
            QDBusMessage::createMethodCall(u"org.a11y.Bus"_s, u"/org/a11y/bus"_s, u"org.a11y.Bus"_s, u"GetAddress"_s),
            QDBus::Block, 30000);
        QVERIFY2(address.isValid(), qPrintable(address.error().message()));
        QTRY_VERIFY2_WITH_TIMEOUT(QAccessible::isActive(), "the accessibility bridge is not on", 30000);
    }

    void init()
    {
        m_settings = std::make_unique<TestSettings>(TestSettings::Options{.slackInstalled = true});
        m_services = std::make_unique<Services>(*m_settings);
        Services::setQmlInstance(m_services.get());
        m_services->applyDemo();
        m_model = std::make_unique<IslandModel>(*m_services);
        m_model->setGeometry(NotchGeometry{QRectF(0, 0, 1470, 956), QSizeF(180, 32), true});
        m_harness = std::make_unique<ViewHarness>();
        heard = &m_heard;
        m_previous = QAccessible::installUpdateHandler(&listen);
    }

    void cleanup()
    {
        QAccessible::installUpdateHandler(m_previous);
        heard = nullptr;
        m_heard.clear();
        m_harness.reset();
        m_model.reset();
        Services::setQmlInstance(nullptr);
        m_services.reset();
        m_settings.reset();
    }

    void transientIsAnnouncedOnce_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("description");
        QTest::newRow("low battery banner") << u"Batterie faible"_s << u"7 % restants · branchez votre ordinateur"_s;
        QTest::newRow("slack banner") << u"Lina"_s << u"Salut"_s;
        QTest::newRow("accessory banner") << u"Casque"_s << u"Connecté"_s;
        QTest::newRow("volume wings") << u"Volume 50 %"_s << u"Haut-parleurs"_s;
    }

    void transientIsAnnouncedOnce()
    {
        const Kind kind = kindFor(QString::fromUtf8(QTest::currentDataTag()));
        QFETCH(QString, name);
        QFETCH(QString, description);
        m_model->setState(State::Collapsed);
        m_model->setTransient(Transient::make(kind));
        QVERIFY(showBody());
        QTRY_VERIFY_WITH_TIMEOUT(shownCount() >= 1, 10000);
        const auto shown = std::find_if(m_heard.begin(), m_heard.end(),
                                        [](const Heard &h) { return h.type == QAccessible::ObjectShow; });
        QCOMPARE(shown->name, name);
        QCOMPARE(shown->description, description);
        QCOMPARE(shownCount(), 1);
    }

    // The volume moving while its wings stay: the name follows, nothing is
    // announced again; a new transient is.
    void updateInPlaceIsNotAnnounced()
    {
        m_model->setState(State::Collapsed);
        m_model->setTransient(Transient::make(Kind(Kind::Volume{0.5f, false, u"Haut-parleurs"_s})));
        QQuickItem *body = showBody();
        QVERIFY(body);
        QTRY_COMPARE_WITH_TIMEOUT(shownCount(), 1, 10000);
        for (float level : {0.55f, 0.6f, 0.65f})
            m_model->setTransient(Transient::make(Kind(Kind::Volume{level, false, u"Haut-parleurs"_s})));
        QTRY_VERIFY_WITH_TIMEOUT(notificationNamed(body, u"Volume 65 %"_s), 10000);
        QCOMPARE(shownCount(), 1);

        m_model->setTransient(Transient::make(Kind(Kind::LowBattery{5})));
        QTRY_COMPARE_WITH_TIMEOUT(shownCount(), 2, 10000);
        QCOMPARE(m_heard.last().name, u"Batterie faible"_s);
    }

    // Wings, then a banner that replaces them, then the banner's end, as
    // the program raises them: each is told once, and neither again as its
    // view is taken down (its Loaders let go of it level by level).
    void transientsAreNotToldAgainAsTheyLeave()
    {
        m_model->setState(State::Collapsed);
        QQuickItem *body = showBody();
        QVERIFY(body);
        for (int round = 0; round < 2; ++round) {
            m_model->setTransient(Transient::make(Kind(Kind::Volume{0.5f, false, u"Haut-parleurs"_s})));
            QTRY_VERIFY_WITH_TIMEOUT(shownNamed(u"Volume 50 %"_s) == round + 1, 10000);
            QPointer<QQuickItem> wings = notice(body, u"Volume 50 %"_s);
            QVERIFY(wings);

            m_model->setTransient(Transient::make(Kind(Kind::LowBattery{7})));
            QTRY_VERIFY_WITH_TIMEOUT(shownNamed(u"Batterie faible"_s) == round + 1, 10000);
            QPointer<QQuickItem> banner = notice(body, u"Batterie faible"_s);
            QVERIFY(banner);
            QTRY_VERIFY_WITH_TIMEOUT(wings.isNull(), 10000);

            m_model->setTransient(std::nullopt);
            QTRY_VERIFY_WITH_TIMEOUT(banner.isNull(), 10000);
        }
        QCOMPARE(shownNamed(u"Volume 50 %"_s), 2);
        QCOMPARE(shownNamed(u"Batterie faible"_s), 2);
        // Each notice shown once in its life, hidden once as it left.
        QHash<QAccessible::Id, int> shows;
        for (const Heard &h : std::as_const(m_heard))
            shows[h.id] += h.type == QAccessible::ObjectShow ? 1 : 0;
        QCOMPARE(shows.size(), 4);
        for (int count : std::as_const(shows))
            QCOMPARE(count, 1);
        QCOMPARE(m_heard.last().type, QAccessible::ObjectHide);
        QCOMPARE(m_heard.last().name, u"Batterie faible"_s);
    }

    // The open island, page by page: every button has a name (the gear
    // "Réglages de Veyra"), its texts are readable, and nothing on it is
    // announced (level bars and a running clock stay quiet).
    void expandedPagesNameTheirButtons()
    {
        m_model->setState(State::Expanded);
        QQuickItem *body = showBody();
        QVERIFY(body);
        for (IslandPage page : m_settings->enabledPages()) {
            m_model->setSelectedPage(page);
            const QString title = SettingsEnums::caseName(page);
            QTRY_VERIFY_WITH_TIMEOUT(!findAll(body, isButton).isEmpty(), 10000);
            const auto buttons = findAll(body, isButton);
            for (QQuickItem *button : buttons) {
                QAccessibleInterface *accessible = accessibleOf(button);
                QVERIFY2(accessible, qPrintable(title));
                QVERIFY2(!accessible->text(QAccessible::Name).trimmed().isEmpty(),
                         qPrintable(title + u": unnamed "_s + QString::fromLatin1(button->metaObject()->className())
                                    + u" "_s + button->objectName()));
            }
        }
        QQuickItem *gear = findAll(body, [](QQuickItem *i) { return i->property("symbol").toString() == u"gearshape.fill"; }).value(0);
        QVERIFY(gear);
        QCOMPARE(accessibleOf(gear)->role(), QAccessible::Button);
        QCOMPARE(accessibleOf(gear)->text(QAccessible::Name), u"Réglages de Veyra"_s);

        m_model->setSelectedPage(IslandPage::Focus);
        QTRY_VERIFY_WITH_TIMEOUT(!findAll(body, [](QQuickItem *i) {
                                      QAccessibleInterface *a = QAccessible::queryAccessibleInterface(i);
                                      return a && a->role() == QAccessible::StaticText && a->text(QAccessible::Name) == u"Flow"_s;
                                  }).isEmpty(),
                                 10000);
        QCOMPARE(shownCount(), 0);
        QVERIFY(m_heard.isEmpty());

        // A screen reader presses a button as the pointer does: the gear
        // closes the island.
        QAccessibleActionInterface *actions = accessibleOf(gear)->actionInterface();
        QVERIFY(actions);
        QVERIFY(actions->actionNames().contains(QAccessibleActionInterface::pressAction()));
        actions->doAction(QAccessibleActionInterface::pressAction());
        QTRY_VERIFY_WITH_TIMEOUT(m_model->state() != State::Expanded, 10000);
    }

private:
    QQuickItem *showBody()
    {
        QQuickItem *body = m_harness->load("import Orvo\nIslandBody {}", {{u"model"_s, QVariant::fromValue(m_model.get())}});
        if (!body)
            qWarning().noquote() << m_harness->errors();
        return body;
    }

    qsizetype shownCount() const
    {
        return std::count_if(m_heard.begin(), m_heard.end(), [](const Heard &h) { return h.type == QAccessible::ObjectShow; });
    }

    qsizetype shownNamed(const QString &name) const
    {
        return std::count_if(m_heard.begin(), m_heard.end(),
                             [&](const Heard &h) { return h.type == QAccessible::ObjectShow && h.name == name; });
    }

    static QQuickItem *notice(QQuickItem *root, const QString &name)
    {
        return findAll(root, [&](QQuickItem *i) {
                   QAccessibleInterface *a = QAccessible::queryAccessibleInterface(i);
                   return a && a->role() == QAccessible::Notification && a->text(QAccessible::Name) == name;
               }).value(0);
    }

    static bool notificationNamed(QQuickItem *root, const QString &name)
    {
        return !findAll(root, [&](QQuickItem *i) {
                    QAccessibleInterface *a = QAccessible::queryAccessibleInterface(i);
                    return a && a->role() == QAccessible::Notification && a->text(QAccessible::Name) == name;
                }).isEmpty();
    }

    std::unique_ptr<TestSettings> m_settings;
    std::unique_ptr<Services> m_services;
    std::unique_ptr<IslandModel> m_model;
    std::unique_ptr<ViewHarness> m_harness;
    QList<Heard> m_heard;
    QAccessible::UpdateHandler m_previous = nullptr;
};

QTEST_MAIN(tst_IslandAccessibility)
#include "tst_IslandAccessibility.moc"
