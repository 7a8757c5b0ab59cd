#include "ForecastClient.h"

#include "services/weather/ForecastAnswer.h"
#include "services/weather/WeatherAnswerPool.h"
#include "shared/Clock.h"
#include "shared/Log.h"
#include "shared/Network.h"
#include "shared/PoolTask.h"

#include <QNetworkReply>
#include <QPointer>

using namespace Qt::StringLiterals;

ForecastClient::ForecastClient(QUrl host, Network::Timeouts timeouts)
    : m_host(std::move(host))
    , m_timeouts(timeouts)
{
}

ForecastClient::~ForecastClient() = default;

QUrl ForecastClient::address(const QUrl &host, const ForecastQuery &query)
{
    QUrl url = host;
    url.setPath(u"/v1/forecast"_s);
    // QString::number writes the C locale's digits: "%.4f" everywhere.
    const QString items = u"latitude="_s + QString::number(query.latitude, 'f', 4) + u"&longitude="_s
        + QString::number(query.longitude, 'f', 4)
        + u"&current=temperature_2m,apparent_temperature,weather_code,is_day,relative_humidity_2m,wind_speed_10m"_s
        + u"&hourly=temperature_2m,weather_code,is_day,precipitation_probability"_s
        + u"&daily=weather_code,temperature_2m_max,temperature_2m_min"_s + u"&timezone=auto&forecast_days=5"_s
        + u"&temperature_unit="_s + (query.unit == TemperatureUnit::Fahrenheit ? u"fahrenheit"_s : u"celsius"_s);
    url.setQuery(items, QUrl::StrictMode);
    return url;
}

QString ForecastClient::failureText(const QNetworkReply &reply)
{
    if (Network::tooLarge(reply))
        return Network::failureText(reply);
    const QVariant status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (status.isValid() && status.toInt() != 200)
        return u"le serveur a répondu "_s + QString::number(status.toInt());
    if (Network::timedOut(reply))
        return u"délai dépassé"_s;
    switch (reply.error()) {
    case QNetworkReply::NoError:
        return {};
    case QNetworkReply::TimeoutError:
    case QNetworkReply::OperationCanceledError:
        return u"délai dépassé"_s;
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::HostNotFoundError:
    case QNetworkReply::RemoteHostClosedError:
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::UnknownNetworkError:
        return u"serveur injoignable"_s;
    case QNetworkReply::SslHandshakeFailedError:
        return u"connexion sécurisée impossible"_s;
    default:
        return u"erreur réseau"_s;
    }
}

void ForecastClient::fetch(const ForecastQuery &query, QObject *context, Done done)
{
    QNetworkRequest request = Network::timed(QNetworkRequest(address(m_host, query)), m_timeouts);
    request.setAttribute(Network::maximumBody, maximumBody);
    QPointer<QObject> guard(context);
    Network::send(request, [guard, query, done](QNetworkReply &reply) {
        if (!guard)
            return;
        const QString failure = failureText(reply);
        // Said when it changes, not at every attempt (a machine offline
        // for a day would log a line for each refresh and page view).
        static QString lastFailure; // main thread only
        if (failure != lastFailure && !failure.isEmpty())
            qCInfo(lcServices) << "forecast failed:" << failure;
        lastFailure = failure;
        if (!failure.isEmpty()) {
            done({std::nullopt, failure});
            return;
        }
        // Reading the answer is outside work: off the main thread, back on it.
        const QByteArray body = reply.readAll();
        const QDateTime now = Clock::shared().now();
        PoolTask::run<std::optional<WeatherSnapshot>>(
            WeatherAnswerPool::shared(), guard,
            [query, body, now] { return ForecastAnswer::decode(body, query.place, query.isCurrentLocation, now); },
            [done](std::optional<WeatherSnapshot> snapshot) {
                if (!snapshot) {
                    qCInfo(lcServices) << "forecast answer unreadable";
                    done({std::nullopt, u"réponse illisible"_s});
                    return;
                }
                done({std::move(snapshot), {}});
            });
    });
}
