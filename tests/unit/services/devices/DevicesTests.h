#pragma once

#include <QObject>

// The test classes of the power and devices services, run by one executable.

class TestPowerService : public QObject
{
    Q_OBJECT

private slots:
    void readsReadings_data();
    void readsReadings();
    void statusText_data();
    void statusText();
    void events_data();
    void events();
    void firstSnapshotPostsNothing();
    void waitsForTheSourcesFirstAnswer();
    void noInformationThenAFirstSnapshot();
    void lowPowerModeAlone();
    void startsOnce();
    void readsUPowerDisplayDevice_data();
    void readsUPowerDisplayDevice();
};

class TestPeripherals : public QObject
{
    Q_OBJECT

private slots:
    void batteries_data();
    void batteries();
    void hidBatteries_data();
    void hidBatteries();
    void bluezBatteryLevel_data();
    void bluezBatteryLevel();
    void symbols_data();
    void symbols();
    void order();
    void connectionEvents();
    void quietAfterStart();
    void pollsEveryMinute();
    void rowsFollowTheAccessories();
};

class TestDrivesAndDisplays : public QObject
{
    Q_OBJECT

private slots:
    void filter_data();
    void filter();
    void mountEvents();
    void listChangesWithoutMounts();
    void ejectFailureBeeps();
    void displayEvents();
    void onlyScreenIsNotExternal();
};
