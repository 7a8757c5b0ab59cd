#include "DesktopSlackProbe.h"

#include "platform/DesktopApps.h"

bool DesktopSlackProbe::slackInstalled()
{
    return DesktopApps::isInstalled(DesktopApps::slackDesktopIds());
}
