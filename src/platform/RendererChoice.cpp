#include "RendererChoice.h"

#include <QGuiApplication>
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

Renderer apply(int argc, char **argv)
{
    const Environment environment = currentEnvironment();
    if (!needsProbe(environment))
        return Renderer::Default;
    const Renderer renderer = choose(environment, probeGlRenderer(argc, argv));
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
