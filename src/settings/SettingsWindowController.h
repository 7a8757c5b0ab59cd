#pragma once

#include "settings/SettingsPane.h"
#include "settings/SettingsRouter.h"

#include <QObject>
#include <QRect>

#include <memory>
#include <optional>

class QQuickView;
class QQuickWindow;
class QScreen;
class Services;
class UserDefaults;

// Owns the settings window: builds it on the first show(), keeps it (closing
// only hides it) and brings it forward on every later show().
//
// The window's frame is kept in the user defaults under "OrvoSettings": the
// first time ever the window opens centred at 800 × 580; afterwards at the
// size and place it had, also after a restart.
class SettingsWindowController : public QObject
{
    Q_OBJECT
public:
    static constexpr QSize contentSize{800, 580};
    static constexpr QSize minimumSize{720, 480};
    static inline const QString frameKey = QStringLiteral("OrvoSettings");

    explicit SettingsWindowController(Services &services, UserDefaults &defaults, QObject *parent = nullptr);
    // On the program's user defaults.
    explicit SettingsWindowController(Services &services, QObject *parent = nullptr);
    ~SettingsWindowController() override;

    // With a pane: selects it first. Without: the current pane stays. Builds
    // the window once, refreshes the permissions, then raises and activates
    // the window.
    void show(std::optional<SettingsPane> pane = std::nullopt);

    SettingsRouter &router() { return m_router; }
    QQuickWindow *window() const;
    // Why the window's content failed to load; empty when it loaded.
    QString loadErrors() const { return m_loadErrors; }

    // The frame the window opens with: `saved` when it is a usable frame
    // (at least the minimum size and mostly on one of `screens`), else
    // centred on `primary` at the content size. Pure, for its tests.
    static QRect initialFrame(std::optional<QRect> saved, const QList<QRect> &screens, const QRect &primary);

signals:
    // After each show(), with the pane it was given.
    void shown(std::optional<SettingsPane> pane);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void build();
    void saveFrameSoon();
    void saveFrame();
    std::optional<QRect> savedFrame() const;

    Services &m_services;
    UserDefaults &m_defaults;
    SettingsRouter m_router;
    std::unique_ptr<QQuickView> m_window;
    QString m_loadErrors;
    quint64 m_saveHandle = 0;
};
