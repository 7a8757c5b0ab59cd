// One capture command into a temporary folder: the state report of the demo
// services, then island.png and window-1.png/.pdf/-layers.png of an
// 800 x 580 window, rendered offscreen on the software backend.
#include "app/WindowCapture.h"
#include "island/IslandModel.h"
#include "platform/IslandPanel.h"
#include "services/Services.h"
#include "shared/AppSettings.h"
#include "shared/UserDefaults.h"

#include <QGuiApplication>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

struct Setup {
    QTemporaryDir store;
    std::unique_ptr<UserDefaults> defaults;
    std::unique_ptr<AppSettings> settings;
    std::unique_ptr<Services> services;
    std::unique_ptr<IslandModel> model;
    std::unique_ptr<IslandPanel> panel;
    std::unique_ptr<QQuickWindow> window;
    QTemporaryDir out;
};

Setup *setup = nullptr;

void captureCommand(benchmark::State &state)
{
    const QList<QWindow *> windows{setup->panel.get(), setup->window.get()};
    for (auto _ : state)
        WindowCapture::capture(setup->out.path(), *setup->model, *setup->services, windows);
}
BENCHMARK(captureCommand)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    QGuiApplication app(argc, argv);
    Setup s;
    s.defaults = std::make_unique<UserDefaults>(s.store.path());
    AppSettings::Environment environment;
    environment.homePath = s.store.path();
    environment.autostartDirectory = s.store.filePath(QStringLiteral("autostart"));
    s.settings = std::make_unique<AppSettings>(*s.defaults, environment);
    s.services = std::make_unique<Services>(*s.settings);
    s.services->applyDemo();
    s.model = std::make_unique<IslandModel>(*s.services);
    s.panel = std::make_unique<IslandPanel>();
    s.panel->show();
    s.window = std::make_unique<QQuickWindow>();
    s.window->resize(800, 580);
    s.window->show();
    setup = &s;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    setup = nullptr;
    return 0;
}
