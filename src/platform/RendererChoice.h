#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <functional>

#include <optional>

// Which scene-graph renderer the live island draws with. Qt's default is
// OpenGL; on a machine without a graphics processor that OpenGL is a software
// rasteriser (Mesa's llvmpipe), which costs the island about twice the CPU of
// Qt Quick's own software renderer for the same frames, a render thread, and
// some 90 MB of mapped driver. There the software renderer is the cheaper
// path, and it draws the island alike (no shader effects are used).
//
// With the software renderer each frame goes to the X server through the
// window's backing store. Through shared memory, Qt waits for the server to
// answer before it paints over a region the server may still be reading, so
// every frame of a small moving view (the level bars, redrawn in place 25
// times a second) costs a round trip and two context switches; sent over the
// connection instead, nothing waits. Shared memory only pays for large frames,
// which the island draws seldom, so it is turned off with the software
// renderer, for this process only.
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

// The probe costs a child process that loads the OpenGL driver (about a
// tenth of a second of every start), so its answer is remembered per machine:
// with the facts it was made on, and asked again when any of them changes.
struct MachineFacts {
    QByteArray qtVersion;
    QByteArray display;    // the X server: vendor, release, direct-rendering extensions
    QByteArray gpus;       // DRM devices: vendor, device, kernel driver
    QByteArray glLibraries; // the OpenGL vendor libraries and drivers installed: name, size, time
};

// The facts of this machine and display (cheap: files' metadata and one
// round trip to the X server). Call before the application object exists.
MachineFacts currentMachineFacts();

// One key for a set of facts; any change in them gives another key.
QByteArray machineKey(const MachineFacts &facts);

// The renderer remembered in `file` for `key`, if any (a damaged file or
// another key: nothing).
std::optional<Renderer> remembered(const QString &file, const QByteArray &key);

// Remembers `renderer` for `key` in `file` (written whole or not at all, only
// the user may read it). False when it could not be written.
bool remember(const QString &file, const QByteArray &key, Renderer renderer);

// Where the choice is remembered: the user's cache folder.
QString rememberedChoiceFile();

// What `choose` decides, with the probe's answer remembered in `file` for
// `key`: `probe` runs only when nothing is remembered for the key. An answer
// is remembered only when the probe got a renderer string (a probe that timed
// out on a busy machine decides this start only).
Renderer chooseRemembered(const Environment &environment, const QString &file, const QByteArray &key,
                          const std::function<std::optional<QByteArray>()> &probe);

// Chooses and applies the renderer for the live island (before the
// application object exists); returns the choice. With the software renderer
// it also asks the X11 platform for no shared-memory images, unless the
// environment already says what to do (QT_XCB_NO_MITSHM).
Renderer apply(int argc, char **argv);

// Once the application object exists (the platform has read its settings):
// takes back from the environment what `apply` put there for this process
// alone, so that programs started from here do not inherit it.
void settle();

} // namespace RendererChoice
