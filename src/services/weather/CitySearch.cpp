#include "CitySearch.h"

#include "services/weather/CitySearchAnswer.h"
#include "shared/Log.h"
#include "shared/Network.h"

#include <QCoreApplication>
#include <QNetworkReply>
#include <QPointer>
#include <QTextBoundaryFinder>
#include <QThreadPool>

using namespace Qt::StringLiterals;

CitySearch::CitySearch(QUrl host)
    : m_host(std::move(host))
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
    // Always a later turn of the main thread; the guard is read there only.
    const auto answer = [guard, done](QList<CityResult> cities) {
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [guard, done, cities] {
                if (guard)
                    done(cities);
            },
            Qt::QueuedConnection);
    };
    const QUrl url = address(m_host, trimmed);
    if (!isSearchable(trimmed) || !url.isValid()) {
        answer({});
        return;
    }
    Network::send(QNetworkRequest(url), [guard, answer](QNetworkReply &reply) {
        if (!guard)
            return;
        // The status is not looked at: an error answer has no "results".
        if (reply.error() != QNetworkReply::NoError && reply.error() < QNetworkReply::ContentAccessDenied) {
            qCInfo(lcServices) << "city search failed:" << reply.error();
            answer({});
            return;
        }
        const QByteArray body = reply.readAll();
        QThreadPool::globalInstance()->start([answer, body] {
            answer(CitySearchAnswer::decode(body).value_or(QList<CityResult>()));
        });
    });
}
