#pragma once

#include <QKeySequence>
#include <QList>
#include <QString>

// The status item's menu as plain data, built afresh each time the menu
// opens. StatusItemController turns it into a QMenu; tests read it directly.
namespace StatusMenuModel {

struct Page {
    QString name;   // case name, e.g. "music"
    QString title;  // French title, e.g. "Musique"
    QString symbol; // symbol name, e.g. "music.note"
    bool operator==(const Page &) const = default;
};

enum class Action { None, ToggleIsland, SelectPage, ShowSettings, Quit };

struct Entry {
    Action action = Action::None; // None with an empty title: a separator
    QString title;
    bool enabled = true;
    bool checkable = false;
    bool checked = false;
    QString page;   // for SelectPage: the page's case name
    QString symbol; // for SelectPage
    QKeySequence shortcut;
    bool isSeparator() const { return action == Action::None && title.isEmpty(); }
    bool operator==(const Entry &) const = default;
};

QList<Entry> build(bool islandExpanded, const QList<Page> &enabledPages, const QString &selectedPage);

} // namespace StatusMenuModel
