#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <optional>

// Which scene-graph renderer the live island draws with. Qt's default is
// OpenGL; on a machine without a graphics processor that OpenGL is a software
// rasteriser (Mesa's llvmpipe), which costs the island about twice the CPU of
// Qt Quick's own software renderer for the same frames, a render thread, and
// some 90 MB of mapped driver. There the software renderer is the cheaper
// path, and it draws the island alike (no shader effects are used).
namespace RendererChoice {

enum class Renderer {
    Default,  // leave Qt's choice (OpenGL, or what the environment asks for)
    Software, // Qt Quick's software renderer
};

// Whether the OpenGL renderer string names a rasteriser that runs on the CPU.
bool isSoftwareRasteriser(QByteArrayView glRenderer);

struct Environment {
    QByteArray platform;      // QT_QPA_PLATFORM
    QByteArray quickBackend;  // QT_QUICK_BACKEND
    QByteArray rhiBackend;    // QSG_RHI_BACKEND
};

// The renderer for this environment: whatever the user set by hand wins, and
// the choice is only made for X11. `glRenderer` is what an OpenGL context
// reports (nothing: no context could be made, so OpenGL cannot draw at all).
Renderer choose(const Environment &environment, const std::optional<QByteArray> &glRenderer);

// Whether `choose` needs the OpenGL renderer string at all.
bool needsProbe(const Environment &environment);

// The environment of this process.
Environment currentEnvironment();

// The OpenGL renderer string of the display, read in a short-lived child
// process so that this one never maps the driver it may not draw with.
// Nothing when no context can be made or the child does not answer within
// `timeoutMs`. Call before the application object exists, while the process
// has one thread.
std::optional<QByteArray> probeGlRenderer(int argc, char **argv, int timeoutMs = 4000);

// Chooses and applies the renderer for the live island (before the
// application object exists); returns the choice.
Renderer apply(int argc, char **argv);

} // namespace RendererChoice
