#pragma once

#include <QObject>

// The Claude usage service on a manual clock, with a fake fetch: the refresh
// rules of the shared core (single flight, stale fetches, refreshes asked
// during a fetch, debounce, timer, wake), the alerts with their sounds and
// notification texts, the test alert and the demo.
class TestClaudeService : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void sourceOffClearsAndStops();
    void loadingThenOkThenFailureKeepsUsage();
    void singleFlightAndRefreshAskedDuringFetch();
    void fetchStartedBeforeSourceChangeNeverPublishes();
    void fetchStartedBeforeSourceOffNeverPublishes();
    void inputsReadOnTheMainThread();
    void ownCopyFollowsTheFetch();
    void debounceAndTimer();
    void wakeRefreshesFourSecondsLater();
    void alertsStepsAndSounds();
    void weeklyAlerts();
    void notificationTexts();
    void testAlert_data();
    void testAlert();
    void demoModeChangesNothing();
    void detectionOnceAtATimeAndNeverInDemo();
    void demoUrlFiresTestAlert();
    void lockedKeyringWaitsForTheUser();
    void slowKeyringKeepsTheDetection();
};
