#include "X11TestTools.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTest>

namespace X11TestTools {

bool xdotool(const QStringList &args)
{
    QProcess p;
    p.start(QStringLiteral("xdotool"), args);
    if (!p.waitForFinished(5000)) {
        p.kill();
        p.waitForFinished();
        return false;
    }
    return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

bool moveBy(QPoint delta, int steps, int pauseMs)
{
    QPoint done;
    for (int i = 1; i <= steps; ++i) {
        const QPoint target = delta * i / steps;
        const QPoint step = target - done;
        done = target;
        if (!xdotool({QStringLiteral("mousemove_relative"), QStringLiteral("--"), QString::number(step.x()),
                      QString::number(step.y())}))
            return false;
        QTest::qWait(pauseMs);
    }
    return true;
}

bool moveTo(QPoint p)
{
    return xdotool({QStringLiteral("mousemove"), QString::number(p.x()), QString::number(p.y())})
        && moveBy(QPoint(1, 0)) && moveBy(QPoint(-1, 0));
}

QProcess *startHelper(const QStringList &args)
{
    auto *p = new QProcess;
    p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p->start(QCoreApplication::applicationFilePath(), args);
    return p;
}

QByteArray waitForLine(QProcess *helper, const QByteArray &prefix, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!deadline.hasExpired()) {
        while (helper->canReadLine()) {
            const QByteArray line = helper->readLine().trimmed();
            if (line.startsWith(prefix))
                return line;
        }
        QTest::qWait(20);
    }
    return QByteArray();
}

} // namespace X11TestTools
