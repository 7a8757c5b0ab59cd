#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// The folder a diagnostic capture is written into. Captures may only land in
// the user's runtime folder, the temporary folder or /tmp: any other request
// falls back, silently, to "$XDG_RUNTIME_DIR/Orvo-capture". The check is made
// on the real path (symbolic links resolved), so a link inside /tmp cannot
// lead the capture elsewhere; the folders we create are private to the user
// (0700), and a folder that belongs to another user is never used.
namespace CaptureFolder {

// The runtime folder, QDir::tempPath() (follows TMPDIR) and "/tmp".
QStringList allowedRoots();
// The user's runtime folder ($XDG_RUNTIME_DIR).
QString runtimeFolder();
// "<runtime folder>/Orvo-capture".
QString defaultFolder();
// Whether `folder` is a folder (not a link) owned by the user.
bool isOurs(const QString &folder);

// `path` made absolute (against the working directory) and cleaned of "." and
// "..", then with every existing leading part resolved through its links.
QString realPath(const QString &path);
// Whether `path`'s real path is one of `roots` (their real paths) or inside one.
bool isInside(const QString &path, const QStringList &roots);

// Whether `path` is a name we would make: not empty, no control character,
// no part longer than the system allows.
bool hasPlainName(const QString &path);
// Whether `folder` may hold a capture, judged before anything is created: a
// plain name, inside `roots` once links are resolved, and every part of it
// that exists below its root a folder of the user's own (`warn`: log the
// part that is not).
bool isAcceptable(const QString &folder, const QStringList &roots, bool warn);

// The folder to use for `requested` (empty: the default), created if needed
// once it is found acceptable, by its real path; nullopt when not even the
// default folder can be used.
std::optional<QString> prepare(const QString &requested, const QStringList &roots = allowedRoots(),
                               const QString &fallback = defaultFolder());

} // namespace CaptureFolder
