#pragma once

#include <QList>
#include <QVariant>

#include <optional>

// Small helpers for the published properties of the services.
namespace Published {

// Stores `value` in `field` and returns true when it differs from what was
// there; setters return early on false so each change is announced once.
template<typename T>
bool update(T &field, const T &value)
{
    if (field == value)
        return false;
    field = value;
    return true;
}

// A list of value types as QML sees it: a JS array of gadgets.
template<typename T>
QVariantList toVariantList(const QList<T> &values)
{
    QVariantList list;
    list.reserve(values.size());
    for (const T &value : values)
        list.append(QVariant::fromValue(value));
    return list;
}

// An optional value as QML sees it: the value, or null.
template<typename T>
QVariant toVariant(const std::optional<T> &value)
{
    return value ? QVariant::fromValue(*value) : QVariant();
}

} // namespace Published
