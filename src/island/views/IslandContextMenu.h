#pragma once

#include <QObject>
#include <QPalette>
#include <QQmlEngine>
#include <QStringList>

class IslandModel;
class QMenu;

// The island's context menu (secondary click): settings, open or close the
// island, quit. Built afresh each time, so the open/close entry follows the
// state at that moment.
class IslandContextMenu : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    explicit IslandContextMenu(QObject *parent = nullptr);

    // The menu for `model`'s current state; the caller owns it.
    static QMenu *build(IslandModel *model);
    // The colours of the island's menus.
    static QPalette darkPalette();
    // Shows it at the pointer; it deletes itself when closed.
    Q_INVOKABLE void popup(IslandModel *model);

    static IslandContextMenu *create(QQmlEngine *, QJSEngine *);
};
