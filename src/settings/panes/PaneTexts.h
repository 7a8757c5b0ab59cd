#pragma once

#include <QVariantMap>

// The French texts of a pane, as its presenter's `texts()` gives them.
namespace PaneTexts {

// Every setting's label from the settings' table, keyed by the setting's
// name, then the pane's own texts (headings, buttons, notes), which win
// where a pane words a setting its own way.
QVariantMap with(const QVariantMap &own);

} // namespace PaneTexts
