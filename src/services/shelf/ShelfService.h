#pragma once

#include "services/shelf/ShelfItem.h"

#include <QList>
#include <QUrl>
#include <QObject>
#include <QVariant>
#include <QtQmlIntegration>

#include <functional>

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

    // Puts on the shelf every local file that exists and is not on it yet, in
    // order; answers how many were added.
    int add(const QList<QUrl> &urls);
    // Turns the items of a drop into local file URLs (others are left out)
    // and calls `completion` once, on a later turn of the main queue.
    static void resolve(const QList<QUrl> &items, std::function<void(const QList<QUrl> &)> completion);
    // Hands files to the desktop's nearby sharing. Linux desktops offer none
    // to programs, so this beeps, as for an empty list.
    static void airDrop(const QList<QUrl> &urls);

signals:
    void itemsChanged();
    // After any published property changed.
    void changed();

private:
    QVariantList itemValues() const;

    QList<ShelfItem> m_items;
    bool m_started = false;
};
