// The smallest Qt Quick program on the same backend as Orvo: a frameless
// window with a black rounded rectangle. bench/idle_cost.sh compares Orvo's
// idle cost with this one's.
#include <QGuiApplication>
#include <QQmlApplicationEngine>

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    QQmlApplicationEngine engine;
    engine.loadData(R"(
        import QtQuick
        import QtQuick.Window
        Window {
            visible: true; width: 510; height: 40; color: "transparent"; title: "reference"
            flags: Qt.FramelessWindowHint | Qt.WindowStaysOnTopHint
            Rectangle { x: 180; width: 150; height: 26; radius: 12; color: "black" }
        })");
    return engine.rootObjects().isEmpty() ? 1 : app.exec();
}
