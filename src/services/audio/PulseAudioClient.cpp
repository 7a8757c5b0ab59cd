#include "PulseAudioClient.h"

#include "shared/Log.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QSysInfo>

#include <pulse/glib-mainloop.h>
#include <pulse/pulseaudio.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

// A server that comes back on a watched socket is seen at once; the ceiling
// only paces the tries for one reached another way (a network address, a
// socket named in client.conf).
constexpr int retryCeilingMs = 60000;

QString text(const char *value)
{
    return value ? QString::fromUtf8(value) : QString();
}

QHash<QString, QString> propertiesOf(const pa_proplist *list)
{
    QHash<QString, QString> properties;
    void *state = nullptr;
    while (const char *key = pa_proplist_iterate(list, &state)) {
        if (const char *value = pa_proplist_gets(list, key))
            properties.insert(QString::fromUtf8(key), QString::fromUtf8(value));
    }
    return properties;
}

void release(pa_operation *operation)
{
    if (operation)
        pa_operation_unref(operation);
}

} // namespace

PulseAudioClient::PulseAudioClient(QObject *parent)
    : AudioBackend(parent)
{
}

PulseAudioClient::~PulseAudioClient()
{
    if (m_retry)
        MainQueue::shared().cancel(m_retry);
    if (m_context) {
        pa_context_set_state_callback(m_context, nullptr, nullptr);
        pa_context_set_subscribe_callback(m_context, nullptr, nullptr);
        pa_context_disconnect(m_context);
        pa_context_unref(m_context);
    }
    if (m_loop)
        pa_glib_mainloop_free(m_loop);
}

void PulseAudioClient::start()
{
    if (m_started)
        return;
    m_started = true;
    // libpulse's callbacks run from the GLib main context of this thread,
    // which only Qt's GLib dispatcher iterates.
    const QAbstractEventDispatcher *dispatcher = QAbstractEventDispatcher::instance();
    if (!dispatcher || !dispatcher->inherits("QEventDispatcherGlib"))
        qCWarning(lcServices) << "audio: the event loop does not run GLib sources; the sound server will not be followed";
    m_loop = pa_glib_mainloop_new(nullptr);
    connectToServer();
}

void PulseAudioClient::connectToServer()
{
    m_retry = 0;
    pa_proplist *properties = pa_proplist_new();
    pa_proplist_sets(properties, PA_PROP_APPLICATION_NAME, "Orvo");
    pa_proplist_sets(properties, PA_PROP_APPLICATION_ID, "com.orvo.island");
    m_context = pa_context_new_with_proplist(pa_glib_mainloop_get_api(m_loop), "Orvo", properties);
    pa_proplist_free(properties);
    if (!m_context) {
        scheduleReconnect();
        return;
    }
    pa_context_set_state_callback(m_context, &PulseAudioClient::onState, this);
    // Never spawns a server: an absent one is waited for.
    if (pa_context_connect(m_context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) {
        dropConnection();
        scheduleReconnect();
    }
}

void PulseAudioClient::dropConnection()
{
    if (!m_context)
        return;
    pa_context *context = m_context;
    m_context = nullptr;
    pa_context_set_state_callback(context, nullptr, nullptr);
    pa_context_set_subscribe_callback(context, nullptr, nullptr);
    // Safe inside the context's own state callback: libpulse holds a
    // reference of its own while it calls it.
    pa_context_disconnect(context);
    pa_context_unref(context);

    const bool hadPicture = m_ready || !m_sinks.isEmpty();
    m_ready = false;
    m_loading = 0;
    m_sinks.clear();
    m_defaultName.clear();
    m_lastDefault = 0;
    if (hadPicture)
        emit reset();
}

void PulseAudioClient::scheduleReconnect()
{
    if (m_retry)
        return;
    const int delay = m_retryDelayMs;
    m_retryDelayMs = std::min(m_retryDelayMs * 2, retryCeilingMs);
    m_retry = MainQueue::shared().schedule(std::chrono::milliseconds(delay), [this] { connectToServer(); });
    watchForServer();
}

QString PulseAudioClient::machineId()
{
    // As libpulse reads it: the first line of the first machine-id file that
    // opens; the host name when that line is empty or neither file opens.
    for (const QString &path : {u"/etc/machine-id"_s, u"/var/lib/dbus/machine-id"_s}) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QString line = QString::fromUtf8(file.readLine(33)).trimmed();
        if (!line.isEmpty())
            return line;
        break;
    }
    return QSysInfo::machineHostName();
}

QStringList PulseAudioClient::socketPaths()
{
    QStringList paths;
    const QString servers = qEnvironmentVariable("PULSE_SERVER");
    if (!servers.isEmpty()) {
        // A list of servers separated by white space, each maybe led by
        // "{machine id}".
        for (QString server : servers.split(u' ', Qt::SkipEmptyParts)) {
            if (server.startsWith(u'{'))
                server = server.mid(server.indexOf(u'}') + 1);
            if (server.startsWith(u"unix:"_s))
                server = server.mid(5);
            if (server.startsWith(u'/'))
                paths.append(server);
        }
        return paths;
    }
    if (const QString runtime = qEnvironmentVariable("PULSE_RUNTIME_PATH"); !runtime.isEmpty()) {
        paths.append(runtime + u"/native"_s);
    } else if (const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR"); !runtime.isEmpty()) {
        paths.append(runtime + u"/pulse/native"_s);
    } else {
        // Without a runtime folder libpulse falls back to
        // <config>/pulse/<machine id>-runtime, a link the server makes to a
        // folder of its own under /tmp.
        QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
        if (config.isEmpty())
            config = QDir::homePath() + u"/.config"_s;
        paths.append(config + u"/pulse/"_s + machineId() + u"-runtime/native"_s);
    }
    return paths;
}

void PulseAudioClient::watchForServer()
{
    if (!m_watcher) {
        m_watcher = new QFileSystemWatcher(this);
        connect(m_watcher, &QFileSystemWatcher::directoryChanged, this, &PulseAudioClient::socketFolderChanged);
    }
    QStringList folders;
    for (const QString &socket : socketPaths()) {
        // The socket's folder may come with the server: watch the nearest
        // folder that exists.
        QString folder = QFileInfo(socket).absolutePath();
        while (!QFileInfo(folder).isDir() && folder != QDir::rootPath())
            folder = QFileInfo(folder).absolutePath();
        if (folder != QDir::rootPath() && !folders.contains(folder))
            folders.append(folder);
    }
    const QStringList watched = m_watcher->directories();
    for (const QString &folder : watched)
        if (!folders.contains(folder))
            m_watcher->removePath(folder);
    for (const QString &folder : std::as_const(folders))
        if (!watched.contains(folder))
            m_watcher->addPath(folder);
}

void PulseAudioClient::socketFolderChanged()
{
    if (!m_retry)
        return;
    const QStringList sockets = socketPaths();
    if (std::none_of(sockets.begin(), sockets.end(), [](const QString &path) { return QFileInfo::exists(path); })) {
        // A folder on the way may have appeared: watch deeper.
        watchForServer();
        return;
    }
    MainQueue::shared().cancel(m_retry);
    m_retryDelayMs = 1000;
    connectToServer();
}

void PulseAudioClient::onState(pa_context *context, void *self)
{
    auto *client = static_cast<PulseAudioClient *>(self);
    if (context != client->m_context)
        return;
    switch (pa_context_get_state(context)) {
    case PA_CONTEXT_READY: {
        client->m_retryDelayMs = 1000;
        // Nothing to wait for while connected.
        if (client->m_watcher && !client->m_watcher->directories().isEmpty())
            client->m_watcher->removePaths(client->m_watcher->directories());
        if (std::exchange(client->m_saidUnavailable, false))
            qCInfo(lcServices) << "audio: sound server reachable again";
        pa_context_set_subscribe_callback(
            context,
            [](pa_context *c, pa_subscription_event_type_t type, uint32_t index, void *s) {
                onSubscription(c, int(type), index, s);
            },
            self);
        release(pa_context_subscribe(
            context, pa_subscription_mask_t(PA_SUBSCRIPTION_MASK_SINK | PA_SUBSCRIPTION_MASK_SERVER), nullptr, nullptr));
        client->loadAll();
        break;
    }
    case PA_CONTEXT_FAILED:
    case PA_CONTEXT_TERMINATED:
        if (!std::exchange(client->m_saidUnavailable, true))
            qCInfo(lcServices) << "audio: sound server unavailable:" << pa_strerror(pa_context_errno(context))
                               << "(trying again quietly until it is back)";
        client->dropConnection();
        client->scheduleReconnect();
        break;
    default:
        break;
    }
}

void PulseAudioClient::loadAll()
{
    m_ready = false;
    m_sinks.clear();
    m_loading = 2;
    release(pa_context_get_server_info(m_context, &PulseAudioClient::onLoadedServer, this));
    release(pa_context_get_sink_info_list(m_context, &PulseAudioClient::onLoadedSink, this));
}

void PulseAudioClient::onLoadedServer(pa_context *context, const pa_server_info *info, void *self)
{
    auto *client = static_cast<PulseAudioClient *>(self);
    if (context != client->m_context || client->m_loading == 0)
        return;
    client->m_defaultName = info ? text(info->default_sink_name) : QString();
    if (--client->m_loading == 0) {
        client->m_ready = true;
        client->m_lastDefault = client->defaultOutput();
        emit client->reset();
    }
}

void PulseAudioClient::onLoadedSink(pa_context *context, const pa_sink_info *info, int eol, void *self)
{
    auto *client = static_cast<PulseAudioClient *>(self);
    if (context != client->m_context || client->m_loading == 0)
        return;
    if (eol == 0 && info) {
        client->applySink(info, true);
        return;
    }
    if (--client->m_loading == 0) {
        client->m_ready = true;
        client->m_lastDefault = client->defaultOutput();
        emit client->reset();
    }
}

void PulseAudioClient::onSubscription(pa_context *context, int type, quint32 index, void *self)
{
    auto *client = static_cast<PulseAudioClient *>(self);
    if (context != client->m_context)
        return;
    const int facility = type & PA_SUBSCRIPTION_EVENT_FACILITY_MASK;
    const int kind = type & PA_SUBSCRIPTION_EVENT_TYPE_MASK;
    if (facility == PA_SUBSCRIPTION_EVENT_SINK) {
        if (kind == PA_SUBSCRIPTION_EVENT_REMOVE) {
            if (client->m_sinks.remove(index) > 0 && client->m_ready) {
                emit client->devicesChanged();
                client->settleDefault();
            }
            return;
        }
        release(pa_context_get_sink_info_by_index(context, index, &PulseAudioClient::onSinkInfo, self));
    } else if (facility == PA_SUBSCRIPTION_EVENT_SERVER) {
        release(pa_context_get_server_info(context, &PulseAudioClient::onServerInfo, self));
    }
}

void PulseAudioClient::onSinkInfo(pa_context *context, const pa_sink_info *info, int eol, void *self)
{
    auto *client = static_cast<PulseAudioClient *>(self);
    // eol < 0: the sink went away before the answer; its removal follows.
    if (context != client->m_context || eol != 0 || !info)
        return;
    client->applySink(info, !client->m_ready);
}

void PulseAudioClient::onServerInfo(pa_context *context, const pa_server_info *info, void *self)
{
    auto *client = static_cast<PulseAudioClient *>(self);
    if (context != client->m_context || !info)
        return;
    client->m_defaultName = text(info->default_sink_name);
    if (client->m_ready)
        client->settleDefault();
}

std::optional<AudioDevice> PulseAudioClient::deviceOf(const pa_sink_info &info)
{
    // Its id would be 0, which is no device.
    if (info.index == PA_INVALID_INDEX)
        return std::nullopt;
    AudioDevice device;
    device.id = info.index + 1;
    device.uid = text(info.name);
    device.name = text(info.description);
    const pa_sink_port_info *port = info.active_port;
    device.transport = transportOf(propertiesOf(info.proplist), port ? text(port->name) : QString(),
                                   port ? int(port->type) : 0, text(info.driver));
    if (pa_cvolume_valid(&info.volume) && info.volume.channels > 0) {
        const double level = double(pa_cvolume_max(&info.volume)) / PA_VOLUME_NORM;
        device.volume = float(std::clamp(level, 0.0, 1.0));
        device.volumeSettable = true;
    }
    device.muted = info.mute != 0;
    device.muteSettable = true;
    return device;
}

void PulseAudioClient::applySink(const pa_sink_info *info, bool loading)
{
    std::optional<AudioDevice> made = deviceOf(*info);
    if (!made)
        return;
    Sink sink;
    sink.device = std::move(*made);
    const AudioDevice &device = sink.device;
    if (device.volumeSettable)
        sink.volume = QByteArray(reinterpret_cast<const char *>(&info->volume), sizeof(pa_cvolume));

    const auto found = m_sinks.constFind(info->index);
    const bool existed = found != m_sinks.constEnd();
    const bool changed = !existed || found->device != device;
    m_sinks.insert(info->index, sink);
    if (loading)
        return;
    if (!existed)
        emit devicesChanged();
    else if (changed)
        emit deviceChanged(device.id);
    settleDefault();
}

void PulseAudioClient::settleDefault()
{
    const quint32 id = defaultOutput();
    if (id == m_lastDefault)
        return;
    m_lastDefault = id;
    emit defaultOutputChanged();
}

QList<AudioDevice> PulseAudioClient::devices() const
{
    QList<AudioDevice> devices;
    if (!m_ready)
        return devices;
    devices.reserve(m_sinks.size());
    for (const Sink &sink : m_sinks)
        devices.append(sink.device);
    return devices;
}

std::optional<AudioDevice> PulseAudioClient::device(quint32 id) const
{
    if (!m_ready || id == 0)
        return std::nullopt;
    const auto found = m_sinks.constFind(id - 1);
    if (found == m_sinks.constEnd())
        return std::nullopt;
    return found->device;
}

quint32 PulseAudioClient::defaultOutput() const
{
    if (!m_ready || m_defaultName.isEmpty())
        return 0;
    for (const Sink &sink : m_sinks) {
        if (sink.device.uid == m_defaultName)
            return sink.device.id;
    }
    return 0;
}

void PulseAudioClient::setVolume(quint32 id, float volume)
{
    if (!m_ready || id == 0)
        return;
    const auto found = m_sinks.constFind(id - 1);
    if (found == m_sinks.constEnd() || found->volume.size() != int(sizeof(pa_cvolume)))
        return;
    pa_cvolume channels;
    std::memcpy(&channels, found->volume.constData(), sizeof channels);
    const auto target = pa_volume_t(std::lround(double(std::clamp(volume, 0.f, 1.f)) * PA_VOLUME_NORM));
    pa_cvolume_scale(&channels, target);
    release(pa_context_set_sink_volume_by_index(m_context, id - 1, &channels, nullptr, nullptr));
}

void PulseAudioClient::setMuted(quint32 id, bool muted)
{
    if (!m_ready || id == 0 || !m_sinks.contains(id - 1))
        return;
    release(pa_context_set_sink_mute_by_index(m_context, id - 1, muted ? 1 : 0, nullptr, nullptr));
}

void PulseAudioClient::setDefaultOutput(quint32 id)
{
    if (!m_ready || id == 0)
        return;
    const auto found = m_sinks.constFind(id - 1);
    if (found == m_sinks.constEnd() || found->device.uid.isEmpty())
        return;
    // Event sounds play on the default sink: there is no separate one to set.
    release(pa_context_set_default_sink(m_context, found->device.uid.toUtf8().constData(), nullptr, nullptr));
}

AudioOutput::Transport PulseAudioClient::transportOf(const QHash<QString, QString> &properties,
                                                     const QString &portName, int portType, const QString &driver)
{
    using Transport = AudioOutput::Transport;
    const QString bus = properties.value(u"device.bus"_s);
    const QString api = properties.value(u"device.api"_s);
    const QString deviceClass = properties.value(u"device.class"_s);
    const QString port = portName.toLower();

    if (bus == u"bluetooth" || api.startsWith(u"bluez") || portType == PA_DEVICE_PORT_TYPE_BLUETOOTH)
        return Transport::Bluetooth;
    if (api == u"raop" || properties.contains(u"raop.ip"_s))
        return Transport::AirPlay;
    if (portType == PA_DEVICE_PORT_TYPE_HDMI || port.contains(u"hdmi"))
        return Transport::Hdmi;
    if (port.contains(u"displayport"))
        return Transport::DisplayPort;
    if (bus == u"usb" || portType == PA_DEVICE_PORT_TYPE_USB)
        return Transport::Usb;
    if (bus == u"thunderbolt")
        return Transport::Thunderbolt;
    if (driver.contains(u"combine"))
        return Transport::Aggregate;
    if (deviceClass == u"abstract" || deviceClass == u"filter" || driver.contains(u"null-sink"))
        return Transport::Virtual;
    if (properties.value(u"device.form_factor"_s) == u"internal" || bus == u"pci" || deviceClass == u"sound")
        return Transport::BuiltIn;
    return Transport::Unknown;
}
