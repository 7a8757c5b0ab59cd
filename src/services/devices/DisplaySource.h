#pragma once

#include <QList>
#include <QObject>
#include <QString>

// One screen as the devices service sees it.
struct ScreenInfo
{
    // A number that stays with the screen's connector; none (0 with
    // `hasNumber` false) when there is no way to tell.
    quint32 number = 0;
    bool hasNumber = true;
    // The screen is the machine's own panel.
    bool builtIn = false;
    // The screen's name as the user knows it.
    QString name;

    bool operator==(const ScreenInfo &) const = default;
};

// Where the devices service reads the screens.
class DisplaySource : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // Every screen, in the application's order.
    virtual QList<ScreenInfo> screens() const = 0;
    virtual void start() = 0;

signals:
    // A screen came or went, or changed its parameters.
    void screensChanged();
};
