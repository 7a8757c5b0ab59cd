#pragma once

#include <QPointer>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

#include "services/shelf/ShelfService.h"

// The picture of one shelf file: its thumbnail when the shelf has one, else
// the icon of its type, fitted in its aspect ratio and drawn smoothly.
class ShelfTileImage : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(ShelfService *shelf READ shelf WRITE setShelf NOTIFY shelfChanged)
    Q_PROPERTY(QString path READ path WRITE setPath NOTIFY pathChanged)
    Q_PROPERTY(bool hasImage READ hasImage NOTIFY imageChanged)

public:
    explicit ShelfTileImage(QQuickItem *parent = nullptr);
    void paint(QPainter *painter) override;

    ShelfService *shelf() const { return m_shelf; }
    void setShelf(ShelfService *shelf);
    QString path() const { return m_path; }
    void setPath(const QString &path);
    bool hasImage() const;
    // How often the picture was asked to repaint (tests).
    int repaints() const { return m_repaints; }

signals:
    void shelfChanged();
    void pathChanged();
    void imageChanged();

private:
    void pictureChanged();
    QImage image() const;
    int m_repaints = 0;
    QPointer<ShelfService> m_shelf;
    QString m_path;
};
