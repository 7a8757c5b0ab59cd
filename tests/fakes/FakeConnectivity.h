#pragma once

#include "shared/Network.h"

// Online or offline as a test says, for Network::send to wait on.
class FakeConnectivity final : public Connectivity
{
public:
    bool online = true;
    bool isOnline() const override { return online; }
    // Switches and tells, as the system's does when the network comes or goes.
    void set(bool value)
    {
        online = value;
        emit onlineChanged();
    }
};
