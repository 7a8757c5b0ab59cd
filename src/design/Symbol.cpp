#include "Symbol.h"

#include <QHash>

using namespace Qt::StringLiterals;

namespace {

struct Entry
{
    const char16_t *name;
    const char16_t *ligature;
};

// Design symbol name → Material Icons ligature. One line per name; keep sorted.
constexpr Entry registry[] = {
    {u"airdrop", u"wifi_tethering"},
    {u"airplayaudio", u"airplay"},
    {u"airpod.left", u"hearing"},
    {u"airpod.right", u"hearing"},
    {u"airpodpro.left", u"hearing"},
    {u"airpodpro.right", u"hearing"},
    {u"airpods", u"headphones"},
    {u"airpods.chargingcase.fill", u"cases"},
    {u"airpodsmax", u"headphones"},
    {u"airpodspro", u"headphones"},
    {u"airpodspro.chargingcase.wireless.fill", u"cases"},
    {u"antenna.radiowaves.left.and.right", u"cell_tower"},
    {u"apple.logo", u"computer"},
    {u"applescript.fill", u"integration_instructions"},
    {u"applewatch", u"watch"},
    {u"arrow.clockwise", u"refresh"},
    {u"arrow.up.arrow.down", u"swap_vert"},
    {u"backward.fill", u"fast_rewind"},
    {u"battery.0percent", u"battery_0_bar"},
    {u"battery.100", u"battery_full"},
    {u"battery.100.bolt", u"battery_charging_full"},
    {u"battery.100percent", u"battery_full"},
    {u"battery.25", u"battery_2_bar"},
    {u"battery.25percent", u"battery_2_bar"},
    {u"battery.50", u"battery_3_bar"},
    {u"battery.50percent", u"battery_3_bar"},
    {u"battery.75", u"battery_5_bar"},
    {u"battery.75percent", u"battery_5_bar"},
    {u"beats", u"headphones"},
    {u"beats.headphones", u"headphones"},
    {u"bell.badge.fill", u"notifications_active"},
    {u"bolt.fill", u"bolt"},
    {u"brain.head.profile", u"psychology"},
    {u"bubble.left.and.bubble.right.fill", u"forum"},
    {u"calendar", u"calendar_today"},
    {u"capsule.fill", u"toggle_on"},
    {u"case.fill", u"work"},
    {u"checkmark.seal.fill", u"verified"},
    {u"chevron.down", u"expand_more"},
    {u"chevron.up", u"expand_less"},
    {u"cloud.bolt.rain.fill", u"thunderstorm"},
    {u"cloud.drizzle.fill", u"grain"},
    {u"cloud.fill", u"cloud"},
    {u"cloud.fog.fill", u"foggy"},
    {u"cloud.hail.fill", u"ac_unit"},
    {u"cloud.heavyrain.fill", u"umbrella"},
    {u"cloud.moon.fill", u"nights_stay"},
    {u"cloud.moon.rain.fill", u"water_drop"},
    {u"cloud.rain.fill", u"water_drop"},
    {u"cloud.sleet.fill", u"severe_cold"},
    {u"cloud.slash.fill", u"cloud_off"},
    {u"cloud.snow.fill", u"cloudy_snowing"},
    {u"cloud.sun.fill", u"filter_drama"},
    {u"cloud.sun.rain.fill", u"water_drop"},
    {u"computermouse.fill", u"mouse"},
    {u"cup.and.saucer.fill", u"local_cafe"},
    {u"cursorarrow.click.2", u"pan_tool_alt"},
    {u"cursorarrow.rays", u"ads_click"},
    {u"display", u"desktop_windows"},
    {u"dot.radiowaves.left.and.right", u"sensors"},
    {u"earbuds", u"headphones"},
    {u"eject.fill", u"eject"},
    {u"exclamationmark.triangle.fill", u"warning"},
    {u"externaldrive.fill", u"usb"},
    {u"flag.checkered", u"sports_score"},
    {u"forward.fill", u"fast_forward"},
    {u"gamecontroller.fill", u"sports_esports"},
    {u"gearshape.fill", u"settings"},
    {u"gobackward", u"replay"},
    {u"gobackward.10", u"replay_10"},
    {u"gobackward.30", u"replay_30"},
    {u"gobackward.5", u"replay_5"},
    {u"goforward", u"redo"},
    {u"goforward.10", u"forward_10"},
    {u"goforward.30", u"forward_30"},
    {u"goforward.5", u"forward_5"},
    {u"hand.draw", u"gesture"},
    {u"hand.point.up.left.fill", u"touch_app"},
    {u"headphones", u"headphones"},
    {u"hifispeaker.fill", u"speaker"},
    {u"homepod", u"speaker"},
    {u"homepod.fill", u"speaker"},
    {u"info", u"info"},
    {u"internaldrive.fill", u"storage"},
    {u"iphone", u"smartphone"},
    {u"keyboard", u"keyboard"},
    {u"keyboard.fill", u"keyboard"},
    {u"laptopcomputer", u"laptop"},
    {u"link", u"link"},
    {u"location.fill", u"near_me"},
    {u"lock.fill", u"lock"},
    {u"magicmouse.fill", u"mouse"},
    {u"mappin.circle.fill", u"location_on"},
    {u"message", u"chat"},
    {u"moon.fill", u"dark_mode"},
    {u"moon.stars.fill", u"bedtime"},
    {u"music.note", u"music_note"},
    {u"pause.fill", u"pause"},
    {u"play.fill", u"play_arrow"},
    {u"rectangle.and.hand.point.up.left.fill", u"touch_app"},
    {u"sparkle", u"auto_awesome"},
    {u"speaker.fill", u"volume_mute"},
    {u"speaker.slash.fill", u"volume_off"},
    {u"speaker.wave.1.fill", u"volume_down"},
    {u"speaker.wave.2.fill", u"volume_up"},
    {u"speaker.wave.3.fill", u"volume_up"},
    {u"sun.max.fill", u"wb_sunny"},
    {u"terminal", u"terminal"},
    {u"trackpad", u"touch_app"},
    {u"tray.and.arrow.down.fill", u"move_to_inbox"},
    {u"tray.full", u"inventory_2"},
    {u"tray.full.fill", u"inventory_2"},
    {u"tv", u"tv"},
    {u"video.fill", u"videocam"},
    {u"watch", u"watch"},
    {u"wave.3.right", u"sensors"},
    {u"waveform", u"graphic_eq"},
    {u"wifi", u"wifi"},
    {u"xmark", u"close"},
};

const QHash<QString, QString> &table()
{
    static const QHash<QString, QString> map = [] {
        QHash<QString, QString> m;
        for (const Entry &e : registry)
            m.insert(QString::fromUtf16(e.name), QString::fromUtf16(e.ligature));
        return m;
    }();
    return map;
}

} // namespace

QList<Symbol::Layer> Symbol::multicolorLayers(const QString &name)
{
    // Sun and bolt yellow, rain blue, clouds and moons white.
    const QColor sun(255, 214, 10);
    const QColor rain(100, 190, 255);
    const QColor white = Qt::white;
    const Layer cloudHigh{u"cloud"_s, white, 0.8, {0, -0.12}};
    const Layer drop{u"water_drop"_s, rain, 0.36, {0, 0.3}};
    if (name == u"sun.max.fill")
        return {{u"wb_sunny"_s, sun, 1, {}}};
    if (name == u"cloud.sun.fill")
        return {{u"wb_sunny"_s, sun, 0.62, {0.2, -0.2}}, {u"cloud"_s, white, 0.8, {-0.06, 0.1}}};
    if (name == u"cloud.rain.fill")
        return {cloudHigh, drop};
    if (name == u"cloud.heavyrain.fill")
        return {cloudHigh, {u"water_drop"_s, rain, 0.34, {-0.16, 0.3}}, {u"water_drop"_s, rain, 0.34, {0.16, 0.3}}};
    if (name == u"cloud.drizzle.fill")
        return {cloudHigh, {u"grain"_s, rain, 0.42, {0, 0.3}}};
    if (name == u"cloud.sun.rain.fill")
        return {{u"wb_sunny"_s, sun, 0.5, {0.22, -0.24}}, {u"cloud"_s, white, 0.74, {-0.04, -0.04}},
                {u"water_drop"_s, rain, 0.32, {-0.04, 0.33}}};
    if (name == u"cloud.moon.rain.fill")
        return {{u"dark_mode"_s, white, 0.46, {0.22, -0.24}}, {u"cloud"_s, white, 0.74, {-0.04, -0.04}},
                {u"water_drop"_s, rain, 0.32, {-0.04, 0.33}}};
    if (name == u"cloud.bolt.rain.fill")
        return {cloudHigh, {u"bolt"_s, sun, 0.44, {0, 0.28}}};
    return {};
}

QString Symbol::safe(const QString &name, const QString &fallback)
{
    return isKnown(name) ? name : fallback;
}

bool Symbol::isKnown(const QString &name)
{
    return isDrawnMark(name) || table().contains(name);
}

QString Symbol::glyph(const QString &name)
{
    return table().value(name);
}

bool Symbol::isDrawnMark(const QString &name)
{
    return name == claudeMark || name == codexMark;
}

QStringList Symbol::registeredNames()
{
    QStringList names = table().keys();
    names.sort();
    return names;
}

Symbol *Symbol::instance()
{
    static auto *symbol = new Symbol;
    return symbol;
}

Symbol *Symbol::create(QQmlEngine *, QJSEngine *)
{
    QJSEngine::setObjectOwnership(instance(), QJSEngine::CppOwnership);
    return instance();
}
