#pragma once

#include <QObject>
#include <QQmlEngine>

// Process-wide rendering flags. `isSnapshot` is set once at start-up when the
// program writes captures: views then draw still, deterministic content
// (no looping animation, no drag and drop).
class RenderContext : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool isSnapshot READ isSnapshot NOTIFY isSnapshotChanged)

public:
    static bool isSnapshot();
    // Start-up sets it before any view exists; tests may flip it between cases.
    static void setSnapshot(bool snapshot);

    static RenderContext *instance();
    static RenderContext *create(QQmlEngine *, QJSEngine *);

signals:
    void isSnapshotChanged();

private:
    // Private, so that QML takes the shared instance from create() instead of making its own.
    RenderContext() = default;
};
