#pragma once

#include <QObject>

// The system-bus clients of the power and devices services on a private bus.

class TestPowerBus : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void followsUPower();
    void twoBatteries();
    void lowPowerModeFromProfiles();
    void noDaemons();
    void upowerComesAndGoes();
    void realUPower();
    void unexpectedTypes();
};

class TestBluetoothBus : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();
    void connectAndDisconnect();
    void hotPlugWithBattery();
    void bluezComesAndGoes();
};

class TestDrivesBus : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();
    void mountAndEject();
    void failingEjectBeeps();
    void ejectTakesEveryPartitionOfTheDrive_data();
    void ejectTakesEveryPartitionOfTheDrive();
    void daemonRefusesADriveInUse_data();
    void daemonRefusesADriveInUse();
    void ejectFollowsEncryptedVolumes_data();
    void ejectFollowsEncryptedVolumes();
    void hotPlugAndUnplug();
    void udisksComesAndGoes();
};

// The copy of a service's objects behind the Bluetooth and drives sources,
// against a scripted object manager that also misbehaves.
class TestObjectManagerMirror : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();
    void followsTheObjects();
    void followsOnlyTheInterfacesAsked();
    void misshapenSignalsAreIgnored_data();
    void misshapenSignalsAreIgnored();
    void wrongAnswerAndRestart();
    void leavesMidCall();
};
