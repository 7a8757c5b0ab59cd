#include "SettingsWindowController.h"

#include "platform/WindowList.h"
#include "shared/Log.h"

#include <QQuickWindow>

SettingsWindowController::SettingsWindowController(QObject *parent)
    : QObject(parent)
{
}

SettingsWindowController::~SettingsWindowController() = default;

void SettingsWindowController::show(std::optional<SettingsPane> pane)
{
    if (pane)
        m_router.setPane(pane);
    if (!m_window)
        build();
    m_window->show();
    m_window->raise();
    m_window->requestActivate();
    emit shown(pane);
}

void SettingsWindowController::build()
{
    m_window = std::make_unique<QQuickWindow>();
    m_window->setTitle(QStringLiteral("Réglages de Veyra"));
    m_window->setColor(QColor::fromRgbF(0.039f, 0.039f, 0.043f));
    m_window->resize(800, 580);
    m_window->setMinimumSize(QSize(720, 480));
    WindowList::add(m_window.get());
    qCDebug(lcSettings) << "settings window built";
}
