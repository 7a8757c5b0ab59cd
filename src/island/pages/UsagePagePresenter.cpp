#include "UsagePagePresenter.h"

#include "design/Color.h"
#include "island/IslandModel.h"
#include "shared/Clock.h"
#include "shared/Format.h"

#include <cmath>

void UsagePagePresenter::setSettings(AppSettings *settings)
{
    if (m_settings == settings)
        return;
    if (m_settings)
        disconnect(m_settings, nullptr, this, nullptr);
    m_settings = settings;
    if (m_settings)
        followSettings(*m_settings);
    emit settingsChanged();
    update();
}

void UsagePagePresenter::placeholderAction(IslandModel *model)
{
    if (m_display == Display::Connect) {
        if (model && model->state() == IslandModel::State::Expanded)
            model->collapse();
        if (model)
            model->openSettings(settingsPane());
        return;
    }
    refresh();
}

QColor UsagePagePresenter::limitColor(double utilization, const QColor &brand)
{
    if (utilization >= 90)
        return Color::systemRedDark();
    if (utilization >= 75)
        return Color::systemOrangeDark();
    return brand;
}

QString UsagePagePresenter::roundedNumber(double utilization)
{
    if (!std::isfinite(utilization))
        return std::isnan(utilization) ? QStringLiteral("0") : utilization > 0 ? QStringLiteral("∞") : QStringLiteral("-∞");
    const double rounded = std::round(utilization);
    if (std::fabs(rounded) >= 1e15)
        return QString::number(rounded, 'g', 3);
    return QString::number(qint64(rounded));
}

QVariantMap UsagePagePresenter::row(const QString &title, const ClaudeLimit &limit, const QColor &brand)
{
    return {
        {QStringLiteral("title"), title},
        {QStringLiteral("percent"), Format::percent(limit.utilization)},
        {QStringLiteral("color"), limitColor(limit.utilization, brand)},
        {QStringLiteral("fill"), Format::fraction(limit.utilization)},
        {QStringLiteral("reset"), Format::resetLine(limit.resetsAt)},
    };
}

QString UsagePagePresenter::age(const QDateTime &fetchedAt)
{
    const qint64 minutes = fetchedAt.secsTo(Clock::shared().now()) / 60;
    if (minutes >= 1)
        return u"il y a " + QString::number(minutes) + u" min";
    return QStringLiteral("à l'instant");
}

QString UsagePagePresenter::capitalizeWords(const QString &text)
{
    QString result = text.toLower();
    bool start = true;
    for (QChar &c : result) {
        if (c.isSpace()) {
            start = true;
        } else if (start) {
            c = c.toUpper();
            start = false;
        }
    }
    return result;
}

void UsagePagePresenter::showUsage(const ClaudeLimit &primary, const QString &label, const QVariantList &rows,
                                   const QString &footer)
{
    m_ringProgress = Format::fraction(primary.utilization);
    m_ringNumber = roundedNumber(primary.utilization);
    m_ringLabel = label;
    m_ringColor = limitColor(primary.utilization, brand());
    m_ringReset = Format::resetIn(primary.resetsAt);
    m_rows = rows;
    m_footer = footer;
    publish(Display::Usage);
}

void UsagePagePresenter::showConnect(const QString &symbol, const QString &title, const QString &message)
{
    showPlaceholder(Display::Connect, symbol, title, message, QStringLiteral("Connecter…"));
}

void UsagePagePresenter::showFailure(const QString &message)
{
    showPlaceholder(Display::Failure, QStringLiteral("exclamationmark.triangle.fill"),
                    QStringLiteral("Limites indisponibles"), message, QStringLiteral("Réessayer"));
}

void UsagePagePresenter::showPlaceholder(Display display, const QString &symbol, const QString &title,
                                         const QString &message, const QString &button)
{
    m_placeholderSymbol = symbol;
    m_placeholderTitle = title;
    m_placeholderMessage = message;
    m_placeholderButton = button;
    publish(display);
}

void UsagePagePresenter::showLoading()
{
    publish(Display::Loading);
}

void UsagePagePresenter::publish(Display display)
{
    m_display = display;
    emit changed();
}
