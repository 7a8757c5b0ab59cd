#pragma once

#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QVariantMap>
#include <QtQmlIntegration>

class AppSettings;

// What the about pane shows and does: the product line, the version of this
// build, what leaves the computer, the demo switch (which restarts the
// program) and quitting.
class AboutPanePresenter : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(AppSettings *settings READ settings WRITE setSettings NOTIFY settingsChanged)
    Q_PROPERTY(QVariantMap texts READ texts CONSTANT)
    // "Version " and the version of this build.
    Q_PROPERTY(QString versionText READ versionText CONSTANT)
    // The privacy rows: {symbol, title, detail}.
    Q_PROPERTY(QVariantList privacy READ privacy CONSTANT)
    Q_PROPERTY(bool demoMode READ demoMode WRITE setDemoMode NOTIFY demoModeChanged)

public:
    // The hosts the weather, Claude and Codex services talk to.
    static inline const QString weatherHost = QStringLiteral("api.open-meteo.com");
    static inline const QString claudeDomain = QStringLiteral("anthropic.com");
    static inline const QString chatgptDomain = QStringLiteral("chatgpt.com");

    explicit AboutPanePresenter(QObject *parent = nullptr);

    AppSettings *settings() const { return m_settings; }
    void setSettings(AppSettings *settings);

    static QVariantMap texts();
    static QString version();
    static QString versionText(const QString &version);
    QString versionText() const { return versionText(version()); }
    static QVariantList privacy();

    bool demoMode() const;
    // Stores the new value, then restarts the program.
    void setDemoMode(bool on);
    Q_INVOKABLE void quit();

signals:
    void settingsChanged();
    void demoModeChanged();

private:
    QPointer<AppSettings> m_settings;
};
