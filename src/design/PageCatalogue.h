#pragma once

#include "shared/SettingsEnums.h"

#include <QColor>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QQmlEngine;

// How each island page presents itself everywhere (island header and dots,
// status menu, settings): its French title, its symbol name and its tint.
// Fixed: no setting changes them.
//
// The symbols "orvo.claude" and "orvo.codex" are drawn marks, not registry
// symbols: show page symbols through the symbol image, which draws both.
class PageCatalogue : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    static QString title(IslandPage page);
    static QString symbol(IslandPage page);
    static QColor tint(IslandPage page);

    // The same for QML: PageCatalogue.titleOf(SettingsEnums.Music)…
    Q_INVOKABLE static QString titleOf(SettingsEnums::IslandPage page) { return title(page); }
    Q_INVOKABLE static QColor tintOf(SettingsEnums::IslandPage page) { return tint(page); }
    // The stored case name ("music"…), e.g. for URL commands and keys.
    Q_INVOKABLE static QString nameOf(SettingsEnums::IslandPage page) { return SettingsEnums::caseName(page); }

    static PageCatalogue *instance();
    static PageCatalogue *create(QQmlEngine *, QJSEngine *);

private:
    // Private, so that QML takes the one instance from create().
    PageCatalogue() = default;
};
