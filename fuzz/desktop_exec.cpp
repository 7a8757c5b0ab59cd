// The `Exec` value of a desktop entry, from any text: split without crashing,
// and arguments written with the entry's quoting rules (inside double quotes,
// `"`, `` ` ``, `$` and `\` escaped with a backslash) read back unchanged.
//
// The input, read as UTF-8, is both the value and a list of arguments
// separated by NUL characters.

#include "services/nowplaying/DesktopEntryLauncher.h"

#include <cstdlib>

namespace {

QString quoted(const QString &argument)
{
    QString text = QStringLiteral("\"");
    for (const QChar c : argument) {
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
            text += u'\\';
        text += c;
    }
    return text + u'"';
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    (void)DesktopEntryLauncher::execArguments(text);

    const QStringList arguments = text.split(QChar(0));
    QStringList quotedArguments;
    for (const QString &argument : arguments)
        quotedArguments.append(quoted(argument));
    if (DesktopEntryLauncher::execArguments(quotedArguments.join(u' ')) != arguments)
        std::abort();
    return 0;
}
