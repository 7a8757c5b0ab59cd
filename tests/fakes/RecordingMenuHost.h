#pragma once

#include "app/StatusMenuHost.h"

#include <QStringList>

// A status-menu host that records what the menu asks of it, one short line
// per call ("expand(music)", "collapse", "page(claude)").
class RecordingMenuHost : public StatusMenuHost
{
public:
    RecordingMenuHost(QList<StatusMenuModel::Page> pages, QString selected)
        : pages(std::move(pages))
        , selected(std::move(selected))
    {
    }

    bool expanded = false;
    QList<StatusMenuModel::Page> pages;
    QString selected;
    QStringList calls;
    int openings = 0;

    bool isIslandExpanded() const override { return expanded; }
    void expandIsland(const QString &page) override { calls << u"expand(" + page + u')'; }
    void collapseIsland() override { calls << QStringLiteral("collapse"); }
    void selectPage(const QString &page) override { calls << u"page(" + page + u')'; }
    QList<StatusMenuModel::Page> menuPages() const override { return pages; }
    QString selectedPageName() const override { return selected; }
    void menuOpening() override { ++openings; }
};
