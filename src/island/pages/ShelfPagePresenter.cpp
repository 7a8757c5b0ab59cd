#include "ShelfPagePresenter.h"

#include "services/shelf/ShelfService.h"
#include "shared/Log.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

using namespace Qt::StringLiterals;

ShelfPagePresenter::ShelfPagePresenter(QObject *parent)
    : QObject(parent)
    , m_tiles(new KeyedListModel<ShelfItem>(&ShelfItem::idText,
                                            {
                                                {"key", [](const ShelfItem &item) { return QVariant(item.idText()); }},
                                                {"path", [](const ShelfItem &item) { return QVariant(item.path); }},
                                                {"name", [](const ShelfItem &item) { return QVariant(QFileInfo(item.path).fileName()); }},
                                                {"tooltip", [](const ShelfItem &item) { return QVariant(tooltip(QFileInfo(item.path).fileName())); }},
                                            },
                                            this))
{
    connect(this, &ShelfPagePresenter::itemsChanged, this, &ShelfPagePresenter::updateTiles);
}

void ShelfPagePresenter::setShelf(ShelfService *shelf)
{
    if (m_shelf == shelf)
        return;
    if (m_shelf)
        disconnect(m_shelf, nullptr, this, nullptr);
    m_shelf = shelf;
    if (m_shelf)
        connect(m_shelf, &ShelfService::itemsChanged, this, &ShelfPagePresenter::itemsChanged);
    emit shelfChanged();
    emit itemsChanged();
}

void ShelfPagePresenter::updateTiles()
{
    QList<ShelfItem> shown;
    if (m_shelf) {
        const QList<ShelfItem> &items = m_shelf->items();
        for (qsizetype i = items.size() - 1; i >= 0 && shown.size() < shownTiles; --i)
            shown.append(items.at(i));
    }
    m_tiles->setItems(shown);
}

QString ShelfPagePresenter::moreText(int count)
{
    return count > shownTiles ? u"+"_s + QString::number(count - shownTiles) : QString();
}

QString ShelfPagePresenter::countText(int count)
{
    return count == 1 ? u"1 fichier"_s : QString::number(count) + u" fichiers"_s;
}

QString ShelfPagePresenter::tooltip(const QString &name)
{
    return name + u" — glissez pour le déposer ailleurs, double-cliquez pour l'ouvrir"_s;
}

QString ShelfPagePresenter::moreText() const
{
    return moreText(m_shelf ? m_shelf->count() : 0);
}

QString ShelfPagePresenter::countText() const
{
    return countText(m_shelf ? m_shelf->count() : 0);
}

bool ShelfPagePresenter::isEmpty() const
{
    return !m_shelf || m_shelf->items().isEmpty();
}

void ShelfPagePresenter::open(const QString &path)
{
    QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

void ShelfPagePresenter::reveal(const QString &path)
{
    const QUrl file = QUrl::fromLocalFile(path);
    QDBusMessage call = QDBusMessage::createMethodCall(u"org.freedesktop.FileManager1"_s, u"/org/freedesktop/FileManager1"_s,
                                                       u"org.freedesktop.FileManager1"_s, u"ShowItems"_s);
    call << QStringList{file.toString(QUrl::FullyEncoded)} << QString();
    QDBusConnection bus = QDBusConnection::sessionBus();
    const QUrl folder = QUrl::fromLocalFile(QFileInfo(path).absolutePath());
    if (!bus.isConnected()) {
        QDesktopServices::openUrl(folder);
        return;
    }
    auto *watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, 3000));
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher, [folder](QDBusPendingCallWatcher *w) {
        w->deleteLater();
        if (w->isError()) {
            qCInfo(lcServices) << "no file manager to show the file; opening its folder";
            QDesktopServices::openUrl(folder);
        }
    });
}

void ShelfPagePresenter::remove(const QString &id)
{
    if (m_shelf)
        m_shelf->removeId(id);
}

void ShelfPagePresenter::clear()
{
    if (m_shelf)
        m_shelf->clear();
}

void ShelfPagePresenter::shareAll()
{
    if (m_shelf)
        m_shelf->airDropIds();
}

void ShelfPagePresenter::share(const QString &id)
{
    if (m_shelf && !id.isEmpty())
        m_shelf->airDropIds({id});
}

QString ShelfPagePresenter::uriListOf(const QString &path)
{
    return QString::fromLatin1(QUrl::fromLocalFile(path).toEncoded()) + u"\r\n"_s;
}
