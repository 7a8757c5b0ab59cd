#include "RenderContext.h"

void RenderContext::setSnapshot(bool snapshot)
{
    if (m_snapshot == snapshot)
        return;
    m_snapshot = snapshot;
    emit isSnapshotChanged();
}

RenderContext &RenderContext::of(QQmlEngine &engine)
{
    const int type = qmlTypeId("Orvo", 1, 0, "RenderContext");
    auto *context = engine.singletonInstance<RenderContext *>(type);
    Q_ASSERT(context);
    return *context;
}

RenderContext *RenderContext::create(QQmlEngine *, QJSEngine *)
{
    // The engine owns it.
    return new RenderContext;
}
