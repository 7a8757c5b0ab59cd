// The `Exec` value of a desktop entry, from any text: split without crashing,
// and arguments written as an entry writes them read back unchanged: each in
// double quotes with `"`, `` ` ``, `$` and `\` escaped with a backslash and
// `%` doubled, then the line escaped as a string value (`\\`, `\n`, `\t`,
// `\r`).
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
        else if (c == u'%')
            text += u'%';
        text += c;
    }
    return text + u'"';
}

QString escapedValue(const QString &line)
{
    QString text;
    for (const QChar c : line) {
        if (c == u'\\')
            text += QStringLiteral("\\\\");
        else if (c == u'\n')
            text += QStringLiteral("\\n");
        else if (c == u'\t')
            text += QStringLiteral("\\t");
        else if (c == u'\r')
            text += QStringLiteral("\\r");
        else
            text += c;
    }
    return text;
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
    if (DesktopEntryLauncher::execArguments(escapedValue(quotedArguments.join(u' '))) != arguments)
        std::abort();
    return 0;
}
