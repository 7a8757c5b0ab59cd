#pragma once

#include <QByteArray>
#include <QString>

// The shelf's own folder, "$XDG_DATA_HOME/Orvo/Etagere", and the copies kept
// in it. Safe to call from any thread.
class ShelfFiles
{
public:
    // The folder's path, created (with its parents) at every call and kept
    // private to the user (0700); a failure to create it is ignored.
    static QString folder();

    // The name a copy of `name` gets when nothing is in its way: every "/"
    // becomes "-".
    static QString cleanName(const QString &name);
    // The n-th name tried for `name` (n from 2 on): "photo.jpg" → "photo 2.jpg",
    // "notes" → "notes 2".
    static QString numberedName(const QString &name, int n);

    // Writes `data` to a new file in the shelf folder named after `name`,
    // or after the next free numbered name when something is already there.
    // The file is created exclusively and private to the user (0600), so two
    // copies never overwrite each other. Returns the new file's path, or an empty string on failure.
    static QString createCopy(const QString &name, const QByteArray &data);

    // Whether `path` is a copy owned by the shelf: its folder, with links
    // resolved, is the shelf folder itself, and it has no "." or ".."
    // component.
    static bool isOwnedCopy(const QString &path);
    // Deletes `path` when it is an owned copy; failures are ignored.
    static bool deleteIfOwned(const QString &path);

    // The base name used for data dropped without a suggested name.
    static QString fallbackName();
};
