#pragma once

#include <QObject>
#include <QQmlEngine>

// How an engine's views draw. `isSnapshot` is set on the engine that writes
// captures, before it loads a view: views then draw still, deterministic
// content (no looping animation, no drag and drop). Each engine has its own
// (the QML singleton), off until set.
class RenderContext : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool isSnapshot READ isSnapshot NOTIFY isSnapshotChanged)

public:
    bool isSnapshot() const { return m_snapshot; }
    // The capture writer sets it before loading any view; tests flip it
    // between cases.
    void setSnapshot(bool snapshot);

    // The one QML sees in `engine` (made on first use).
    static RenderContext &of(QQmlEngine &engine);
    static RenderContext *create(QQmlEngine *, QJSEngine *);

signals:
    void isSnapshotChanged();

private:
    // Private, so that QML takes its instance from create().
    RenderContext() = default;

    bool m_snapshot = false;
};
