// The icon of Slack's desktop entry: the entry and the picture it names are
// files anyone with the user's rights may have put there (a symbolic link
// to a pipe, a huge or broken picture). The input builds the entry ("Icon="
// in its group or in another, spaces, comments, lines of any kind) and the
// picture: bytes of the input or a small PNG of a size it chooses; "Icon="
// names the picture, a named pipe, a folder, a missing file or a theme
// name. The icon is loaded as the program does, read and decoded on the
// icon lane. Checked:
// - the answer comes once, on the main thread, and soon (a pipe or a
//   device never holds the reading);
// - the picture fits the icon's box, and a picture that decodes within
//   the budget is given;
// - the entry's "Icon=" value is the one of its "[Desktop Entry]" group.
#include "FuzzedInput.h"
#include "platform/DesktopSlackProbe.h"
#include "shared/BoundedImage.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QTemporaryDir>
#include <QThread>

#include <sys/stat.h>

using fuzzinput::check;

namespace {

QTemporaryDir *folder = nullptr;

QString pathOf(const char *name)
{
    return folder->path() + u'/' + QString::fromLatin1(name);
}

void write(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    check(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

QByteArray smallPng(fuzzinput::Bytes &in, QSize *size)
{
    *size = QSize(1 + int(in.below(300)), 1 + int(in.below(300)));
    QImage image(*size, QImage::Format_ARGB32);
    image.fill(QColor::fromRgb(in.u32()));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    // A theme name is drawn by the icon theme, which needs the GUI.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(*argc, *argv);
    folder = new QTemporaryDir;
    check(folder->isValid());
    check(::mkfifo(QFile::encodeName(pathOf("pipe")).constData(), 0600) == 0);
    check(QDir(folder->path()).mkdir(u"folder"_qs));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzzinput::Bytes in(data, size);

    // The picture.
    QSize written;
    const bool built = in.flag();
    write(pathOf("icon"), built ? smallPng(in, &written) : in.raw(255).repeated(1 + int(in.below(4))));

    // What "Icon=" names.
    QString icon;
    switch (in.below(8)) {
    case 0: icon = pathOf("pipe"); break;
    case 1: icon = pathOf("folder"); break;
    case 2: icon = pathOf("missing"); break;
    case 3: icon = in.flag() ? u"slack"_qs : in.text(16).trimmed(); break;
    case 4: icon = QString(); break;
    default: icon = pathOf("icon"); break;
    }
    icon.remove(u'\n');
    icon.remove(u'\r');

    // The entry: other groups and lines around the group that counts.
    QByteArray entry;
    static const QList<QByteArray> lines{"Name=Slack", "Exec=/usr/bin/slack %U", "# Icon=/nowhere",
                                         "Type=Application", "", "  ", "Icon", "X-Icon=x"};
    const auto someLines = [&] {
        for (unsigned n = in.below(4); n > 0; --n)
            entry += (in.below(4) == 0 ? "X-" + in.raw(24).replace('\n', ' ') : in.pick(lines)) + '\n';
    };
    if (in.flag()) {
        entry += "[Desktop Action new]\nIcon=/elsewhere\n";
        someLines();
    }
    entry += "[Desktop Entry]\n";
    someLines();
    const bool named = in.below(8) != 0;
    // "Icon = x" is not the key "Icon".
    const bool keyed = named && in.below(4) != 0;
    if (named) {
        entry += QByteArray(keyed ? "Icon=" : "Icon = ") + icon.toUtf8() + (in.flag() ? "\r\n" : "  \n");
        someLines();
        if (in.flag())
            entry += "Icon=/second\n";
    }
    if (in.flag())
        entry += "[Desktop Action other]\nIcon=/other\n";
    // The entry itself may be a pipe.
    const bool entryIsPipe = in.below(16) == 0;
    const QString entryPath = entryIsPipe ? pathOf("pipe") : pathOf("slack.desktop");
    if (!entryIsPipe)
        write(entryPath, entry);

    if (!entryIsPipe) {
        const QString field = DesktopSlackProbe::iconField(entry);
        if (keyed)
            check(field == icon.trimmed());
        else if (!named)
            check(field.isEmpty());
    }

    int answers = 0;
    QImage image;
    bool onMain = true;
    QObject owner;
    DesktopSlackProbe::loadIcon(entryPath, &owner, [&](const QImage &got) {
        ++answers;
        onMain = onMain && QThread::currentThread() == QCoreApplication::instance()->thread();
        image = got;
    });
    QDeadlineTimer deadline(30'000);
    while (answers == 0 && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    check(answers == 1 && onMain);
    // Nothing more comes.
    QCoreApplication::processEvents();
    check(answers == 1);

    const int side = DesktopSlackProbe::iconPixels;
    check(image.isNull() || (image.width() <= side && image.height() <= side));
    if (!entryIsPipe && built && keyed && icon == pathOf("icon"))
        check(!image.isNull());
    return 0;
}
