#pragma once

#include "app/StatusMenuModel.h"

// What the status menu reads and drives; the application delegate
// implements it on the island model and the settings.
class StatusMenuHost
{
public:
    virtual ~StatusMenuHost() = default;

    virtual bool isIslandExpanded() const = 0;
    virtual void expandIsland(const QString &page) = 0;
    virtual void collapseIsland() = 0;
    virtual void selectPage(const QString &page) = 0;
    virtual QList<StatusMenuModel::Page> menuPages() const = 0;
    virtual QString selectedPageName() const = 0;
    // The menu is about to be shown: the desktop's panel draws the item, so
    // the click that opened it was a click outside the program's windows,
    // which must not count as one (the island stays as it is).
    virtual void menuOpening() = 0;
};
