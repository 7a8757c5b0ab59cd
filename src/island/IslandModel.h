#pragma once

#include "island/Haptics.h"
#include "island/NotchGeometry.h"
#include "island/Presentation.h"
#include "island/Transient.h"
#include "services/shelf/ShelfDropItem.h"
#include "shared/MainQueue.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QRectF>
#include <QSizeF>
#include <QUrl>
#include <QVariantMap>
#include <QtQmlIntegration>

#include <functional>
#include <optional>

class AppSettings;
struct FocusEvent;
struct IslandEvent;
class Services;

// What the island is doing: collapsed, peeking or open, the transient on
// screen, the selected page and the page of the compact activity, the drop
// zones and the notch geometry. Every input of the island goes through its
// operations; every island view reads it. Main thread only.
//
// Changes that the views should animate are preceded by `animation`, the
// curve to use for them: spring, snappy, ease-out (0.18 s) or none.
class IslandModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The island model is created by the application.")

    Q_PROPERTY(State state READ state NOTIFY stateChanged)
    Q_PROPERTY(QString stateName READ stateName NOTIFY stateChanged)
    Q_PROPERTY(Presentation::Case presentation READ presentationCase NOTIFY presentationChanged)
    Q_PROPERTY(QString presentationKey READ presentationKey NOTIFY presentationChanged)
    Q_PROPERTY(QSizeF size READ size NOTIFY sizeChanged)
    Q_PROPERTY(bool hasTransient READ hasTransient NOTIFY transientChanged)
    Q_PROPERTY(QString transientId READ transientId NOTIFY transientChanged)
    Q_PROPERTY(Transient::Case transientKind READ transientKind NOTIFY transientChanged)
    Q_PROPERTY(QString transientCategory READ transientCategory NOTIFY transientChanged)
    Q_PROPERTY(QString transientStyle READ transientStyle NOTIFY transientChanged)
    Q_PROPERTY(QString transientPage READ transientPage NOTIFY transientChanged)
    Q_PROPERTY(QVariant transientPayload READ transientPayload NOTIFY transientChanged)
    Q_PROPERTY(SettingsEnums::IslandPage selectedPage READ selectedPage NOTIFY selectedPageChanged)
    // The page of the compact activity (the selected page when there is none).
    Q_PROPERTY(SettingsEnums::IslandPage compactPage READ compactPageShown NOTIFY compactPageChanged)
    Q_PROPERTY(int pageDirection READ pageDirection NOTIFY pageDirectionChanged)
    Q_PROPERTY(bool dropMode READ dropMode NOTIFY dropModeChanged)
    Q_PROPERTY(QSizeF notchSize READ notchSize NOTIFY geometryChanged)
    Q_PROPERTY(bool hasNotch READ hasNotch NOTIFY geometryChanged)
    Q_PROPERTY(QRectF screenFrame READ screenFrame NOTIFY geometryChanged)
    Q_PROPERTY(bool isPointerInside READ isPointerInside NOTIFY pointerInsideChanged)
    Q_PROPERTY(bool internalDragActive READ internalDragActive WRITE setInternalDragActive NOTIFY internalDragActiveChanged)
    Q_PROPERTY(bool isEditingText READ isEditingText WRITE setEditingText NOTIFY editingTextChanged)
    Q_PROPERTY(Animation animation READ animation NOTIFY animationChanged)

public:
    enum class Animation { None, Spring, Snappy, EaseOut };
    Q_ENUM(Animation)
    enum class State { Collapsed, Peek, Expanded };
    Q_ENUM(State)

    explicit IslandModel(Services &services, QObject *parent = nullptr);
    ~IslandModel() override;

    // Published state. The setters are for the panel controller (geometry)
    // and for staging captures; everything else changes through the
    // operations below.
    State state() const { return m_state; }
    void setState(State state);
    const std::optional<Transient> &transient() const { return m_transient; }
    void setTransient(std::optional<Transient> transient);
    std::optional<IslandPage> compactPage() const { return m_compactPage; }
    void setCompactPage(std::optional<IslandPage> page);
    IslandPage selectedPage() const { return m_selectedPage; }
    void setSelectedPage(IslandPage page);
    int pageDirection() const { return m_pageDirection; }
    const NotchGeometry &geometry() const { return m_geometry; }
    void setGeometry(const NotchGeometry &geometry);
    bool dropMode() const { return m_dropMode; }
    void setDropMode(bool on);

    bool isPointerInside() const { return m_pointerInside; }
    bool internalDragActive() const { return m_internalDragActive; }
    void setInternalDragActive(bool active);
    bool isEditingText() const { return m_editingText; }
    void setEditingText(bool editing);

    Presentation presentation() const;
    QSizeF size() const;

    // Whether `page` has something to show in compact form.
    bool compactAvailable(IslandPage page) const;
    // Re-derives the compact page from the selected page and the services.
    // With `keepAnimation`, a change of the compact page takes the motion
    // already named in this turn (a page change) instead of the spring.
    void recomputeCompact(bool keepAnimation = false);

    // Operations.
    void selectPage(IslandPage page, std::optional<int> direction, bool animated);
    Q_INVOKABLE void swipe(int step);
    void expand(std::optional<IslandPage> page = std::nullopt);
    Q_INVOKABLE void collapse();
    Q_INVOKABLE void pointerEntered();
    Q_INVOKABLE void pointerExited();
    Q_INVOKABLE void handleTap();
    Q_INVOKABLE void beginDrop();
    Q_INVOKABLE void endDrop();
    // Both accept the drop at once; the files are resolved asynchronously.
    Q_INVOKABLE bool dropOnShelf(const QList<QUrl> &items);
    Q_INVOKABLE bool dropOnAirDrop(const QList<QUrl> &items);
    bool dropOnShelf(const QList<ShelfDropItem> &items);
    bool dropOnAirDrop(const QList<ShelfDropItem> &items);

    // The one way in for transients: presents, updates in place, or holds a
    // banner while the island is open.
    void show(Transient::Kind kind);
    Q_INVOKABLE void dismissTransient();

    // QML forms of the page operations (direction 0: from the pages' order).
    Q_INVOKABLE void choosePage(SettingsEnums::IslandPage page, int direction = 0, bool animated = true);
    Q_INVOKABLE void expandPage(const QString &page = {});
    Q_INVOKABLE void openSettings(const QString &pane = {});

    // QML read helpers.
    QString stateName() const;
    Presentation::Case presentationCase() const { return presentation().which(); }
    QString presentationKey() const { return presentation().key(); }
    bool hasTransient() const { return m_transient.has_value(); }
    QString transientId() const;
    Transient::Case transientKind() const;
    QString transientCategory() const;
    QString transientStyle() const;
    QString transientPage() const;
    QVariant transientPayload() const;
    IslandPage compactPageShown() const { return m_compactPage.value_or(m_selectedPage); }
    QSizeF notchSize() const { return m_geometry.notchSize; }
    bool hasNotch() const { return m_geometry.hasNotch; }
    QRectF screenFrame() const { return m_geometry.screenFrame; }
    Animation animation() const { return m_animation; }

signals:
    // On a later turn after every change of what the island draws or of its
    // size (the panel re-tests the pointer against the outline).
    void layoutUpdated();
    // The settings window is asked for, on a pane (by name; empty for the
    // last one).
    void settingsRequested(const QString &pane);
    void stateChanged();
    void presentationChanged();
    void sizeChanged();
    void transientChanged();
    void selectedPageChanged();
    void compactPageChanged();
    void pageDirectionChanged();
    void dropModeChanged();
    void geometryChanged();
    void pointerInsideChanged();
    void internalDragActiveChanged();
    void editingTextChanged();
    void animationChanged();

private:
    void handle(const IslandEvent &event);
    void handleFocus(const FocusEvent &event);
    void present(const Transient &transient);
    void scheduleDismiss(const Transient &transient);
    void cancelDismiss();
    void layoutChanged();
    void setAnimation(Animation animation);
    void setPageDirection(int direction);
    void setPointerInside(bool inside);
    // Emits presentationChanged / sizeChanged when they moved.
    void publishDerived();
    void haptic(Haptics::Pattern pattern);
    bool isOpen() const { return m_state == State::Expanded; }
    bool pageEnabled(IslandPage page) const;

    Services &m_services;
    AppSettings &m_settings;

    State m_state = State::Collapsed;
    std::optional<Transient> m_transient;
    std::optional<IslandPage> m_compactPage;
    IslandPage m_selectedPage;
    int m_pageDirection = 1;
    NotchGeometry m_geometry;
    bool m_dropMode = false;
    QDateTime m_lastPageChange;
    bool m_internalDragActive = false;
    bool m_editingText = false;
    bool m_pointerInside = false;
    std::optional<Transient> m_pendingBanner;
    MainQueue::Handle m_dismissWork = 0;
    Animation m_animation = Animation::None;

    QString m_publishedKey;
    QSizeF m_publishedSize;
};
