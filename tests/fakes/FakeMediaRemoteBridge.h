#pragma once

#include "services/nowplaying/MediaRemoteBridge.h"

#include <QStringList>

// A bridge without a child: records what the service writes and lets the
// test hand it lines and the failure.
class FakeMediaRemoteBridge final : public MediaRemoteBridge
{
public:
    explicit FakeMediaRemoteBridge(bool launches = true)
        : MediaRemoteBridge(Locations{})
        , m_launches(launches)
    {
    }

    bool start(Handler handler, Failure onFailure) override
    {
        ++starts;
        m_handler = std::move(handler);
        m_failure = std::move(onFailure);
        running = m_launches;
        return m_launches;
    }
    void write(const QString &line) override
    {
        if (running)
            written.append(line);
    }
    void stop() override
    {
        ++stops;
        running = false;
    }

    void line(const QByteArray &json)
    {
        if (const auto payload = MediaRemotePayload::decode(json); payload && m_handler)
            m_handler(*payload);
    }
    void fail()
    {
        running = false;
        if (m_failure)
            m_failure();
    }

    QStringList written;
    int starts = 0;
    int stops = 0;
    bool running = false;

private:
    bool m_launches;
    Handler m_handler;
    Failure m_failure;
};
