#include "DevicesBusTests.h"
#include "fakes/DBusMockProcess.h"
#include "fakes/FakeDeviceSources.h"
#include "services/devices/DevicesService.h"
#include "services/devices/UDisksSource.h"
#include "shared/EventBus.h"

#include <QDBusConnection>
#include <QDBusObjectPath>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

std::unique_ptr<DBusMockProcess> udisks;
const QString root = u"/org/freedesktop/UDisks2"_s;

QDBusMessage mockCall(const QString &method, const QVariantList &arguments = {})
{
    return udisks->call(root, DBusMockProcess::mockInterface, method, arguments);
}

struct Setup {
    QTemporaryDir mountPoint;
    QString block;
    QString drive;
    std::unique_ptr<DevicesService> service;
    UDisksSource *source = nullptr;
    int beeps = 0;

    bool start()
    {
        udisks = std::make_unique<DBusMockProcess>(QStringLiteral(ORVO_TEST_DATA "/udisks2.py"), u"org.freedesktop.UDisks2"_s);
        if (!udisks->start())
            return false;
        drive = mockCall(u"AddDrive"_s, {u"Cle_USB"_s, true, true}).arguments().value(0).value<QDBusObjectPath>().path();
        block = mockCall(u"AddFilesystem"_s, {u"sdb1"_s, QVariant::fromValue(QDBusObjectPath(drive)), u"Clé"_s, false, false})
                    .arguments().value(0).value<QDBusObjectPath>().path();
        // A fixed system disk and a volume to ignore, both mounted: never listed.
        mockCall(u"AddFilesystem"_s, {u"sda2"_s, QVariant::fromValue(QDBusObjectPath(u"/"_s)), u"Système"_s, true, false});
        mockCall(u"Mount"_s, {QVariant::fromValue(QDBusObjectPath(root + u"/block_devices/sda2"_s)), u"/"_s});
        mockCall(u"AddFilesystem"_s, {u"sdc1"_s, QVariant::fromValue(QDBusObjectPath(drive)), u"EFI"_s, false, true});
        mockCall(u"Mount"_s, {QVariant::fromValue(QDBusObjectPath(root + u"/block_devices/sdc1"_s)), u"/boot/efi"_s});

        DevicesService::Sources sources;
        sources.bluetooth = std::make_unique<FakeBluetoothSource>();
        source = new UDisksSource(QDBusConnection::sessionBus());
        sources.drives.reset(source);
        sources.displays = std::make_unique<FakeDisplaySource>();
        service = std::make_unique<DevicesService>(std::move(sources));
        service->setBeep([this] { ++beeps; });
        service->start();
        return !block.isEmpty() && !drive.isEmpty();
    }

    // What is mounted before UDisks2's first answer counts as there at start.
    void mount()
    {
        QTRY_VERIFY_WITH_TIMEOUT(source->isLoaded(), 10'000);
        mockCall(u"Mount"_s, {QVariant::fromValue(QDBusObjectPath(block)), mountPoint.path()});
    }
};

} // namespace

void TestDrivesBus::cleanup()
{
    udisks.reset();
}

void TestDrivesBus::mountAndEject()
{
    Setup setup;
    QVERIFY(setup.start());
    QSignalSpy events(&EventBus::shared(), &EventBus::posted);
    setup.mount();
    QTRY_COMPARE_WITH_TIMEOUT(events.count(), 1, 10'000);
    QCOMPARE(events.at(0).at(0).value<IslandEvent>(), IslandEvent(IslandEvent::Drive{u"Clé"_s, true}));
    QCOMPARE(setup.service->drives().size(), 1);
    const ExternalDrive drive = setup.service->drives().constFirst();
    QCOMPARE(drive.url, QUrl::fromLocalFile(setup.mountPoint.path()));
    QVERIFY(drive.total > 0);

    setup.service->eject(drive);
    QTRY_COMPARE_WITH_TIMEOUT(events.count(), 2, 10'000);
    QCOMPARE(events.at(1).at(0).value<IslandEvent>(), IslandEvent(IslandEvent::Drive{u"Clé"_s, false}));
    QTRY_VERIFY_WITH_TIMEOUT(setup.service->drives().isEmpty(), 10'000);
    QTRY_COMPARE_WITH_TIMEOUT(mockCall(u"Calls"_s).arguments().value(0).toStringList(),
                              (QStringList{u"Unmount "_s + setup.block, u"Eject "_s + setup.drive}), 10'000);
    QCOMPARE(setup.beeps, 0);
}

void TestDrivesBus::failingEjectBeeps()
{
    Setup setup;
    QVERIFY(setup.start());
    setup.mount();
    QTRY_COMPARE_WITH_TIMEOUT(setup.service->drives().size(), 1, 10'000);
    QSignalSpy events(&EventBus::shared(), &EventBus::posted);
    mockCall(u"SetFailing"_s, {true});
    setup.service->eject(setup.service->drives().constFirst());
    QTRY_COMPARE_WITH_TIMEOUT(setup.beeps, 1, 10'000);
    QCOMPARE(setup.service->drives().size(), 1);
    QCOMPARE(events.count(), 0);
    QCOMPARE(mockCall(u"Calls"_s).arguments().value(0).toStringList(), QStringList{u"Unmount "_s + setup.block});
}
