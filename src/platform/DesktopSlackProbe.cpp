#include "DesktopSlackProbe.h"

#include "platform/DesktopApps.h"
#include "shared/BoundedImage.h"
#include "shared/DecodeLane.h"
#include "shared/MainQueue.h"

#include <QDir>
#include <QIcon>
#include <QPointer>

using namespace Qt::StringLiterals;

namespace {

// A desktop entry is a few kilobytes; an icon file a few hundred.
constexpr qint64 entryMaxBytes = 256 * 1024;
constexpr qint64 iconMaxBytes = 4 * 1024 * 1024;

} // namespace

bool DesktopSlackProbe::slackInstalled()
{
    return DesktopApps::isInstalled(DesktopApps::slackDesktopIds());
}

QString DesktopSlackProbe::iconField(const QByteArray &entry)
{
    bool inEntry = false;
    for (const QByteArray &raw : entry.split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        if (line.startsWith(u'['))
            inEntry = line == u"[Desktop Entry]";
        else if (inEntry && line.startsWith(u"Icon="_s))
            return line.mid(5).trimmed();
    }
    return {};
}

void DesktopSlackProbe::loadIcon(const QString &entryPath, QObject *owner, IconDone done)
{
    QPointer<QObject> guard(owner);
    DecodeLane::icons().run([entryPath, guard, done = std::move(done)] {
        const QString name = iconField(BoundedImage::readRegularFile(entryPath, entryMaxBytes));
        QImage image;
        if (QDir::isAbsolutePath(name)) {
            BoundedImage::Budget budget;
            budget.maxBytes = iconMaxBytes;
            budget.maxPixels = 4'000'000;
            budget.box = QSize(iconPixels, iconPixels);
            image = BoundedImage::fromFile(name, budget).image;
        }
        MainQueue::shared().post([guard, done, name, image] {
            if (!guard)
                return;
            if (name.isEmpty() || QDir::isAbsolutePath(name)) {
                done(image);
                return;
            }
            // A name: the icon theme's (the desktop's own folders), which
            // Qt reads on the main thread only.
            done(QIcon::fromTheme(name).pixmap(iconPixels, iconPixels).toImage());
        });
    });
}
