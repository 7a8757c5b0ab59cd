#include "SlackPagePresenter.h"

#include "services/slack/SlackService.h"
#include "shared/Clock.h"

#include <cmath>

using namespace Qt::StringLiterals;

SlackPagePresenter::SlackPagePresenter(QObject *parent)
    : QObject(parent)
{
}

namespace {

std::optional<QString> badgeOf(const QVariant &badge)
{
    if (!badge.isValid() || badge.isNull())
        return std::nullopt;
    return badge.toString();
}

} // namespace

QString SlackPagePresenter::status(bool installed, bool running, const QVariant &badgeValue)
{
    const auto badge = badgeOf(badgeValue);
    if (!installed)
        return u"Non installé"_s;
    if (!running)
        return u"Fermé"_s;
    if (!badge)
        return u"Tout est lu"_s;
    if (*badge == u"•")
        return u"Messages non lus"_s;
    return *badge + u" mentions et messages directs"_s;
}

QString SlackPagePresenter::pill(const QVariant &badgeValue)
{
    const auto badge = badgeOf(badgeValue);
    if (!badge)
        return {};
    if (*badge == u"•")
        return u"Non lus"_s;
    return *badge + u" non lus"_s;
}

int SlackPagePresenter::bodyCase(bool installed, bool wantContent, int access, int notificationCount)
{
    using Access = SlackService::ContentAccess;
    if (!installed)
        return 1;
    if (wantContent && access == int(Access::Denied))
        return 2;
    if (wantContent && access == int(Access::Unavailable))
        return 3;
    if (notificationCount > 0)
        return 4;
    return 5;
}

QString SlackPagePresenter::message(int bodyCase, bool hasUnread)
{
    switch (bodyCase) {
    case 1:
        return u"Slack n'est pas installé sur cet ordinateur."_s;
    case 3:
        return u"Le contenu des notifications n'est pas lisible sur ce système ; seul le nombre de non-lus est affiché."_s;
    case 5:
        return hasUnread ? u"Des messages vous attendent dans Slack."_s : u"Aucune notification récente."_s;
    default:
        return {};
    }
}

QString SlackPagePresenter::relative(const QDateTime &date, const QDateTime &now)
{
    if (!date.isValid() || !now.isValid())
        return {};
    const qint64 seconds = date.secsTo(now);
    const bool past = seconds >= 0;
    const qint64 span = std::llabs(seconds);
    QString amount;
    if (span < 60)
        amount = QString::number(span) + u" s"_s;
    else if (span < 3600)
        amount = QString::number(span / 60) + u" min"_s;
    else if (span < 86400)
        amount = QString::number(span / 3600) + u" h"_s;
    else if (span < 7 * 86400)
        amount = QString::number(span / 86400) + u" j"_s;
    else if (span < 30 * 86400)
        amount = QString::number(span / (7 * 86400)) + u" sem."_s;
    else if (span < 365 * 86400)
        amount = QString::number(span / (30 * 86400)) + u" mois"_s;
    else
        amount = QString::number(span / (365 * 86400)) + u" an"_s + (span >= 2 * 365 * 86400 ? u"s"_s : QString());
    return past ? u"il y a "_s + amount : u"dans "_s + amount;
}

QDateTime SlackPagePresenter::now()
{
    return Clock::shared().now();
}
