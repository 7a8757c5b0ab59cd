#include "GioCalendarDesktop.h"

#include "shared/Log.h"

#include <QDesktopServices>
#include <QStringList>

// GIO's headers use `signals` as a plain name.
#undef signals
#include <gio/gdesktopappinfo.h>
#include <gio/gio.h>
#define signals Q_SIGNALS

using namespace Qt::StringLiterals;

namespace {

void launch(GAppInfo *app)
{
    GError *error = nullptr;
    if (!g_app_info_launch(app, nullptr, nullptr, &error)) {
        qCWarning(lcServices) << "cannot start" << g_app_info_get_id(app) << ":" << (error ? error->message : "");
        g_clear_error(&error);
    }
}

} // namespace

void GioCalendarDesktop::openUrl(const QUrl &url)
{
    if (url.isValid())
        QDesktopServices::openUrl(url);
}

void GioCalendarDesktop::openDefaultApplication(const QString &mimeType)
{
    GAppInfo *app = g_app_info_get_default_for_type(mimeType.toUtf8().constData(), FALSE);
    if (!app) {
        qCInfo(lcServices) << "no application opens" << mimeType;
        return;
    }
    launch(app);
    g_object_unref(app);
}

QStringList GioCalendarDesktop::onlineAccountsDesktopIds()
{
    return {u"gnome-online-accounts-panel.desktop"_s, u"kcm_kaccounts.desktop"_s};
}

void GioCalendarDesktop::openOnlineAccounts()
{
    for (const QString &id : onlineAccountsDesktopIds()) {
        GDesktopAppInfo *app = g_desktop_app_info_new(id.toUtf8().constData());
        if (!app)
            continue;
        launch(G_APP_INFO(app));
        g_object_unref(app);
        return;
    }
    qCInfo(lcServices) << "no online-accounts settings on this desktop";
}
