#pragma once

#include "services/shelf/ShelfItem.h"

#include <QList>
#include <QObject>
#include <QVariant>
#include <QtQmlIntegration>

// The file shelf: files dropped on the island, oldest first. Lives on the
// main thread.
class ShelfService : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Provided by Services")
    Q_PROPERTY(QVariantList items READ itemValues NOTIFY itemsChanged)
    Q_PROPERTY(int count READ count NOTIFY itemsChanged)

public:
    explicit ShelfService(QObject *parent = nullptr);

    const QList<ShelfItem> &items() const { return m_items; }
    int count() const { return int(m_items.size()); }

    // Loads the saved shelf once; later calls do nothing.
    virtual void start();
    // Four empty sample files in the temporary folder "Orvo-demo"; stores
    // nothing.
    virtual void applyDemo();

    void setItems(const QList<ShelfItem> &items);

signals:
    void itemsChanged();
    // After any published property changed.
    void changed();

private:
    QVariantList itemValues() const;

    QList<ShelfItem> m_items;
    bool m_started = false;
};
