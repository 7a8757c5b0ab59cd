#pragma once

#include "services/usage/ClaudeLimit.h"
#include "services/usage/ClaudeStatus.h"
#include "shared/AppSettings.h"

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QtQmlIntegration>

#include <optional>

class IslandModel;

// What a usage page (Claude or Codex) shows, worked out from its service and
// the settings: which of the four displays, and every text and colour of it.
// The page's QML only draws these values. Texts that depend on the time are
// worked out when the service or the settings change, with Clock::shared().
// Each page gives its own service (a `service` property whose changed()
// signal it follows with follow()) and the settings it shows.
class UsagePagePresenter : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The Claude and Codex pages' presenters")
    Q_PROPERTY(AppSettings *settings READ settings WRITE setSettings NOTIFY settingsChanged)
    Q_PROPERTY(Display display READ display NOTIFY changed)
    Q_PROPERTY(qreal ringProgress READ ringProgress NOTIFY changed)
    Q_PROPERTY(QString ringNumber READ ringNumber NOTIFY changed)
    Q_PROPERTY(QString ringLabel READ ringLabel NOTIFY changed)
    Q_PROPERTY(QColor ringColor READ ringColor NOTIFY changed)
    // "dans …", empty without a reset moment
    Q_PROPERTY(QString ringReset READ ringReset NOTIFY changed)
    // Each row: title, percent (text), color, fill (0…1), reset (text or empty).
    Q_PROPERTY(QVariantList rows READ rows NOTIFY changed)
    Q_PROPERTY(QString footer READ footer NOTIFY changed)
    Q_PROPERTY(QString placeholderSymbol READ placeholderSymbol NOTIFY changed)
    Q_PROPERTY(QString placeholderTitle READ placeholderTitle NOTIFY changed)
    Q_PROPERTY(QString placeholderMessage READ placeholderMessage NOTIFY changed)
    Q_PROPERTY(QString placeholderButton READ placeholderButton NOTIFY changed)
    Q_PROPERTY(QString loadingText READ loadingText CONSTANT)
    Q_PROPERTY(QColor brand READ brand CONSTANT)

public:
    using QObject::QObject;

    // Which of the page's four displays shows.
    enum class Display { Loading, Usage, Connect, Failure };
    Q_ENUM(Display)

    AppSettings *settings() const { return m_settings; }
    void setSettings(AppSettings *settings);

    Display display() const { return m_display; }
    qreal ringProgress() const { return m_ringProgress; }
    QString ringNumber() const { return m_ringNumber; }
    QString ringLabel() const { return m_ringLabel; }
    QColor ringColor() const { return m_ringColor; }
    QString ringReset() const { return m_ringReset; }
    QVariantList rows() const { return m_rows; }
    QString footer() const { return m_footer; }
    QString placeholderSymbol() const { return m_placeholderSymbol; }
    QString placeholderTitle() const { return m_placeholderTitle; }
    QString placeholderMessage() const { return m_placeholderMessage; }
    QString placeholderButton() const { return m_placeholderButton; }
    virtual QString loadingText() const = 0;
    virtual QColor brand() const = 0;

    // The placeholder's button: connect (opens the settings pane, closing an
    // open island first) or retry (refresh).
    Q_INVOKABLE void placeholderAction(IslandModel *model);
    Q_INVOKABLE virtual void refresh() = 0;

    // Shared rules of both pages.
    // Red from 90 %, orange from 75 %, else the brand (unrounded value).
    static QColor limitColor(double utilization, const QColor &brand);
    // Rounded half away from zero, plain digits; "0" when not a number.
    static QString roundedNumber(double utilization);
    static QVariantMap row(const QString &title, const ClaudeLimit &limit, const QColor &brand);
    // "à l'instant" under a minute (or in the future), else "il y a N min".
    static QString age(const QDateTime &fetchedAt);
    // Each word with its first letter upper case and the rest lower case.
    static QString capitalizeWords(const QString &text);

signals:
    void changed();
    void settingsChanged();

protected:
    // Recomputes every value from the service; emits changed().
    virtual void update() = 0;
    virtual QString settingsPane() const = 0;
    // Connects the changes of the settings this page shows to update().
    virtual void followSettings(AppSettings &settings) = 0;

    // Makes `service` the one held in `current`, whose changed() signal
    // then runs update(); false when it already was.
    template<typename Service>
    bool follow(QPointer<Service> &current, Service *service)
    {
        if (current == service)
            return false;
        if (current)
            disconnect(current, nullptr, this, nullptr);
        current = service;
        if (current)
            connect(current, &Service::changed, this, &UsagePagePresenter::update);
        return true;
    }

    void showUsage(const ClaudeLimit &primary, const QString &label, const QVariantList &rows, const QString &footer);
    // The connect notice (its button opens the settings pane)…
    void showConnect(const QString &symbol, const QString &title, const QString &message);
    // …or the failure notice (its button refreshes).
    void showFailure(const QString &message);
    void showLoading();

private:
    void showPlaceholder(Display display, const QString &symbol, const QString &title, const QString &message,
                         const QString &button);
    void publish(Display display);

    QPointer<AppSettings> m_settings;
    Display m_display = Display::Loading;
    qreal m_ringProgress = 0;
    QString m_ringNumber;
    QString m_ringLabel;
    QColor m_ringColor;
    QString m_ringReset;
    QVariantList m_rows;
    QString m_footer;
    QString m_placeholderSymbol;
    QString m_placeholderTitle;
    QString m_placeholderMessage;
    QString m_placeholderButton;
};
