#pragma once

#include <QHashFunctions>
#include <QMetaType>
#include <QString>
#include <QtQmlIntegration>

// A connected display other than the built-in one.
struct ExternalDisplay
{
    Q_GADGET
    QML_VALUE_TYPE(externalDisplay)
    Q_PROPERTY(quint32 id MEMBER id)
    Q_PROPERTY(QString name MEMBER name)

public:
    quint32 id = 0;
    QString name;

    bool operator==(const ExternalDisplay &) const = default;
};

inline size_t qHash(const ExternalDisplay &display, size_t seed = 0)
{
    return qHashMulti(seed, display.id, display.name);
}

Q_DECLARE_METATYPE(ExternalDisplay)
