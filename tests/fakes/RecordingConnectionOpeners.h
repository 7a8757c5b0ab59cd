#pragma once

#include "settings/panes/ConnectionOpeners.h"

#include <QStringList>

// Records which desktop page the connections pane would open, in order:
// "privacy <anchor>", "notifications", "full disk".
class RecordingConnectionOpeners final : public ConnectionOpeners
{
public:
    void openPrivacyPane(const QString &anchor) override { opened << QStringLiteral("privacy ") + anchor; }
    void openNotificationSettings() override { opened << QStringLiteral("notifications"); }
    void beginFullDiskAccess(PermissionsCenter *) override { opened << QStringLiteral("full disk"); }

    QStringList opened;
};
