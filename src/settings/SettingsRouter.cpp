#include "SettingsRouter.h"

SettingsRouter::SettingsRouter(QObject *parent)
    : QObject(parent)
{
}

void SettingsRouter::setPane(std::optional<SettingsPane> pane)
{
    if (pane == m_pane)
        return;
    m_pane = pane;
    emit paneChanged();
}

QString SettingsRouter::paneName() const
{
    return SettingsPanes::name(m_pane.value_or(SettingsPane::General));
}
