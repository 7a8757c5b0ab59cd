#pragma once

#include <QObject>

// The test classes of the power and devices services, run by one executable.

class TestPowerService : public QObject
{
    Q_OBJECT

private slots:
    void readsDescriptions_data();
    void readsDescriptions();
    void statusText_data();
    void statusText();
    void events_data();
    void events();
    void firstSnapshotPostsNothing();
    void waitsForTheSourcesFirstAnswer();
    void lowPowerModeAlone();
    void startsOnce();
};
