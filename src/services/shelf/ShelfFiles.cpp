#include "ShelfFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

using namespace Qt::StringLiterals;

namespace {

// The longest run of numbered names tried before giving up (only reached
// when the folder cannot be written to).
constexpr int maxAttempts = 100000;

} // namespace

QString ShelfFiles::folder()
{
    const QString path = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + u"/Orvo/Etagere"_s;
    // Copies of dropped attachments are the user's alone: the folder is
    // private, also when an earlier version made it readable by others.
    QDir().mkpath(path);
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
}

QString ShelfFiles::cleanName(const QString &name)
{
    QString clean = name;
    clean.replace(u'/', u'-');
    // A name that would mean the folder itself, or its parent.
    if (clean.isEmpty() || clean == u"."_s || clean == u".."_s)
        clean = fallbackName();
    return clean;
}

QString ShelfFiles::numberedName(const QString &name, int n)
{
    // The extension is the part after the last dot (a leading dot starts no
    // extension: ".profile" has none).
    const int dot = name.lastIndexOf(u'.');
    if (dot <= 0)
        return name + u' ' + QString::number(n);
    return name.left(dot) + u' ' + QString::number(n) + name.mid(dot);
}

QString ShelfFiles::createCopy(const QString &name, const QByteArray &data)
{
    const QString dir = folder();
    const QString clean = cleanName(name);
    for (int n = 1; n <= maxAttempts; ++n) {
        const QString candidate = dir + u'/' + (n == 1 ? clean : numberedName(clean, n));
        QFile file(candidate);
        // O_CREAT | O_EXCL: never writes through a name that exists, a link
        // included.
        if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFile::ReadOwner | QFile::WriteOwner)) {
            if (QFileInfo(candidate).exists() || QFileInfo(candidate).isSymLink())
                continue;
            return {};
        }
        if (file.write(data) != data.size() || !file.flush()) {
            file.close();
            QFile::remove(candidate);
            return {};
        }
        file.close();
        return candidate;
    }
    return {};
}

bool ShelfFiles::isOwnedCopy(const QString &path)
{
    if (!QDir::isAbsolutePath(path))
        return false;
    const QStringList parts = path.split(u'/', Qt::SkipEmptyParts);
    if (parts.isEmpty() || parts.contains(u"."_s) || parts.contains(u".."_s))
        return false;
    const QFileInfo info(path);
    const QString parent = QFileInfo(info.absolutePath()).canonicalFilePath();
    const QString shelf = QFileInfo(folder()).canonicalFilePath();
    return !parent.isEmpty() && parent == shelf;
}

bool ShelfFiles::deleteIfOwned(const QString &path)
{
    if (!isOwnedCopy(path))
        return false;
    // Through the resolved folder: a link named here is removed, never what
    // it points to.
    const QString target = QFileInfo(QFileInfo(path).absolutePath()).canonicalFilePath() + u'/' + QFileInfo(path).fileName();
    return QFile::remove(target);
}

QString ShelfFiles::fallbackName()
{
    return u"Élément déposé"_s;
}
