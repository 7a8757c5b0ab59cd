#include "ShelfService.h"

#include "shared/Clock.h"
#include "shared/Log.h"
#include "shared/MainQueue.h"
#include "shared/Published.h"

#include <QApplication>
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

int ShelfService::add(const QList<QUrl> &urls)
{
    QList<ShelfItem> items = m_items;
    int added = 0;
    for (const QUrl &url : urls) {
        if (!url.isLocalFile())
            continue;
        const QString path = url.toLocalFile();
        if (!QFileInfo::exists(path))
            continue;
        const bool present =
            std::any_of(items.cbegin(), items.cend(), [&](const ShelfItem &item) { return item.path == path; });
        if (present)
            continue;
        ShelfItem item;
        item.path = path;
        item.addedAt = Clock::shared().now();
        items.append(item);
        ++added;
    }
    setItems(items);
    return added;
}

void ShelfService::resolve(const QList<QUrl> &items, std::function<void(const QList<QUrl> &)> completion)
{
    QList<QUrl> files;
    for (const QUrl &url : items) {
        if (url.isLocalFile())
            files.append(url);
    }
    MainQueue::shared().post([files, completion = std::move(completion)] { completion(files); });
}

void ShelfService::airDrop(const QList<QUrl> &urls)
{
    qCInfo(lcServices) << "No nearby sharing on this desktop;" << urls.size() << "file(s) not sent";
    if (qobject_cast<QApplication *>(QCoreApplication::instance()))
        QApplication::beep();
}
