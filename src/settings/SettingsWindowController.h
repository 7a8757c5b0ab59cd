#pragma once

#include "settings/SettingsPane.h"
#include "settings/SettingsRouter.h"

#include <QObject>

#include <memory>

class QQuickWindow;

// Owns the settings window: builds it on the first show(), keeps it (closing
// only hides it) and brings it forward on every later show().
class SettingsWindowController : public QObject
{
    Q_OBJECT
public:
    explicit SettingsWindowController(QObject *parent = nullptr);
    ~SettingsWindowController() override;

    // With a pane: selects it first. Without: the current pane stays.
    void show(std::optional<SettingsPane> pane = std::nullopt);

    SettingsRouter &router() { return m_router; }
    QQuickWindow *window() const { return m_window.get(); }

signals:
    // After each show(), with the pane it was given.
    void shown(std::optional<SettingsPane> pane);

private:
    void build();

    SettingsRouter m_router;
    std::unique_ptr<QQuickWindow> m_window;
};
