#include "DevicesBusTests.h"
#include "fakes/DBusMockProcess.h"
#include "fakes/FakeDeviceSources.h"
#include "fakes/RecordingSounds.h"
#include "services/devices/DevicesService.h"
#include "services/devices/UDisksSource.h"
#include "shared/EventBus.h"

#include <QDBusConnection>
#include <QDBusObjectPath>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

std::unique_ptr<DBusMockProcess> udisks;
const QString root = u"/org/freedesktop/UDisks2"_s;
const QString udisksTemplate = QStringLiteral(ORVO_TEST_DATA "/udisks2.py");

QDBusMessage mockCall(const QString &method, const QVariantList &arguments = {})
{
    return udisks->call(root, DBusMockProcess::mockInterface, method, arguments);
}

QString pathOf(const QDBusMessage &reply)
{
    return reply.arguments().value(0).value<QDBusObjectPath>().path();
}

QVariant object(const QString &path)
{
    return QVariant::fromValue(QDBusObjectPath(path));
}

// A filesystem of `drive` plugged in (InterfacesAdded) and mounted at `point`.
QString addMounted(const QString &drive, const QString &name, const QString &label, const QString &point)
{
    const QString block = pathOf(mockCall(u"AddFilesystem"_s, {name, object(drive), label, false, false}));
    mockCall(u"Mount"_s, {object(block), point});
    return block;
}

QStringList calls()
{
    return mockCall(u"Calls"_s).arguments().value(0).toStringList();
}

QList<IslandEvent> eventsOf(const QSignalSpy &spy)
{
    QList<IslandEvent> events;
    for (const QList<QVariant> &arguments : spy)
        events << arguments.constFirst().value<IslandEvent>();
    return events;
}

IslandEvent driveEvent(const QString &name, bool mounted)
{
    return IslandEvent(IslandEvent::Drive{name, mounted});
}

// UDisks2 on the private bus, started with what it finds at start-up
// (`parameters`: see udisks2.py).
bool startUDisks(const QJsonObject &parameters = {})
{
    udisks = std::make_unique<DBusMockProcess>(
        udisksTemplate, u"org.freedesktop.UDisks2"_s,
        parameters.isEmpty() ? QString() : QString::fromUtf8(QJsonDocument(parameters).toJson(QJsonDocument::Compact)));
    return udisks->start();
}

// The devices service reading UDisks2 through its real source.
struct Service {
    std::unique_ptr<DevicesService> service;
    UDisksSource *source = nullptr;
    RecordingSounds sounds;

    Service()
    {
        DevicesService::Sources sources;
        sources.bluetooth = std::make_unique<FakeBluetoothSource>();
        source = new UDisksSource(QDBusConnection::sessionBus());
        sources.drives.reset(source);
        sources.displays = std::make_unique<FakeDisplaySource>();
        service = std::make_unique<DevicesService>(std::move(sources));
        service->start();
    }

    QStringList names() const
    {
        QStringList list;
        for (const ExternalDrive &drive : service->drives())
            list << drive.name;
        return list;
    }
};

struct Setup {
    QTemporaryDir mountPoint;
    QString block;
    QString drive;
    std::unique_ptr<Service> devices;

    bool start()
    {
        if (!startUDisks())
            return false;
        drive = pathOf(mockCall(u"AddDrive"_s, {u"Cle_USB"_s, true, true}));
        block = pathOf(mockCall(u"AddFilesystem"_s, {u"sdb1"_s, object(drive), u"Clé"_s, false, false}));
        // A fixed system disk with its system volume and a volume to ignore,
        // both mounted: never listed.
        const QString system = pathOf(mockCall(u"AddDrive"_s, {u"Disque_interne"_s, false, false}));
        mockCall(u"AddFilesystem"_s, {u"sda2"_s, object(system), u"Système"_s, true, false});
        mockCall(u"Mount"_s, {object(root + u"/block_devices/sda2"_s), u"/"_s});
        mockCall(u"AddFilesystem"_s, {u"sda1"_s, object(system), u"EFI"_s, false, true});
        mockCall(u"Mount"_s, {object(root + u"/block_devices/sda1"_s), u"/boot/efi"_s});
        devices = std::make_unique<Service>();
        return !block.isEmpty() && !drive.isEmpty();
    }

    // What is mounted before UDisks2's first answer counts as there at start.
    void mount()
    {
        QTRY_VERIFY_WITH_TIMEOUT(devices->source->isLoaded(), 10'000);
        mockCall(u"Mount"_s, {object(block), mountPoint.path()});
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
    QCOMPARE(eventsOf(events).at(0), driveEvent(u"Clé"_s, true));
    QCOMPARE(setup.devices->service->drives().size(), 1);
    const ExternalDrive drive = setup.devices->service->drives().constFirst();
    QCOMPARE(drive.url, QUrl::fromLocalFile(setup.mountPoint.path()));
    QVERIFY(drive.total > 0);

    setup.devices->service->eject(drive);
    QTRY_COMPARE_WITH_TIMEOUT(events.count(), 2, 10'000);
    QCOMPARE(eventsOf(events).at(1), driveEvent(u"Clé"_s, false));
    QTRY_VERIFY_WITH_TIMEOUT(setup.devices->service->drives().isEmpty(), 10'000);
    QTRY_COMPARE_WITH_TIMEOUT(calls(), (QStringList{u"Unmount "_s + setup.block, u"Eject "_s + setup.drive}), 10'000);
    QCOMPARE(setup.devices->sounds.beeps, 0);
}

void TestDrivesBus::failingEjectBeeps()
{
    Setup setup;
    QVERIFY(setup.start());
    setup.mount();
    QTRY_COMPARE_WITH_TIMEOUT(setup.devices->service->drives().size(), 1, 10'000);
    QSignalSpy events(&EventBus::shared(), &EventBus::posted);
    mockCall(u"SetFailing"_s, {true});
    setup.devices->service->eject(setup.devices->service->drives().constFirst());
    QTRY_COMPARE_WITH_TIMEOUT(setup.devices->sounds.beeps, 1, 10'000);
    QCOMPARE(setup.devices->service->drives().size(), 1);
    QCOMPARE(events.count(), 0);
    QCOMPARE(calls(), QStringList{u"Unmount "_s + setup.block});
}

// A USB disk with two mounted partitions (a disk that can be powered off,
// not ejected): ejecting one unmounts both before the disk is powered off;
// when the other one is busy, the disk stays on, the busy partition stays
// listed, and the user hears the beep.
void TestDrivesBus::ejectTakesEveryPartitionOfTheDrive_data()
{
    QTest::addColumn<bool>("busy");
    QTest::newRow("both free") << false;
    QTest::newRow("the other busy") << true;
}

void TestDrivesBus::ejectTakesEveryPartitionOfTheDrive()
{
    QFETCH(bool, busy);
    QTemporaryDir photos, archives;
    QVERIFY(startUDisks());
    Service devices;
    QTRY_VERIFY_WITH_TIMEOUT(devices.source->isLoaded(), 10'000);
    QSignalSpy events(&EventBus::shared(), &EventBus::posted);
    const QString drive = pathOf(mockCall(u"AddDrive"_s, {u"usb3"_s, false, false}));
    const QString first = addMounted(drive, u"usb3a"_s, u"Photos"_s, photos.path());
    const QString second = addMounted(drive, u"usb3b"_s, u"Archives"_s, archives.path());
    QTRY_COMPARE_WITH_TIMEOUT(devices.service->drives().size(), 2, 10'000);
    QTRY_COMPARE_WITH_TIMEOUT(events.count(), 2, 10'000);
    events.clear();
    if (busy)
        mockCall(u"SetBusy"_s, {object(second), true});

    const auto photosDrive = std::find_if(devices.service->drives().cbegin(), devices.service->drives().cend(),
                                          [](const ExternalDrive &d) { return d.name == u"Photos"; });
    QVERIFY(photosDrive != devices.service->drives().cend());
    devices.service->eject(*photosDrive);
    if (busy) {
        QTRY_COMPARE_WITH_TIMEOUT(devices.sounds.beeps, 1, 10'000);
        QCOMPARE(calls(), (QStringList{u"Unmount "_s + first, u"Unmount "_s + second}));
        QTRY_COMPARE_WITH_TIMEOUT(devices.names(), QStringList{u"Archives"_s}, 10'000);
        QTRY_COMPARE_WITH_TIMEOUT(events.count(), 1, 10'000);
        QCOMPARE(eventsOf(events), QList{driveEvent(u"Photos"_s, false)});
    } else {
        QTRY_COMPARE_WITH_TIMEOUT(calls(), (QStringList{u"Unmount "_s + first, u"Unmount "_s + second,
                                                        u"PowerOff "_s + drive}),
                                  10'000);
        QTRY_VERIFY_WITH_TIMEOUT(devices.service->drives().isEmpty(), 10'000);
        QTRY_COMPARE_WITH_TIMEOUT(events.count(), 2, 10'000);
        QCOMPARE(eventsOf(events), (QList{driveEvent(u"Photos"_s, false), driveEvent(u"Archives"_s, false)}));
        QCOMPARE(devices.sounds.beeps, 0);
    }
}

namespace {

// A USB stick with a plain partition and an encrypted (LUKS) one, both
// mounted, the encrypted one unlocked: what a desktop has after the user
// typed the passphrase.
struct Stick {
    QTemporaryDir plainPoint, secretPoint;
    QString drive, plain, encrypted, cleartext;

    void plugIn(bool ejectable)
    {
        drive = pathOf(mockCall(u"AddDrive"_s, {u"Stick"_s, ejectable, true}));
        plain = addMounted(drive, u"sdc1"_s, u"Public"_s, plainPoint.path());
        const QDBusMessage added = mockCall(u"AddEncrypted"_s, {u"sdc2"_s, object(drive), u"dm_2d0"_s, u"Secret"_s, false});
        encrypted = added.arguments().value(0).value<QDBusObjectPath>().path();
        cleartext = added.arguments().value(1).value<QDBusObjectPath>().path();
        mockCall(u"Mount"_s, {object(cleartext), secretPoint.path()});
    }
};

} // namespace

// The test daemon refuses to let a drive go while it is in use, with
// udisksd's error and text.
void TestDrivesBus::daemonRefusesADriveInUse_data()
{
    QTest::addColumn<QString>("method");
    QTest::addColumn<bool>("plainMounted");
    QTest::addColumn<QString>("error");
    QTest::newRow("eject, mounted") << u"Eject"_s << true << u"Cannot eject drive in use: Device /dev/sdc1 is mounted"_s;
    QTest::newRow("eject, unlocked")
        << u"Eject"_s << false << u"Cannot eject drive in use: Encrypted device /dev/sdc2 is unlocked"_s;
    QTest::newRow("power off, mounted") << u"PowerOff"_s << true << u"The drive in use: Device /dev/sdc1 is mounted"_s;
    QTest::newRow("power off, unlocked")
        << u"PowerOff"_s << false << u"The drive in use: Encrypted device /dev/sdc2 is unlocked"_s;
}

void TestDrivesBus::daemonRefusesADriveInUse()
{
    QFETCH(QString, method);
    QFETCH(bool, plainMounted);
    QFETCH(QString, error);
    QVERIFY(startUDisks());
    Stick stick;
    stick.plugIn(true);
    const QDBusConnection bus = QDBusConnection::sessionBus();
    const auto call = [&](const QString &path, const QString &interface, const QString &name) {
        QDBusMessage message = QDBusMessage::createMethodCall(u"org.freedesktop.UDisks2"_s, path, interface, name);
        message << QVariantMap();
        return bus.call(message);
    };
    if (!plainMounted)
        QCOMPARE(call(stick.plain, u"org.freedesktop.UDisks2.Filesystem"_s, u"Unmount"_s).type(),
                 QDBusMessage::ReplyMessage);
    QDBusMessage reply = call(stick.drive, u"org.freedesktop.UDisks2.Drive"_s, method);
    QCOMPARE(reply.errorName(), u"org.freedesktop.UDisks2.Error.DeviceBusy"_s);
    QCOMPARE(reply.errorMessage(), error);

    // Locking with the cleartext volume mounted fails as cryptsetup does.
    reply = call(stick.encrypted, u"org.freedesktop.UDisks2.Encrypted"_s, u"Lock"_s);
    QCOMPARE(reply.errorName(), u"org.freedesktop.UDisks2.Error.Failed"_s);
    QVERIFY2(reply.errorMessage().startsWith(u"Error locking /dev/dm_2d0 (/dev/sdc2): "_s), qPrintable(reply.errorMessage()));

    // Everything down: the drive goes.
    QCOMPARE(call(stick.plain, u"org.freedesktop.UDisks2.Filesystem"_s, u"Unmount"_s).type(), QDBusMessage::ReplyMessage);
    QCOMPARE(call(stick.cleartext, u"org.freedesktop.UDisks2.Filesystem"_s, u"Unmount"_s).type(),
             QDBusMessage::ReplyMessage);
    reply = call(stick.encrypted, u"org.freedesktop.UDisks2.Encrypted"_s, u"Lock"_s);
    QVERIFY2(reply.type() == QDBusMessage::ReplyMessage, qPrintable(reply.errorMessage()));
    reply = call(stick.encrypted, u"org.freedesktop.UDisks2.Encrypted"_s, u"Lock"_s);
    QCOMPARE(reply.errorMessage(), u"Device /dev/sdc2 is not unlocked"_s);
    QCOMPARE(call(stick.drive, u"org.freedesktop.UDisks2.Drive"_s, method).type(), QDBusMessage::ReplyMessage);
}

// A stick with a plain and an encrypted partition: ejecting either volume
// unmounts both, locks the encrypted partition and then ejects (or powers
// off) the stick, the volume asked for leading. A busy volume stops it
// there: the stick stays, and with it what was not yet taken down.
void TestDrivesBus::ejectFollowsEncryptedVolumes_data()
{
    QTest::addColumn<bool>("ejectable");
    QTest::addColumn<QString>("asked");
    QTest::addColumn<QString>("busy");
    // "P" unmounts the plain partition, "C" the cleartext volume, "L" locks
    // the encrypted partition, "E" ejects, "O" powers off.
    QTest::addColumn<QString>("steps");
    QTest::addColumn<QStringList>("left");
    QTest::newRow("the plain volume") << true << u"Public"_s << QString() << u"PCLE"_s << QStringList{};
    QTest::newRow("the encrypted volume") << true << u"Secret"_s << QString() << u"CLPE"_s << QStringList{};
    QTest::newRow("a stick that powers off") << false << u"Secret"_s << QString() << u"CLPO"_s << QStringList{};
    QTest::newRow("the encrypted volume busy")
        << true << u"Public"_s << u"Secret"_s << u"PC"_s << QStringList{u"Secret"_s};
    QTest::newRow("the plain volume busy") << true << u"Secret"_s << u"Public"_s << u"CLP"_s << QStringList{u"Public"_s};
}

void TestDrivesBus::ejectFollowsEncryptedVolumes()
{
    QFETCH(bool, ejectable);
    QFETCH(QString, asked);
    QFETCH(QString, busy);
    QFETCH(QString, steps);
    QFETCH(QStringList, left);
    QVERIFY(startUDisks());
    Service devices;
    QTRY_VERIFY_WITH_TIMEOUT(devices.source->isLoaded(), 10'000);
    Stick stick;
    stick.plugIn(ejectable);
    const auto sortedNames = [&devices] {
        QStringList names = devices.names();
        names.sort();
        return names;
    };
    QTRY_COMPARE_WITH_TIMEOUT(sortedNames(), (QStringList{u"Public"_s, u"Secret"_s}), 10'000);
    if (!busy.isEmpty())
        mockCall(u"SetBusy"_s, {object(busy == u"Public" ? stick.plain : stick.cleartext), true});

    const auto found = std::find_if(devices.service->drives().cbegin(), devices.service->drives().cend(),
                                    [&](const ExternalDrive &d) { return d.name == asked; });
    QVERIFY(found != devices.service->drives().cend());
    devices.service->eject(*found);

    QStringList expected;
    for (const QChar step : steps) {
        switch (step.unicode()) {
        case 'P': expected << u"Unmount "_s + stick.plain; break;
        case 'C': expected << u"Unmount "_s + stick.cleartext; break;
        case 'L': expected << u"Lock "_s + stick.encrypted; break;
        case 'E': expected << u"Eject "_s + stick.drive; break;
        case 'O': expected << u"PowerOff "_s + stick.drive; break;
        }
    }
    if (busy.isEmpty()) {
        QTRY_COMPARE_WITH_TIMEOUT(calls(), expected, 10'000);
        QTRY_VERIFY_WITH_TIMEOUT(devices.service->drives().isEmpty(), 10'000);
        QCOMPARE(devices.sounds.beeps, 0);
    } else {
        QTRY_COMPARE_WITH_TIMEOUT(devices.sounds.beeps, 1, 10'000);
        QCOMPARE(calls(), expected);
        QTRY_COMPARE_WITH_TIMEOUT(sortedNames(), left, 10'000);
    }
}

// A drive plugged in after start (InterfacesAdded), mounted, then pulled
// out while mounted (InterfacesRemoved).
void TestDrivesBus::hotPlugAndUnplug()
{
    QTemporaryDir mountPoint;
    QVERIFY(startUDisks());
    Service devices;
    QTRY_VERIFY_WITH_TIMEOUT(devices.source->isLoaded(), 10'000);
    QSignalSpy events(&EventBus::shared(), &EventBus::posted);
    const QString drive = pathOf(mockCall(u"AddDrive"_s, {u"usb5"_s, true, true}));
    addMounted(drive, u"sdd1"_s, u"Voyage"_s, mountPoint.path());
    QTRY_COMPARE_WITH_TIMEOUT(events.count(), 1, 10'000);
    QCOMPARE(eventsOf(events).at(0), driveEvent(u"Voyage"_s, true));
    QCOMPARE(devices.names(), QStringList{u"Voyage"_s});

    mockCall(u"Unplug"_s, {object(drive)});
    QTRY_COMPARE_WITH_TIMEOUT(events.count(), 2, 10'000);
    QCOMPARE(eventsOf(events).at(1), driveEvent(u"Voyage"_s, false));
    QTRY_VERIFY_WITH_TIMEOUT(devices.service->drives().isEmpty(), 10'000);
}

// UDisks2 starting after us, leaving and coming back: what it lists when it
// comes is shown without a mount event; while it is away no drive is shown,
// and no unmount is announced (the volumes are still mounted).
void TestDrivesBus::udisksComesAndGoes()
{
    QTemporaryDir mountPoint, later;
    Service devices;
    QSignalSpy events(&EventBus::shared(), &EventBus::posted);
    // (A list of one list: with braces alone, clang copies the inner list.)
    const QJsonObject found{
        {u"Drives"_s, QJsonArray{QJsonValue(QJsonArray{u"usb1"_s, true, true})}},
        {u"Filesystems"_s, QJsonArray{QJsonValue(QJsonArray{u"sdb1"_s, u"usb1"_s, u"Clé"_s, mountPoint.path()})}},
    };
    // Not there yet: the drives are unknown, not none.
    QTRY_VERIFY_WITH_TIMEOUT(!devices.service->drivesAvailable(), 10'000);
    for (int round = 0; round < 2; ++round) {
        QVERIFY(startUDisks(found));
        QTRY_COMPARE_WITH_TIMEOUT(devices.names(), QStringList{u"Clé"_s}, 10'000);
        QVERIFY(devices.service->drivesAvailable());
        udisks->stop();
        QTRY_VERIFY_WITH_TIMEOUT(devices.service->drives().isEmpty(), 10'000);
        QTRY_VERIFY_WITH_TIMEOUT(!devices.service->drivesAvailable(), 10'000);
    }
    QVERIFY(startUDisks(found));
    QTRY_COMPARE_WITH_TIMEOUT(devices.names(), QStringList{u"Clé"_s}, 10'000);
    // A mount after all that is the first event.
    addMounted(root + u"/drives/usb1"_s, u"sdb2"_s, u"Notes"_s, later.path());
    QTRY_COMPARE_WITH_TIMEOUT(events.count(), 1, 10'000);
    QCOMPARE(eventsOf(events).at(0), driveEvent(u"Notes"_s, true));
}
