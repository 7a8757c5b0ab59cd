#pragma once

#include <QCoreApplication>
#include <QGuiApplication>
#include <QTest>

// One test executable for several test classes of one area: every class
// runs (each with its own init and cleanup), and the executable fails when
// any of them fails. Keeps the number of executables (and links) small.
//
//   ORVO_TEST_MAIN(QCoreApplication, TestPowerService, TestPowerProvider)
//
// A test that makes a QApplication includes <QApplication> itself. Where
// QtWidgets is linked, QtTest's headers include it anyway and `qApp` is a
// QApplication: a test that makes a QCoreApplication or a QGuiApplication
// reaches its application through QCoreApplication::instance().
#define ORVO_TEST_MAIN(AppType, ...)                                                       \
    int main(int argc, char **argv)                                                        \
    {                                                                                      \
        AppType app(argc, argv);                                                           \
        app.setAttribute(Qt::AA_Use96Dpi, true);                                           \
        QTEST_SET_MAIN_SOURCE_PATH                                                         \
        return orvoRunTests<__VA_ARGS__>(argc, argv);                                      \
    }

template<typename Test>
int orvoRunTest(int argc, char **argv)
{
    Test test;
    return QTest::qExec(&test, argc, argv) != 0 ? 1 : 0;
}

// Runs the classes in order; the number of classes that failed.
template<typename... Tests>
int orvoRunTests(int argc, char **argv)
{
    int failed = 0;
    ((failed += orvoRunTest<Tests>(argc, argv)), ...);
    return failed;
}
