#include "SnapshotRenderer.h"

#include "app/Launcher.h"

#include "app/SnapshotSlackPlatform.h"

#include "design/Fonts.h"
#include "design/RenderContext.h"
#include "design/Symbol.h"
#include "island/IslandModel.h"
#include "island/Transient.h"
#include "services/Services.h"
#include "services/calendar/CalendarService.h"
#include "services/devices/DevicesService.h"
#include "settings/SettingsPane.h"
#include "shared/AppSettings.h"
#include "shared/Clock.h"
#include "shared/OrvoQml.h"
#include "shared/UserDefaults.h"
#include "shared/values/Peripheral.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QImageWriter>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickItemGrabResult>
#include <QQuickWindow>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>

#include <memory>
#include <utility>

using namespace Qt::StringLiterals;

namespace SnapshotRenderer {

namespace {

// Slack counts as installed, so the first-run rules leave its page alone.
class InstalledSlack final : public SlackProbe
{
public:
    bool slackInstalled() override { return true; }
};

// The clock of the captures, stopped at one moment.
class FixedClock final : public Clock
{
public:
    explicit FixedClock(QDateTime moment) : m_moment(std::move(moment)) {}
    QDateTime now() const override { return m_moment; }

private:
    QDateTime m_moment;
};

using State = IslandModel::State;
using Kind = Transient::Kind;

struct Scene
{
    QString name;
    State state;
    std::optional<Kind> transient;
    IslandPage selectedPage;
    std::optional<IslandPage> compactPage;
};

ClaudeAlert alert(qint64 percent, double utilization, const QDateTime &resetsAt)
{
    ClaudeAlert a;
    a.percent = percent;
    a.utilization = utilization;
    a.resetsAt = resetsAt;
    a.weekly = false;
    return a;
}

QList<Scene> scenes(const QList<DeviceBattery> &batteries, const QDateTime &resetsAt,
                    const std::optional<CalendarEvent> &firstEvent)
{
    const State C = State::Collapsed;
    const State E = State::Expanded;
    using P = IslandPage;
    std::optional<Kind> event;
    if (firstEvent)
        event = Kind(Kind::Event{*firstEvent});

    return {
        {u"01-encoche"_s, C, std::nullopt, P::Music, std::nullopt},
        {u"02-compact-musique"_s, C, std::nullopt, P::Music, P::Music},
        {u"03-compact-meteo"_s, C, std::nullopt, P::Weather, P::Weather},
        {u"04-compact-claude"_s, C, std::nullopt, P::Claude, P::Claude},
        {u"05-compact-appareils"_s, C, std::nullopt, P::Devices, P::Devices},
        {u"06-compact-son"_s, C, std::nullopt, P::Sound, P::Sound},
        {u"07-hud-volume"_s, C, Kind(Kind::Volume{0.62f, false, u"AirPods Pro"_s}), P::Music, P::Music},
        {u"08-hud-charge"_s, C, Kind(Kind::Charging{87, true, true}), P::Music, P::Music},
        {u"09-bandeau-airpods"_s, C,
         Kind(Kind::Peripheral{u"AirPods Pro"_s, Symbol::safe(u"airpodspro"_s, u"earbuds"_s), true, batteries}),
         P::Music, P::Music},
        {u"10-bandeau-claude"_s, C, Kind(Kind::Claude{alert(50, 52.0, resetsAt)}), P::Music, P::Music},
        {u"11-ouvert-musique"_s, E, std::nullopt, P::Music, P::Music},
        {u"12-ouvert-meteo"_s, E, std::nullopt, P::Weather, P::Weather},
        {u"13-ouvert-son"_s, E, std::nullopt, P::Sound, P::Sound},
        {u"14-ouvert-appareils"_s, E, std::nullopt, P::Devices, P::Devices},
        {u"15-ouvert-claude"_s, E, std::nullopt, P::Claude, P::Claude},
        {u"16-compact-slack"_s, C, std::nullopt, P::Slack, P::Slack},
        {u"17-compact-codex"_s, C, std::nullopt, P::Codex, P::Codex},
        {u"18-bandeau-slack"_s, C,
         Kind(Kind::Slack{u"Lina Garnier"_s, u"#design · Je t'ai envoyé la nouvelle maquette de l'île 👀"_s, 3}),
         P::Music, P::Music},
        {u"19-bandeau-codex"_s, C, Kind(Kind::Codex{alert(80, 81.0, resetsAt)}), P::Music, P::Music},
        {u"20-ouvert-slack"_s, E, std::nullopt, P::Slack, P::Slack},
        {u"21-ouvert-codex"_s, E, std::nullopt, P::Codex, P::Codex},
        {u"23-bandeau-morceau"_s, C, Kind(Kind::Track{u"Lumière d'été"_s, u"Les Marées"_s}), P::Music, P::Music},
        {u"24-zones-depot"_s, C, std::nullopt, P::Music, P::Music},
        {u"25-ouvert-fichiers"_s, E, std::nullopt, P::Shelf, P::Shelf},
        {u"26-ouvert-agenda"_s, E, std::nullopt, P::Calendar, P::Calendar},
        {u"27-ouvert-flow"_s, E, std::nullopt, P::Focus, P::Focus},
        {u"28-compact-flow"_s, C, std::nullopt, P::Focus, P::Focus},
        {u"29-compact-agenda"_s, C, std::nullopt, P::Calendar, P::Calendar},
        {u"30-compact-fichiers"_s, C, std::nullopt, P::Shelf, P::Shelf},
        {u"31-bandeau-rappel"_s, C, event, P::Music, P::Music},
        {u"32-bandeau-flow"_s, C, Kind(Kind::Focus{u"Pause · 5 min"_s, u"Ensuite : session 2/3"_s, true}), P::Music,
         P::Music},
    };
}

const QString iconSheetName = u"22-icones"_s;

// Renders `item` at `size` pixels; a null image when nothing came out.
QImage grab(QQuickItem *item, QSize size)
{
    const QSharedPointer<QQuickItemGrabResult> result = item->grabToImage(size);
    if (!result)
        return {};
    QEventLoop loop;
    bool ready = false;
    QObject::connect(result.data(), &QQuickItemGrabResult::ready, &loop, [&] {
        ready = true;
        loop.quit();
    });
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);
    loop.exec();
    return ready ? result->image() : QImage();
}

void write(const QImage &image, const QString &folder, const QString &name, SnapshotRenderer::Outcome &outcome)
{
    const QString path = QDir(folder).filePath(name + u".png"_s);
    if (image.isNull()) {
        outcome.failures.append(path + u": rien n'a été dessiné"_s);
        return;
    }
    QImageWriter writer(path, "png");
    if (!writer.write(image)) {
        outcome.failures.append(path + (writer.error() == QImageWriter::DeviceError
                                            ? u": fichier impossible à écrire"_s
                                            : u": image impossible à encoder"_s));
        return;
    }
    outcome.written.append(name + u".png"_s);
}

// An item of `url` in `window`, made with `properties`; null on failure.
QQuickItem *create(QQmlEngine &engine, const QUrl &url, const QVariantMap &properties, QQuickWindow &window,
                   QStringList &failures)
{
    QQmlComponent component(&engine, url);
    QObject *object = component.createWithInitialProperties(properties);
    auto *item = qobject_cast<QQuickItem *>(object);
    if (!item) {
        failures.append(url.toString() + u": "_s + component.errorString().trimmed());
        delete object;
        return nullptr;
    }
    item->setParentItem(window.contentItem());
    return item;
}

} // namespace

QDateTime demoMoment()
{
    return QDateTime(QDate(2026, 11, 16), QTime(9, 55));
}

QStringList captureNames()
{
    QStringList names;
    for (const Scene &scene : scenes({}, {}, std::nullopt))
        names.append(scene.name);
    names.append(iconSheetName);
    return names;
}

Outcome renderAll(const QString &folder)
{
    Outcome outcome;
    QStringList &failures = outcome.failures;
    // A folder that cannot be made or written is one failure, said once,
    // not one per capture.
    if (!QDir().mkpath(folder) || !QFileInfo(folder).isDir() || !QFileInfo(folder).isWritable()) {
        failures.append(folder + u": dossier impossible à créer ou à écrire"_s);
        return outcome;
    }

    // Every service, view and rule reads the time through the shared clock:
    // stopped at the demo moment, the captures are the same whenever and
    // wherever they are made.
    FixedClock clock(demoMoment().toUTC());
    Clock::setShared(&clock);
    const auto restoreClock = qScopeGuard([] { Clock::setShared(nullptr); });

    // Default settings in a throwaway store: the captures look the same on
    // every machine and never touch the user's settings.
    QTemporaryDir store;
    UserDefaults defaults(store.path());
    AppSettings::Environment environment;
    environment.homePath = store.path();
    environment.slackProbe = std::make_shared<InstalledSlack>();
    environment.autostartDirectory = store.filePath(u"autostart"_s);
    environment.program = QCoreApplication::applicationFilePath();
    AppSettings settings(defaults, environment);
    // Every page shown, whatever the first-run rules would find installed:
    // the captures are the same on every machine.
    settings.setDisabledPages({});
    Services::Parts parts;
    parts.slack = std::make_unique<SlackService>(settings, std::make_unique<SnapshotSlackPlatform>());
    Services services(settings, std::move(parts));
    Services::setQmlInstance(&services);
    services.applyDemo();

    IslandModel model(services);
    model.setGeometry(NotchGeometry{QRectF(0, 0, 1470, 956), QSizeF(179, 32), true});

    const QList<Peripheral> peripherals = services.devices()->peripherals();
    const QList<DeviceBattery> batteries = peripherals.isEmpty() ? QList<DeviceBattery>() : peripherals.first().batteries;
    const QDateTime resetsAt = Clock::shared().now().addSecs(resetDelaySeconds);
    const QList<CalendarEvent> events = services.calendar()->events();
    const std::optional<CalendarEvent> firstEvent = events.isEmpty() ? std::nullopt : std::optional(events.first());

    QQmlEngine engine;
    OrvoQml::prepare(engine);
    RenderContext::of(engine).setSnapshot(true);

    QQuickWindow window;
    window.setColor(Qt::transparent);
    window.resize(canvasWidth, canvasHeight);

    QQuickItem *canvas = create(engine, QUrl(u"qrc:/Orvo/app/SnapshotCanvas.qml"_s),
                                {{u"model"_s, QVariant::fromValue(&model)}}, window, failures);
    window.show();

    for (const Scene &scene : scenes(batteries, resetsAt, firstEvent)) {
        model.setDropMode(scene.name.contains(u"zones-depot"_s));
        model.setState(scene.state);
        model.setTransient(scene.transient ? std::optional(Transient::make(*scene.transient)) : std::nullopt);
        model.setSelectedPage(scene.selectedPage);
        model.setCompactPage(scene.compactPage);
        const QImage image = canvas ? grab(canvas, QSize(canvasWidth, canvasHeight) * scale) : QImage();
        write(image, folder, scene.name, outcome);
    }
    delete canvas;

    QVariantList panes;
    for (SettingsPane pane : SettingsPanes::all())
        panes.append(QVariantMap{{u"symbol"_s, SettingsPanes::symbol(pane)}, {u"color"_s, SettingsPanes::color(pane)}});
    QQuickItem *sheet = create(engine, QUrl(u"qrc:/Orvo/app/SnapshotIconSheet.qml"_s), {{u"panes"_s, panes}},
                               window, failures);
    if (sheet)
        window.resize(sheet->size().toSize().expandedTo(QSize(1, 1)));
    const QImage sheetImage = sheet ? grab(sheet, (sheet->size() * scale).toSize()) : QImage();
    write(sheetImage, folder, iconSheetName, outcome);
    delete sheet;
    Services::setQmlInstance(nullptr);

    return outcome;
}

QString summary(const QString &path, qsizetype written, qsizetype total)
{
    if (written == 0)
        return u"Aucune capture écrite dans "_s + path;
    if (written < total)
        return u"Captures écrites dans "_s + path + u" ("_s + QString::number(written) + u" sur "_s
            + QString::number(total) + u')';
    return u"Captures écrites dans "_s + path;
}

int exec(int argc, char **argv, const QString &folder)
{
    // Captures never show a window, and every machine draws them alike.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_SCALE_FACTOR", QByteArray::number(scale));
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    QApplication app(argc, argv);
    Launcher::nameApplication();
    Fonts::load();

    const QString path = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    const Outcome outcome = renderAll(path);

    QTextStream err(stderr);
    for (const QString &failure : outcome.failures)
        err << u"Capture impossible : "_s << failure << '\n';
    QTextStream(stdout) << summary(path, outcome.written.size(), captureNames().size()) << '\n';
    return outcome.failures.isEmpty() ? 0 : 1;
}

} // namespace SnapshotRenderer
