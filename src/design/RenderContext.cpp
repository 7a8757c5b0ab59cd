#include "RenderContext.h"

namespace {
bool snapshotFlag = false;
}

bool RenderContext::isSnapshot()
{
    return snapshotFlag;
}

void RenderContext::setSnapshot(bool snapshot)
{
    if (snapshotFlag == snapshot)
        return;
    snapshotFlag = snapshot;
    emit instance()->isSnapshotChanged();
}

RenderContext *RenderContext::instance()
{
    static auto *context = new RenderContext;
    return context;
}

RenderContext *RenderContext::create(QQmlEngine *, QJSEngine *)
{
    QJSEngine::setObjectOwnership(instance(), QJSEngine::CppOwnership);
    return instance();
}
