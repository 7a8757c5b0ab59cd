#pragma once

#include "island/PointerTracker.h"
#include "platform/PanelCanvas.h"
#include "platform/ScreenPlacement.h"

#include <QObject>
#include <QPointer>
#include <QRectF>

#include <functional>
#include <memory>

class AppSettings;
class IslandModel;
class IslandShape;
class IslandPanelInput;
class IslandPanel;
class PointerSource;
class QQmlEngine;
class QQuickItem;

// Puts the island on screen: owns the panel and its content, chooses the
// screen from the display setting, measures its notch into the model, sizes
// the panel by height class and keeps it in front.
//
// The content is the root island view, qrc:/Orvo/island/views/IslandRootView.qml
// (a built-in black outline stands in while there is none). It receives the
// initial properties `model` (IslandModel) and `controller` (this object)
// when it declares them.
class IslandController : public QObject, public PointerTracker::Host
{
    Q_OBJECT
    Q_PROPERTY(QRectF islandRect READ islandRect NOTIFY islandRectChanged)
public:
    using ScreenList = std::function<QList<ScreenPlacement::ScreenInfo>()>;

    // `screens` lists the screens (the one with the top bar first); tests
    // give made-up ones, the program the session's.
    IslandController(IslandModel &model, AppSettings &settings, ScreenList screens = ScreenPlacement::currentScreens,
                     QObject *parent = nullptr);
    ~IslandController() override;

    IslandModel &model() const { return m_model; }
    IslandPanel &panel() const { return *m_panel; }
    QQmlEngine &engine() const { return *m_engine; }
    QQuickItem *content() const;

    // Chooses the screen again and places the panel there.
    void reposition();

    // Where the island's outline is, in panel coordinates: the model's size,
    // centred, hanging from the top edge.
    QRectF islandRect() const;
    // The screen the island is on, once one was found.
    std::optional<ScreenPlacement::ScreenInfo> screen() const { return m_screen; }
    ScreenPlacement::Canvas canvas() const { return m_canvas.canvas(); }

    // Called after every layout change of the island (also by the pointer
    // code when it wants the regions refreshed); sets the panel's visible and
    // input regions to the outline.
    void layoutChanged();

    // Follows the pointer through `source` from now on: hover, clicks
    // elsewhere, file drags and scrolling. Until then the island's outline
    // takes clicks and everything else goes through to the windows below.
    void attachPointer(PointerSource &source);
    PointerTracker *pointer() const { return m_pointer.get(); }

    // PointerTracker::Host
    QRectF screenGeometry() const override;
    QSizeF islandSize() const override;
    bool isExpanded() const override;
    bool dropMode() const override;
    bool internalDragActive() const override;
    void clearInternalDrag() override;
    bool isEditingText() const override;
    void stopEditingText() override;
    void pointerEntered() override;
    void pointerExited() override;
    void expand() override;
    void collapse() override;
    void swipe(int step) override;
    void beginDrop() override;
    void endDrop() override;
    bool opensOnHover() const override;
    std::chrono::milliseconds hoverDelay() const override;
    bool collapseOnLeave() const override;
    bool dropZonesEnabled() const override;
    bool isOverOwnWindow(const QPointF &p) const override;
    bool ignoresMouseEvents() const override { return m_ignoresMouse; }
    void setIgnoresMouseEvents(bool ignores) override;

signals:
    void islandRectChanged();

private:
    void loadContent();
    void applyCanvas(ScreenPlacement::Canvas canvas);
    void updateCanvas();
    void releaseLargeViews();
    bool presentsLarge() const;
    void watchScreens();
    void updateInputRegion();
    void followOutline();
    void updateVisibleRegion();

    IslandModel &m_model;
    AppSettings &m_settings;
    ScreenList m_screens;
    std::unique_ptr<QQmlEngine> m_engine;
    std::unique_ptr<IslandPanel> m_panel;
    std::optional<ScreenPlacement::ScreenInfo> m_screen;
    PanelCanvas m_canvas;
    MainQueue::Handle m_release = 0;
    QRectF m_islandRect;
    std::unique_ptr<PointerTracker> m_pointer;
    std::unique_ptr<IslandPanelInput> m_panelInput;
    bool m_ignoresMouse = false;
    // The drawn outline: without a compositor the panel is clipped to it as
    // it moves.
    QPointer<IslandShape> m_outline;
};
