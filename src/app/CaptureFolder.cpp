#include "CaptureFolder.h"

#include "shared/Log.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <climits>

#include <sys/stat.h>
#include <unistd.h>

namespace CaptureFolder {

namespace {

// `path` made absolute against the working directory and cleaned. By hand:
// Qt reads a name that starts with ':' as one of its resources, which
// QDir::absoluteFilePath() leaves relative (and `create` would then make
// from the file system's root).
QString absoluteClean(const QString &path)
{
    return QDir::cleanPath(path.startsWith(u'/') ? path : QDir::currentPath() + u'/' + path);
}

} // namespace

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
    QString clean = absoluteClean(path);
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

// The real path of the root in `roots` that holds `real`; empty when none.
QString rootHolding(const QString &real, const QStringList &roots)
{
    for (const QString &root : roots) {
        const QString realRoot = realPath(root);
        if (real == realRoot || real.startsWith(realRoot.endsWith(u'/') ? realRoot : realRoot + u'/'))
            return realRoot;
    }
    return {};
}

// Creates `folder`'s missing parts with mode 0700; true when it is a folder
// afterwards and still acceptable (nothing was swapped in meanwhile).
bool create(const QString &folder, const QStringList &roots)
{
    const QString clean = absoluteClean(folder);
    const QStringList parts = clean.split(u'/', Qt::SkipEmptyParts);
    QString walk;
    for (const QString &part : parts) {
        walk += u'/' + part;
        if (!QFileInfo::exists(walk))
            ::mkdir(QFile::encodeName(walk).constData(), 0700);
    }
    return QFileInfo(clean).isDir() && isAcceptable(clean, roots, false);
}

} // namespace

bool hasPlainName(const QString &path)
{
    if (path.isEmpty())
        return false;
    // Control characters (a NUL cuts the name short for the system, a line
    // break makes a folder no one can type) are no part of a folder we make.
    for (const QChar c : path) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            return false;
    }
    const QStringList parts = path.split(u'/', Qt::SkipEmptyParts);
    for (const QString &part : parts) {
        if (QFile::encodeName(part).size() > NAME_MAX)
            return false;
    }
    return QFile::encodeName(path).size() < PATH_MAX;
}

bool isAcceptable(const QString &folder, const QStringList &roots, bool warn)
{
    if (!hasPlainName(folder))
        return false;
    const QString real = realPath(folder);
    const QString realRoot = rootHolding(real, roots);
    if (realRoot.isEmpty())
        return false;
    // A folder someone else made (in a shared /tmp, ahead of us) is theirs,
    // and so is anything inside it: never write a capture there.
    for (QString part = real; part.size() > realRoot.size(); part = QFileInfo(part).path()) {
        if (!QFileInfo::exists(part) && !QFileInfo(part).isSymLink())
            continue;
        if (!isOurs(part)) {
            if (warn)
                qCWarning(lcApp) << "capture: the folder" << part << "belongs to another user";
            return false;
        }
    }
    return true;
}

std::optional<QString> prepare(const QString &requested, const QStringList &roots, const QString &fallback)
{
    // Everything is judged before anything is made: a refused request leaves
    // no folder behind. The folder is made and handed over by its real path,
    // the one judged: a link on the way (someone else's, in a shared /tmp)
    // turned elsewhere meanwhile cannot lead the capture away.
    const QString wanted = requested.isEmpty() ? fallback : requested;
    if (wanted != fallback && isAcceptable(wanted, roots, true)) {
        const QString real = realPath(wanted);
        if (create(real, roots))
            return real;
    }
    if (isAcceptable(fallback, roots, true)) {
        const QString real = realPath(fallback);
        if (create(real, roots))
            return real;
    }
    qCWarning(lcApp) << "capture: no usable folder";
    return std::nullopt;
}

} // namespace CaptureFolder
