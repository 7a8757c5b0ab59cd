#pragma once

#include "shared/ValueListModel.h"

#include <QHash>
#include <QList>
#include <QSet>

#include <functional>

// A list model over values of `T`, each row known by a key. `setItems`
// brings the rows in step with a new list one item at a time: rows whose key
// is gone are removed, new keys inserted, keys that changed place moved, and
// a row whose roles changed announces just those roles. Views keep the
// delegates of the items that stayed; nothing resets the model.
template <typename T>
class KeyedListModel : public ValueListModel
{
public:
    using Key = std::function<QString(const T &)>;
    // One role: its name in QML and its value for an item.
    struct Role
    {
        QByteArray name;
        std::function<QVariant(const T &)> value;
    };

    KeyedListModel(Key key, QList<Role> roles, QObject *parent = nullptr)
        : ValueListModel(parent)
        , m_key(std::move(key))
        , m_roles(std::move(roles))
    {
    }

    const QList<T> &items() const { return m_items; }

    int rowCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : int(m_items.size()); }

    QVariant data(const QModelIndex &index, int role) const override
    {
        const int column = role - Qt::UserRole;
        if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid) || column < 0
            || column >= m_roles.size())
            return {};
        return m_roles.at(column).value(m_items.at(index.row()));
    }

    QHash<int, QByteArray> roleNames() const override
    {
        QHash<int, QByteArray> names;
        for (qsizetype i = 0; i < m_roles.size(); ++i)
            names.insert(Qt::UserRole + int(i), m_roles.at(i).name);
        return names;
    }

    void setItems(const QList<T> &items)
    {
        removeGone(items);
        for (qsizetype i = 0; i < items.size(); ++i) {
            const qsizetype from = rowOf(m_key(items.at(i)), i);
            if (from == i) {
                update(int(i), items.at(i));
            } else if (from > i) {
                beginMoveRows({}, int(from), int(from), {}, int(i));
                m_items.move(from, i);
                endMoveRows();
                update(int(i), items.at(i));
            } else {
                // New keys that follow one another go in together.
                qsizetype end = i + 1;
                while (end < items.size() && rowOf(m_key(items.at(end)), i) < 0)
                    ++end;
                beginInsertRows({}, int(i), int(end - 1));
                for (qsizetype j = i; j < end; ++j)
                    m_items.insert(j, items.at(j));
                endInsertRows();
                i = end - 1;
            }
        }
        // Rows left over when the old list held a key twice.
        if (m_items.size() > items.size()) {
            beginRemoveRows({}, int(items.size()), int(m_items.size() - 1));
            m_items.resize(items.size());
            endRemoveRows();
        }
    }

private:
    // The first row at or after `from` that holds `key`; -1 when none does.
    qsizetype rowOf(const QString &key, qsizetype from) const
    {
        for (qsizetype row = from; row < m_items.size(); ++row) {
            if (m_key(m_items.at(row)) == key)
                return row;
        }
        return -1;
    }

    void removeGone(const QList<T> &items)
    {
        QSet<QString> kept;
        for (const T &item : items)
            kept.insert(m_key(item));
        for (qsizetype last = m_items.size() - 1; last >= 0; --last) {
            if (kept.contains(m_key(m_items.at(last))))
                continue;
            qsizetype first = last;
            while (first > 0 && !kept.contains(m_key(m_items.at(first - 1))))
                --first;
            beginRemoveRows({}, int(first), int(last));
            m_items.remove(first, last - first + 1);
            endRemoveRows();
            last = first;
        }
    }

    void update(int row, const T &item)
    {
        QList<int> changed;
        for (qsizetype i = 0; i < m_roles.size(); ++i) {
            if (m_roles.at(i).value(m_items.at(row)) != m_roles.at(i).value(item))
                changed.append(Qt::UserRole + int(i));
        }
        m_items[row] = item;
        if (!changed.isEmpty())
            emit dataChanged(index(row), index(row), changed);
    }

    Key m_key;
    QList<Role> m_roles;
    QList<T> m_items;
};
