#pragma once

#include <QColor>
#include <QList>
#include <QString>

#include <optional>

// The panes of the settings window, in sidebar order.
enum class SettingsPane {
    General,
    Connections,
    Island,
    Music,
    Weather,
    Calendar,
    Focus,
    Sound,
    Devices,
    Slack,
    Claude,
    Codex,
    About,
};

namespace SettingsPanes {

const QList<SettingsPane> &all();
// The case name ("general", "connections", …): URL commands and persistence.
QString name(SettingsPane pane);
// Exact, case-sensitive: "claude" gives Claude, "Claude" and "" give nothing.
std::optional<SettingsPane> fromName(const QString &name);
QString title(SettingsPane pane);
QString symbol(SettingsPane pane);
QColor color(SettingsPane pane);

// A group of the sidebar: its header (empty for none) and its panes.
struct Section {
    QString header;
    QList<SettingsPane> panes;
};
// The sidebar's four groups, in order.
const QList<Section> &sections();

} // namespace SettingsPanes
