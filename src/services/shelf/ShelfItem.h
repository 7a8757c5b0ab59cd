#pragma once

#include <QDateTime>
#include <QMetaType>
#include <QString>
#include <QUuid>
#include <QtQmlIntegration>

// A file on the shelf.
struct ShelfItem
{
    Q_GADGET
    QML_VALUE_TYPE(shelfItem)
    Q_PROPERTY(QString id READ idText)
    Q_PROPERTY(QString path MEMBER path)
    Q_PROPERTY(QDateTime addedAt MEMBER addedAt)

public:
    // A new random identity for every item made.
    QUuid id = QUuid::createUuid();
    // Absolute path of the file; never changes.
    QString path;
    QDateTime addedAt;

    bool operator==(const ShelfItem &) const = default;

    // The identity in upper-case 8-4-4-4-12 form.
    QString idText() const { return id.toString(QUuid::WithoutBraces).toUpper(); }
};

Q_DECLARE_METATYPE(ShelfItem)
