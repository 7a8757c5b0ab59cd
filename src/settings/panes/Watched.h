#pragma once

#include <QObject>
#include <QPointer>

namespace Watched {

// A presenter's setter for an object it watches: points `watched` at `next`,
// after dropping every connection from the object watched so far to
// `receiver`. False, and nothing changed, when `next` is the one watched
// already; the caller then connects `next` and announces the change.
template<typename T>
bool replace(QObject *receiver, QPointer<T> &watched, T *next)
{
    if (watched == next)
        return false;
    if (watched)
        watched->disconnect(receiver);
    watched = next;
    return true;
}

} // namespace Watched
