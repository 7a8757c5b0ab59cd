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

QPalette IslandContextMenu::darkPalette()
{
    // The island's dark style: light text on a raised dark card, white on a
    // deep violet under the pointer, dimmed text for what cannot be chosen;
    // each reads at 4.5:1 or more.
    QPalette palette;
    const QColor card(36, 36, 40);
    const QColor text(240, 240, 240);
    const QColor dimmed(150, 150, 156);
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        palette.setColor(group, QPalette::Window, card);
        palette.setColor(group, QPalette::Base, card);
        palette.setColor(group, QPalette::Button, card);
        palette.setColor(group, QPalette::WindowText, text);
        palette.setColor(group, QPalette::Text, text);
        palette.setColor(group, QPalette::ButtonText, text);
        palette.setColor(group, QPalette::Highlight, QColor(112, 72, 220));
        palette.setColor(group, QPalette::HighlightedText, Qt::white);
    }
    palette.setColor(QPalette::Disabled, QPalette::Window, card);
    palette.setColor(QPalette::Disabled, QPalette::Base, card);
    palette.setColor(QPalette::Disabled, QPalette::WindowText, dimmed);
    palette.setColor(QPalette::Disabled, QPalette::Text, dimmed);
    palette.setColor(QPalette::Disabled, QPalette::ButtonText, dimmed);
    palette.setColor(QPalette::Disabled, QPalette::Light, card); // no engraved shadow under dimmed text
    return palette;
}

QMenu *IslandContextMenu::build(IslandModel *model)
{
    auto *menu = new QMenu;
    menu->setPalette(darkPalette());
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
