#pragma once

#include <QObject>
#include <QPointF>
#include <QQmlEngine>
#include <QSizeF>

// A containment mask for round controls: only the circle inscribed in
// `size` (centred in it) takes clicks and hover. Use as `containmentMask`.
class RoundMask : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QSizeF size READ size WRITE setSize NOTIFY sizeChanged)

public:
    using QObject::QObject;

    QSizeF size() const { return m_size; }
    void setSize(const QSizeF &size);

    Q_INVOKABLE bool contains(const QPointF &point) const;

signals:
    void sizeChanged();

private:
    QSizeF m_size;
};
