#pragma once

#include "fakes/ManualClock.h"
#include "fakes/RecordingHaptics.h"
#include "fakes/TestSettings.h"
#include "island/IslandModel.h"
#include "shared/EventBus.h"
#include "services/Services.h"

#include <QMetaProperty>
#include <QTest>

#include <memory>

using namespace std::chrono_literals;
using namespace Qt::StringLiterals;

// Readable failures: a kind prints as its case and payload.
inline char *toString(const Transient::Kind &kind)
{
    QString text = QString::fromLatin1(QMetaEnum::fromType<Transient::Case>().valueToKey(int(kind.which())));
    const QVariant payload = kind.payload();
    if (const QMetaObject *gadget = payload.metaType().metaObject()) {
        for (int i = gadget->propertyOffset(); i < gadget->propertyCount(); ++i) {
            const QMetaProperty field = gadget->property(i);
            text += u' ' + QString::fromLatin1(field.name()) + u'=' + field.readOnGadget(payload.constData()).toString();
        }
        return QTest::toString(text);
    }
    const QVariantMap fields = payload.toMap();
    for (auto it = fields.cbegin(); it != fields.cend(); ++it)
        text += u' ' + it.key() + u'=' + it.value().toString();
    return QTest::toString(text);
}

// One island model on its own settings and services, on virtual time.
// Events go through the shared bus and are handled when posted work runs.
struct IslandFixture {
    IslandFixture()
    {
        clock.install();
        settings = std::make_unique<TestSettings>(TestSettings::Options{.slackInstalled = true});
        settings->setDisabledPages({}); // every page shown unless a test hides some
        services = std::make_unique<Services>(*settings);
    }

    IslandModel &make()
    {
        model = std::make_unique<IslandModel>(*services);
        QObject::connect(model.get(), &IslandModel::layoutUpdated, [this] { ++layoutCalls; });
        clock.runPosted();
        layoutCalls = 0;
        haptics.performed.clear();
        return *model;
    }

    // Posts on the bus and lets the model handle it on its later turn.
    void post(const IslandEvent &event)
    {
        EventBus::shared().post(event);
        clock.runPosted();
    }

    void enableOnly(const QList<IslandPage> &pages)
    {
        QList<IslandPage> disabled;
        for (IslandPage page : SettingsEnums::allCases<IslandPage>())
            if (!pages.contains(page))
                disabled.append(page);
        settings->setDisabledPages(disabled);
    }

    // Staging of the services the compact activity reads.
    void setMusic(bool playing)
    {
        NowPlayingItem item;
        item.title = u"Clair de lune"_s;
        item.artist = u"Debussy"_s;
        item.isPlaying = playing;
        services->nowPlaying()->setItem(item);
    }
    void setWeather() { services->weather()->setSnapshot(WeatherSnapshot{}); }
    void setNextEvent()
    {
        CalendarEvent event;
        event.id = u"next"_s;
        event.title = u"Revue"_s;
        event.start = clock.now().addSecs(600);
        event.end = clock.now().addSecs(2400);
        services->calendar()->setNow(clock.now());
        services->calendar()->setEvents({event});
    }
    void setFocusRunning() { services->focus()->setPhase(FocusPhase::Focus); }
    void setFocusTask(const QString &task) { services->focus()->setTaskText(task); }
    void setBattery()
    {
        PowerState state;
        state.hasBattery = true;
        state.level = 70;
        services->power()->setState(state);
    }
    void setPeripheral()
    {
        Peripheral p;
        p.id = u"mouse"_s;
        p.name = u"Souris"_s;
        services->devices()->setPeripherals({p});
    }
    QUrl tempFile(const QString &name)
    {
        QFile file(settings->filePath(name));
        if (!file.open(QIODevice::WriteOnly))
            qFatal("cannot create a test file");
        file.write("orvo");
        return QUrl::fromLocalFile(file.fileName());
    }
    void setShelfFile()
    {
        ShelfItem item;
        item.path = tempFile(u"shelved.txt"_s).toLocalFile();
        item.addedAt = clock.now();
        services->shelf()->setItems({item});
    }
    void setSlack(bool running, const QString &badge)
    {
        services->slack()->setIsRunning(running);
        services->slack()->setBadge(badge.isNull() ? std::nullopt : std::optional(badge));
    }
    static ClaudeLimit limit()
    {
        ClaudeLimit l;
        l.utilization = 42;
        return l;
    }
    void setClaudeUsage(bool fiveHour)
    {
        ClaudeUsage usage;
        if (fiveHour)
            usage.fiveHour = limit();
        services->claude()->setUsage(usage);
    }
    void setCodexUsage(bool fiveHour)
    {
        CodexUsage usage;
        if (fiveHour)
            usage.fiveHour = limit();
        services->codex()->setUsage(usage);
    }

    ManualClock clock;
    RecordingHaptics haptics;
    std::unique_ptr<TestSettings> settings;
    std::unique_ptr<Services> services;
    std::unique_ptr<IslandModel> model;
    int layoutCalls = 0;
};
