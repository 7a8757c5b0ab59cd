#include "StatusMenuModel.h"

namespace StatusMenuModel {

QList<Entry> build(bool islandExpanded, const QList<Page> &enabledPages, const QString &selectedPage)
{
    QList<Entry> entries;
    Entry toggle;
    toggle.action = Action::ToggleIsland;
    toggle.title = islandExpanded ? QStringLiteral("Refermer l'île") : QStringLiteral("Ouvrir l'île");
    entries << toggle << Entry{};

    Entry header;
    header.title = QStringLiteral("Aperçu");
    header.enabled = false;
    entries << header;
    for (const Page &page : enabledPages) {
        Entry item;
        item.action = Action::SelectPage;
        item.title = page.title;
        item.page = page.name;
        item.symbol = page.symbol;
        item.checkable = true;
        item.checked = page.name == selectedPage;
        entries << item;
    }
    entries << Entry{};

    Entry settings;
    settings.action = Action::ShowSettings;
    settings.title = QStringLiteral("Réglages…");
    settings.shortcut = QKeySequence(Qt::CTRL | Qt::Key_Comma);
    entries << settings << Entry{};

    Entry quit;
    quit.action = Action::Quit;
    quit.title = QStringLiteral("Quitter Veyra");
    quit.shortcut = QKeySequence(Qt::CTRL | Qt::Key_Q);
    entries << quit;
    return entries;
}

} // namespace StatusMenuModel
