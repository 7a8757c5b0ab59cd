#pragma once

#include <QHash>
#include <QObject>
#include <QStringList>

class QSocketNotifier;

// Watches folders, not files, through inotify: a file written, created,
// removed or renamed into place in a watched folder is a change of that
// folder, so thousands of files cost one watch per folder. The watch set is
// updated by difference. Lives on the main thread; reading the kernel's
// events costs nothing until something changes.
class FolderWatch final : public QObject
{
    Q_OBJECT

public:
    explicit FolderWatch(QObject *parent = nullptr);
    ~FolderWatch() override;

    // Watches exactly these folders from now on.
    void setFolders(const QStringList &folders);
    QStringList folders() const { return m_watches.keys(); }

signals:
    // Something in a watched folder changed, or a watched folder went away.
    void changed();

private:
    void readEvents();

    int m_fd = -1;
    QSocketNotifier *m_notifier = nullptr;
    // Folder to watch descriptor, and back.
    QHash<QString, int> m_watches;
    QHash<int, QString> m_folders;
};
