#pragma once

#include "services/shelf/ShelfDropItem.h"
#include "services/shelf/ShelfItem.h"
#include "services/shelf/NearbySharing.h"
#include "shared/KeyedListModel.h"
#include "shared/MainQueue.h"

#include <QHash>
#include <QImage>
#include <QList>
#include <QObject>
#include <QSet>
#include <QStringList>
#include <QUrl>
#include <QVariant>
#include <QtQmlIntegration>

#include <chrono>
#include <functional>
#include <memory>

class SharedCopyReaper;
class UserDefaults;

// The file shelf: files dropped on the island, oldest first, kept across
// restarts under "shelf.items" in the user defaults. A file that came as a
// path stays where it is; data dropped without a file is copied into the
// shelf's own folder first, and only such copies are ever deleted by the
// shelf. Every item has a picture: its type's icon at once, a thumbnail
// later. Lives on the main thread.
class ShelfService : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Provided by Services")
    // The items, oldest first; roles key, path, name, addedAt.
    Q_PROPERTY(ValueListModel *items READ itemModel CONSTANT)
    Q_PROPERTY(int count READ count NOTIFY itemsChanged)
    // What the last action that went wrong or sent files has to say; empty
    // when there is nothing to say.
    Q_PROPERTY(QString status READ status NOTIFY statusChanged)
    // While a share waits for the user to pick a device: one map per device
    // (id, name), in the daemon's order; empty otherwise.
    Q_PROPERTY(QVariantList shareDevices READ shareDevices NOTIFY shareDevicesChanged)

public:
    // The program's shelf, on the shared user defaults and KDE Connect.
    explicit ShelfService(QObject *parent = nullptr);
    // A shelf on `defaults` sending through `sharing` (owned).
    ShelfService(UserDefaults &defaults, std::unique_ptr<NearbySharing> sharing, QObject *parent = nullptr);
    ~ShelfService() override;

    static inline const QString key = QStringLiteral("shelf.items");

    const QList<ShelfItem> &items() const { return m_items; }
    ValueListModel *itemModel() const { return m_itemModel; }
    int count() const { return int(m_items.size()); }
    // The picture of each item, by path: the icon of its type at once (one
    // image shared by every file of that type), the contents at thumbnail
    // size once made. Contents are made for the newest `eagerThumbnails`
    // items, which the shelf page shows, and for any other item when asked
    // (`requestThumbnail`).
    const QHash<QString, QImage> &thumbnails() const { return m_thumbnails; }
    QImage thumbnail(const QString &path) const { return m_thumbnails.value(path); }
    static constexpr int eagerThumbnails = 5;
    // Asks for the contents' thumbnail of an item's file, once.
    Q_INVOKABLE void requestThumbnail(const QString &path);

    QString status() const { return m_status; }
    QVariantList shareDevices() const;

    // Loads the stored shelf once; later calls do nothing.
    virtual void start();
    // Four empty sample files in the temporary folder "Orvo-demo". The demo
    // shelf is never stored: changes to it stay in memory, so the user's
    // stored shelf is untouched.
    virtual void applyDemo();
    bool isDemo() const { return m_demo; }

    void setItems(const QList<ShelfItem> &items);

    // Puts on the shelf every local file or folder that exists and is not on
    // it yet, in order; answers how many were added. Named pipes, sockets and
    // devices are refused, with a status text.
    int add(const QList<QUrl> &urls);
    // Takes the item (by id) off the shelf; deletes its file when it is a
    // copy owned by the shelf.
    void remove(const ShelfItem &item);
    Q_INVOKABLE void removeId(const QString &id);
    // Deletes every owned copy and empties the shelf.
    Q_INVOKABLE void clear();

    // What a resolution gives: the file URLs of the drop, in the drop's
    // order, and the paths of the copies it made in the shelf folder.
    using Resolved = std::function<void(const QList<QUrl> &urls, const QStringList &copies)>;
    // Turns dropped items into local file URLs, copying data into the shelf
    // folder off the main thread, and calls `completion` once on the main
    // thread. Resolutions complete in the order they were asked for.
    static void resolve(const QList<ShelfDropItem> &items, Resolved completion);

    // Sends files to a nearby device; beeps when nothing can take them.
    // Only regular files are sent: folders are left out, with a status text.
    // With one reachable device the files go to it (its name in the status);
    // with several, `shareDevices` lists them until the user picks one
    // (`shareTo`) or gives up (`cancelShare`).
    // `copies` (paths made by a resolution) are deleted once the share is
    // done: at once when it failed, when the sender has read them otherwise.
    void airDrop(const QList<QUrl> &urls, const QStringList &copies = {});
    Q_INVOKABLE void shareTo(const QString &deviceId);
    Q_INVOKABLE void cancelShare();
    // The files of these items (all of them when `ids` is empty), oldest
    // first, sent together.
    Q_INVOKABLE void airDropIds(const QStringList &ids = {});

    // The shelf folder, created when missing.
    static QString folder();

    // How long a status text stays.
    static constexpr std::chrono::seconds statusDuration{8};
    // Status texts. Several refused items are named up to two, then
    // counted.
    static QString notAFileText(const QStringList &names);
    static QString folderNotSentText(const QStringList &names);
    static QString noDeviceText();
    static QString sendingText(const QString &device);
    static QString notSentText(const QString &device);

signals:
    void itemsChanged();
    // Every picture changed (the shelf was emptied or replaced).
    void thumbnailsChanged();
    // The picture of one path changed.
    void thumbnailChanged(const QString &path);
    void statusChanged();
    void shareDevicesChanged();
    // A share waits for the user to pick a device.
    void deviceChoiceRequested();
    // After any published property changed.
    void changed();

private:
    struct PendingShare;
    void save();
    void loadThumbnail(const QString &path);
    void setThumbnail(const QString &path, const QImage &image);
    // A note says what was left out; it stays for its full time, and what
    // comes meanwhile waits for its turn. Progress (sending, sent or not)
    // replaces progress still on show or waiting.
    enum class StatusKind { Note, Progress };
    void setStatus(const QString &status, StatusKind kind);
    void showStatus(const QString &status, StatusKind kind);
    void statusTimeUp();
    void sendTo(const QList<QUrl> &files, const QStringList &copies, const NearbySharing::Device &device);
    void shareFinished(const QStringList &copies, bool sent);

    UserDefaults &m_defaults;
    std::unique_ptr<NearbySharing> m_sharing;
    SharedCopyReaper *m_reaper;
    QList<ShelfItem> m_items;
    KeyedListModel<ShelfItem> *m_itemModel;
    QHash<QString, QImage> m_thumbnails;
    QSet<QString> m_thumbnailsAsked;
    QString m_status;
    StatusKind m_statusKind = StatusKind::Progress;
    QList<std::pair<QString, StatusKind>> m_waitingStatus;
    MainQueue::Handle m_statusClear = 0;
    std::unique_ptr<PendingShare> m_pendingShare;
    bool m_started = false;
    bool m_demo = false;
};
