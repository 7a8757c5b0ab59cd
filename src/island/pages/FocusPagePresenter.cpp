#include "FocusPagePresenter.h"

#include "shared/Clock.h"
#include "shared/Format.h"

#include <algorithm>

using namespace Qt::StringLiterals;

FocusPagePresenter::FocusPagePresenter(QObject *parent)
    : QObject(parent)
{
}

namespace {

// Spaces and tabs only: a line break in the task stays.
QString trimBlanks(const QString &text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    const auto blank = [](QChar c) { return c == u' ' || c == u'\t'; };
    while (begin < end && blank(text.at(begin)))
        ++begin;
    while (end > begin && blank(text.at(end - 1)))
        --end;
    return text.mid(begin, end - begin);
}

} // namespace

QString FocusPagePresenter::title(bool isBreak, const QString &task)
{
    if (isBreak)
        return u"Pause"_s;
    const QString trimmed = trimBlanks(task);
    return trimmed.isEmpty() ? u"Session de concentration"_s : trimmed;
}

QString FocusPagePresenter::subtitle(bool isBreak, bool isPaused, int session, double remaining, qint64 sessionsSetting,
                                 const QDateTime &now)
{
    const QString end = Format::hour(now.addMSecs(qint64(std::max(0.0, remaining) * 1000)));
    const qint64 total = sessionsSetting > 1 ? sessionsSetting : 1;
    if (isBreak)
        return u"Reprise à "_s + end + u" · "_s + QString::number(qint64(session) + 1) + u'/' + QString::number(total);
    QString text = end + u" · "_s + QString::number(session) + u'/' + QString::number(total);
    if (isPaused)
        text += u" · en pause"_s;
    return text;
}

QDateTime FocusPagePresenter::clockAt(const QDateTime &, bool)
{
    return Clock::shared().now();
}

QString FocusPagePresenter::plan(qint64 sessions, qint64 breakMinutes)
{
    return QString::number(sessions) + u" × · pause "_s + QString::number(breakMinutes) + u" min"_s;
}

QString FocusPagePresenter::elapsedText(double phaseDuration, double remaining)
{
    return Format::time(std::max(0.0, phaseDuration - remaining));
}

QString FocusPagePresenter::remainingText(double remaining)
{
    return u"-"_s + Format::time(remaining);
}

qreal FocusPagePresenter::fillWidth(qreal width, double progress)
{
    return std::max<qreal>(5, width * std::clamp(progress, 0.0, 1.0));
}
