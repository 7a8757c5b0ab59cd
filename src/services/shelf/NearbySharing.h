#pragma once

#include <QList>
#include <QUrl>

#include <functional>

// Sends files to a nearby device of the user's. `done` runs once, on the
// main thread, with true when the files were handed over for sending and
// false when no device could take them.
class NearbySharing
{
public:
    using Done = std::function<void(bool sent)>;

    virtual ~NearbySharing() = default;
    virtual void share(const QList<QUrl> &files, Done done) = 0;
};
