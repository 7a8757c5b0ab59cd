#pragma once

#include <QStringList>

// Where the program's own libraries and scripts are, relative to the
// executable: <build>/lib beside <build>/bin in a build tree, <libdir>/orvo
// once installed. The helper child's library and launcher and the parts of
// the program loaded on first use live there.
namespace ProgramLibraries {

// The folders to look in, the build tree's first.
QStringList folders();

// The first `folders()` entry holding a file named `name`, as a clean
// absolute path; empty when none does.
QString find(const QString &name);

} // namespace ProgramLibraries
