#include "ShelfDrops.h"

#include "design/Spring.h"
#include "island/Haptics.h"
#include "island/IslandModel.h"
#include "services/shelf/ShelfDropItem.h"
#include "services/shelf/ShelfService.h"
#include "shared/AppSettings.h"

#include <QMimeDatabase>
#include <QPointer>
#include <QQmlEngine>

namespace {

// The shelf's cards settle on this spring.
constexpr Spring cardSpec{0.3, 0.7};

} // namespace

ShelfDrops *ShelfDrops::create(QQmlEngine *, QJSEngine *)
{
    static ShelfDrops *instance = new ShelfDrops;
    QQmlEngine::setObjectOwnership(instance, QQmlEngine::CppOwnership);
    return instance;
}

QEasingCurve ShelfDrops::cardSpring()
{
    return springCurve<cardSpec>();
}

int ShelfDrops::cardSpringDuration()
{
    return cardSpec.durationMs();
}

QString ShelfDrops::dataFormat(const QStringList &formats)
{
    const QString type = ShelfDropItem::dataFormat(formats);
    if (type.isEmpty())
        return {};
    const QMimeDatabase database;
    for (const QString &format : formats) {
        if (database.mimeTypeForName(format).name() == type)
            return format;
    }
    return type;
}

QList<ShelfDropItem> ShelfDrops::items(const QList<QUrl> &urls, const QString &format, const QByteArray &data,
                                       const QString &suggestedName)
{
    const QString type = format.isEmpty() ? QString() : QMimeDatabase().mimeTypeForName(format).name();
    return ShelfDropItem::fromDrop(urls, type, data, suggestedName);
}

bool ShelfDrops::dropOnShelf(IslandModel *model, const QList<QUrl> &urls, const QString &format, const QByteArray &data,
                             const QString &suggestedName)
{
    return model && model->dropOnShelf(items(urls, format, data, suggestedName));
}

bool ShelfDrops::dropOnAirDrop(IslandModel *model, const QList<QUrl> &urls, const QString &format,
                               const QByteArray &data, const QString &suggestedName)
{
    return model && model->dropOnAirDrop(items(urls, format, data, suggestedName));
}

bool ShelfDrops::dropOnPage(ShelfService *shelf, const QList<QUrl> &urls, const QString &format,
                            const QByteArray &data, const QString &suggestedName)
{
    if (!shelf)
        return false;
    QPointer<ShelfService> target(shelf);
    ShelfService::resolve(items(urls, format, data, suggestedName), [target](const QList<QUrl> &files, const QStringList &) {
        if (target)
            target->add(files);
    });
    return true;
}

void ShelfDrops::cardTargeted(bool targeted)
{
    if (targeted && AppSettings::shared().haptics())
        Haptics::shared().perform(Haptics::Pattern::Alignment);
}
