#include "Fonts.h"

#include "shared/Log.h"

#include <QDir>
#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QResource>

bool Fonts::load()
{
    static const bool loaded = [] {
        bool ok = true;
        const QDir dir(QStringLiteral(":/Orvo/fonts"));
        const QStringList files = dir.entryList(QDir::Files, QDir::Name);
        if (files.isEmpty()) {
            qCWarning(lcDesign) << "no embedded fonts found";
            return false;
        }
        for (const QString &file : files) {
            // The fonts are stored uncompressed in the program: they are
            // registered from the program's own bytes, not from a copy, so
            // only the pages of a font that something draws with come into
            // memory.
            const QResource resource(dir.filePath(file));
            const QByteArray data = resource.compressionAlgorithm() == QResource::NoCompression
                ? QByteArray::fromRawData(reinterpret_cast<const char *>(resource.data()), resource.size())
                : resource.uncompressedData();
            if (QFontDatabase::addApplicationFontFromData(data) < 0) {
                qCWarning(lcDesign) << "could not load embedded font" << file;
                ok = false;
            }
        }
        QFont::insertSubstitution(ui(), emoji());
        QFont::insertSubstitution(serif(), emoji());
        return ok;
    }();
    if (qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        QGuiApplication::setFont(QFont(ui()));
    return loaded;
}

Fonts *Fonts::instance()
{
    static auto *fonts = new Fonts;
    return fonts;
}

Fonts *Fonts::create(QQmlEngine *, QJSEngine *)
{
    QJSEngine::setObjectOwnership(instance(), QJSEngine::CppOwnership);
    return instance();
}
