#include "CitySearch.h"

#include "services/weather/CitySearchAnswer.h"
#include "services/weather/WeatherAnswerPool.h"
#include "shared/Log.h"
#include "shared/MainQueue.h"
#include "shared/Network.h"
#include "shared/PoolTask.h"

#include <QNetworkReply>
#include <QPointer>
#include <QTextBoundaryFinder>

using namespace Qt::StringLiterals;

CitySearch::CitySearch(QUrl host, Network::Timeouts timeouts)
    : m_host(std::move(host))
    , m_timeouts(timeouts)
{
}

CitySearch::~CitySearch() = default;

QString CitySearch::trimmedQuery(const QString &query)
{
    return query.trimmed();
}

bool CitySearch::isSearchable(const QString &trimmed)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, trimmed);
    int characters = 0;
    while (finder.toNextBoundary() != -1) {
        if (++characters >= 2)
            return true;
    }
    return false;
}

QUrl CitySearch::address(const QUrl &host, const QString &trimmed)
{
    QUrl url = host;
    url.setPath(u"/v1/search"_s);
    // Every reserved character of the name is encoded ('+', '%' and '&'
    // included), so the name arrives as typed.
    const QString items = u"name="_s + QString::fromLatin1(QUrl::toPercentEncoding(trimmed))
        + u"&count=6&language=fr&format=json"_s;
    url.setQuery(items, QUrl::StrictMode);
    return url;
}

void CitySearch::search(const QString &query, QObject *context, Done done)
{
    const QString trimmed = trimmedQuery(query);
    QPointer<QObject> guard(context);
    const QUrl url = address(m_host, trimmed);
    if (!isSearchable(trimmed) || !url.isValid()) {
        // Still a later turn of the main thread, where the guard is read.
        MainQueue::shared().post([guard, done] {
            if (guard)
                done({});
        });
        return;
    }
    Network::send(Network::timed(QNetworkRequest(url), m_timeouts), [guard, done](QNetworkReply &reply) {
        if (!guard)
            return;
        // The status is not looked at: an error answer has no "results".
        if (reply.error() != QNetworkReply::NoError && reply.error() < QNetworkReply::ContentAccessDenied) {
            qCInfo(lcServices) << "city search failed:" << reply.error();
            done({});
            return;
        }
        const QByteArray body = reply.readAll();
        PoolTask::run<QList<CityResult>>(
            WeatherAnswerPool::shared(), guard,
            [body] { return CitySearchAnswer::decode(body).value_or(QList<CityResult>()); },
            [done](QList<CityResult> cities) { done(cities); });
    });
}
