#include "Typography.h"

QString Typography::french(const QString &text)
{
    QString laid = text;
    for (qsizetype i = 0; i < laid.size(); ++i) {
        if (laid.at(i) != u' ')
            continue;
        const QChar before = i > 0 ? laid.at(i - 1) : QChar();
        const QChar after = i + 1 < laid.size() ? laid.at(i + 1) : QChar();
        const bool binds = after == u':' || after == u';' || after == u'!' || after == u'?' || after == u'\u00bb'
            || before == u'\u00ab';
        if (binds)
            laid[i] = noBreakSpace;
    }
    return laid;
}

Typography *Typography::instance()
{
    static auto *typography = new Typography;
    return typography;
}

Typography *Typography::create(QQmlEngine *, QJSEngine *)
{
    QJSEngine::setObjectOwnership(instance(), QJSEngine::CppOwnership);
    return instance();
}
