#pragma once

#include <QString>

class PermissionsCenter;

// What opens a settings page of the desktop from the connections pane. The
// desktop's are `DesktopConnectionOpeners`; tests record instead
// (tests/fakes/RecordingConnectionOpeners).
class ConnectionOpeners
{
public:
    virtual ~ConnectionOpeners() = default;

    // The desktop's page for the privacy anchor (`Privacy_Bluetooth`, …).
    virtual void openPrivacyPane(const QString &anchor) = 0;
    // Whether the desktop has such a page: a button that would only log is
    // not shown.
    virtual bool canOpenPrivacyPane(const QString &anchor) const = 0;
    // The desktop's notification settings.
    virtual void openNotificationSettings() = 0;
    // The way to grant access to the notification store; `permissions` is
    // null while the pane has no services.
    virtual void beginFullDiskAccess(PermissionsCenter *permissions) = 0;
};
