#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// The folder a diagnostic capture is written into. Captures may only land in
// the temporary folder or /tmp: any other request falls back, silently, to
// "<temp>/Orvo-capture". The check is made on the real path (symbolic links
// resolved), so a link inside /tmp cannot lead the capture elsewhere, and the
// folders we create are private to the user (0700).
namespace CaptureFolder {

// QDir::tempPath() (follows TMPDIR) and "/tmp".
QStringList allowedRoots();
// "<temp>/Orvo-capture".
QString defaultFolder();

// `path` made absolute (against the working directory) and cleaned of "." and
// "..", then with every existing leading part resolved through its links.
QString realPath(const QString &path);
// Whether `path`'s real path is one of `roots` (their real paths) or inside one.
bool isInside(const QString &path, const QStringList &roots);

// The folder to use for `requested` (empty: the default), created if needed;
// nullopt when not even the default folder can be used.
std::optional<QString> prepare(const QString &requested, const QStringList &roots = allowedRoots(),
                               const QString &fallback = defaultFolder());

} // namespace CaptureFolder
