#include "SettingsWindowController.h"

#include "services/Services.h"
#include "platform/WindowList.h"
#include "shared/Log.h"
#include "shared/MainQueue.h"
#include "shared/OrvoQml.h"
#include "shared/UserDefaults.h"

#include <QEvent>
#include <QGuiApplication>
#include <QQmlEngine>
#include <QQuickView>
#include <QScreen>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// Moves and resizes come in bursts while the user drags: the frame is
// written once the burst is over.
constexpr auto frameSaveDelay = 400ms;

} // namespace

SettingsWindowController::SettingsWindowController(Services &services, UserDefaults &defaults, QObject *parent)
    : QObject(parent)
    , m_services(services)
    , m_defaults(defaults)
{
}

SettingsWindowController::SettingsWindowController(Services &services, QObject *parent)
    : SettingsWindowController(services, UserDefaults::shared(), parent)
{
}

SettingsWindowController::~SettingsWindowController()
{
    if (m_saveHandle)
        MainQueue::shared().cancel(m_saveHandle);
    saveFrame();
}

QQuickWindow *SettingsWindowController::window() const
{
    return m_window.get();
}

void SettingsWindowController::show(std::optional<SettingsPane> pane)
{
    if (pane)
        m_router.setPane(pane);
    if (!m_window)
        build();
    m_services.permissions()->refresh();
    m_services.claude()->detectClaudeCode();
    m_services.codex()->detect();
    m_window->show();
    m_window->raise();
    m_window->requestActivate();
    emit shown(pane);
}

void SettingsWindowController::build()
{
    m_window = std::make_unique<QQuickView>();
    QQuickView &view = *m_window;
    OrvoQml::prepare(*view.engine());
    view.setTitle(u"Réglages de Veyra"_s);
    view.setColor(QColor::fromRgbF(0.039f, 0.039f, 0.043f));
    view.setMinimumSize(minimumSize);
    WindowList::add(m_window.get());
    view.setResizeMode(QQuickView::SizeRootObjectToView);

    QList<QRect> screens;
    for (QScreen *screen : QGuiApplication::screens())
        screens.append(screen->availableGeometry());
    const QScreen *primary = QGuiApplication::primaryScreen();
    const QRect frame = initialFrame(savedFrame(), screens, primary ? primary->availableGeometry() : QRect());
    view.setGeometry(frame);

    view.setInitialProperties({
        {u"router"_s, QVariant::fromValue(&m_router)},
        {u"services"_s, QVariant::fromValue(&m_services)},
    });
    view.setSource(QUrl(u"qrc:/Orvo/settings/SettingsRootView.qml"_s));
    for (const QQmlError &error : view.errors())
        m_loadErrors += error.toString() + u'\n';
    if (!m_loadErrors.isEmpty())
        qCWarning(lcSettings) << "settings view failed to load:" << m_loadErrors;

    // Closing only hides: the same window comes back on the next show().
    view.installEventFilter(this);
    for (auto signal : {&QWindow::xChanged, &QWindow::yChanged, &QWindow::widthChanged, &QWindow::heightChanged})
        connect(&view, signal, this, &SettingsWindowController::saveFrameSoon);
    qCDebug(lcSettings) << "settings window built at" << frame;
}

bool SettingsWindowController::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_window.get() && event->type() == QEvent::Close) {
        event->ignore();
        m_window->hide();
        saveFrame();
        return true;
    }
    return QObject::eventFilter(watched, event);
}

void SettingsWindowController::saveFrameSoon()
{
    if (m_saveHandle)
        MainQueue::shared().cancel(m_saveHandle);
    m_saveHandle = MainQueue::shared().schedule(frameSaveDelay, [this] {
        m_saveHandle = 0;
        saveFrame();
    });
}

void SettingsWindowController::saveFrame()
{
    if (!m_window)
        return;
    const QRect frame = m_window->geometry();
    m_defaults.setMap(frameKey, {
                                    {u"x"_s, qint64(frame.x())},
                                    {u"y"_s, qint64(frame.y())},
                                    {u"width"_s, qint64(frame.width())},
                                    {u"height"_s, qint64(frame.height())},
                                });
}

std::optional<QRect> SettingsWindowController::savedFrame() const
{
    const auto map = m_defaults.mapValue(frameKey);
    if (!map)
        return std::nullopt;
    const QStringList keys = {u"x"_s, u"y"_s, u"width"_s, u"height"_s};
    int numbers[4];
    for (int i = 0; i < 4; ++i) {
        const QVariant value = map->value(keys[i]);
        if (value.typeId() != QMetaType::LongLong)
            return std::nullopt;
        const qint64 number = value.toLongLong();
        if (number < -100000 || number > 100000)
            return std::nullopt;
        numbers[i] = int(number);
    }
    return QRect(numbers[0], numbers[1], numbers[2], numbers[3]);
}

QRect SettingsWindowController::initialFrame(std::optional<QRect> saved, const QList<QRect> &screens,
                                             const QRect &primary)
{
    if (saved && saved->width() >= minimumSize.width() && saved->height() >= minimumSize.height()) {
        for (const QRect &screen : screens) {
            const QRect common = screen & *saved;
            // Mostly visible: a window left on a screen that is gone is not.
            if (qint64(common.width()) * common.height() * 2 >= qint64(saved->width()) * saved->height())
                return *saved;
        }
    }
    QRect centred(QPoint(), contentSize);
    centred.moveCenter(primary.center());
    return centred;
}
