#include "DevicesBusTests.h"
#include "fakes/DBusMockProcess.h"
#include "platform/ObjectManagerMirror.h"

#include <QDBusConnection>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

const QString busName = u"org.orvo.TestObjects"_s;
const QString root = u"/org/orvo/TestObjects"_s;
const QString thing = root + u"/thing"_s;
const QString thingInterface = u"org.orvo.Thing"_s;

std::unique_ptr<DBusMockProcess> peer;

bool startPeer()
{
    peer = std::make_unique<DBusMockProcess>(QStringLiteral(ORVO_TEST_DATA "/object_manager.py"), busName);
    return peer->start();
}

QDBusMessage mockCall(const QString &path, const QString &method, const QVariantList &arguments = {})
{
    return peer->call(path, DBusMockProcess::mockInterface, method, arguments);
}

bool ok(const QDBusMessage &reply)
{
    if (reply.type() != QDBusMessage::ReplyMessage)
        qWarning() << reply.errorMessage();
    return reply.type() == QDBusMessage::ReplyMessage;
}

bool addThing(const QString &path, const QVariantMap &properties)
{
    return ok(mockCall(root, u"AddThing"_s, {path, thingInterface, properties}));
}

// A signal of any shape, sent by the peer from `path`.
bool emitSignal(const QString &path, const QString &interface, const QString &name, const QString &signature,
                const QVariantList &arguments)
{
    return ok(mockCall(path, u"EmitSignal"_s, {interface, name, signature, arguments}));
}

ObjectManagerMirror::Change changeOf(const QList<QVariant> &arguments)
{
    return arguments.at(1).value<ObjectManagerMirror::Change>();
}

QVariant valueOf(const ObjectManagerMirror &mirror, const QString &path, const QString &name)
{
    return mirror.objects().value(path).value(thingInterface).value(name);
}

} // namespace

void TestObjectManagerMirror::cleanup()
{
    peer.reset();
}

void TestObjectManagerMirror::followsTheObjects()
{
    QVERIFY(startPeer());
    QVERIFY(addThing(thing, {{u"Level"_s, 1}}));
    ObjectManagerMirror mirror(QDBusConnection::sessionBus(), busName, root);
    QSignalSpy changes(&mirror, &ObjectManagerMirror::objectsChanged);
    mirror.start();
    QTRY_VERIFY_WITH_TIMEOUT(mirror.isLoaded(), 10'000);
    QCOMPARE(changes.count(), 1);
    QCOMPARE(changeOf(changes.at(0)), ObjectManagerMirror::Change::FirstAnswer);
    QVERIFY(changes.at(0).at(0).value<ObjectManagerMirror::Objects>().isEmpty());
    QCOMPARE(valueOf(mirror, thing, u"Level"_s), QVariant(1));

    const QString other = root + u"/other"_s;
    QVERIFY(addThing(other, {{u"Level"_s, 7}}));
    QTRY_COMPARE_WITH_TIMEOUT(valueOf(mirror, other, u"Level"_s), QVariant(7), 10'000);
    QCOMPARE(changeOf(changes.last()), ObjectManagerMirror::Change::Update);
    QVERIFY(!changes.last().at(0).value<ObjectManagerMirror::Objects>().contains(other));

    QVERIFY(ok(mockCall(thing, u"UpdateProperties"_s, {thingInterface, QVariantMap{{u"Level"_s, 2}}})));
    QTRY_COMPARE_WITH_TIMEOUT(valueOf(mirror, thing, u"Level"_s), QVariant(2), 10'000);

    QVERIFY(ok(mockCall(root, u"RemoveThing"_s, {other})));
    QTRY_VERIFY_WITH_TIMEOUT(!mirror.objects().contains(other), 10'000);
    QVERIFY(mirror.objects().contains(thing));
}

// Property changes of interfaces not followed are left out.
void TestObjectManagerMirror::followsOnlyTheInterfacesAsked()
{
    QVERIFY(startPeer());
    QVERIFY(addThing(thing, {{u"Level"_s, 1}}));
    ObjectManagerMirror mirror(QDBusConnection::sessionBus(), busName, root, {u"org.orvo.Other"_s});
    mirror.start();
    QTRY_VERIFY_WITH_TIMEOUT(mirror.isLoaded(), 10'000);
    QVERIFY(ok(mockCall(thing, u"UpdateProperties"_s, {thingInterface, QVariantMap{{u"Level"_s, 2}}})));
    // A change it does follow, after the one it does not: once it is in,
    // the other has been passed over.
    QVERIFY(emitSignal(thing, u"org.freedesktop.DBus.Properties"_s, u"PropertiesChanged"_s, u"sa{sv}as"_s,
                       {u"org.orvo.Other"_s, QVariantMap{{u"Seen"_s, true}}, QStringList()}));
    QTRY_COMPARE_WITH_TIMEOUT(mirror.objects().value(thing).value(u"org.orvo.Other"_s).value(u"Seen"_s), QVariant(true),
                              10'000);
    QCOMPARE(valueOf(mirror, thing, u"Level"_s), QVariant(1));
}

// Signals of another shape change nothing and break nothing; a good one
// after them still comes through.
void TestObjectManagerMirror::misshapenSignalsAreIgnored_data()
{
    QTest::addColumn<QString>("interface");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("signature");
    QTest::addColumn<QVariantList>("arguments");
    QTest::addColumn<bool>("fromRoot");

    const QString manager = u"org.freedesktop.DBus.ObjectManager"_s;
    const QString properties = u"org.freedesktop.DBus.Properties"_s;
    const QVariant path = QVariant::fromValue(QDBusObjectPath(thing));
    QTest::newRow("added without interfaces") << manager << u"InterfacesAdded"_s << u"o"_s << QVariantList{path} << true;
    QTest::newRow("added with a flat map") << manager << u"InterfacesAdded"_s << u"oa{sv}"_s
                                           << QVariantList{path, QVariantMap{{u"Level"_s, 5}}} << true;
    QTest::newRow("added with a text for a path") << manager << u"InterfacesAdded"_s << u"sa{sa{sv}}"_s
                                                  << QVariantList{thing, QVariantMap()} << true;
    QTest::newRow("removed with a number") << manager << u"InterfacesRemoved"_s << u"oi"_s << QVariantList{path, 3} << true;
    QTest::newRow("changed with texts for values") << properties << u"PropertiesChanged"_s << u"sa{ss}as"_s
                                                   << QVariantList{thingInterface, QVariantMap{{u"Level"_s, u"5"_s}}, QStringList()}
                                                   << false;
    QTest::newRow("changed with a number for the interface") << properties << u"PropertiesChanged"_s << u"ia{sv}as"_s
                                                             << QVariantList{4, QVariantMap{{u"Level"_s, 5}}, QStringList()} << false;
    QTest::newRow("changed alone") << properties << u"PropertiesChanged"_s << u"s"_s << QVariantList{thingInterface} << false;
}

void TestObjectManagerMirror::misshapenSignalsAreIgnored()
{
    QFETCH(QString, interface);
    QFETCH(QString, name);
    QFETCH(QString, signature);
    QFETCH(QVariantList, arguments);
    QFETCH(bool, fromRoot);

    QVERIFY(startPeer());
    QVERIFY(addThing(thing, {{u"Level"_s, 1}, {u"Marker"_s, false}}));
    ObjectManagerMirror mirror(QDBusConnection::sessionBus(), busName, root);
    mirror.start();
    QTRY_VERIFY_WITH_TIMEOUT(mirror.isLoaded(), 10'000);
    const ObjectManagerMirror::Objects before = mirror.objects();

    QVERIFY(emitSignal(fromRoot ? root : thing, interface, name, signature, arguments));
    QVERIFY(ok(mockCall(thing, u"UpdateProperties"_s, {thingInterface, QVariantMap{{u"Marker"_s, true}}})));
    QTRY_COMPARE_WITH_TIMEOUT(valueOf(mirror, thing, u"Marker"_s), QVariant(true), 10'000);
    QCOMPARE(valueOf(mirror, thing, u"Level"_s), QVariant(1));
    QCOMPARE(mirror.objects().keys(), before.keys());
}

// An answer of another type keeps what the copy had. The service leaving
// empties the copy (nothing it published is known any more); its return is
// read again as a first answer.
void TestObjectManagerMirror::wrongAnswerAndRestart()
{
    QVERIFY(startPeer());
    QVERIFY(ok(mockCall(root, u"SetWrongAnswer"_s, {true})));
    QVERIFY(addThing(thing, {{u"Level"_s, 1}}));
    ObjectManagerMirror mirror(QDBusConnection::sessionBus(), busName, root);
    QSignalSpy changes(&mirror, &ObjectManagerMirror::objectsChanged);
    QSignalSpy failed(&mirror, &ObjectManagerMirror::readingFailed);
    mirror.start();
    // The wrong answer is not a reading: a signal then asks for another.
    QTRY_COMPARE_WITH_TIMEOUT(failed.count(), 1, 10'000);
    QVERIFY(ok(mockCall(root, u"SetWrongAnswer"_s, {false})));
    QVERIFY(ok(mockCall(thing, u"UpdateProperties"_s, {thingInterface, QVariantMap{{u"Level"_s, 2}}})));
    QTRY_VERIFY_WITH_TIMEOUT(mirror.isLoaded(), 10'000);
    QTRY_COMPARE_WITH_TIMEOUT(valueOf(mirror, thing, u"Level"_s), QVariant(2), 10'000);
    QCOMPARE(changeOf(changes.at(0)), ObjectManagerMirror::Change::FirstAnswer);

    peer->stop();
    QTRY_VERIFY_WITH_TIMEOUT(mirror.objects().isEmpty(), 10'000);
    QVERIFY(!mirror.isLoaded());
    QCOMPARE(changeOf(changes.last()), ObjectManagerMirror::Change::ServiceGone);
    QVERIFY(changes.last().at(0).value<ObjectManagerMirror::Objects>().contains(thing));

    // Back with other objects, made before it answers: a first answer.
    const int seen = int(changes.count());
    const QString other = root + u"/other"_s;
    QVERIFY(startPeer());
    QVERIFY(addThing(other, {{u"Level"_s, 9}}));
    QTRY_VERIFY_WITH_TIMEOUT(mirror.objects().contains(other), 10'000);
    QVERIFY(!mirror.objects().contains(thing));
    QCOMPARE(changeOf(changes.at(seen)), ObjectManagerMirror::Change::FirstAnswer);
}

// A service that stops answering and leaves while a reading is on its way:
// the answer that comes late (an error, or one from the instance that left)
// changes nothing, and the next instance is read.
void TestObjectManagerMirror::leavesMidCall()
{
    QVERIFY(startPeer());
    QVERIFY(addThing(thing, {{u"Level"_s, 1}}));
    QTemporaryDir folder;
    const QString asked = folder.filePath(u"asked"_s);
    QVERIFY(ok(mockCall(root, u"SetStalling"_s, {asked})));
    ObjectManagerMirror mirror(QDBusConnection::sessionBus(), busName, root);
    QSignalSpy changes(&mirror, &ObjectManagerMirror::objectsChanged);
    QSignalSpy failed(&mirror, &ObjectManagerMirror::readingFailed);
    mirror.start();
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(asked), 10'000);
    peer->stop();
    // The reader hears that the first reading will not come.
    QTRY_COMPARE_WITH_TIMEOUT(failed.count(), 1, 10'000);
    QVERIFY(startPeer());
    const QString other = root + u"/other"_s;
    QVERIFY(addThing(other, {{u"Level"_s, 3}}));
    QTRY_VERIFY_WITH_TIMEOUT(mirror.objects().contains(other), 10'000);
    QVERIFY(!mirror.objects().contains(thing));
    // The new instance's first answer is the first change; nothing of the
    // instance that left was ever in the copy.
    QCOMPARE(changeOf(changes.at(0)), ObjectManagerMirror::Change::FirstAnswer);
    for (const QList<QVariant> &change : changes)
        QVERIFY(changeOf(change) != ObjectManagerMirror::Change::ServiceGone);
}
