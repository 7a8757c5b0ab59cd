#include "ShelfService.h"

#include "platform/SystemSounds.h"
#include "services/shelf/KdeConnectSharing.h"
#include "services/shelf/SharedCopyReaper.h"
#include "services/shelf/ShelfFiles.h"
#include "services/shelf/ShelfItemCodec.h"
#include "services/shelf/ShelfThumbnailer.h"
#include "shared/BoundedImage.h"
#include "shared/Clock.h"
#include "shared/DecodeLane.h"
#include "shared/Log.h"
#include "shared/MainQueue.h"
#include "shared/PoolTask.h"
#include "shared/Published.h"
#include "shared/UserDefaults.h"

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
    static QThreadPool *pool = PoolTask::newLastingWorker();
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

QString nameOf(const QString &path)
{
    const QString name = QFileInfo(path).fileName();
    return name.isEmpty() ? path : name;
}

} // namespace

ShelfService::ShelfService(QObject *parent)
    : ShelfService(UserDefaults::shared(), std::make_unique<KdeConnectSharing>(), parent)
{
}

ShelfService::ShelfService(UserDefaults &defaults, std::unique_ptr<NearbySharing> sharing, QObject *parent)
    : QObject(parent)
    , m_defaults(defaults)
    , m_sharing(std::move(sharing))
    , m_reaper(new SharedCopyReaper(this))
    , m_itemModel(new KeyedListModel<ShelfItem>(&ShelfItem::idText,
                                                {
                                                    {"key", [](const ShelfItem &item) { return QVariant(item.idText()); }},
                                                    {"path", [](const ShelfItem &item) { return QVariant(item.path); }},
                                                    {"name", [](const ShelfItem &item) { return QVariant(QFileInfo(item.path).fileName()); }},
                                                    {"addedAt", [](const ShelfItem &item) { return QVariant(item.addedAt); }},
                                                },
                                                this))
{
}

struct ShelfService::PendingShare {
    QList<QUrl> files;
    QStringList copies;
    QList<NearbySharing::Device> devices;
};

ShelfService::~ShelfService() = default;

namespace {

// « a », « a » et « b », « a » et 2 autres …
QString namesText(const QStringList &names, const QString &others)
{
    const auto quoted = [](const QString &name) -> QString { return u"« "_s + name + u" »"_s; };
    if (names.size() == 1)
        return quoted(names.first());
    if (names.size() == 2)
        return quoted(names.at(0)) + u" et "_s + quoted(names.at(1));
    return quoted(names.first()) + u" et "_s + QString::number(names.size() - 1) + u' ' + others;
}

} // namespace

QString ShelfService::notAFileText(const QStringList &names)
{
    if (names.size() <= 1)
        return u"« "_s + names.value(0) + u" » n'est ni un fichier ni un dossier : il ne peut pas aller sur l'étagère"_s;
    return namesText(names, u"autres éléments"_s)
           + u" ne sont ni des fichiers ni des dossiers : ils ne peuvent pas aller sur l'étagère"_s;
}

QString ShelfService::folderNotSentText(const QStringList &names)
{
    if (names.size() <= 1)
        return u"KDE Connect n'envoie pas les dossiers : « "_s + names.value(0) + u" » n'a pas été envoyé"_s;
    return u"KDE Connect n'envoie pas les dossiers : "_s + namesText(names, u"autres dossiers"_s)
           + u" n'ont pas été envoyés"_s;
}

QString ShelfService::noDeviceText()
{
    return u"Aucun appareil KDE Connect joignable"_s;
}

QString ShelfService::sendingText(const QString &device)
{
    return u"Envoi vers « "_s + device + u" »"_s;
}

QString ShelfService::notSentText(const QString &device)
{
    return u"« "_s + device + u" » n'a pas pris les fichiers"_s;
}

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
        // A relative path would name a file next to wherever we run; a
        // pipe, socket or device put there since is dropped like a vanished
        // file (it is never opened).
        if (QDir::isAbsolutePath(item.path) && BoundedImage::isFileOrFolder(item.path))
            kept.append(item);
    }
    for (const ShelfItem &item : std::as_const(kept))
        m_thumbnails.insert(item.path, ShelfThumbnailer::icon(item.path));
    // The stored value keeps vanished files until the next change.
    setItems(kept);
    emit thumbnailsChanged();
    // The newest first: they are the ones shown.
    for (qsizetype i = m_items.size() - 1; i >= 0 && i >= m_items.size() - eagerThumbnails; --i)
        loadThumbnail(m_items.at(i).path);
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
    m_thumbnails.clear();
    m_thumbnailsAsked.clear();
    for (const ShelfItem &item : std::as_const(items))
        m_thumbnails.insert(item.path, ShelfThumbnailer::icon(item.path));
    setItems(items);
    emit thumbnailsChanged();
}

void ShelfService::setItems(const QList<ShelfItem> &items)
{
    if (!Published::update(m_items, items))
        return;
    m_itemModel->setItems(m_items);
    emit itemsChanged();
    emit changed();
}

int ShelfService::add(const QList<QUrl> &urls)
{
    QList<ShelfItem> items = m_items;
    QList<ShelfItem> added;
    QStringList refused;
    for (const QUrl &url : urls) {
        if (!url.isLocalFile())
            continue;
        const QString path = QDir::cleanPath(url.toLocalFile());
        if (!QDir::isAbsolutePath(path) || !QFileInfo::exists(path))
            continue;
        // A named pipe would block whoever reads it, a device could do
        // anything when opened: only files and folders go on the shelf.
        if (!BoundedImage::isFileOrFolder(path)) {
            qCInfo(lcServices) << "not a file or folder, kept off the shelf:" << path;
            refused.append(nameOf(path));
            continue;
        }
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
    if (!refused.isEmpty())
        setStatus(notAFileText(refused), StatusKind::Note);
    if (added.isEmpty())
        return 0;
    // Icons first, so the new tiles have a picture when they appear.
    for (const ShelfItem &item : std::as_const(added))
        m_thumbnails.insert(item.path, ShelfThumbnailer::icon(item.path));
    setItems(items);
    for (const ShelfItem &item : std::as_const(added))
        loadThumbnail(item.path);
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
    m_thumbnailsAsked.remove(item.path);
    if (m_thumbnails.remove(item.path) > 0)
        emit thumbnailChanged(item.path);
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
    m_thumbnailsAsked.clear();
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

void ShelfService::requestThumbnail(const QString &path)
{
    const bool onShelf =
        std::any_of(m_items.cbegin(), m_items.cend(), [&](const ShelfItem &item) { return item.path == path; });
    if (onShelf)
        loadThumbnail(path);
}

void ShelfService::loadThumbnail(const QString &path)
{
    if (m_demo || m_thumbnailsAsked.contains(path))
        return;
    m_thumbnailsAsked.insert(path);
    QPointer<ShelfService> self(this);
    // Our own lane, one file at a time: a file that stalls its reader never
    // holds a thread the program waits for when it quits.
    DecodeLane::thumbnails().run([self, path] {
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
    emit thumbnailChanged(path);
}

void ShelfService::setStatus(const QString &status, StatusKind kind)
{
    // A note on show keeps its full time: what comes meanwhile waits, the
    // newest progress in place of an older one.
    if (m_statusClear && m_statusKind == StatusKind::Note) {
        if (kind == StatusKind::Progress)
            m_waitingStatus.removeIf([](const auto &waiting) { return waiting.second == StatusKind::Progress; });
        m_waitingStatus.append({status, kind});
        return;
    }
    showStatus(status, kind);
}

void ShelfService::showStatus(const QString &status, StatusKind kind)
{
    if (m_statusClear) {
        MainQueue::shared().cancel(m_statusClear);
        m_statusClear = 0;
    }
    m_statusKind = kind;
    if (!status.isEmpty()) {
        QPointer<ShelfService> self(this);
        m_statusClear = MainQueue::shared().schedule(statusDuration, [self] {
            if (!self)
                return;
            self->m_statusClear = 0;
            self->statusTimeUp();
        });
    }
    if (m_status == status)
        return;
    m_status = status;
    emit statusChanged();
    emit changed();
}

void ShelfService::statusTimeUp()
{
    if (m_waitingStatus.isEmpty()) {
        showStatus({}, StatusKind::Progress);
        return;
    }
    const auto [status, kind] = m_waitingStatus.takeFirst();
    showStatus(status, kind);
}

QVariantList ShelfService::shareDevices() const
{
    QVariantList out;
    if (!m_pendingShare)
        return out;
    for (const NearbySharing::Device &device : std::as_const(m_pendingShare->devices))
        out.append(QVariantMap{{u"id"_s, device.id}, {u"name"_s, device.name}});
    return out;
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
    // A share still waiting for its device is given up: the newest wins.
    if (m_pendingShare)
        cancelShare();
    // KDE Connect sends files, not folders (a folder's address reaches the
    // phone as nothing it can fetch): folders are left out.
    QList<QUrl> files;
    QStringList folders;
    for (const QUrl &url : urls) {
        if (url.isLocalFile() && BoundedImage::isRegularFile(url.toLocalFile()))
            files.append(url);
        else if (url.isLocalFile() && QFileInfo(url.toLocalFile()).isDir())
            folders.append(nameOf(url.toLocalFile()));
    }
    if (!folders.isEmpty())
        setStatus(folderNotSentText(folders), StatusKind::Note);
    if (files.isEmpty()) {
        shareFinished(copies, false);
        return;
    }
    QPointer<ShelfService> self(this);
    m_sharing->devices([self, files, copies](const QList<NearbySharing::Device> &devices) {
        if (!self) {
            for (const QString &copy : copies)
                ShelfFiles::deleteIfOwned(copy);
            return;
        }
        if (devices.isEmpty()) {
            self->setStatus(noDeviceText(), StatusKind::Progress);
            self->shareFinished(copies, false);
            return;
        }
        if (devices.size() == 1) {
            self->sendTo(files, copies, devices.first());
            return;
        }
        if (self->m_pendingShare)
            self->cancelShare();
        self->m_pendingShare.reset(new PendingShare{files, copies, devices});
        emit self->shareDevicesChanged();
        emit self->changed();
        emit self->deviceChoiceRequested();
    });
}

void ShelfService::shareTo(const QString &deviceId)
{
    if (!m_pendingShare)
        return;
    const auto &devices = m_pendingShare->devices;
    const auto found =
        std::find_if(devices.cbegin(), devices.cend(), [&](const NearbySharing::Device &d) { return d.id == deviceId; });
    if (found == devices.cend())
        return;
    const NearbySharing::Device device = *found;
    const std::unique_ptr<PendingShare> pending = std::move(m_pendingShare);
    emit shareDevicesChanged();
    emit changed();
    sendTo(pending->files, pending->copies, device);
}

void ShelfService::cancelShare()
{
    if (!m_pendingShare)
        return;
    const std::unique_ptr<PendingShare> pending = std::move(m_pendingShare);
    emit shareDevicesChanged();
    emit changed();
    for (const QString &copy : std::as_const(pending->copies))
        m_reaper->shareDone(copy, false);
}

void ShelfService::sendTo(const QList<QUrl> &files, const QStringList &copies, const NearbySharing::Device &device)
{
    setStatus(sendingText(device.name), StatusKind::Progress);
    QPointer<ShelfService> self(this);
    QPointer<SharedCopyReaper> reaper(m_reaper);
    const QString name = device.name;
    m_sharing->share(files, device.id, [self, reaper, copies, name](bool sent) {
        if (!sent && self)
            self->setStatus(notSentText(name), StatusKind::Progress);
        if (self) {
            self->shareFinished(copies, sent);
            return;
        }
        for (const QString &copy : copies)
            ShelfFiles::deleteIfOwned(copy);
    });
}

void ShelfService::shareFinished(const QStringList &copies, bool sent)
{
    if (!sent)
        SystemSounds::shared().beep();
    for (const QString &copy : copies)
        m_reaper->shareDone(copy, sent);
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
