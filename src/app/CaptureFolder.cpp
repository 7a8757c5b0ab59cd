#include "CaptureFolder.h"

#include "shared/Log.h"

#include <QDir>
#include <QFileInfo>

#include <sys/stat.h>

namespace CaptureFolder {

QStringList allowedRoots()
{
    return {QDir::tempPath(), QStringLiteral("/tmp")};
}

QString defaultFolder()
{
    return QDir::tempPath() + u"/Orvo-capture";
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
    return QFileInfo(clean).isDir() && isInside(clean, roots);
}

} // namespace

std::optional<QString> prepare(const QString &requested, const QStringList &roots, const QString &fallback)
{
    const QString wanted = requested.isEmpty() ? fallback : requested;
    if (wanted != fallback && isInside(wanted, roots) && create(wanted, roots))
        return QDir::cleanPath(QDir::current().absoluteFilePath(wanted));
    if (isInside(fallback, roots) && create(fallback, roots))
        return QDir::cleanPath(QDir::current().absoluteFilePath(fallback));
    qCWarning(lcApp) << "capture: no usable folder in the temporary folder";
    return std::nullopt;
}

} // namespace CaptureFolder
