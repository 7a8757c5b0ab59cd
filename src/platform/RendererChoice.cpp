#include "RendererChoice.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLibraryInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QQuickWindow>
#include <QSGRendererInterface>

#include <cerrno>
#include <fcntl.h>
#include <csignal>
#include <poll.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>
#include <xcb/xcb.h>

namespace RendererChoice {

bool isSoftwareRasteriser(QByteArrayView glRenderer)
{
    const QByteArray lower = glRenderer.toByteArray().toLower();
    // Mesa's llvmpipe and softpipe (also as "Gallium … on llvmpipe"), its
    // older swrast, and the generic name some drivers give their fallback.
    for (const char *name : {"llvmpipe", "softpipe", "swrast", "software rasterizer"}) {
        if (lower.contains(name))
            return true;
    }
    return false;
}

bool needsProbe(const Environment &environment)
{
    return environment.platform == "xcb" && environment.quickBackend.isEmpty() && environment.rhiBackend.isEmpty();
}

Renderer choose(const Environment &environment, const std::optional<QByteArray> &glRenderer)
{
    if (!needsProbe(environment))
        return Renderer::Default;
    if (!glRenderer || glRenderer->isEmpty() || isSoftwareRasteriser(*glRenderer))
        return Renderer::Software;
    return Renderer::Default;
}

Environment currentEnvironment()
{
    return {qgetenv("QT_QPA_PLATFORM"), qgetenv("QT_QUICK_BACKEND"), qgetenv("QSG_RHI_BACKEND")};
}

namespace {

// In the child: the renderer string, or nothing.
QByteArray readRenderer(int argc, char **argv)
{
    qunsetenv("SESSION_MANAGER"); // the child is no session client
    QGuiApplication app(argc, argv);
    QOffscreenSurface surface;
    surface.create();
    QOpenGLContext context;
    if (!context.create() || !context.makeCurrent(&surface))
        return {};
    const auto *text = reinterpret_cast<const char *>(context.functions()->glGetString(GL_RENDERER));
    return text ? QByteArray(text) : QByteArray();
}

// QT_XCB_NO_MITSHM was set by `apply`, not by the user.
bool noShmSetHere = false;

qint64 monotonicMs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return qint64(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

} // namespace

std::optional<QByteArray> probeGlRenderer(int argc, char **argv, int timeoutMs)
{
    int pipeEnds[2];
    if (::pipe2(pipeEnds, O_CLOEXEC) != 0)
        return std::nullopt;
    const pid_t child = ::fork();
    if (child < 0) {
        ::close(pipeEnds[0]);
        ::close(pipeEnds[1]);
        return std::nullopt;
    }
    if (child == 0) {
        ::close(pipeEnds[0]);
        // A child that cannot start (no display) aborts: it does so at once,
        // not through whatever crash handler the parent installed.
        for (int signal : {SIGABRT, SIGSEGV, SIGBUS, SIGFPE, SIGILL})
            ::signal(signal, SIG_DFL);
        const QByteArray renderer = readRenderer(argc, argv);
        qsizetype written = 0;
        while (written < renderer.size()) {
            const ssize_t n = ::write(pipeEnds[1], renderer.constData() + written, size_t(renderer.size() - written));
            if (n <= 0)
                break;
            written += n;
        }
        ::_exit(renderer.isEmpty() ? 1 : 0); // no destructors of the parent's objects
    }
    ::close(pipeEnds[1]);
    QByteArray answer;
    bool complete = false;
    const qint64 deadline = monotonicMs() + timeoutMs;
    for (;;) {
        const qint64 left = deadline - monotonicMs();
        if (left <= 0)
            break;
        pollfd readable{pipeEnds[0], POLLIN, 0};
        const int ready = ::poll(&readable, 1, int(left));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            break;
        char buffer[256];
        const ssize_t n = ::read(pipeEnds[0], buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            complete = true; // the child closed its end: it is done
            break;
        }
        if (answer.size() < 4096)
            answer.append(buffer, n);
    }
    ::close(pipeEnds[0]);
    if (!complete)
        ::kill(child, SIGKILL); // a child that stalls is not waited for
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (!complete || !WIFEXITED(status) || WEXITSTATUS(status) != 0 || answer.isEmpty())
        return std::nullopt;
    return answer;
}

namespace {

QByteArray fileFacts(const QFileInfo &info)
{
    // The file a link points at: a driver upgrade replaces it.
    const QFileInfo target(info.canonicalFilePath());
    return info.fileName().toUtf8() + ' ' + QByteArray::number(target.size()) + ' '
           + QByteArray::number(target.lastModified().toMSecsSinceEpoch()) + '\n';
}

QByteArray readSmall(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.read(256).trimmed();
}

QByteArray displayFacts()
{
    xcb_connection_t *connection = xcb_connect(nullptr, nullptr);
    if (!connection || xcb_connection_has_error(connection)) {
        if (connection)
            xcb_disconnect(connection);
        return {};
    }
    const xcb_setup_t *setup = xcb_get_setup(connection);
    QByteArray facts(xcb_setup_vendor(setup), xcb_setup_vendor_length(setup));
    facts += ' ' + QByteArray::number(setup->release_number);
    // Whether clients may render directly decides between the GPU and a
    // rasteriser on the same machine (a virtual X server offers neither).
    const char *extensions[] = {"DRI3", "DRI2", "GLX"};
    xcb_query_extension_cookie_t cookies[3];
    for (int i = 0; i < 3; ++i)
        cookies[i] = xcb_query_extension(connection, uint16_t(qstrlen(extensions[i])), extensions[i]);
    for (int i = 0; i < 3; ++i) {
        xcb_query_extension_reply_t *reply = xcb_query_extension_reply(connection, cookies[i], nullptr);
        facts += ' ' + QByteArray(extensions[i]) + '=' + (reply && reply->present ? '1' : '0');
        free(reply);
    }
    xcb_disconnect(connection);
    return facts;
}

} // namespace

MachineFacts currentMachineFacts()
{
    MachineFacts facts;
    facts.qtVersion = qVersion();
    facts.display = displayFacts();

    const QDir drm(QStringLiteral("/sys/class/drm"));
    for (const QString &card : drm.entryList({QStringLiteral("card[0-9]*")}, QDir::Dirs | QDir::System, QDir::Name)) {
        if (card.contains(u'-'))
            continue; // a connector (card0-HDMI-A-1), not a device
        const QString device = drm.filePath(card) + QStringLiteral("/device");
        facts.gpus += card.toUtf8() + ' ' + readSmall(device + QStringLiteral("/vendor")) + ' '
                      + readSmall(device + QStringLiteral("/device")) + ' '
                      + QFileInfo(QFileInfo(device + QStringLiteral("/driver")).symLinkTarget()).fileName().toUtf8()
                      + '\n';
    }

    // The OpenGL vendor libraries (glvnd) and Mesa's drivers, where Qt's own
    // libraries are.
    const QDir libraries(QLibraryInfo::path(QLibraryInfo::LibrariesPath));
    const QStringList vendorLibraries{QStringLiteral("libGLX_*.so.0"), QStringLiteral("libEGL_*.so.0"),
                                      QStringLiteral("libGL.so.1"), QStringLiteral("libgallium*.so")};
    for (const QFileInfo &info : libraries.entryInfoList(vendorLibraries, QDir::Files, QDir::Name))
        facts.glLibraries += fileFacts(info);
    const QDir drivers(libraries.filePath(QStringLiteral("dri")));
    for (const QFileInfo &info : drivers.entryInfoList({QStringLiteral("*_dri.so")}, QDir::Files, QDir::Name))
        facts.glLibraries += fileFacts(info);
    return facts;
}

QByteArray machineKey(const MachineFacts &facts)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    for (const QByteArray *part : {&facts.qtVersion, &facts.display, &facts.gpus, &facts.glLibraries}) {
        hash.addData(QByteArray::number(part->size()));
        hash.addData(QByteArrayView(":"));
        hash.addData(*part);
    }
    return hash.result().toHex();
}

namespace {

constexpr char softwareWord[] = "software";
constexpr char defaultWord[] = "default";

} // namespace

std::optional<Renderer> remembered(const QString &file, const QByteArray &key)
{
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QList<QByteArray> lines = in.read(1024).split('\n');
    if (lines.size() < 2 || lines.at(0) != key)
        return std::nullopt;
    if (lines.at(1) == softwareWord)
        return Renderer::Software;
    if (lines.at(1) == defaultWord)
        return Renderer::Default;
    return std::nullopt;
}

bool remember(const QString &file, const QByteArray &key, Renderer renderer)
{
    const QString folder = QFileInfo(file).absolutePath();
    if (!QDir().mkpath(folder))
        return false;
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    out.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    out.write(key + '\n' + (renderer == Renderer::Software ? softwareWord : defaultWord) + '\n');
    return out.commit();
}

QString rememberedChoiceFile()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation)
           + QStringLiteral("/Orvo/renderer-choice");
}

Renderer chooseRemembered(const Environment &environment, const QString &file, const QByteArray &key,
                          const std::function<std::optional<QByteArray>()> &probe)
{
    if (!needsProbe(environment))
        return Renderer::Default;
    if (const auto known = remembered(file, key))
        return *known;
    const std::optional<QByteArray> glRenderer = probe();
    const Renderer renderer = choose(environment, glRenderer);
    if (glRenderer && !glRenderer->isEmpty())
        remember(file, key, renderer);
    return renderer;
}

Renderer apply(int argc, char **argv)
{
    const Environment environment = currentEnvironment();
    if (!needsProbe(environment))
        return Renderer::Default;
    const Renderer renderer = chooseRemembered(environment, rememberedChoiceFile(), machineKey(currentMachineFacts()),
                                               [&] { return probeGlRenderer(argc, argv); });
    if (renderer == Renderer::Software) {
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
        if (!qEnvironmentVariableIsSet("QT_XCB_NO_MITSHM")) {
            qputenv("QT_XCB_NO_MITSHM", "1");
            noShmSetHere = true;
        }
    }
    return renderer;
}

void settle()
{
    if (!noShmSetHere)
        return;
    qunsetenv("QT_XCB_NO_MITSHM");
    noShmSetHere = false;
}

} // namespace RendererChoice
