#include "WeatherTests.h"

#include <QCoreApplication>

int main(int argc, char **argv)
{
    // The private session bus also stands for the system bus (GeoClue2's
    // presence), before anything reaches for either.
    qputenv("DBUS_SYSTEM_BUS_ADDRESS", qgetenv("DBUS_SESSION_BUS_ADDRESS"));
    QCoreApplication app(argc, argv);
    QTEST_SET_MAIN_SOURCE_PATH
    int failed = runWeatherClientTests(argc, argv);
    failed += runWeatherServiceTests(argc, argv);
    return failed;
}
