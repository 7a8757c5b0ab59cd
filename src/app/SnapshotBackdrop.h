#pragma once

#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

// The fake desktop behind every capture: a diagonal three-colour gradient
// from the top-left corner to the bottom-right one.
class SnapshotBackdrop : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT

public:
    explicit SnapshotBackdrop(QQuickItem *parent = nullptr);
    void paint(QPainter *painter) override;
};
