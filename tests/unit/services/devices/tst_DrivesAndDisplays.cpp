#include "DevicesTests.h"
#include "fakes/FakeDeviceSources.h"
#include "fakes/ManualClock.h"
#include "fakes/RecordingSounds.h"
#include "services/devices/DevicesService.h"
#include "services/devices/QtDisplaySource.h"
#include "shared/EventBus.h"

#include <QSignalSpy>
#include <QtTest>

using namespace Qt::StringLiterals;

Q_DECLARE_METATYPE(VolumeInfo)

namespace {

VolumeInfo volume(const QString &path, const QString &name = {})
{
    VolumeInfo info;
    info.mountPath = path;
    if (!name.isEmpty())
        info.name = name;
    info.isInternal = false;
    info.total = 1000;
    info.available = 400;
    return info;
}

QStringList eventTexts(const QSignalSpy &spy)
{
    QStringList texts;
    for (const QList<QVariant> &arguments : spy) {
        const auto event = arguments.constFirst().value<IslandEvent>();
        if (const auto *drive = event.as<IslandEvent::Drive>())
            texts << u"drive:"_s + drive->name + (drive->mounted ? u":true"_s : u":false"_s);
        else if (const auto *display = event.as<IslandEvent::Display>())
            texts << u"display:"_s + display->name + (display->connected ? u":true"_s : u":false"_s);
    }
    return texts;
}

struct Fixture {
    ManualClock clock;
    FakeDriveSource *drives = new FakeDriveSource;
    FakeDisplaySource *displays = new FakeDisplaySource;
    DevicesService *service;
    RecordingSounds sounds;
    Fixture()
    {
        clock.install();
        DevicesService::Sources sources;
        sources.bluetooth = std::make_unique<FakeBluetoothSource>();
        sources.drives.reset(drives);
        sources.displays.reset(displays);
        service = new DevicesService(std::move(sources));
    }
    ~Fixture() { delete service; }
};

} // namespace

void TestDrivesAndDisplays::filter_data()
{
    QTest::addColumn<VolumeInfo>("info");
    QTest::addColumn<bool>("listed");

    VolumeInfo v = volume(u"/media/u/CLE"_s, u"CLE"_s);
    QTest::newRow("external") << v << true;
    v.isInternal = true;
    QTest::newRow("internal, fixed") << v << false;
    v.isRemovable = true;
    QTest::newRow("internal, removable") << v << true;
    v.isInternal.reset();
    v.isRemovable.reset();
    QTest::newRow("no answer on internal") << v << false;
    v.isEjectable = true;
    QTest::newRow("no answer, ejectable") << v << true;
    VolumeInfo root = volume(u"/"_s);
    root.isRootFileSystem = true;
    QTest::newRow("root") << root << false;
    VolumeInfo remote = volume(u"/mnt/net"_s);
    remote.isLocal = false;
    QTest::newRow("not local") << remote << false;
    VolumeInfo hidden = volume(u"/mnt/x"_s);
    hidden.isBrowsable = false;
    QTest::newRow("not browsable") << hidden << false;
    QTest::newRow("/System prefix") << volume(u"/SystemArchive"_s) << false;
    VolumeInfo unreadable = volume(u"/mnt/y"_s);
    unreadable.readable = false;
    QTest::newRow("unreadable") << unreadable << false;
}

void TestDrivesAndDisplays::filter()
{
    QFETCH(VolumeInfo, info);
    QFETCH(bool, listed);
    QCOMPARE(DevicesService::driveOf(info).has_value(), listed);
}

void TestDrivesAndDisplays::mountEvents()
{
    Fixture f;
    VolumeInfo unnamed = volume(u"/media/u/Sauvegardes"_s);
    unnamed.total.reset();
    f.drives->volumes = {unnamed};
    QSignalSpy events(&EventBus::shared(), &EventBus::posted);
    f.service->start();
    QCOMPARE(f.service->drives().size(), 1);
    QCOMPARE(f.service->drives().constFirst().name, u"Sauvegardes"_s);
    QCOMPARE(f.service->drives().constFirst().total, 0);
    QCOMPARE(f.service->drives().constFirst().url, QUrl::fromLocalFile(u"/media/u/Sauvegardes"_s));

    f.drives->mount(volume(u"/media/u/CLE"_s, u"Clé"_s));
    VolumeInfo fixed = volume(u"/data"_s, u"Données"_s);
    fixed.isInternal = true;
    f.drives->mount(fixed);
    f.drives->unmount(u"/media/u/CLE"_s, u"Clé"_s);
    f.drives->unmount(u"/data"_s, u"Données"_s);
    f.drives->unmount(u"/nowhere"_s, QString());
    QCOMPARE(eventTexts(events), (QStringList{u"drive:Clé:true"_s, u"drive:Clé:false"_s}));
    QCOMPARE(f.service->drives().size(), 1);
}

// The system's list changing without a mount (its first answer, its
// service leaving or coming back) is shown, and announced by no event.
void TestDrivesAndDisplays::listChangesWithoutMounts()
{
    Fixture f;
    QSignalSpy events(&EventBus::shared(), &EventBus::posted);
    f.service->start();
    QVERIFY(f.service->drives().isEmpty());
    f.drives->volumes = {volume(u"/media/u/CLE"_s, u"Clé"_s)};
    emit f.drives->volumesChanged();
    QCOMPARE(f.service->drives().size(), 1);
    f.drives->volumes.clear();
    emit f.drives->volumesChanged();
    QVERIFY(f.service->drives().isEmpty());
    QCOMPARE(events.count(), 0);
}

void TestDrivesAndDisplays::ejectFailureBeeps()
{
    Fixture f;
    f.drives->volumes = {volume(u"/media/u/CLE"_s, u"Clé"_s)};
    f.service->start();
    QSignalSpy events(&EventBus::shared(), &EventBus::posted);
    f.drives->ejectSucceeds = false;
    f.service->eject(f.service->drives().constFirst());
    QCOMPARE(f.drives->ejected, QStringList{u"/media/u/CLE"_s});
    QCOMPARE(f.sounds.beeps, 1);
    QCOMPARE(f.service->drives().size(), 1);
    QCOMPARE(events.count(), 0);
    f.drives->ejectSucceeds = true;
    f.service->eject(QUrl::fromLocalFile(u"/media/u/CLE"_s));
    QCOMPARE(f.sounds.beeps, 1);
    QCOMPARE(f.drives->ejected.size(), 2);
}

void TestDrivesAndDisplays::displayEvents()
{
    Fixture f;
    const ScreenInfo panel = QtDisplaySource::infoOf(u"eDP-1"_s, u"Écran intégré"_s);
    QVERIFY(panel.builtIn);
    ScreenInfo monitor = QtDisplaySource::infoOf(u"HDMI-1"_s, u"DELL U2720Q"_s);
    QVERIFY(!monitor.builtIn);
    QCOMPARE(monitor.number, QtDisplaySource::infoOf(u"HDMI-1"_s, u"Autre"_s).number);
    const ScreenInfo second = QtDisplaySource::infoOf(u"DP-2"_s, QString());
    QCOMPARE(second.name, u"DP-2"_s);

    f.displays->list = {panel, second};
    QSignalSpy events(&EventBus::shared(), &EventBus::posted);
    f.service->start();
    QCOMPARE(f.service->displays().size(), 1);
    QCOMPARE(events.count(), 0);

    f.displays->setScreens({panel, second, monitor});
    f.displays->setScreens({QtDisplaySource::infoOf(u"eDP-1"_s, u"Autre"_s), second, monitor});
    ScreenInfo renamed = monitor;
    renamed.name = u"Dell"_s;
    f.displays->setScreens({panel, second, renamed});
    f.displays->setScreens({panel, second});
    QCOMPARE(eventTexts(events), (QStringList{u"display:DELL U2720Q:true"_s, u"display:Dell:true"_s,
                                              u"display:DELL U2720Q:false"_s, u"display:Dell:false"_s}));
}

// A machine's only screen is its own, whatever its connector is called (a
// desktop's one monitor, Xvfb's "screen"): nothing external to list or
// announce. A second screen makes both count as external again.
void TestDrivesAndDisplays::onlyScreenIsNotExternal()
{
    Fixture f;
    const ScreenInfo xvfb = QtDisplaySource::infoOf(u"screen"_s, QString());
    QVERIFY(!xvfb.builtIn);
    const ScreenInfo monitor = QtDisplaySource::infoOf(u"HDMI-1"_s, u"DELL U2720Q"_s);
    f.displays->list = {xvfb};
    QSignalSpy events(&EventBus::shared(), &EventBus::posted);
    f.service->start();
    QVERIFY(f.service->displays().isEmpty());
    f.displays->setScreens({xvfb, monitor});
    QCOMPARE(f.service->displays().size(), 2);
    f.displays->setScreens({monitor});
    QVERIFY(f.service->displays().isEmpty());
    QCOMPARE(eventTexts(events), (QStringList{u"display:screen:true"_s, u"display:DELL U2720Q:true"_s,
                                              u"display:screen:false"_s, u"display:DELL U2720Q:false"_s}));
}
