#include "island/IslandModel.h"

#include "services/Services.h"
#include "services/audio/AudioOutputSymbol.h"
#include "shared/AppSettings.h"
#include "shared/Clock.h"
#include "shared/EventBus.h"
#include "shared/IslandEvent.h"
#include "shared/Log.h"
#include "shared/Overloaded.h"

#include <QPointer>

using namespace std::chrono_literals;
using namespace Qt::StringLiterals;

namespace {

constexpr auto swipeGuard = 280ms;
constexpr auto heldBannerDelay = 500ms;
constexpr auto shelfDropCloseDelay = 450ms;
constexpr auto shelfWingsDelay = 350ms;

constexpr auto spring = IslandModel::Animation::Spring;
constexpr auto snappy = IslandModel::Animation::Snappy;
constexpr auto easeOut = IslandModel::Animation::EaseOut;
constexpr auto noAnimation = IslandModel::Animation::None;

bool isBluetooth(AudioOutput::Transport transport)
{
    return transport == AudioOutput::Transport::Bluetooth || transport == AudioOutput::Transport::BluetoothLowEnergy;
}

// Trims the space separators and tabs at both ends, keeping line breaks.
QString trimSpaces(const QString &text)
{
    auto isSpace = [](QChar c) { return c == u'\t' || c.category() == QChar::Separator_Space; };
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isSpace(text.at(begin)))
        ++begin;
    while (end > begin && isSpace(text.at(end - 1)))
        --end;
    return text.mid(begin, end - begin);
}

} // namespace

IslandModel::IslandModel(Services &services, QObject *parent)
    : QObject(parent)
    , m_services(services)
    , m_settings(*services.settings())
    , m_selectedPage(m_settings.selectedPage())
    , m_lastPageChange(QDateTime::fromMSecsSinceEpoch(0, Qt::UTC))
{
    const QList<IslandPage> enabled = m_settings.enabledPages();
    if (!enabled.contains(m_selectedPage))
        m_selectedPage = enabled.isEmpty() ? IslandPage::Music : enabled.first();

    QPointer<IslandModel> self(this);
    connect(&EventBus::shared(), &EventBus::posted, this, [self](const IslandEvent &event) {
        MainQueue::shared().post([self, event] {
            if (self)
                self->handle(event);
        });
    });

    // Every watched service announces its changes with one `changed()`
    // signal; the recomputation runs on a later turn, after the change.
    auto watch = [this, self](auto &source) {
        using Source = std::remove_reference_t<decltype(source)>;
        connect(&source, &Source::changed, this, [self] {
            MainQueue::shared().post([self] {
                if (self)
                    self->recomputeCompact();
            });
        });
    };
    watch(*services.nowPlaying());
    watch(*services.weather());
    watch(*services.claude());
    watch(*services.codex());
    watch(*services.slack());
    watch(*services.shelf());
    // A share that waits for its device shows the choice on the shelf page.
    connect(services.shelf(), &ShelfService::deviceChoiceRequested, this, [self] {
        if (self)
            self->expandPage(u"shelf"_s);
    });
    watch(*services.calendar());
    watch(*services.focus());
    watch(*services.power());
    watch(*services.devices());
    watch(m_settings);

    recomputeCompact();
    m_publishedKey = presentationKey();
    m_publishedSize = size();
}

IslandModel::~IslandModel()
{
    cancelDismiss();
}

// MARK: published state

void IslandModel::setState(State state)
{
    if (m_state == state)
        return;
    m_state = state;
    emit stateChanged();
    publishDerived();
}

void IslandModel::setTransient(std::optional<Transient> transient)
{
    if (m_transient == transient)
        return;
    m_transient = std::move(transient);
    emit transientChanged();
    publishDerived();
}

void IslandModel::setCompactPage(std::optional<IslandPage> page)
{
    if (m_compactPage == page)
        return;
    m_compactPage = page;
    emit compactPageChanged();
    publishDerived();
}

void IslandModel::setSelectedPage(IslandPage page)
{
    if (m_selectedPage == page)
        return;
    m_selectedPage = page;
    emit selectedPageChanged();
}

void IslandModel::setGeometry(const NotchGeometry &geometry)
{
    if (m_geometry == geometry)
        return;
    m_geometry = geometry;
    emit geometryChanged();
    publishDerived();
}

void IslandModel::setDropMode(bool on)
{
    if (m_dropMode == on)
        return;
    m_dropMode = on;
    emit dropModeChanged();
    publishDerived();
}

void IslandModel::setInternalDragActive(bool active)
{
    if (m_internalDragActive == active)
        return;
    m_internalDragActive = active;
    emit internalDragActiveChanged();
}

void IslandModel::setEditingText(bool editing)
{
    if (m_editingText == editing)
        return;
    m_editingText = editing;
    emit editingTextChanged();
}

void IslandModel::setPageDirection(int direction)
{
    if (m_pageDirection == direction)
        return;
    m_pageDirection = direction;
    emit pageDirectionChanged();
}

void IslandModel::setPointerInside(bool inside)
{
    if (m_pointerInside == inside)
        return;
    m_pointerInside = inside;
    emit pointerInsideChanged();
}

void IslandModel::setAnimation(Animation animation)
{
    if (m_animation == animation)
        return;
    m_animation = animation;
    emit animationChanged();
}

void IslandModel::publishDerived()
{
    const QString key = presentationKey();
    if (key != m_publishedKey) {
        m_publishedKey = key;
        emit presentationChanged();
    }
    const QSizeF current = size();
    if (current != m_publishedSize) {
        m_publishedSize = current;
        emit sizeChanged();
    }
}

// MARK: presentation and size

Presentation IslandModel::presentation() const
{
    if (m_dropMode)
        return Presentation::Drop{};
    if (m_state == State::Expanded)
        return Presentation::Expanded{};
    if (m_transient) {
        if (m_transient->style() == Transient::Style::Banner)
            return Presentation::Banner{*m_transient};
        return Presentation::Wings{*m_transient};
    }
    if (m_compactPage)
        return Presentation::Compact{*m_compactPage};
    return Presentation::Notch{};
}

QSizeF IslandModel::size() const
{
    return presentation().size(m_geometry.notchSize, m_state == State::Peek);
}

// MARK: compact activity

bool IslandModel::pageEnabled(IslandPage page) const
{
    return m_settings.enabledPages().contains(page);
}

bool IslandModel::compactAvailable(IslandPage page) const
{
    switch (page) {
    case IslandPage::Music: {
        const auto &item = m_services.nowPlaying()->item();
        return item && (item->isPlaying || m_settings.showPausedCompact());
    }
    case IslandPage::Weather:
        return m_services.weather()->snapshot().has_value();
    case IslandPage::Calendar:
        return m_services.calendar()->nextEvent().has_value();
    case IslandPage::Focus:
        return m_services.focus()->phase() != FocusPhase::Idle;
    case IslandPage::Sound:
        return true;
    case IslandPage::Devices:
        return m_services.power()->state().hasBattery || !m_services.devices()->peripherals().isEmpty();
    case IslandPage::Shelf:
        return !m_services.shelf()->items().isEmpty();
    case IslandPage::Slack:
        return m_settings.slackEnabled() && m_services.slack()->isRunning() && m_services.slack()->hasUnread();
    case IslandPage::Claude: {
        const auto &usage = m_services.claude()->usage();
        return usage && usage->fiveHour.has_value();
    }
    case IslandPage::Codex: {
        const auto &usage = m_services.codex()->usage();
        return usage && usage->fiveHour.has_value();
    }
    }
    return false;
}

void IslandModel::recomputeCompact(bool keepAnimation)
{
    const QList<IslandPage> enabled = m_settings.enabledPages();
    if (!enabled.isEmpty() && !enabled.contains(m_selectedPage)) {
        setAnimation(noAnimation);
        setSelectedPage(enabled.first());
        // The page moved without animation in this turn: the compact
        // activity follows it the same way.
        keepAnimation = true;
    }
    std::optional<IslandPage> target;
    if (m_settings.compactActivities() && compactAvailable(m_selectedPage))
        target = m_selectedPage;
    if (target == m_compactPage)
        return;
    // The views read one motion per turn: a page change keeps its own.
    if (!keepAnimation)
        setAnimation(spring);
    setCompactPage(target);
    layoutChanged();
}

void IslandModel::layoutChanged()
{
    QPointer<IslandModel> self(this);
    MainQueue::shared().post([self] {
        if (self)
            emit self->layoutUpdated();
    });
}

void IslandModel::haptic(Haptics::Pattern pattern)
{
    if (m_settings.haptics())
        Haptics::shared().perform(pattern);
}

// MARK: transient queue

void IslandModel::show(Transient::Kind kind)
{
    Transient next = Transient::make(std::move(kind));
    if (isOpen()) {
        if (next.style() == Transient::Style::Banner)
            m_pendingBanner = std::move(next);
        return;
    }
    if (!m_transient) {
        present(next);
        return;
    }
    const Transient &current = *m_transient;
    if (!current.updatesInPlace() || current.style() != next.style()
        || current.kind.category() != next.kind.category()) {
        present(next);
        return;
    }
    Transient updated(current.id, std::move(next.kind));
    setAnimation(easeOut);
    setTransient(updated);
    scheduleDismiss(updated);
}

void IslandModel::present(const Transient &transient)
{
    if (isOpen())
        return;
    setAnimation(spring);
    setTransient(transient);
    scheduleDismiss(transient);
    layoutChanged();
}

void IslandModel::cancelDismiss()
{
    if (m_dismissWork) {
        MainQueue::shared().cancel(m_dismissWork);
        m_dismissWork = 0;
    }
}

void IslandModel::scheduleDismiss(const Transient &transient)
{
    cancelDismiss();
    QPointer<IslandModel> self(this);
    const QUuid id = transient.id;
    const bool banner = transient.style() == Transient::Style::Banner;
    m_dismissWork = MainQueue::shared().schedule(transient.duration(), [self, id, banner] {
        if (!self)
            return;
        self->m_dismissWork = 0;
        if (!self->m_transient || self->m_transient->id != id)
            return;
        if (self->m_pointerInside && banner) {
            self->scheduleDismiss(*self->m_transient);
            return;
        }
        self->setAnimation(spring);
        self->setTransient(std::nullopt);
        self->layoutChanged();
    });
}

void IslandModel::dismissTransient()
{
    cancelDismiss();
    setAnimation(spring);
    setTransient(std::nullopt);
    layoutChanged();
}

// MARK: paging, opening, closing

void IslandModel::selectPage(IslandPage page, std::optional<int> direction, bool animated)
{
    if (page == m_selectedPage)
        return;
    int dir = 1;
    if (direction) {
        dir = *direction;
    } else {
        const QList<IslandPage> enabled = m_settings.enabledPages();
        const qsizetype j = enabled.indexOf(m_selectedPage);
        const qsizetype i = std::max<qsizetype>(0, enabled.indexOf(page));
        dir = (j >= 0 && i < j) ? -1 : 1;
    }
    m_lastPageChange = Clock::shared().now();
    setAnimation(animated ? snappy : noAnimation);
    setPageDirection(dir);
    setSelectedPage(page);
    m_settings.setSelectedPage(page);
    recomputeCompact(true);
}

void IslandModel::swipe(int step)
{
    if (m_lastPageChange.msecsTo(Clock::shared().now()) <= std::chrono::milliseconds(swipeGuard).count())
        return;
    QList<IslandPage> candidates = m_settings.enabledPages();
    if (!isOpen())
        candidates.removeIf([this](IslandPage page) { return !compactAvailable(page); });
    if (candidates.isEmpty())
        return;
    if (candidates.size() == 1 && candidates.first() == m_selectedPage)
        return;
    const qsizetype n = candidates.size();
    qsizetype p = candidates.indexOf(m_selectedPage);
    if (p < 0)
        p = step <= 0 ? n : -1;
    const qsizetype next = ((p + step) % n + n) % n;
    selectPage(candidates.at(next), step, true);
    haptic(Haptics::Pattern::Alignment);
}

void IslandModel::expand(std::optional<IslandPage> page)
{
    std::optional<IslandPage> target = page;
    if (!target && m_transient && m_transient->style() == Transient::Style::Banner)
        target = m_transient->page();
    if (target && *target != m_selectedPage && pageEnabled(*target))
        selectPage(*target, std::nullopt, false);
    if (m_state == State::Expanded)
        return;
    cancelDismiss();
    setAnimation(spring);
    setState(State::Expanded);
    setTransient(std::nullopt);
    haptic(Haptics::Pattern::LevelChange);
    layoutChanged();
}

void IslandModel::collapse()
{
    if (m_state == State::Collapsed)
        return;
    const bool wasOpen = m_state == State::Expanded;
    setAnimation(spring);
    setState(m_pointerInside && !wasOpen ? State::Peek : State::Collapsed);
    layoutChanged();
    if (m_pendingBanner) {
        Transient held = std::move(*m_pendingBanner);
        m_pendingBanner.reset();
        QPointer<IslandModel> self(this);
        MainQueue::shared().schedule(heldBannerDelay, [self, held] {
            if (self)
                self->present(held);
        });
    }
}

void IslandModel::pointerEntered()
{
    setPointerInside(true);
    if (m_state != State::Collapsed)
        return;
    setAnimation(snappy);
    setState(State::Peek);
    haptic(Haptics::Pattern::Alignment);
    layoutChanged();
}

void IslandModel::pointerExited()
{
    setPointerInside(false);
    if (m_state != State::Peek)
        return;
    setAnimation(snappy);
    setState(State::Collapsed);
    layoutChanged();
}

void IslandModel::handleTap()
{
    const Presentation shown = presentation();
    if (shown.is<Presentation::Expanded>())
        return;
    if (const Transient *t = shown.transient()) {
        expand(t->page());
        return;
    }
    expand(std::nullopt);
}

// MARK: drops

void IslandModel::beginDrop()
{
    if (m_dropMode || !m_settings.dropZones())
        return;
    cancelDismiss();
    setAnimation(spring);
    setDropMode(true);
    setTransient(std::nullopt);
    haptic(Haptics::Pattern::LevelChange);
    layoutChanged();
}

void IslandModel::endDrop()
{
    if (!m_dropMode)
        return;
    setAnimation(spring);
    setDropMode(false);
    layoutChanged();
}

bool IslandModel::dropOnShelf(const QList<QUrl> &items)
{
    return dropOnShelf(ShelfDropItem::fromUrls(items));
}

bool IslandModel::dropOnShelf(const QList<ShelfDropItem> &items)
{
    QPointer<IslandModel> self(this);
    ShelfService::resolve(items, [self](const QList<QUrl> &urls, const QStringList &) {
        if (!self)
            return;
        const int added = self->m_services.shelf()->add(urls);
        self->haptic(Haptics::Pattern::LevelChange);
        MainQueue::shared().schedule(shelfDropCloseDelay, [self, added] {
            if (!self)
                return;
            if (self->m_dropMode)
                self->endDrop();
            if (added <= 0)
                return;
            MainQueue::shared().schedule(shelfWingsDelay, [self, added] {
                if (self)
                    self->show(Transient::Kind::Shelf{int(self->m_services.shelf()->items().size()), added});
            });
        });
    });
    return true;
}

bool IslandModel::dropOnAirDrop(const QList<QUrl> &items)
{
    return dropOnAirDrop(ShelfDropItem::fromUrls(items));
}

bool IslandModel::dropOnAirDrop(const QList<ShelfDropItem> &items)
{
    QPointer<IslandModel> self(this);
    QPointer<ShelfService> shelf(m_services.shelf());
    ShelfService::resolve(items, [self, shelf](const QList<QUrl> &urls, const QStringList &copies) {
        if (self && self->m_dropMode) {
            self->setAnimation(spring);
            self->setDropMode(false);
            self->layoutChanged();
        }
        // Copies of dropped data were made only to be sent: they go once
        // the share is done.
        if (shelf)
            shelf->airDrop(urls, copies);
    });
    return true;
}

// MARK: event routing

void IslandModel::handle(const IslandEvent &event)
{
    const AppSettings &s = m_settings;
    const bool open = isOpen();
    const bool musicEnabled = pageEnabled(IslandPage::Music);
    std::visit(Overloaded{
                   [&](const IslandEvent::Volume &e) {
                       if (s.volumeHUD() && !open)
                           show(Transient::Kind::Volume{e.level, e.muted, e.device});
                   },
                   [&](const IslandEvent::AudioRoute &e) {
                       if (!s.outputChangeBanner() || (isBluetooth(e.output.transport) && s.deviceBanners()))
                           return;
                       show(Transient::Kind::AudioRoute{e.output.name,
                                                        AudioOutputSymbol::of(e.output.name, e.output.transport)});
                   },
                   [&](const IslandEvent::Power &e) {
                       if (s.chargingBanner())
                           show(Transient::Kind::Charging{e.state.level, e.pluggedIn && !e.state.isCharged, e.pluggedIn});
                   },
                   [&](const IslandEvent::LowBattery &e) {
                       if (s.lowBatteryAlerts())
                           show(Transient::Kind::LowBattery{e.level});
                   },
                   [&](const IslandEvent::Peripheral &e) {
                       if (s.deviceBanners())
                           show(Transient::Kind::Peripheral{e.peripheral.name, e.peripheral.symbol, e.connected,
                                                            e.peripheral.batteries});
                   },
                   [&](const IslandEvent::Drive &e) {
                       if (s.showDrives())
                           show(Transient::Kind::Drive{e.name, e.mounted});
                   },
                   [&](const IslandEvent::Display &e) {
                       if (s.showDisplays())
                           show(Transient::Kind::Display{e.name, e.connected});
                   },
                   [&](const IslandEvent::ClaudeAlert &e) { show(Transient::Kind::Claude{e.alert}); },
                   [&](const IslandEvent::CodexAlert &e) { show(Transient::Kind::Codex{e.alert}); },
                   [&](const IslandEvent::Slack &e) {
                       if (!s.slackEnabled() || !s.slackBanners())
                           return;
                       const QString newMessage = u"Nouveau message"_s;
                       QString title = u"Slack"_s;
                       QString body;
                       if (!e.notification) {
                           body = e.unread >= 2 ? QString::number(e.unread) + u" messages non lus"_s : newMessage;
                       } else {
                           title = e.notification->title;
                           if (s.slackHidePreview())
                               body = e.notification->subtitle.isEmpty() ? newMessage : e.notification->subtitle;
                           else
                               body = e.notification->preview();
                       }
                       show(Transient::Kind::Slack{title, body, e.unread});
                   },
                   [&](const IslandEvent::TrackChanged &e) {
                       if (s.trackChangePreview() && !open && musicEnabled)
                           show(Transient::Kind::Track{e.title, e.artist});
                   },
                   [&](const IslandEvent::EventSoon &e) { show(Transient::Kind::Event{e.event}); },
                   [&](const IslandEvent::Focus &e) { handleFocus(e.event); },
                   [&](const IslandEvent::MusicStarted &) {
                       if (s.musicPriority() && !open && m_selectedPage != IslandPage::Music && musicEnabled)
                           selectPage(IslandPage::Music, std::nullopt, true);
                   },
               },
               event.value);
}

void IslandModel::handleFocus(const FocusEvent &event)
{
    const auto number = [](int n) { return QString::number(n); };
    const Transient::Kind::Focus focus = std::visit(
        Overloaded{
            [&](const FocusEvent::Started &e) {
                if (!isOpen() && pageEnabled(IslandPage::Focus))
                    selectPage(IslandPage::Focus, std::nullopt, true);
                QString title = trimSpaces(m_services.focus()->task());
                if (title.isEmpty())
                    title = u"Session de concentration"_s;
                return Transient::Kind::Focus{title,
                                              u"Session "_s + number(e.session) + u'/' + number(e.total) + u" · "_s
                                                  + number(m_settings.focusMinutes()) + u" min"_s,
                                              false};
            },
            [&](const FocusEvent::BreakStarted &e) {
                return Transient::Kind::Focus{u"Pause · "_s + number(e.minutes) + u" min"_s,
                                              u"Ensuite : session "_s + number(e.next) + u'/' + number(e.total), true};
            },
            [&](const FocusEvent::Waiting &e) {
                return Transient::Kind::Focus{u"Pause terminée"_s,
                                              u"Session "_s + number(e.next) + u'/' + number(e.total)
                                                  + u" prête : appuyez sur lecture"_s,
                                              true};
            },
            [&](const FocusEvent::Finished &e) {
                return Transient::Kind::Focus{u"Bravo, c'est terminé"_s,
                                              number(e.total) + u" session"_s + (e.total > 1 ? u"s"_s : QString())
                                                  + u" de concentration"_s,
                                              true};
            },
        },
        event.value);
    show(focus);
}

// MARK: QML helpers

void IslandModel::choosePage(IslandPage page, int direction, bool animated)
{
    selectPage(page, direction == 0 ? std::nullopt : std::optional<int>(direction), animated);
}

void IslandModel::expandPage(const QString &page)
{
    if (page.isEmpty()) {
        expand(std::nullopt);
        return;
    }
    if (const auto parsed = SettingsEnums::fromCaseName<IslandPage>(page))
        expand(*parsed);
    else
        qCWarning(lcIsland) << "Unknown page" << page;
}

void IslandModel::openSettings(const QString &pane)
{
    emit settingsRequested(pane);
}

QString IslandModel::stateName() const
{
    switch (m_state) {
    case State::Collapsed:
        return u"collapsed"_s;
    case State::Peek:
        return u"peek"_s;
    case State::Expanded:
        return u"expanded"_s;
    }
    return {};
}

QString IslandModel::transientId() const
{
    return m_transient ? m_transient->idString() : QString();
}

Transient::Case IslandModel::transientKind() const
{
    return m_transient ? m_transient->kind.which() : Transient::Case::None;
}

QString IslandModel::transientCategory() const
{
    return m_transient ? m_transient->kind.category() : QString();
}

QString IslandModel::transientStyle() const
{
    if (!m_transient)
        return {};
    return m_transient->style() == Transient::Style::Banner ? u"banner"_s : u"wings"_s;
}

QString IslandModel::transientPage() const
{
    return m_transient ? SettingsEnums::caseName(m_transient->page()) : QString();
}

QVariant IslandModel::transientPayload() const
{
    return m_transient ? m_transient->kind.payload() : QVariant(QVariantMap());
}


