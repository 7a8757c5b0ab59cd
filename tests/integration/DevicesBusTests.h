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
    void lowPowerModeFromProfiles();
    void noDaemons();
    void survivesRestart();
    void unexpectedTypes();
};

class TestBluetoothBus : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();
    void connectAndDisconnect();
};

class TestDrivesBus : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();
    void mountAndEject();
    void failingEjectBeeps();
};
