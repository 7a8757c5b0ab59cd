#include "CaptureFolder.h"

#include "shared/Log.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <sys/stat.h>
#include <unistd.h>

namespace CaptureFolder {

QStringList allowedRoots()
{
    return {runtimeFolder(), QDir::tempPath(), QStringLiteral("/tmp")};
}

QString runtimeFolder()
{
    // $XDG_RUNTIME_DIR, or a private folder Qt makes for the user (0700).
    return QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
}

QString defaultFolder()
{
    return runtimeFolder() + u"/Orvo-capture";
}

bool isOurs(const QString &folder)
{
    struct stat info = {};
    if (::lstat(QFile::encodeName(folder).constData(), &info) != 0)
        return false;
    return S_ISDIR(info.st_mode) && info.st_uid == ::getuid();
}

QString realPath(const QString &path)
{
    QString clean = QDir::cleanPath(QDir::current().absoluteFilePath(path));
    QStringList missing;
    QString existing = clean;
    while (!QFileInfo::exists(existing) && existing != u"/") {
        missing.prepend(QFileInfo(existing).fileName());
        existing = QFileInfo(existing).path();
    }
    QString resolved = QFileInfo(existing).canonicalFilePath();
    if (resolved.isEmpty())
        resolved = existing;
    for (const QString &part : std::as_const(missing))
        resolved = (resolved == u"/" ? QString() : resolved) + u'/' + part;
    return resolved;
}

bool isInside(const QString &path, const QStringList &roots)
{
    const QString real = realPath(path);
    for (const QString &root : roots) {
        const QString realRoot = realPath(root);
        if (real == realRoot || real.startsWith(realRoot.endsWith(u'/') ? realRoot : realRoot + u'/'))
            return true;
    }
    return false;
}

namespace {

// Creates `folder` and its missing parents with mode 0700; true when it is a
// folder afterwards and still inside the roots.
bool create(const QString &folder, const QStringList &roots)
{
    const QString clean = QDir::cleanPath(QDir::current().absoluteFilePath(folder));
    const QStringList parts = clean.split(u'/', Qt::SkipEmptyParts);
    QString walk;
    for (const QString &part : parts) {
        walk += u'/' + part;
        if (!QFileInfo::exists(walk))
            ::mkdir(QFile::encodeName(walk).constData(), 0700);
    }
    if (!QFileInfo(clean).isDir() || !isInside(clean, roots))
        return false;
    // A folder someone else made (in a shared /tmp, ahead of us) is theirs,
    // and so is anything inside it: never write a capture there.
    const QString real = realPath(clean);
    for (const QString &root : roots) {
        const QString realRoot = realPath(root);
        if (real != realRoot && !real.startsWith(realRoot.endsWith(u'/') ? realRoot : realRoot + u'/'))
            continue;
        for (QString part = real; part.size() > realRoot.size(); part = QFileInfo(part).path()) {
            if (!isOurs(part)) {
                qCWarning(lcApp) << "capture: the folder" << part << "belongs to another user";
                return false;
            }
        }
        return true;
    }
    return false;
}

} // namespace

std::optional<QString> prepare(const QString &requested, const QStringList &roots, const QString &fallback)
{
    const QString wanted = requested.isEmpty() ? fallback : requested;
    if (wanted != fallback && isInside(wanted, roots) && create(wanted, roots))
        return QDir::cleanPath(QDir::current().absoluteFilePath(wanted));
    if (isInside(fallback, roots) && create(fallback, roots))
        return QDir::cleanPath(QDir::current().absoluteFilePath(fallback));
    qCWarning(lcApp) << "capture: no usable folder";
    return std::nullopt;
}

} // namespace CaptureFolder
