#include "WeatherTests.h"

#include <QCoreApplication>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTEST_SET_MAIN_SOURCE_PATH
    int failed = runWeatherClientTests(argc, argv);
    failed += runWeatherServiceTests(argc, argv);
    return failed;
}
