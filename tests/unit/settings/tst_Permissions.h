#pragma once

#include "fakes/ManualClock.h"
#include "services/permissions/PermissionsCenter.h"

#include <QDBusConnection>
#include <QSignalSpy>
#include <QtTest>

using namespace Qt::StringLiterals;

// The permission probes on a private session bus, which also stands for the
// system bus.
class TestPermissions : public QObject
{
    Q_OBJECT

    using State = PermissionsCenter::State;

    static QDBusConnection bus(const QString &name) { return QDBusConnection::connectToBus(QDBusConnection::SessionBus, name); }

private slots:
    void nothingRunning()
    {
        PermissionsCenter center(QDBusConnection::sessionBus(), QDBusConnection::sessionBus());
        center.refresh();
        QTRY_COMPARE_WITH_TIMEOUT(center.spotifyAutomation(), State::Unavailable, 10000);
        QTRY_COMPARE_WITH_TIMEOUT(center.musicAutomation(), State::Unavailable, 10000);
        QTRY_COMPARE_WITH_TIMEOUT(center.bluetooth(), State::Unavailable, 10000);
        QTRY_COMPARE_WITH_TIMEOUT(center.notifications(), State::Unavailable, 10000);
    }

    // A player and BlueZ appear, then the player leaves: each refresh
    // follows, and only a refresh changes the states.
    void followsTheBus()
    {
        QDBusConnection player = bus(u"player"_s);
        QDBusConnection bluez = bus(u"bluez"_s);
        QVERIFY(player.registerService(PermissionsCenter::busName(PermissionsCenter::Player::Music)));
        QVERIFY(bluez.registerService(u"org.bluez"_s));
        PermissionsCenter center(QDBusConnection::sessionBus(), QDBusConnection::sessionBus());
        center.refresh();
        QTRY_COMPARE_WITH_TIMEOUT(center.musicAutomation(), State::Granted, 10000);
        QTRY_COMPARE_WITH_TIMEOUT(center.bluetooth(), State::Granted, 10000);
        QTRY_COMPARE_WITH_TIMEOUT(center.spotifyAutomation(), State::Unavailable, 10000);

        QVERIFY(player.unregisterService(PermissionsCenter::busName(PermissionsCenter::Player::Music)));
        QTest::qWait(0);
        QCOMPARE(center.musicAutomation(), State::Granted);
        center.requestAutomation(PermissionsCenter::Player::Music);
        QTRY_COMPARE_WITH_TIMEOUT(center.musicAutomation(), State::Unavailable, 10000);
        QVERIFY(bluez.unregisterService(u"org.bluez"_s));
        QDBusConnection::disconnectFromBus(u"player"_s);
        QDBusConnection::disconnectFromBus(u"bluez"_s);
    }

    // A bus that is not there reads as unavailable, without a call.
    void noSystemBus()
    {
        PermissionsCenter center(QDBusConnection::sessionBus(), QDBusConnection(u"absent"_s));
        center.refresh();
        QTRY_COMPARE_WITH_TIMEOUT(center.bluetooth(), State::Unavailable, 10000);
    }

    void privacyPages_data()
    {
        QTest::addColumn<QString>("anchor");
        QTest::addColumn<bool>("hasPage");
        QTest::newRow("full disk access") << u"Privacy_AllFiles"_s << false;
        QTest::newRow("calendars") << u"Privacy_Calendars"_s << false;
        QTest::newRow("unknown") << u"x; rm -rf"_s << false;
        QTest::newRow("bluetooth") << u"Privacy_Bluetooth"_s << true;
        QTest::newRow("location") << u"Privacy_LocationServices"_s << true;
    }
    void privacyPages()
    {
        QFETCH(QString, anchor);
        QFETCH(bool, hasPage);
        const auto command = PermissionsCenter::privacyCommand(anchor);
        const bool installed = !QStandardPaths::findExecutable(u"gnome-control-center"_s).isEmpty();
        QCOMPARE(bool(command), hasPage && installed);
        if (command)
            QCOMPARE(command->second.size(), 1);
    }
};
