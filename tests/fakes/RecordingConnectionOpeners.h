#pragma once

#include "settings/panes/ConnectionOpeners.h"

#include <QStringList>

// Records which desktop page the connections pane would open, in order:
// "privacy <anchor>", "notifications", "full disk".
class RecordingConnectionOpeners final : public ConnectionOpeners
{
public:
    void openPrivacyPane(const QString &anchor) override { opened << QStringLiteral("privacy ") + anchor; }
    bool canOpenPrivacyPane(const QString &) const override { return privacyPages; }
    void openNotificationSettings() override { opened << QStringLiteral("notifications"); }
    void beginFullDiskAccess(PermissionsCenter *) override { opened << QStringLiteral("full disk"); }

    QStringList opened;
    // Whether the desktop has privacy pages to open.
    bool privacyPages = true;
};
