#include "PowerState.h"

#include "shared/Format.h"

QString PowerState::statusText() const
{
    if (!hasBattery)
        return QStringLiteral("Sur secteur");
    if (isCharging) {
        if (minutesToFull && *minutesToFull >= 1)
            return u"En charge · pleine dans " + Format::duration(*minutesToFull * 60.0);
        return QStringLiteral("En charge");
    }
    if (isPluggedIn)
        return isCharged ? QStringLiteral("Chargée · branchée") : QStringLiteral("Branchée · recharge en attente");
    if (minutesToEmpty && *minutesToEmpty >= 1)
        return u"Sur batterie · " + Format::duration(*minutesToEmpty * 60.0) + u" restant";
    return QStringLiteral("Sur batterie");
}
