#include "IslandContextMenu.h"

#include "island/IslandModel.h"

#include <QCoreApplication>
#include <QCursor>
#include <QMenu>
#include <QPointer>

using namespace Qt::StringLiterals;

IslandContextMenu::IslandContextMenu(QObject *parent)
    : QObject(parent)
{
}

IslandContextMenu *IslandContextMenu::create(QQmlEngine *, QJSEngine *)
{
    static IslandContextMenu *const menu = new IslandContextMenu;
    QJSEngine::setObjectOwnership(menu, QJSEngine::CppOwnership);
    return menu;
}

QMenu *IslandContextMenu::build(IslandModel *model)
{
    auto *menu = new QMenu;
    const QPointer<IslandModel> weak(model);
    const bool expanded = model && model->state() == IslandModel::State::Expanded;

    menu->addAction(u"Réglages…"_s, menu, [weak] {
        if (!weak)
            return;
        if (weak->state() == IslandModel::State::Expanded)
            weak->collapse();
        weak->openSettings();
    });
    if (expanded) {
        menu->addAction(u"Refermer l'île"_s, menu, [weak] {
            if (weak)
                weak->collapse();
        });
    } else {
        menu->addAction(u"Ouvrir l'île"_s, menu, [weak] {
            if (weak)
                weak->expand();
        });
    }
    menu->addSeparator();
    menu->addAction(u"Quitter Veyra"_s, menu, [] { QCoreApplication::quit(); });
    return menu;
}

void IslandContextMenu::popup(IslandModel *model)
{
    QMenu *menu = build(model);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(QCursor::pos());
}
