#pragma once

#include <QObject>
#include <QVariantList>
#include <QVariantMap>
#include <QtQmlIntegration>

class QJSEngine;
class QQmlEngine;

// The pane table as QML sees it (`SettingsPanes`): the sidebar's groups and
// each pane's title, symbol and colour.
class SettingsPaneTable : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT(SettingsPanes)
    QML_SINGLETON
    // A list of {header, panes: [{name, title, symbol, color}]}.
    Q_PROPERTY(QVariantList sections READ sections CONSTANT)
public:
    static QVariantList sections();
    // {name, title, symbol, color} of the pane named `name`; empty for none.
    Q_INVOKABLE static QVariantMap info(const QString &name);

    static SettingsPaneTable *create(QQmlEngine *, QJSEngine *);

private:
    SettingsPaneTable() = default;
};
