#include "ViewHarness.h"
#include "design/Color.h"
#include "fakes/FakeDeviceSources.h"
#include "fakes/FakePowerSource.h"
#include "fakes/TestSettings.h"
#include "island/pages/DevicesPagePresenter.h"
#include "services/Services.h"

#include <QQuickItem>
#include <QtTest>

using namespace Qt::StringLiterals;

// The devices page over a container of its own, each state drawn to a PNG
// and probed where a fault would show.
class TestDevicesPage : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestSettings> m_settings;
    std::unique_ptr<Services> m_services;
    std::unique_ptr<ViewHarness> m_harness;

    PowerState battery(int level, bool pluggedIn = false, bool charging = false, bool charged = false)
    {
        PowerState state;
        state.hasBattery = true;
        state.level = level;
        state.isPluggedIn = pluggedIn;
        state.isCharging = charging;
        state.isCharged = charged;
        return state;
    }

    static Peripheral accessory(const QString &id, const QString &name, QList<int> levels)
    {
        Peripheral peripheral{id, name, u"headphones"_s, {}};
        const QStringList labels = levels.size() > 1 ? QStringList{u"Gauche"_s, u"Droite"_s, u"Boîtier"_s}
                                                     : QStringList{u"Batterie"_s};
        for (qsizetype i = 0; i < levels.size(); ++i)
            peripheral.batteries.append({labels.at(i), levels.at(i), u"airpodpro.left"_s});
        return peripheral;
    }

    QQuickItem *render(const QString &name, QImage *image)
    {
        QQuickItem *root = m_harness->load("import QtQuick\nimport Orvo\nRectangle { color: \"black\"; width: 426; "
                                           "height: 140; DevicesPageView { objectName: \"page\"; anchors.fill: parent } }");
        if (!root) {
            qWarning() << m_harness->errors();
            return nullptr;
        }
        *image = m_harness->grab(root, 2);
        ViewHarness::save(*image, u"devices-"_s + name);
        return root;
    }

    // By object name among the visual descendants (a Repeater's items have
    // no QObject parent).
    static QQuickItem *find(QQuickItem *root, const QString &name)
    {
        const QList<QQuickItem *> children = root->childItems();
        for (QQuickItem *child : children) {
            if (child->objectName() == name)
                return child;
            if (QQuickItem *found = find(child, name))
                return found;
        }
        return nullptr;
    }
    static QQuickItem *page(QQuickItem *root) { return find(root, u"page"_s); }

    // The colour of the arc at the top of a gauge, in the 2× image.
    QRgb arcTop(QQuickItem *root, QQuickItem *gauge, const QImage &image)
    {
        const QPointF top = gauge->mapToItem(root, QPointF(29, 2));
        return image.pixel(int(top.x() * 2), int(top.y() * 2));
    }

private slots:
    void init()
    {
        m_settings = std::make_unique<TestSettings>();
        m_settings->setShowDrives(true);
        m_settings->setShowDisplays(true);
        m_services = std::make_unique<Services>(*m_settings);
        Services::setQmlInstance(m_services.get());
        m_harness = std::make_unique<ViewHarness>();
    }

    void cleanup()
    {
        m_harness.reset();
        Services::setQmlInstance(nullptr);
        m_services.reset();
        m_settings.reset();
    }

    // A daemon that is absent is said to be, never taken for an empty
    // answer: without UPower no power status is made up, without BlueZ the
    // page does not claim that no accessory is connected, without UDisks2
    // it does not pass the drives over as if there were none.
    void absentDaemons_data()
    {
        QTest::addColumn<bool>("upower");
        QTest::addColumn<bool>("bluez");
        QTest::addColumn<bool>("udisks");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("line");
        const QString mains = u"Sur secteur"_s;
        const QString noPower = u"Alimentation indisponible"_s;
        const QString none = u"Aucun accessoire Bluetooth connecté."_s;
        const QString noBluez = u"Bluetooth indisponible."_s;
        QTest::newRow("all running") << true << true << true << mains << none;
        QTest::newRow("UPower absent") << false << true << true << noPower << none;
        QTest::newRow("BlueZ absent") << true << false << true << mains << noBluez;
        QTest::newRow("UDisks2 absent") << true << true << false << mains << none;
        QTest::newRow("all absent") << false << false << false << noPower << noBluez;
    }
    void absentDaemons()
    {
        QFETCH(bool, upower);
        QFETCH(bool, bluez);
        QFETCH(bool, udisks);
        QFETCH(QString, status);
        QFETCH(QString, line);
        // A desktop machine without battery, nothing attached.
        auto *power = new FakePowerSource;
        power->current = PowerReading{std::nullopt, false};
        auto *drives = new FakeDriveSource;
        Services::Parts parts;
        parts.power = std::make_unique<PowerService>(std::unique_ptr<PowerSource>(power));
        DevicesService::Sources sources;
        sources.bluetooth = std::make_unique<FakeBluetoothSource>();
        sources.drives.reset(drives);
        sources.displays = std::make_unique<FakeDisplaySource>();
        parts.devices = std::make_unique<DevicesService>(std::move(sources));
        Services::setQmlInstance(nullptr);
        m_services = std::make_unique<Services>(*m_settings, std::move(parts));
        Services::setQmlInstance(m_services.get());
        m_services->power()->start();
        m_services->devices()->start();
        if (!upower)
            power->setReading(std::nullopt);
        if (!udisks)
            drives->setAvailable(false);
        m_services->permissions()->setBluetooth(bluez ? PermissionsCenter::State::Granted
                                                      : PermissionsCenter::State::Unavailable);
        QCOMPARE(m_services->power()->isAvailable(), upower);
        QCOMPARE(m_services->devices()->drivesAvailable(), udisks);

        QImage image;
        QQuickItem *root = render(u"vide-"_s + QString::fromLatin1(QTest::currentDataTag()).replace(u' ', u'-'), &image);
        QVERIFY(root);
        QVERIFY(!find(root, u"gauge-mac"_s));
        QVERIFY(find(root, u"emptyState"_s)->isVisible());
        QVERIFY(!find(root, u"statusLine"_s)->isVisible());
        const auto texts = find(root, u"emptyState"_s)->findChildren<QQuickItem *>();
        QStringList shown;
        for (QQuickItem *item : texts)
            shown << item->property("text").toString();
        QVERIFY2(shown.contains(status), qPrintable(shown.join(u" | "_s)));
        QVERIFY2(shown.contains(line), qPrintable(shown.join(u" | "_s)));
        // No drive is mounted: the capsule row shows only when UDisks2 is
        // missing, to say so.
        QCOMPARE(find(root, u"capsuleRow"_s)->isVisible(), !udisks);
        QCOMPARE(find(root, u"drivesUnavailable"_s)->isVisible(), !udisks);
        if (!udisks) {
            QCOMPARE(find(root, u"drivesUnavailable.text"_s)->property("text").toString(), u"Disques indisponibles"_s);
            // Said only where drives are shown at all.
            m_settings->setShowDrives(false);
            QTRY_VERIFY_WITH_TIMEOUT(!find(root, u"capsuleRow"_s)->isVisible(), 10000);
            m_settings->setShowDrives(true);
            // UDisks2 comes back with nothing mounted: nothing more to say.
            drives->setAvailable(true);
            QTRY_VERIFY_WITH_TIMEOUT(!find(root, u"capsuleRow"_s)->isVisible(), 10000);
        }
        if (!upower) {
            // UPower comes back: the machine's state again.
            auto *presenter = page(root)->findChild<DevicesPagePresenter *>();
            QVERIFY(presenter);
            power->setReading(PowerReading{std::nullopt, false});
            QTRY_COMPARE_WITH_TIMEOUT(presenter->statusText(), u"Sur secteur"_s, 10000);
        }
    }

    void accessoriesWithoutBattery()
    {
        m_services->power()->setState(battery(64));
        m_services->devices()->setPeripherals({accessory(u"a"_s, u"A"_s, {}), accessory(u"b"_s, u"B"_s, {})});
        QImage image;
        QQuickItem *root = render(u"sans-batterie"_s, &image);
        QVERIFY(root);
        QVERIFY(find(root, u"gauge-mac"_s));
        QVERIFY(find(root, u"emptyState"_s)->isVisible());
        QCOMPARE(page(root)->findChild<QObject *>()->property("accessoryLine").toString(), u"A · B"_s);
    }

    void sevenTilesCutToSix()
    {
        m_services->power()->setState(battery(15, true, true));
        m_services->devices()->setPeripherals({accessory(u"buds"_s, u"AirPods Pro"_s, {82, 79, 46}),
                                               accessory(u"mouse"_s, u"Souris"_s, {20}),
                                               accessory(u"pad"_s, u"Trackpad"_s, {21}),
                                               accessory(u"kb"_s, u"Clavier"_s, {50})});
        QImage image;
        QQuickItem *root = render(u"six-jauges"_s, &image);
        QVERIFY(root);
        const QStringList ids{u"mac"_s, u"budsGauche"_s, u"budsDroite"_s, u"budsBoîtier"_s, u"mouse"_s, u"pad"_s};
        for (const QString &id : ids)
            QVERIFY2(find(root, u"gauge-"_s + id), qPrintable(id));
        QVERIFY(!find(root, u"gauge-kb"_s));
        QVERIFY(!find(root, u"emptyState"_s)->isVisible());
        QVERIFY(find(root, u"statusLine"_s)->isVisible());
        // Charging at 15 %: green arc and the bolt; 20 % red, 21 % green.
        QVERIFY(find(find(root, u"gauge-mac"_s), u"chargingBadge"_s)->isVisible());
        QVERIFY2(near(arcTop(root, find(root, u"gauge-mac"_s), image), Color::systemGreenDark(), 40),
                 qPrintable(describe(arcTop(root, find(root, u"gauge-mac"_s), image))));
        QVERIFY2(near(arcTop(root, find(root, u"gauge-mouse"_s), image), Color::systemRedDark(), 40),
                 qPrintable(describe(arcTop(root, find(root, u"gauge-mouse"_s), image))));
        QVERIFY(near(arcTop(root, find(root, u"gauge-pad"_s), image), Color::systemGreenDark(), 40));
    }

    void lowOnBattery()
    {
        m_services->power()->setState(battery(15));
        m_services->devices()->setPeripherals({accessory(u"mouse"_s, u"Souris"_s, {64})});
        QImage image;
        QQuickItem *root = render(u"faible"_s, &image);
        QVERIFY(root);
        QVERIFY(!find(find(root, u"gauge-mac"_s), u"chargingBadge"_s)->isVisible());
        QVERIFY(near(arcTop(root, find(root, u"gauge-mac"_s), image), Color::systemRedDark(), 40));
    }

    void lowPowerMode()
    {
        PowerState state = battery(80, true);
        state.lowPowerMode = true;
        m_services->power()->setState(state);
        m_services->devices()->setPeripherals({accessory(u"mouse"_s, u"Souris"_s, {64})});
        QImage image;
        QQuickItem *root = render(u"economie"_s, &image);
        QVERIFY(root);
        QVERIFY(near(arcTop(root, find(root, u"gauge-mac"_s), image), Color::systemYellowDark(), 40));
    }

    void threeDrives()
    {
        m_services->power()->setState(battery(87, true, true));
        m_services->devices()->setPeripherals({accessory(u"mouse"_s, u"Magic Mouse"_s, {64})});
        m_services->devices()->setDrives({
            {QUrl::fromLocalFile(u"/media/u/Sauvegardes Photos"_s), u"Sauvegardes Photos"_s, 2'000'000'000'000, 412'000'000'000},
            {QUrl::fromLocalFile(u"/media/u/CLE"_s), u"CLE"_s, 32'000'000'000, 1'500'000'000},
            {QUrl::fromLocalFile(u"/media/u/Trois"_s), u"Trois"_s, 1000, 10},
        });
        m_services->devices()->setDisplays({{7, u"DELL U2720Q"_s}});
        QImage image;
        QQuickItem *root = render(u"trois-disques"_s, &image);
        QVERIFY(root);
        QVERIFY(find(root, u"capsuleRow"_s)->isVisible());
        QVERIFY(find(root, u"drive-Sauvegardes Photos"_s));
        QVERIFY(find(root, u"drive-CLE"_s));
        QVERIFY(!find(root, u"drive-Trois"_s));
        QVERIFY(find(root, u"display-7"_s));
        m_settings->setShowDrives(false);
        QTRY_VERIFY(!find(root, u"drive-CLE"_s));
        QVERIFY(find(root, u"display-7"_s));
        m_settings->setShowDisplays(false);
        QTRY_VERIFY(!find(root, u"capsuleRow"_s)->isVisible());
    }

    void presenterTexts()
    {
        QCOMPARE(DevicesPagePresenter::shortName(u"Sauvegardes Photos"_s), u"Sauvegardes Pho…"_s);
        QCOMPARE(DevicesPagePresenter::shortName(u"Seize caractères"_s), u"Seize caractères"_s);
        // Characters the user sees, not code units.
        QCOMPARE(DevicesPagePresenter::shortName(u"👍🏽👍🏽👍🏽👍🏽👍🏽👍🏽👍🏽👍🏽👍🏽👍🏽👍🏽👍🏽👍🏽👍🏽👍🏽👍🏽"_s).size(),
                 u"👍🏽👍🏽👍🏽👍🏽👍🏽👍🏽👍🏽👍🏽👍🏽👍🏽👍🏽👍🏽👍🏽👍🏽👍🏽👍🏽"_s.size());
    }
};

QTEST_MAIN(TestDevicesPage)
#include "tst_DevicesPage.moc"
