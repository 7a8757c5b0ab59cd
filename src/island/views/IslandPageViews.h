#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QQmlComponent>
#include <QQmlEngine>

#include "shared/SettingsEnums.h"

// Finds the views that other parts of the program add to the island (the ten
// page views, the drop zones, Slack's icon, the shelf's counter) by type name,
// so the island draws them as soon as they exist and nothing before.
class IslandPageViews : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    explicit IslandPageViews(QQmlEngine *engine, QObject *parent = nullptr);

    // A ready component for the type `name` of the Orvo module (a QML file
    // anywhere under qrc:/Orvo or a C++ type), or null when there is none.
    Q_INVOKABLE QQmlComponent *component(const QString &name);

    // The page view's type name of an island page (music → "MusicPageView").
    Q_INVOKABLE static QString pageViewName(SettingsEnums::IslandPage page);

    static IslandPageViews *create(QQmlEngine *engine, QJSEngine *);

private:
    QQmlEngine *m_engine;
    QHash<QString, QPointer<QQmlComponent>> m_components;
};
