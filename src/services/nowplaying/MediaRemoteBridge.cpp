#include "MediaRemoteBridge.h"

#include "platform/ProgramLibraries.h"
#include "services/nowplaying/BridgeLineDecoder.h"
#include "shared/MainQueue.h"

#include <QFileInfo>
#include <QProcess>
#include <QThread>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <csignal>
#include <sys/prctl.h>
#include <unistd.h>
#include <utility>

namespace {

// A chunk of output up to this size, made of whole lines, may be decoded on
// the main thread.
constexpr qsizetype inlineChunkBytes = 4096;

bool isFile(const QString &path)
{
    return !path.isEmpty() && QFileInfo(path).isFile();
}

} // namespace

MediaRemoteBridge::Locations MediaRemoteBridge::installedLocations()
{
    Locations locations;
    for (const QString &dir : ProgramLibraries::folders()) {
        const QString launcher = dir + QStringLiteral("/mediaremote.pl");
        const QString library = dir + QStringLiteral("/libtavric.so");
        if (isFile(launcher) && isFile(library)) {
            locations.launcher = launcher;
            locations.library = library;
            break;
        }
    }
    return locations;
}

MediaRemoteBridge::MediaRemoteBridge(QObject *parent)
    : MediaRemoteBridge(installedLocations(), parent)
{
}

void MediaRemoteBridge::deliver(quint64 generation, const MediaRemotePayload &payload)
{
    if (generation == m_generation && !m_stopping && m_handler)
        m_handler(payload);
}

MediaRemoteBridge::MediaRemoteBridge(const Locations &locations, QObject *parent)
    : QObject(parent)
    , m_locations(locations)
    , m_thread(new QThread(this))
    , m_decoder(new BridgeLineDecoder)
{
    qRegisterMetaType<MediaRemotePayload>();
    // A thread of its own for the helper's output, not a pool: the decoder
    // keeps the partial line between chunks, chunks must be cut in the order
    // they came, and it lives as long as the helper streams. It sleeps in its
    // event loop between chunks.
    m_thread->setObjectName(QStringLiteral("orvo.mediaremote.parse"));
    m_decoder->moveToThread(m_thread);
    connect(m_thread, &QThread::finished, m_decoder, &QObject::deleteLater);
    connect(m_decoder, &BridgeLineDecoder::decoded, this, &MediaRemoteBridge::deliver, Qt::QueuedConnection);
    connect(m_decoder, &BridgeLineDecoder::consumed, this, [this](bool bufferEmpty) {
        --m_chunksInFlight;
        m_parseBufferEmpty = bufferEmpty;
    }, Qt::QueuedConnection);
}

MediaRemoteBridge::~MediaRemoteBridge()
{
    stop();
    if (m_thread->isRunning()) {
        m_thread->quit();
        m_thread->wait(); // the decoder goes with the thread's end
    } else {
        delete m_decoder;
    }
}

bool MediaRemoteBridge::start(Handler handler, Failure onFailure)
{
    endChild(); // never two helpers at once
    m_handler = std::move(handler);
    m_onFailure = std::move(onFailure);
    m_stopping = false;
    m_restarts = 0;
    return launch();
}

bool MediaRemoteBridge::launch()
{
    ++m_generation;
    if (!isFile(m_locations.launcher) || !isFile(m_locations.library))
        return false;
    if (!QFileInfo(m_locations.perl).isExecutable())
        return false;
    const quint64 generation = m_generation;
    auto *process = new QProcess(this);
    process->setProgram(m_locations.perl);
    process->setArguments({m_locations.launcher, m_locations.library, QStringLiteral("orvo_stream")});
    process->setStandardErrorFile(QProcess::nullDevice());
    process->setChildProcessModifier([] {
        // The helper dies with Orvo, even when Orvo is killed.
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
    });
    connect(process, &QProcess::readyReadStandardOutput, this, [this, process, generation] {
        const QByteArray bytes = process->readAllStandardOutput();
        if (generation != m_generation || bytes.isEmpty())
            return;
        // Short whole lines (the helper's state every 6 s, a change without
        // new artwork) are decoded here when the parse thread has nothing
        // before them: handing them over and back would wake two threads
        // for a few hundred bytes. Anything else keeps its order through
        // the thread.
        if (m_chunksInFlight == 0 && m_parseBufferEmpty && bytes.size() <= inlineChunkBytes && bytes.endsWith('\n')) {
            QByteArray buffer;
            for (const MediaRemotePayload &payload : BridgeLineDecoder::cut(buffer, bytes))
                deliver(generation, payload);
            return;
        }
        ++m_chunksInFlight;
        QMetaObject::invokeMethod(m_decoder, [decoder = m_decoder, generation, bytes] { decoder->consume(generation, bytes); },
                                  Qt::QueuedConnection);
    });
    connect(process, &QProcess::finished, this, [this, process, generation] {
        process->deleteLater();
        if (m_process == process)
            m_process = nullptr;
        didTerminate(generation);
    });
    connect(process, &QProcess::errorOccurred, this, [this, process, generation](QProcess::ProcessError error) {
        if (error != QProcess::FailedToStart)
            return;
        process->deleteLater();
        if (m_process == process)
            m_process = nullptr;
        Q_UNUSED(generation);
    });
    if (!m_thread->isRunning())
        m_thread->start();
    process->start();
    if (!process->waitForStarted(5000)) {
        process->disconnect(this);
        process->kill();
        process->deleteLater();
        return false;
    }
    m_process = process;
    return true;
}

void MediaRemoteBridge::didTerminate(quint64 generation)
{
    if (generation != m_generation || m_stopping)
        return; // an old child, or a stop: no relaunch
    ++m_restarts;
    if (m_restarts >= maximumEnds) {
        if (m_onFailure)
            m_onFailure();
        return;
    }
    m_relaunch = MainQueue::shared().schedule(restartStep * m_restarts, [this, generation] {
        m_relaunch = 0;
        if (generation != m_generation || m_stopping)
            return;
        if (!launch() && m_onFailure)
            m_onFailure();
    });
}

void MediaRemoteBridge::endChild()
{
    ++m_generation;
    if (m_relaunch) {
        MainQueue::shared().cancel(m_relaunch);
        m_relaunch = 0;
    }
    QProcess *process = std::exchange(m_process, nullptr);
    if (!process)
        return;
    process->disconnect(this);
    process->closeWriteChannel(); // the helper ends at the end of its input
    process->terminate();
    if (!process->waitForFinished(1000)) {
        process->kill();
        process->waitForFinished(1000); // reaped: never a zombie, never two
    }
    process->deleteLater();
}

void MediaRemoteBridge::stop()
{
    m_stopping = true;
    endChild();
}

void MediaRemoteBridge::write(const QString &line)
{
    if (!m_process || m_process->state() != QProcess::Running)
        return;
    m_process->write(line.toUtf8() + '\n');
}

bool MediaRemoteBridge::isRunning() const
{
    return m_process && m_process->state() == QProcess::Running;
}

qint64 MediaRemoteBridge::processId() const
{
    return m_process ? m_process->processId() : 0;
}

QString MediaRemoteBridge::commandLine(Command command)
{
    return QStringLiteral("cmd ") + QString::number(int(command));
}

QString MediaRemoteBridge::seekLine(double seconds)
{
    if (!(seconds >= 0)) // also NaN
        seconds = 0;
    seconds = std::min(seconds, 1e12); // the helper clamps anyway
    char digits[64];
    const auto result = std::to_chars(digits, digits + sizeof digits, seconds, std::chars_format::fixed, 3);
    return QStringLiteral("seek ") + QString::fromLatin1(digits, result.ptr - digits);
}
