#include "NominatimGeocoder.h"

#include "shared/Clock.h"
#include "shared/Log.h"
#include "shared/MainQueue.h"
#include "shared/Network.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkReply>
#include <QPointer>

using namespace Qt::StringLiterals;

namespace {

std::optional<QString> text(const QJsonObject &object, std::initializer_list<QLatin1StringView> keys)
{
    for (QLatin1StringView key : keys) {
        const QJsonValue value = object.value(key);
        if (value.isString() && !value.toString().isEmpty())
            return value.toString();
    }
    return std::nullopt;
}

} // namespace

NominatimGeocoder::NominatimGeocoder(QUrl host)
    : m_host(std::move(host))
{
}

QUrl NominatimGeocoder::address(const QUrl &host, const QGeoCoordinate &coordinate)
{
    QUrl url = host;
    url.setPath(u"/reverse"_s);
    url.setQuery(u"format=jsonv2&lat="_s + QString::number(coordinate.latitude(), 'f', 4) + u"&lon="_s
                     + QString::number(coordinate.longitude(), 'f', 4) + u"&zoom=10&accept-language=fr"_s,
                 QUrl::StrictMode);
    return url;
}

std::optional<Placemark> NominatimGeocoder::decode(const QByteArray &body)
{
    const QJsonDocument document = QJsonDocument::fromJson(body);
    if (!document.isObject())
        return std::nullopt;
    const QJsonObject root = document.object();
    if (root.contains(QLatin1StringView("error")))
        return std::nullopt;
    const QJsonObject address = root.value(QLatin1StringView("address")).toObject();
    Placemark placemark;
    placemark.locality = text(address, {QLatin1StringView("city"), QLatin1StringView("town"),
                                        QLatin1StringView("village"), QLatin1StringView("municipality")});
    placemark.subAdministrativeArea =
        text(address, {QLatin1StringView("county"), QLatin1StringView("state_district")});
    placemark.name = text(root, {QLatin1StringView("name")});
    return placemark;
}

void NominatimGeocoder::placemark(const QGeoCoordinate &coordinate, QObject *context, Done done)
{
    const QDateTime now = Clock::shared().now();
    const QDateTime sendAt = m_nextAllowed.isValid() && m_nextAllowed > now ? m_nextAllowed : now;
    m_nextAllowed = sendAt.addMSecs(1000);

    QNetworkRequest request(address(m_host, coordinate));
    request.setHeader(QNetworkRequest::UserAgentHeader, u"Orvo/1.0 (weather place names)"_s);
    QPointer<QObject> guard(context);
    const auto send = [guard, request, done] {
        if (!guard)
            return;
        Network::send(request, [guard, done](QNetworkReply &reply) {
            if (!guard)
                return;
            if (reply.error() != QNetworkReply::NoError) {
                qCInfo(lcServices) << "place name failed:" << reply.error();
                done(std::nullopt);
                return;
            }
            // A small answer: read where it arrives.
            done(decode(reply.readAll()));
        });
    };
    MainQueue::shared().schedule(std::chrono::milliseconds(now.msecsTo(sendAt)), send);
}
