#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

class QFile;

// Other programs' files that the usage services read and write (Claude
// Code's credentials, Codex's session logs). Whatever lies at such a path is
// outside input: a link, a FIFO that nobody writes, a device without end.
// These calls never wait on such a thing and only ever read regular files.
namespace RegularFile {

// Opens `path` for reading, following links, when it leads to a regular
// file. The open itself never blocks (a FIFO is refused, not waited on).
bool open(QFile &file, const QString &path);

// The whole file at `path` when it is a regular file of at most `maxBytes`.
std::optional<QByteArray> read(const QString &path, qint64 maxBytes);

// Replaces the file at `path` with `bytes` in one atomic step, readable and
// writable by the owner only. When `path` is a link, the file it leads to is
// replaced (in that file's own folder) and the link stays. Refuses to
// replace anything but a regular file.
bool replace(const QString &path, const QByteArray &bytes);

} // namespace RegularFile
