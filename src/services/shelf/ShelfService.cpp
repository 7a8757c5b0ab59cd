#include "ShelfService.h"

#include "shared/Clock.h"
#include "shared/Published.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

ShelfService::ShelfService(QObject *parent)
    : QObject(parent)
{
}

void ShelfService::start()
{
    if (m_started)
        return;
    m_started = true;
}

void ShelfService::applyDemo()
{
    const QString folder = QDir::temp().filePath(QStringLiteral("Orvo-demo"));
    QDir().mkpath(folder);
    const QStringList names = {
        QStringLiteral("Maquette de l'île.pdf"),
        QStringLiteral("Devis 2026.pdf"),
        QStringLiteral("Photo d'équipe.jpg"),
        QStringLiteral("Notes de réunion.txt"),
    };
    QList<ShelfItem> items;
    for (const QString &name : names) {
        const QString path = QDir(folder).filePath(name);
        if (!QFileInfo::exists(path)) {
            QFile file(path);
            if (file.open(QIODevice::WriteOnly))
                file.close();
        }
        ShelfItem item;
        item.path = path;
        item.addedAt = Clock::shared().now();
        items.append(item);
    }
    setItems(items);
}

void ShelfService::setItems(const QList<ShelfItem> &items)
{
    if (!Published::update(m_items, items))
        return;
    emit itemsChanged();
    emit changed();
}

QVariantList ShelfService::itemValues() const
{
    return Published::toVariantList(m_items);
}
