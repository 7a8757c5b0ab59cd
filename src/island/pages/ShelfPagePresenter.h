#pragma once

#include "services/shelf/ShelfService.h"
#include "shared/KeyedListModel.h"

#include <QObject>
#include <QPointer>
#include <QtQmlIntegration>

// What the shelf page shows and does: the newest five files, newest first,
// the "+N" of the others, the count, and the actions of a tile (open, show
// in the file manager, send, remove) and of the page (send all, empty).
class ShelfPagePresenter : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(ShelfService *shelf READ shelf WRITE setShelf NOTIFY shelfChanged)
    // The shown tiles, newest first; roles key, path, name, tooltip.
    Q_PROPERTY(ValueListModel *tiles READ tiles CONSTANT)
    Q_PROPERTY(QString moreText READ moreText NOTIFY itemsChanged)
    Q_PROPERTY(QString countText READ countText NOTIFY itemsChanged)
    Q_PROPERTY(bool isEmpty READ isEmpty NOTIFY itemsChanged)

public:
    explicit ShelfPagePresenter(QObject *parent = nullptr);

    static constexpr int shownTiles = 5;

    ShelfService *shelf() const { return m_shelf; }
    void setShelf(ShelfService *shelf);

    ValueListModel *tiles() const { return m_tiles; }
    QString moreText() const;
    QString countText() const;
    bool isEmpty() const;

    static QString countText(int count);
    static QString moreText(int count);
    static QString tooltip(const QString &name);

    // Opens the file with its default application.
    Q_INVOKABLE static void open(const QString &path);
    // Shows the file selected in a file-manager window (the desktop's
    // FileManager1 service), else opens its folder.
    Q_INVOKABLE static void reveal(const QString &path);
    Q_INVOKABLE void remove(const QString &id);
    Q_INVOKABLE void clear();
    Q_INVOKABLE void shareAll();
    Q_INVOKABLE void share(const QString &id);

    // The URL of a file as a dragged "text/uri-list" line.
    Q_INVOKABLE static QString uriListOf(const QString &path);

signals:
    void shelfChanged();
    void itemsChanged();

private:
    void updateTiles();

    QPointer<ShelfService> m_shelf;
    KeyedListModel<ShelfItem> *m_tiles;
};
