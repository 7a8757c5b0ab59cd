#include "WindowList.h"

namespace WindowList {

namespace {

QList<QPointer<QWindow>> &list()
{
    static QList<QPointer<QWindow>> windows;
    return windows;
}

} // namespace

void add(QWindow *window)
{
    if (!window)
        return;
    auto &all = list();
    all.removeIf([](const QPointer<QWindow> &w) { return w.isNull(); });
    for (const auto &w : std::as_const(all)) {
        if (w == window)
            return;
    }
    all.append(window);
}

QList<QWindow *> windows()
{
    QList<QWindow *> alive;
    for (const auto &w : std::as_const(list())) {
        if (w)
            alive.append(w.data());
    }
    return alive;
}

} // namespace WindowList
