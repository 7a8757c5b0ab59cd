#include "DesktopConnectionOpeners.h"

#include "services/permissions/PermissionsCenter.h"
#include "shared/Log.h"

#include <QProcess>
#include <QStandardPaths>

using namespace Qt::StringLiterals;

void DesktopConnectionOpeners::openPrivacyPane(const QString &anchor)
{
    PermissionsCenter::openPrivacyPane(anchor);
}

bool DesktopConnectionOpeners::canOpenPrivacyPane(const QString &anchor) const
{
    return PermissionsCenter::privacyCommand(anchor).has_value();
}

void DesktopConnectionOpeners::openNotificationSettings()
{
    const QString program = QStandardPaths::findExecutable(u"gnome-control-center"_s);
    if (program.isEmpty()) {
        qCInfo(lcSettings) << "no settings application for the notifications";
        return;
    }
    if (!QProcess::startDetached(program, {u"notifications"_s}))
        qCInfo(lcSettings) << "could not start" << program;
}

void DesktopConnectionOpeners::beginFullDiskAccess(PermissionsCenter *permissions)
{
    if (permissions)
        permissions->beginFullDiskAccess();
}
