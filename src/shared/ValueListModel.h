#pragma once

#include <QAbstractListModel>
#include <QVariantMap>
#include <QtQmlIntegration>

// What QML sees of a list of values: rows with named roles, their number,
// and one row as a map (`get`). The values and the way a new list is
// applied are `KeyedListModel`'s.
class ValueListModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    explicit ValueListModel(QObject *parent = nullptr);

    int count() const { return rowCount(); }
    // The roles of `row` by name; empty outside the list.
    Q_INVOKABLE QVariantMap get(int row) const;

signals:
    void countChanged();
};
