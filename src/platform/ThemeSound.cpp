#include "ThemeSound.h"

#include "shared/Log.h"

#include <canberra.h>

namespace ThemeSound {

namespace {

std::function<void(const QString &)> &installed()
{
    static std::function<void(const QString &)> player;
    return player;
}

ca_context *context()
{
    static ca_context *shared = [] {
        ca_context *made = nullptr;
        if (ca_context_create(&made) != CA_SUCCESS)
            return static_cast<ca_context *>(nullptr);
        ca_context_change_props(made, CA_PROP_APPLICATION_NAME, "Orvo", CA_PROP_APPLICATION_ID, "com.orvo.island",
                                nullptr);
        return made;
    }();
    return shared;
}

} // namespace

QString themeId(const QString &name)
{
    if (name == u"Glass")
        return QStringLiteral("complete");
    if (name == u"Sosumi")
        return QStringLiteral("dialog-warning");
    return {};
}

void play(const QString &name)
{
    if (installed()) {
        installed()(name);
        return;
    }
    const QByteArray id = themeId(name).toUtf8();
    ca_context *ctx = id.isEmpty() ? nullptr : context();
    if (!ctx)
        return;
    const int result = ca_context_play(ctx, 0, CA_PROP_EVENT_ID, id.constData(), nullptr);
    if (result != CA_SUCCESS)
        qCInfo(lcPlatform) << "sound" << name << "not played:" << ca_strerror(result);
}

void setPlayer(std::function<void(const QString &)> player)
{
    installed() = std::move(player);
}

} // namespace ThemeSound
