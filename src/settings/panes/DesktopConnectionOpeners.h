#pragma once

#include "settings/panes/ConnectionOpeners.h"

// The GNOME settings application's pages, and the notification store's
// folder in the file manager.
class DesktopConnectionOpeners final : public ConnectionOpeners
{
public:
    void openPrivacyPane(const QString &anchor) override;
    bool canOpenPrivacyPane(const QString &anchor) const override;
    // Starts GNOME's settings application on its notifications page.
    void openNotificationSettings() override;
    void beginFullDiskAccess(PermissionsCenter *permissions) override;
};
