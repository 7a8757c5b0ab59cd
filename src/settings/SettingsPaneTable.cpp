#include "SettingsPaneTable.h"

#include "SettingsPane.h"

#include <QQmlEngine>

using namespace Qt::StringLiterals;

namespace {

QVariantMap infoOf(SettingsPane pane)
{
    return {
        {u"name"_s, SettingsPanes::name(pane)},
        {u"title"_s, SettingsPanes::title(pane)},
        {u"symbol"_s, SettingsPanes::symbol(pane)},
        {u"color"_s, SettingsPanes::color(pane)},
    };
}

} // namespace

QVariantList SettingsPaneTable::sections()
{
    QVariantList result;
    for (const SettingsPanes::Section &section : SettingsPanes::sections()) {
        QVariantList panes;
        for (SettingsPane pane : section.panes)
            panes.append(infoOf(pane));
        result.append(QVariantMap{{u"header"_s, section.header}, {u"panes"_s, panes}});
    }
    return result;
}

QVariantMap SettingsPaneTable::info(const QString &name)
{
    const auto pane = SettingsPanes::fromName(name);
    return pane ? infoOf(*pane) : QVariantMap();
}

SettingsPaneTable *SettingsPaneTable::create(QQmlEngine *, QJSEngine *)
{
    static SettingsPaneTable *table = new SettingsPaneTable;
    QJSEngine::setObjectOwnership(table, QJSEngine::CppOwnership);
    return table;
}
