#include "ShelfService.h"

#include "services/shelf/KdeConnectSharing.h"
#include "services/shelf/SharedCopyReaper.h"
#include "services/shelf/ShelfFiles.h"
#include "services/shelf/ShelfItemCodec.h"
#include "services/shelf/ShelfThumbnailer.h"
#include "shared/Clock.h"
#include "shared/Log.h"
#include "shared/MainQueue.h"
#include "shared/Published.h"
#include "shared/UserDefaults.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QPointer>
#include <QRunnable>
#include <QThreadPool>

using namespace Qt::StringLiterals;

namespace {

// One worker for every resolution, so they finish in the order asked.
QThreadPool &resolver()
{
    static QThreadPool *pool = [] {
        auto *p = new QThreadPool;
        p->setMaxThreadCount(1);
        p->setExpiryTimeout(5000);
        return p;
    }();
    return *pool;
}

// The name a copy of dropped data gets: the suggested name (or a default
// one) with the type's preferred extension, unless it already ends so.
QString copyName(const ShelfDropItem &item)
{
    static const QMimeDatabase database;
    QString name = item.suggestedName.isEmpty() ? ShelfFiles::fallbackName() : item.suggestedName;
    const QString extension = database.mimeTypeForName(item.mimeType).preferredSuffix();
    if (!extension.isEmpty() && !name.endsWith(u'.' + extension))
        name += u'.' + extension;
    return name;
}

void systemBeep()
{
    if (qobject_cast<QApplication *>(QCoreApplication::instance()))
        QApplication::beep();
}

} // namespace

ShelfService::ShelfService(QObject *parent)
    : ShelfService(UserDefaults::shared(), std::make_unique<KdeConnectSharing>(), parent)
{
}

ShelfService::ShelfService(UserDefaults &defaults, std::unique_ptr<NearbySharing> sharing, QObject *parent)
    : QObject(parent)
    , beep(systemBeep)
    , m_defaults(defaults)
    , m_sharing(std::move(sharing))
    , m_reaper(new SharedCopyReaper(this))
{
}

ShelfService::~ShelfService() = default;

QString ShelfService::folder()
{
    return ShelfFiles::folder();
}

void ShelfService::start()
{
    if (m_started)
        return;
    m_started = true;
    const std::optional<QByteArray> stored = m_defaults.dataValue(key);
    if (!stored)
        return;
    const std::optional<QList<ShelfItem>> decoded = ShelfItemCodec::decode(*stored);
    if (!decoded) {
        qCWarning(lcServices) << "the stored shelf cannot be read; starting with an empty shelf";
        return;
    }
    QList<ShelfItem> kept;
    for (const ShelfItem &item : *decoded) {
        // A relative path would name a file next to wherever we run.
        if (QDir::isAbsolutePath(item.path) && QFileInfo::exists(item.path))
            kept.append(item);
    }
    // The stored value keeps vanished files until the next change.
    setItems(kept);
    for (const ShelfItem &item : std::as_const(m_items))
        loadThumbnail(item);
}

void ShelfService::applyDemo()
{
    m_demo = true;
    const QString folder = QDir::temp().filePath(u"Orvo-demo"_s);
    QDir().mkpath(folder);
    const QStringList names = {
        u"Maquette de l'île.pdf"_s,
        u"Devis 2026.pdf"_s,
        u"Photo d'équipe.jpg"_s,
        u"Notes de réunion.txt"_s,
    };
    QList<ShelfItem> items;
    for (const QString &name : names) {
        const QString path = QDir(folder).filePath(name);
        if (!QFileInfo::exists(path)) {
            QFile file(path);
            if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
                file.close();
        }
        ShelfItem item;
        item.path = path;
        item.addedAt = Clock::shared().now();
        items.append(item);
    }
    setItems(items);
    m_thumbnails.clear();
    for (const ShelfItem &item : std::as_const(m_items))
        m_thumbnails.insert(item.path, ShelfThumbnailer::icon(item.path));
    emit thumbnailsChanged();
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
    QList<ShelfItem> added;
    for (const QUrl &url : urls) {
        if (!url.isLocalFile())
            continue;
        const QString path = QDir::cleanPath(url.toLocalFile());
        if (!QDir::isAbsolutePath(path) || !QFileInfo::exists(path))
            continue;
        const bool present =
            std::any_of(items.cbegin(), items.cend(), [&](const ShelfItem &item) { return item.path == path; });
        if (present)
            continue;
        ShelfItem item;
        item.path = path;
        item.addedAt = Clock::shared().now();
        items.append(item);
        added.append(item);
    }
    if (added.isEmpty())
        return 0;
    setItems(items);
    for (const ShelfItem &item : std::as_const(added))
        loadThumbnail(item);
    save();
    return int(added.size());
}

void ShelfService::remove(const ShelfItem &given)
{
    // A copy: the caller's item may live in the list that changes here.
    const ShelfItem item = given;
    QList<ShelfItem> items = m_items;
    items.removeIf([&](const ShelfItem &other) { return other.id == item.id; });
    setItems(items);
    if (m_thumbnails.remove(item.path) > 0)
        emit thumbnailsChanged();
    ShelfFiles::deleteIfOwned(item.path);
    save();
}

void ShelfService::removeId(const QString &id)
{
    const QUuid uuid = QUuid::fromString(id);
    for (const ShelfItem &item : std::as_const(m_items)) {
        if (item.id == uuid) {
            remove(item);
            return;
        }
    }
}

void ShelfService::clear()
{
    for (const ShelfItem &item : std::as_const(m_items))
        ShelfFiles::deleteIfOwned(item.path);
    setItems({});
    if (!m_thumbnails.isEmpty()) {
        m_thumbnails.clear();
        emit thumbnailsChanged();
    }
    save();
}

void ShelfService::save()
{
    // The demo shelf stays out of the user's stored shelf.
    if (m_demo)
        return;
    m_defaults.setData(key, ShelfItemCodec::encode(m_items));
}

void ShelfService::loadThumbnail(const ShelfItem &item)
{
    const QString path = item.path;
    setThumbnail(path, ShelfThumbnailer::icon(path));
    QPointer<ShelfService> self(this);
    QThreadPool::globalInstance()->start([self, path] {
        const QImage image = ShelfThumbnailer::thumbnail(path);
        if (image.isNull())
            return;
        MainQueue::shared().post([self, path, image] {
            if (!self)
                return;
            const bool onShelf = std::any_of(self->m_items.cbegin(), self->m_items.cend(),
                                             [&](const ShelfItem &other) { return other.path == path; });
            if (onShelf)
                self->setThumbnail(path, image);
        });
    });
}

void ShelfService::setThumbnail(const QString &path, const QImage &image)
{
    m_thumbnails.insert(path, image);
    emit thumbnailsChanged();
}

void ShelfService::resolve(const QList<ShelfDropItem> &items, Resolved completion)
{
    resolver().start([items, completion = std::move(completion)] {
        QList<QUrl> urls;
        QStringList copies;
        for (const ShelfDropItem &item : items) {
            if (item.isFile()) {
                urls.append(item.fileUrl);
                continue;
            }
            const QString copy = ShelfFiles::createCopy(copyName(item), item.data);
            if (copy.isEmpty()) {
                qCInfo(lcServices) << "dropped data could not be copied to the shelf folder";
                continue;
            }
            urls.append(QUrl::fromLocalFile(copy));
            copies.append(copy);
        }
        MainQueue::shared().post([urls, copies, completion] { completion(urls, copies); });
    });
}

void ShelfService::airDrop(const QList<QUrl> &urls, const QStringList &copies)
{
    for (const QString &copy : copies)
        m_reaper->watch(copy);
    if (urls.isEmpty()) {
        beep();
        for (const QString &copy : copies)
            m_reaper->shareDone(copy, false);
        return;
    }
    QPointer<ShelfService> self(this);
    QPointer<SharedCopyReaper> reaper(m_reaper);
    m_sharing->share(urls, [self, reaper, copies](bool sent) {
        if (!sent && self)
            self->beep();
        for (const QString &copy : copies) {
            if (reaper)
                reaper->shareDone(copy, sent);
            else
                ShelfFiles::deleteIfOwned(copy);
        }
    });
}

void ShelfService::airDropIds(const QStringList &ids)
{
    QList<QUrl> urls;
    for (const ShelfItem &item : std::as_const(m_items)) {
        if (ids.isEmpty() || ids.contains(item.idText()))
            urls.append(QUrl::fromLocalFile(item.path));
    }
    airDrop(urls);
}
