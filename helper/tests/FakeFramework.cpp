// A scripted now-playing framework for tests and benchmarks. It connects to
// the local socket "control" in its own folder, where the test listens, and
// takes JSON lines from it:
//   {"op":"state","info":{...},"playing":true,"client":{...},"answer":true}
//       info values: a string, or {"int":n} {"real":x} {"date":x}
//       {"data":"<base64>"} {"other":true}; "playing" absent: no answer
//       change; "client" null: no client; "answer" false: GetInfo never
//       answers.
//   {"op":"notify","names":[...],"gapUs":n}  posted from a thread of its own
//   {"op":"pulse","count":n,"periodMs":p,"artworkBytes":b,"changeEvery":k}
//       posts the info notification n times, changing the artwork (b random
//       bytes) every k pulses.
// It reports what it is asked, as JSON lines on the same socket:
//   {"event":"getInfo"|"register"|"send"|"setElapsed"|"posted", "t":<ns>, ...}
// with "t" on the monotonic clock. Built in three forms: every entry point,
// only the two required ones (FAKE_MINIMAL), and without the notification
// registration (FAKE_NO_REGISTER).

#include "framework/NowPlayingFramework.h"
#include "notify/NotificationCentre.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalSocket>
#include <QRandomGenerator>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <dlfcn.h>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <time.h>
#include <vector>

#define FAKE_EXPORT extern "C" __attribute__((visibility("default")))

struct NPClient
{
    std::string bundle, parentBundle, name;
    bool hasBundle = false, hasParentBundle = false, hasName = false;
};

namespace {

qint64 monotonicNs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
}

struct StoredValue
{
    std::string key;
    NPValueKind kind;
    QByteArray bytes;
    qint64 integer = 0;
    double real = 0;
};

struct FakeState
{
    std::vector<StoredValue> info;
    bool hasInfo = false;
    bool playing = false;
    bool answer = true;
    std::shared_ptr<NPClient> client;
};

class Fake
{
public:
    static Fake &instance()
    {
        static Fake *fake = new Fake;
        return *fake;
    }

    FakeState state;

    void report(QJsonObject event)
    {
        event.insert(QStringLiteral("t"), double(monotonicNs()));
        const QByteArray line = QJsonDocument(event).toJson(QJsonDocument::Compact) + '\n';
        std::lock_guard guard(m_lock);
        m_outgoing += line;
        // Written from the event loop's thread only.
        QMetaObject::invokeMethod(m_socket, [this] { flush(); }, Qt::QueuedConnection);
    }

    void ensureConnected()
    {
        if (m_socket)
            return;
        m_socket = new QLocalSocket(QCoreApplication::instance());
        Dl_info self{};
        dladdr(reinterpret_cast<void *>(&monotonicNs), &self);
        const QString path = QFileInfo(QString::fromLocal8Bit(self.dli_fname)).absolutePath() + QStringLiteral("/control");
        m_socket->connectToServer(path);
        // Generous: on a loaded machine the test may take seconds to answer,
        // and a fake that goes on without the first state would make the
        // child's first line a wrong one.
        constexpr int patienceMs = 20000;
        if (!m_socket->waitForConnected(patienceMs))
            return;
        // The test sends the first state as soon as we connect: take it now,
        // so that the very first call already sees it.
        while (!m_buffer.contains('\n') && m_socket->waitForReadyRead(patienceMs))
            m_buffer += m_socket->readAll();
        consume();
        QObject::connect(m_socket, &QLocalSocket::readyRead, m_socket, [this] {
            m_buffer += m_socket->readAll();
            consume();
        });
    }

private:
    void flush()
    {
        QByteArray bytes;
        {
            std::lock_guard guard(m_lock);
            bytes.swap(m_outgoing);
        }
        if (!bytes.isEmpty() && m_socket->state() == QLocalSocket::ConnectedState) {
            m_socket->write(bytes);
            m_socket->flush();
        }
    }

    void consume()
    {
        qsizetype end;
        while ((end = m_buffer.indexOf('\n')) >= 0) {
            const QByteArray line = m_buffer.left(end);
            m_buffer.remove(0, end + 1);
            handle(QJsonDocument::fromJson(line).object());
        }
    }

    void handle(const QJsonObject &message)
    {
        const QString op = message.value(QStringLiteral("op")).toString();
        if (op == u"state")
            setState(message);
        else if (op == u"notify")
            notify(message);
        else if (op == u"pulse")
            pulse(message);
    }

    void setState(const QJsonObject &message)
    {
        if (message.contains(QStringLiteral("info"))) {
            const QJsonValue info = message.value(QStringLiteral("info"));
            state.hasInfo = info.isObject();
            state.info.clear();
            const QJsonObject map = info.toObject();
            for (auto it = map.begin(); it != map.end(); ++it) {
                StoredValue value{it.key().toStdString(), NP_VALUE_OTHER, {}, 0, 0};
                const QJsonObject spec = it.value().toObject();
                if (it.value().isString()) {
                    value.kind = NP_VALUE_STRING;
                    value.bytes = it.value().toString().toUtf8();
                } else if (spec.contains(QStringLiteral("int"))) {
                    value.kind = NP_VALUE_INTEGER;
                    value.integer = qint64(spec.value(QStringLiteral("int")).toDouble());
                } else if (spec.contains(QStringLiteral("real"))) {
                    value.kind = NP_VALUE_REAL;
                    value.real = spec.value(QStringLiteral("real")).toDouble();
                } else if (spec.contains(QStringLiteral("date"))) {
                    value.kind = NP_VALUE_DATE;
                    value.real = spec.value(QStringLiteral("date")).toDouble();
                } else if (spec.contains(QStringLiteral("data"))) {
                    value.kind = NP_VALUE_DATA;
                    value.bytes = QByteArray::fromBase64(spec.value(QStringLiteral("data")).toString().toLatin1());
                }
                state.info.push_back(value);
            }
        }
        if (message.contains(QStringLiteral("playing")))
            state.playing = message.value(QStringLiteral("playing")).toBool();
        if (message.contains(QStringLiteral("answer")))
            state.answer = message.value(QStringLiteral("answer")).toBool();
        if (message.contains(QStringLiteral("client"))) {
            const QJsonValue client = message.value(QStringLiteral("client"));
            if (!client.isObject()) {
                state.client.reset();
            } else {
                auto c = std::make_shared<NPClient>();
                const QJsonObject o = client.toObject();
                c->hasBundle = o.contains(QStringLiteral("bundle"));
                c->bundle = o.value(QStringLiteral("bundle")).toString().toStdString();
                c->hasParentBundle = o.contains(QStringLiteral("parentBundle"));
                c->parentBundle = o.value(QStringLiteral("parentBundle")).toString().toStdString();
                c->hasName = o.contains(QStringLiteral("name"));
                c->name = o.value(QStringLiteral("name")).toString().toStdString();
                state.client = c;
            }
        }
    }

    void notify(const QJsonObject &message)
    {
        std::vector<std::string> names;
        for (const QJsonValue &name : message.value(QStringLiteral("names")).toArray())
            names.push_back(name.toString().toStdString());
        const int gapUs = message.value(QStringLiteral("gapUs")).toInt();
        std::thread([this, names, gapUs] {
            for (size_t i = 0; i < names.size(); ++i) {
                if (i > 0 && gapUs > 0)
                    std::this_thread::sleep_for(std::chrono::microseconds(gapUs));
                report({{QStringLiteral("event"), QStringLiteral("posted")},
                        {QStringLiteral("name"), QString::fromStdString(names[i])}});
                orvo_nc_post(names[i].c_str());
            }
        }).detach();
    }

    void pulse(const QJsonObject &message)
    {
        const int count = message.value(QStringLiteral("count")).toInt();
        const int periodMs = message.value(QStringLiteral("periodMs")).toInt(90);
        const int artworkBytes = message.value(QStringLiteral("artworkBytes")).toInt();
        const int changeEvery = std::max(1, message.value(QStringLiteral("changeEvery")).toInt(1));
        QByteArray artwork(artworkBytes, Qt::Uninitialized);
        for (qsizetype i = 0; i < artwork.size(); ++i)
            artwork[i] = char(QRandomGenerator::global()->generate());
        auto counter = std::make_shared<int>(0);
        auto *timer = new QTimer(m_socket);
        timer->setTimerType(Qt::PreciseTimer);
        timer->setInterval(periodMs);
        QObject::connect(timer, &QTimer::timeout, timer, [this, timer, counter, count, changeEvery, artwork]() mutable {
            if (*counter >= count) {
                timer->deleteLater();
                return;
            }
            if (artwork.size() > 0 && *counter % changeEvery == 0) {
                artwork[0] = char(*counter / changeEvery);
                std::erase_if(state.info, [](const StoredValue &v) { return v.key == NP_INFO_ARTWORK_DATA; });
                state.info.push_back({NP_INFO_ARTWORK_DATA, NP_VALUE_DATA, artwork, 0, 0});
                state.hasInfo = true;
            }
            ++*counter;
            orvo_nc_post(NP_NOTIFICATION_INFO_DID_CHANGE);
        });
        timer->start();
    }

    QLocalSocket *m_socket = nullptr;
    QByteArray m_buffer;
    std::mutex m_lock;
    QByteArray m_outgoing;
};

template<typename Work>
void later(NPQueue *queue, Work work)
{
    auto *job = new Work(std::move(work));
    queue->async(queue, [](void *context) {
        std::unique_ptr<Work> owned(static_cast<Work *>(context));
        (*owned)();
    }, job);
}

Fake &fake()
{
    Fake &f = Fake::instance();
    f.ensureConnected();
    return f;
}

} // namespace

FAKE_EXPORT void MRMediaRemoteGetNowPlayingInfo(NPQueue *queue, NPInfoCallback callback, void *context)
{
    Fake &f = fake();
    f.report({{QStringLiteral("event"), QStringLiteral("getInfo")}});
    if (!f.state.answer)
        return;
    const FakeState snapshot = f.state;
    later(queue, [snapshot, callback, context] {
        if (!snapshot.hasInfo) {
            callback(context, nullptr);
            return;
        }
        std::vector<NPInfoEntry> entries;
        for (const StoredValue &v : snapshot.info) {
            NPInfoEntry entry{v.key.c_str(), {}};
            entry.value.kind = v.kind;
            entry.value.bytes = v.bytes.constData();
            entry.value.size = size_t(v.bytes.size());
            entry.value.integer = v.integer;
            entry.value.real = v.real;
            entries.push_back(entry);
        }
        const NPInfo info{entries.data(), entries.size()};
        callback(context, &info);
    });
}

#ifndef FAKE_NO_REGISTER
FAKE_EXPORT void MRMediaRemoteRegisterForNowPlayingNotifications(NPQueue *)
{
    fake().report({{QStringLiteral("event"), QStringLiteral("register")}});
}
#endif

#ifndef FAKE_MINIMAL
FAKE_EXPORT void MRMediaRemoteGetNowPlayingApplicationIsPlaying(NPQueue *queue, NPIsPlayingCallback callback, void *context)
{
    const unsigned char playing = fake().state.playing ? 1 : 0;
    later(queue, [callback, context, playing] { callback(context, playing); });
}

FAKE_EXPORT void MRMediaRemoteGetNowPlayingClient(NPQueue *queue, NPClientCallback callback, void *context)
{
    std::shared_ptr<NPClient> client = fake().state.client;
    later(queue, [callback, context, client] { callback(context, client.get()); });
}

FAKE_EXPORT int MRMediaRemoteSendCommand(int32_t command, const void *)
{
    fake().report({{QStringLiteral("event"), QStringLiteral("send")}, {QStringLiteral("command"), command}});
    return 1;
}

FAKE_EXPORT void MRMediaRemoteSetElapsedTime(double seconds)
{
    fake().report({{QStringLiteral("event"), QStringLiteral("setElapsed")}, {QStringLiteral("seconds"), seconds}});
}

FAKE_EXPORT const char *MRNowPlayingClientGetBundleIdentifier(NPClient *client)
{
    return client->hasBundle ? client->bundle.c_str() : nullptr;
}

FAKE_EXPORT const char *MRNowPlayingClientGetParentAppBundleIdentifier(NPClient *client)
{
    return client->hasParentBundle ? client->parentBundle.c_str() : nullptr;
}

FAKE_EXPORT const char *MRNowPlayingClientGetDisplayName(NPClient *client)
{
    return client->hasName ? client->name.c_str() : nullptr;
}
#endif
