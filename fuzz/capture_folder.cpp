// The folder a capture link asks for (orvo://capture?dir=…, from any web
// page), judged and made in a sandbox: whatever the text, the folder used is
// inside the allowed root once links are resolved and is a folder of ours;
// nothing is made through a link that leads out, nor in a folder that
// belongs to someone else; a name that is not plain gets the fallback.
//
// The sandbox, made once:
//   base/root/            the allowed root (and the working directory
//                         while an input is judged)
//   base/root/ours/       a folder of ours
//   base/root/theirs/     a folder of another user (nobody)
//   base/root/file        a plain file
//   base/root/out   -> ../outside
//   base/root/up    -> ..
//   base/root/in    -> ours
//   base/root/yours -> theirs
//   base/outside/
// "%B" in the input stands for base's path (so inputs replay across runs).
// What an input made is removed before the next one.

#include "app/CaptureFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QTemporaryDir>

#include <cstdlib>

#include <unistd.h>

namespace {

QTemporaryDir *sandbox = nullptr;
QString base;
QString root;
QString fallback;
const QStringList fixture = {QStringLiteral("ours"), QStringLiteral("theirs"), QStringLiteral("file"),
                             QStringLiteral("out"),  QStringLiteral("up"),     QStringLiteral("in"),
                             QStringLiteral("yours")};

void check(bool condition)
{
    if (!condition)
        std::abort();
}

void make()
{
    sandbox = new QTemporaryDir(QDir::tempPath() + u"/fuzz-capture-XXXXXX");
    check(sandbox->isValid());
    base = QFileInfo(sandbox->path()).canonicalFilePath();
    root = base + u"/root";
    fallback = root + u"/Orvo-capture";
    check(QDir(base).mkpath(QStringLiteral("root/ours")) && QDir(base).mkpath(QStringLiteral("root/theirs")) &&
          QDir(base).mkpath(QStringLiteral("outside")));
    QFile file(root + u"/file");
    check(file.open(QIODevice::WriteOnly));
    check(QFile::link(QStringLiteral("../outside"), root + u"/out") && QFile::link(QStringLiteral(".."), root + u"/up") &&
          QFile::link(QStringLiteral("ours"), root + u"/in") && QFile::link(QStringLiteral("theirs"), root + u"/yours"));
    // Another user's folder, when we may give it away (running as root).
    if (::getuid() == 0)
        check(::chown(QFile::encodeName(root + u"/theirs").constData(), 65534, 65534) == 0);
    // The refusals' warnings would fill the campaign's log.
    QLoggingCategory::setFilterRules(QStringLiteral("*.warning=false"));
    std::atexit([] { delete sandbox; });
}

bool isEmpty(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System).isEmpty();
}

// Removes what the input made (only folders are ever made).
void tidy()
{
    const auto entries = QDir(root).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    for (const QString &name : entries) {
        if (!fixture.contains(name))
            QDir(root + u'/' + name).removeRecursively();
    }
    const auto inside = QDir(root + u"/ours").entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    for (const QString &name : inside)
        QDir(root + u"/ours/" + name).removeRecursively();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (!sandbox)
        make();
    QString requested = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    requested.replace(QStringLiteral("%B"), base);

    // Relative requests are read against the working directory; libFuzzer's
    // own paths may be relative too, so it is set back afterwards.
    const QString working = QDir::currentPath();
    check(QDir::setCurrent(root));
    const auto chosen = CaptureFolder::prepare(requested, {root}, fallback);
    check(QDir::setCurrent(working));
    // The fallback is always usable here.
    check(chosen.has_value());
    const QString real = QFileInfo(*chosen).canonicalFilePath();
    check(real == root || real.startsWith(root + u'/'));
    check(CaptureFolder::isOurs(real));
    if (!requested.isEmpty() && !CaptureFolder::hasPlainName(requested))
        check(*chosen == fallback);
    // Nothing made outside the root, nor in another user's folder.
    check(isEmpty(base + u"/outside") && isEmpty(root + u"/theirs"));
    check(QDir(base).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden) ==
          QStringList({QStringLiteral("outside"), QStringLiteral("root")}));

    tidy();
    return 0;
}
