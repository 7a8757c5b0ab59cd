#include "IslandController.h"

#include "island/IslandModel.h"
#include "island/IslandPanelInput.h"
#include "island/views/IslandShape.h"
#include "platform/IslandPanel.h"
#include "shared/AppSettings.h"
#include "shared/Log.h"
#include "shared/MainQueue.h"
#include "shared/OrvoQml.h"

#include <QGuiApplication>
#include <QPainterPath>
#include <QPointer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QScreen>
#include <QWheelEvent>

#include <malloc.h>

namespace {

const auto rootViewUrl = QStringLiteral("qrc:/Orvo/island/views/IslandRootView.qml");

// Long enough after the shrink for the outgoing views to be gone.
constexpr std::chrono::milliseconds releaseDelay{1500};

ScreenPlacement::ScreenChoice choiceOf(SettingsEnums::DisplayChoice display)
{
    return display == SettingsEnums::DisplayChoice::Main ? ScreenPlacement::ScreenChoice::Main
                                                         : ScreenPlacement::ScreenChoice::BuiltIn;
}

} // namespace

IslandController::IslandController(IslandModel &model, AppSettings &settings, ScreenList screens, QObject *parent)
    : QObject(parent)
    , m_model(model)
    , m_settings(settings)
    , m_screens(std::move(screens))
    , m_engine(std::make_unique<QQmlEngine>())
    , m_panel(std::make_unique<IslandPanel>())
    , m_canvas([this](ScreenPlacement::Canvas c) { applyCanvas(c); }, [this] { return presentsLarge(); })
{
    OrvoQml::prepare(*m_engine);
    loadContent();

    QPointer<IslandController> self(this);
    connect(&m_model, &IslandModel::layoutUpdated, this, &IslandController::layoutChanged);
    reposition();
    watchScreens();

    connect(&m_settings, &AppSettings::displayChanged, this, [self] {
        MainQueue::shared().post([self] {
            if (self)
                self->reposition();
        });
    });
    for (auto signal : {&IslandModel::stateChanged, &IslandModel::transientChanged, &IslandModel::dropModeChanged})
        connect(&m_model, signal, this, &IslandController::updateCanvas);
    connect(&m_model, &IslandModel::sizeChanged, this, &IslandController::layoutChanged);
    connect(&m_model, &IslandModel::dropModeChanged, this, &IslandController::updateInputRegion);
    updateCanvas();
}

IslandController::~IslandController()
{
    MainQueue::shared().cancel(m_release);
    m_panelInput.reset();
    m_pointer.reset();
    if (m_panel)
        m_panel->setContent(nullptr);
}

QQuickItem *IslandController::content() const
{
    return m_panel->content();
}

void IslandController::loadContent()
{
    QQmlComponent component(m_engine.get(), QUrl(rootViewUrl));
    QObject *object = component.beginCreate(m_engine->rootContext());
    if (!object) {
        qCWarning(lcIsland) << "the island view did not load:" << component.errorString();
        return;
    }
    component.setInitialProperties(object, {{QStringLiteral("model"), QVariant::fromValue(&m_model)}});
    component.completeCreate();
    auto *item = qobject_cast<QQuickItem *>(object);
    if (!item) {
        qCWarning(lcIsland) << "the island view is not an Item";
        delete object;
        return;
    }
    QQmlEngine::setObjectOwnership(item, QQmlEngine::CppOwnership);
    item->setParent(m_panel.get());
    m_panel->setContent(item);
    followOutline();
}

// Without a compositor the panel's transparent parts would be black: the
// panel is clipped to the island's outline as it is drawn, frame by frame
// while the island grows or shrinks, not only to where it will end.
void IslandController::followOutline()
{
    m_outline = m_panel->content() ? m_panel->content()->findChild<IslandShape *>() : nullptr;
    if (!m_outline)
        return;
    const auto update = [this] { updateVisibleRegion(); };
    for (QQuickItem *item = m_outline; item; item = item->parentItem()) {
        connect(item, &QQuickItem::xChanged, this, update);
        connect(item, &QQuickItem::yChanged, this, update);
    }
    connect(m_outline, &QQuickItem::widthChanged, this, update);
    connect(m_outline, &QQuickItem::heightChanged, this, update);
    connect(m_outline, &IslandShape::topRadiusChanged, this, update);
    connect(m_outline, &IslandShape::bottomRadiusChanged, this, update);
    connect(m_panel.get(), &IslandPanel::compositorChanged, this, update);
}

void IslandController::updateVisibleRegion()
{
    if (!m_outline) {
        m_panel->setVisibleRegion(QRegion(m_islandRect.toAlignedRect()));
        return;
    }
    // With a compositor the region is not used: skip the work.
    if (m_panel->hasCompositor())
        return;
    const QRectF rect = m_outline->mapRectToScene(QRectF(0, 0, m_outline->width(), m_outline->height()));
    const QPainterPath outline = IslandShape::path(rect, m_outline->topRadius(), m_outline->bottomRadius());
    m_panel->setVisibleRegion(QRegion(outline.toFillPolygon().toPolygon(), Qt::WindingFill));
}

void IslandController::reposition()
{
    const auto screens = m_screens();
    const auto index = ScreenPlacement::targetScreen(screens, choiceOf(m_settings.display()));
    if (!index)
        return;
    m_screen = screens.at(*index);
    const auto notch = ScreenPlacement::measure(*m_screen);
    NotchGeometry geometry;
    geometry.screenFrame = notch.screenFrame;
    geometry.notchSize = notch.notchSize;
    geometry.hasNotch = notch.hasNotch;
    m_model.setGeometry(geometry);
    m_canvas.reset();
    m_panel->orderFrontRegardless();
    layoutChanged();
}

void IslandController::applyCanvas(ScreenPlacement::Canvas canvas)
{
    if (!m_screen)
        return;
    const QRectF frame = ScreenPlacement::panelFrame(m_screen->frame, m_model.geometry().notchSize, canvas);
    m_panel->place(frame.toRect());
    layoutChanged();
    MainQueue::shared().cancel(std::exchange(m_release, 0));
    if (canvas == ScreenPlacement::Canvas::Small) {
        QPointer<IslandController> self(this);
        m_release = MainQueue::shared().schedule(releaseDelay, [self] {
            if (!self)
                return;
            self->m_release = 0;
            self->releaseLargeViews();
        });
    }
}

// The open island and the banners are made when shown and destroyed when the
// panel shrinks; what they leave behind goes with them: their types (made
// again from the compiled cache on the next opening), their garbage, and the
// heap pages their layout and images used.
void IslandController::releaseLargeViews()
{
    m_engine->collectGarbage();
    m_engine->trimComponentCache();
    ::malloc_trim(0);
}

bool IslandController::presentsLarge() const
{
    const Presentation presentation = m_model.presentation();
    return presentation.is<Presentation::Banner>() || presentation.is<Presentation::Expanded>()
        || presentation.is<Presentation::Drop>();
}

void IslandController::updateCanvas()
{
    const auto &transient = m_model.transient();
    const bool large = m_model.dropMode() || m_model.state() == IslandModel::State::Expanded
        || (transient && transient->kind.style() == Transient::Style::Banner);
    if (!m_screen)
        return;
    m_canvas.update(large);
}

QRectF IslandController::islandRect() const
{
    return m_islandRect;
}

void IslandController::layoutChanged()
{
    const QSizeF size = m_model.size();
    const qreal width = m_panel->width();
    const QRectF rect(std::round((width - size.width()) / 2), 0, std::ceil(size.width()), std::ceil(size.height()));
    if (rect != m_islandRect) {
        m_islandRect = rect;
        emit islandRectChanged();
    }
    updateVisibleRegion();
    updateInputRegion();
    if (m_pointer)
        m_pointer->updatePointer();
}

void IslandController::updateInputRegion()
{
    // Ignoring: everything but the island's outline goes to the windows
    // below (the outline keeps taking clicks and drags that arrive before the
    // pointer's motion has been handled). During drop mode the whole panel
    // takes input, so a drop anywhere near the island lands.
    if (m_ignoresMouse)
        m_panel->setInputRegion(QRegion(m_islandRect.toAlignedRect()));
    else if (m_model.dropMode())
        m_panel->setInputRegion(QRegion(QRect(QPoint(0, 0), m_panel->size())));
    else
        m_panel->setInputRegion(QRegion(m_islandRect.toAlignedRect()));
}

void IslandController::attachPointer(PointerSource &source)
{
    m_pointer = std::make_unique<PointerTracker>(source, *this);
    m_ignoresMouse = true;
    // Drags reaching the panel, keyboard focus while editing, and scrolls
    // classified as touchpad or wheel before the tracker gets them.
    m_panelInput = std::make_unique<IslandPanelInput>(*this, source);
    connect(m_panel.get(), &IslandPanel::wheel, this, [this](QWheelEvent *event) {
        if (m_panelInput && m_panelInput->handleWheel(*event))
            event->accept();
    });
    updateInputRegion();
    m_pointer->updatePointer();
}

QRectF IslandController::screenGeometry() const
{
    return m_screen ? m_screen->frame : QRectF();
}

QSizeF IslandController::islandSize() const
{
    return m_model.size();
}

bool IslandController::isExpanded() const
{
    return m_model.state() == IslandModel::State::Expanded;
}

bool IslandController::dropMode() const
{
    return m_model.dropMode();
}

bool IslandController::internalDragActive() const
{
    return m_model.internalDragActive();
}

void IslandController::clearInternalDrag()
{
    m_model.setInternalDragActive(false);
}

bool IslandController::isEditingText() const
{
    return m_model.isEditingText();
}

void IslandController::stopEditingText()
{
    m_model.setEditingText(false);
}

void IslandController::pointerEntered()
{
    m_model.pointerEntered();
}

void IslandController::pointerExited()
{
    m_model.pointerExited();
}

void IslandController::expand()
{
    m_model.expand();
}

void IslandController::collapse()
{
    m_model.collapse();
}

void IslandController::swipe(int step)
{
    m_model.swipe(step);
}

void IslandController::beginDrop()
{
    m_model.beginDrop();
}

void IslandController::endDrop()
{
    m_model.endDrop();
}

bool IslandController::opensOnHover() const
{
    return m_settings.openMode() == SettingsEnums::OpenMode::Hover;
}

std::chrono::milliseconds IslandController::hoverDelay() const
{
    return std::chrono::milliseconds(qRound64(m_settings.hoverDelay() * 1000));
}

bool IslandController::collapseOnLeave() const
{
    return m_settings.collapseOnLeave();
}

bool IslandController::dropZonesEnabled() const
{
    return m_settings.dropZones();
}

bool IslandController::isOverOwnWindow(const QPointF &p) const
{
    const auto windows = QGuiApplication::topLevelWindows();
    for (QWindow *window : windows) {
        if (window != m_panel.get() && window->isVisible() && window->geometry().contains(p.toPoint()))
            return true;
    }
    return false;
}

void IslandController::setIgnoresMouseEvents(bool ignores)
{
    if (ignores == m_ignoresMouse)
        return;
    m_ignoresMouse = ignores;
    updateInputRegion();
}

void IslandController::watchScreens()
{
    auto later = [this] {
        QPointer<IslandController> self(this);
        MainQueue::shared().post([self] {
            if (self)
                self->reposition();
        });
    };
    auto watch = [this, later](QScreen *screen) {
        connect(screen, &QScreen::geometryChanged, this, later);
        connect(screen, &QScreen::availableGeometryChanged, this, later);
    };
    const auto screens = QGuiApplication::screens();
    for (QScreen *screen : screens)
        watch(screen);
    connect(qGuiApp, &QGuiApplication::screenAdded, this, [watch, later](QScreen *screen) {
        watch(screen);
        later();
    });
    connect(qGuiApp, &QGuiApplication::screenRemoved, this, later);
    connect(qGuiApp, &QGuiApplication::primaryScreenChanged, this, later);
}
