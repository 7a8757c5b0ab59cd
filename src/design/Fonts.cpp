#include "Fonts.h"

#include "shared/Log.h"

#include <QDir>
#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QResource>

namespace {

const QString fontDir = QStringLiteral(":/Orvo/fonts");
const QString serifFile = QStringLiteral("EBGaramond12-Italic.otf");

bool registerFont(const QString &file)
{
    // The fonts are stored uncompressed in the program: they are registered
    // from the program's own bytes, not from a copy, so only the pages of a
    // font that something draws with come into memory.
    const QResource resource(QDir(fontDir).filePath(file));
    const QByteArray data = resource.compressionAlgorithm() == QResource::NoCompression
        ? QByteArray::fromRawData(reinterpret_cast<const char *>(resource.data()), resource.size())
        : resource.uncompressedData();
    if (QFontDatabase::addApplicationFontFromData(data) < 0) {
        qCWarning(lcDesign) << "could not load embedded font" << file;
        return false;
    }
    return true;
}

} // namespace

bool Fonts::load()
{
    static const bool loaded = [] {
        bool ok = true;
        const QStringList files = QDir(fontDir).entryList(QDir::Files, QDir::Name);
        if (files.isEmpty()) {
            qCWarning(lcDesign) << "no embedded fonts found";
            return false;
        }
        for (const QString &file : files) {
            if (file != serifFile && !registerFont(file))
                ok = false;
        }
        QFont::insertSubstitution(ui(), emoji());
        QFont::insertSubstitution(serif(), emoji());
        return ok;
    }();
    if (qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        QGuiApplication::setFont(QFont(ui()));
    return loaded;
}

bool Fonts::loadSerif()
{
    static const bool loaded = registerFont(serifFile);
    return loaded;
}

QString Fonts::serifFace() const
{
    loadSerif();
    return serif();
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
