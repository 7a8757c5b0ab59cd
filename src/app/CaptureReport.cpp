#include "CaptureReport.h"

#include "island/IslandModel.h"
#include "services/Services.h"
#include "services/slack/NotificationDatabase.h"
#include "shared/AppSettings.h"
#include "shared/SettingsEnums.h"

#include <QMetaEnum>
#include <QWindow>

#include <algorithm>
#include <charconv>

using namespace Qt::StringLiterals;

namespace CaptureReport {

namespace {

template<typename T>
QString shortest(T value)
{
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    QString text = QString::fromLatin1(buffer, result.ptr - buffer);
    if (!text.contains(u'.') && !text.contains(u'e') && !text.contains(u'n'))
        text += u".0"_s;
    return text;
}

QString boolean(bool value)
{
    return value ? u"true"_s : u"false"_s;
}

// A case name of a Q_ENUM, first letter lowered ("notDetermined").
template<typename E>
QString caseOf(E value)
{
    return SettingsEnums::caseName(value);
}

QString quoted(const QString &text)
{
    return u'"' + text + u'"';
}

QString withMessage(const QString &name, const QString &message)
{
    return name + u'(' + quoted(message) + u')';
}

QString claudeStatus(const ClaudeStatus &status)
{
    const QString name = caseOf(status.kind);
    return status.kind == ClaudeStatus::Kind::Failed ? withMessage(name, status.message) : name;
}

template<typename T>
QString optional(const std::optional<T> &value)
{
    return value ? u"Optional("_s + QString::number(*value) + u')' : u"nil"_s;
}

QString power(const PowerState &s)
{
    return u"PowerState(hasBattery: "_s + boolean(s.hasBattery) + u", level: "_s + QString::number(s.level)
        + u", isCharging: "_s + boolean(s.isCharging) + u", isPluggedIn: "_s + boolean(s.isPluggedIn)
        + u", isCharged: "_s + boolean(s.isCharged) + u", minutesToEmpty: "_s + optional(s.minutesToEmpty)
        + u", minutesToFull: "_s + optional(s.minutesToFull) + u", lowPowerMode: "_s + boolean(s.lowPowerMode) + u')';
}

QString limit(const std::optional<ClaudeLimit> &value)
{
    return value ? decimal(value->utilization) : decimal(-1.0);
}

QString islandLine(const IslandModel &model)
{
    const auto compact = model.compactPage();
    const QString category = model.transient() ? model.transient()->kind.category() : QString();
    return u"island.state="_s + model.stateName() + u" page="_s + SettingsEnums::caseName(model.selectedPage())
        + u" compact="_s + (compact ? SettingsEnums::caseName(*compact) : u"-"_s) + u" transient="_s
        + (category.isEmpty() ? u"-"_s : category);
}

} // namespace

QString decimal(double value)
{
    return shortest(value);
}

QString decimal(float value)
{
    return shortest(value);
}

QString size(const QSizeF &s)
{
    return u'(' + decimal(s.width()) + u", "_s + decimal(s.height()) + u')';
}

QString frame(const QRectF &f)
{
    return u'(' + decimal(f.x()) + u", "_s + decimal(f.y()) + u", "_s + decimal(f.width()) + u", "_s
        + decimal(f.height()) + u')';
}

QString texts(const QStringList &values)
{
    QStringList parts;
    for (const QString &value : values)
        parts.append(quoted(value));
    return u'[' + parts.join(u", "_s) + u']';
}

QString integers(const QList<int> &values)
{
    QStringList parts;
    for (int value : values)
        parts.append(QString::number(value));
    return u'[' + parts.join(u", "_s) + u']';
}

QString date(const QDateTime &value)
{
    return value.toUTC().toString(u"yyyy-MM-dd HH:mm:ss"_s) + u" +0000"_s;
}

QList<WindowInfo> describe(const QList<QWindow *> &windows)
{
    QList<WindowInfo> infos;
    for (QWindow *window : windows)
        infos.append({window->title(), window->isVisible(), QRectF(window->geometry())});
    return infos;
}

QStringList lines(const IslandModel &model, const Services &services, const QList<WindowInfo> &windows)
{
    QStringList out;
    out << islandLine(model);
    out << u"island.size="_s + size(model.size()) + u" notch="_s + size(model.geometry().notchSize)
            + u" hasNotch="_s + boolean(model.geometry().hasNotch);

    const NowPlayingService &music = *services.nowPlaying();
    QString item = u"-"_s;
    if (const auto &i = music.item())
        item = i->title + u" \u2014 "_s + i->artist + u" playing="_s + boolean(i->isPlaying);
    out << u"music.backend="_s + caseOf(music.backend()) + u" item="_s + item;

    const WeatherService &weather = *services.weather();
    const QString place = weather.snapshot()
        ? weather.snapshot()->place + u' ' + decimal(weather.snapshot()->temperature)
        : u"-"_s;
    const QString status = weather.status() == WeatherService::Status::Failed
        ? withMessage(caseOf(weather.status()), weather.statusMessage())
        : caseOf(weather.status());
    out << u"weather="_s + place + u" status="_s + status + u" location="_s
            + QString::number(int(weather.locationStatus()));

    const AudioService &audio = *services.audio();
    out << u"audio="_s + (audio.current() ? audio.current()->name : u"-"_s) + u" volume="_s
            + decimal(audio.volume()) + u" outputs="_s + QString::number(audio.outputs().size());

    out << u"power="_s + power(services.power()->state());

    const DevicesService &devices = *services.devices();
    QStringList peripherals, drives, displays;
    for (const Peripheral &p : devices.peripherals()) {
        QList<int> levels;
        for (const DeviceBattery &b : p.batteries)
            levels.append(b.level);
        peripherals.append(p.name + u' ' + integers(levels));
    }
    for (const ExternalDrive &d : devices.drives())
        drives.append(d.name);
    for (const ExternalDisplay &d : devices.displays())
        displays.append(d.name);
    out << u"devices="_s + texts(peripherals) + u" drives="_s + texts(drives) + u" displays="_s + texts(displays);

    const ClaudeUsageService &claude = *services.claude();
    out << u"claude.status="_s + claudeStatus(claude.status()) + u" detected="_s
            + boolean(claude.claudeCodeDetected()) + u" usage="_s
            + (claude.usage() ? limit(claude.usage()->fiveHour) : u"-"_s);

    const CodexUsageService &codex = *services.codex();
    QString codexUsage = u"-"_s;
    if (const auto &u = codex.usage()) {
        codexUsage = u"5h="_s + limit(u->fiveHour) + u" week="_s + limit(u->weekly) + u" plan="_s
            + u->plan.value_or(u"-"_s) + u" observed="_s
            + (u->observedAt.isValid() ? date(u->observedAt) : u"live"_s);
    }
    out << u"codex.status="_s + claudeStatus(codex.status()) + u" detected="_s + boolean(codex.detected())
            + u" usage="_s + codexUsage;

    const SlackService &slack = *services.slack();
    out << u"slack.running="_s + boolean(slack.isRunning()) + u" badge="_s + slack.badge().value_or(u"-"_s)
            + u" access="_s + caseOf(slack.contentAccess()) + u" notifications="_s
            + QString::number(slack.notifications().size());
    out << u"slack.db "_s + slack.database().diagnostics(u"com.tinyspeck.slackmacgap"_s);

    QStringList pages;
    for (IslandPage page : services.settings()->enabledPages())
        pages.append(SettingsEnums::caseName(page));
    out << u"pages="_s + texts(pages);

    const FocusService &focus = *services.focus();
    out << u"focus="_s + caseOf(focus.phase()) + u" paused="_s + boolean(focus.isPaused()) + u" session="_s
            + QString::number(focus.session()) + u'/'
            + QString::number(std::max<qint64>(focus.settings()->focusSessions(), 1)) + u" remaining="_s
            + QString::number(qint64(focus.remaining()));

    const CalendarService &calendar = *services.calendar();
    out << u"calendar.access="_s + caseOf(calendar.access()) + u" events="_s
            + QString::number(calendar.events().size()) + u" google="_s + boolean(calendar.hasGoogleAccount());

    out << u"shelf="_s + QString::number(services.shelf()->items().size()) + u" dropZones="_s
            + boolean(services.settings()->dropZones()) + u" dropMode="_s + boolean(model.dropMode());

    for (const WindowInfo &window : windows) {
        out << u"window \""_s + window.title + u"\" visible="_s + boolean(window.visible) + u" frame="_s
                + frame(window.frame);
    }
    return out;
}

QString text(const IslandModel &model, const Services &services, const QList<WindowInfo> &windows)
{
    return lines(model, services, windows).join(u'\n');
}

} // namespace CaptureReport
