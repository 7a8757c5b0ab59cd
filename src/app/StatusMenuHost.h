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
};
