#include "ValueListModel.h"

ValueListModel::ValueListModel(QObject *parent)
    : QAbstractListModel(parent)
{
    connect(this, &QAbstractItemModel::rowsInserted, this, &ValueListModel::countChanged);
    connect(this, &QAbstractItemModel::rowsRemoved, this, &ValueListModel::countChanged);
    connect(this, &QAbstractItemModel::modelReset, this, &ValueListModel::countChanged);
}

QVariantMap ValueListModel::get(int row) const
{
    QVariantMap out;
    const QModelIndex at = index(row);
    if (!at.isValid())
        return out;
    const QHash<int, QByteArray> names = roleNames();
    for (auto it = names.cbegin(); it != names.cend(); ++it)
        out.insert(QString::fromUtf8(it.value()), data(at, it.key()));
    return out;
}
