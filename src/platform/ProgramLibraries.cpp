#include "ProgramLibraries.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace ProgramLibraries {

QStringList folders()
{
    const QString programDir = QCoreApplication::applicationDirPath();
    return {
        QDir::cleanPath(programDir + QStringLiteral("/../lib")), // build tree
        QDir::cleanPath(programDir + QStringLiteral("/../lib/orvo")), // installed, <libdir>/orvo
        QDir::cleanPath(programDir + QStringLiteral("/../lib64/orvo")),
        QDir::cleanPath(programDir + QStringLiteral("/../lib/x86_64-linux-gnu/orvo")),
        QDir::cleanPath(programDir + QStringLiteral("/../lib/aarch64-linux-gnu/orvo")),
    };
}

QString find(const QString &name)
{
    for (const QString &folder : folders()) {
        const QString path = folder + u'/' + name;
        if (QFileInfo(path).isFile())
            return path;
    }
    return {};
}

} // namespace ProgramLibraries
