#include "SystemSounds.h"

#include "shared/Log.h"

#include <QApplication>
#include <QMutex>
#include <QThreadPool>

#include <alsa/asoundlib.h>
#include <canberra.h>

using namespace Qt::StringLiterals;

namespace {

SystemSounds *installed = nullptr;

// ALSA prints its own errors on standard error, eight English lines for a
// machine without a sound device; what went wrong is said once by us.
void quietAlsa(const char *, int, const char *, int, const char *, ...) {}

} // namespace

QString SystemSounds::failureText(int result)
{
    switch (result) {
    case CA_ERROR_NOTFOUND:
        // Also what libcanberra answers when ALSA has no such device.
        return u"le thème de sons n'a pas ce son, ou aucun périphérique de son"_s;
    case CA_ERROR_NODRIVER:
    case CA_ERROR_NOTAVAILABLE:
    case CA_ERROR_DISCONNECTED:
        return u"aucun périphérique de son"_s;
    case CA_ERROR_ACCESS:
        return u"accès au son refusé"_s;
    case CA_ERROR_CORRUPT:
        return u"fichier de son illisible"_s;
    default:
        return u"erreur de lecture (%1)"_s.arg(result);
    }
}

SystemSounds &SystemSounds::shared()
{
    if (installed)
        return *installed;
    static CanberraSounds *sounds = new CanberraSounds;
    return *sounds;
}

void SystemSounds::setShared(SystemSounds *sounds)
{
    installed = sounds;
}

QString SystemSounds::themeEventFor(const QString &name)
{
    if (name == u"Glass")
        return u"complete"_s;
    if (name == u"Sosumi")
        return u"dialog-warning"_s;
    return {};
}

// One libcanberra context, opened on first use. Opening connects to the sound
// server, which may take a moment: every call runs on a pool thread, one at a
// time, never on the caller's.
struct CanberraSounds::Context {
    QMutex mutex;
    ca_context *context = nullptr;
    bool failed = false;
    // The last result said in the log: a failure is said once, until
    // another result comes.
    int lastResult = CA_SUCCESS;
    QThreadPool pool;

    Context() { pool.setMaxThreadCount(1); }
    ~Context()
    {
        pool.waitForDone(2000);
        if (context)
            ca_context_destroy(context);
    }

    // Under `mutex`.
    ca_context *open()
    {
        if (context || failed)
            return context;
        snd_lib_error_set_handler(quietAlsa);
        if (ca_context_create(&context) != CA_SUCCESS) {
            context = nullptr;
            failed = true;
            return nullptr;
        }
        ca_context_change_props(context, CA_PROP_APPLICATION_NAME, "Veyra", CA_PROP_APPLICATION_ID,
                                "com.orvo.island", nullptr);
        return context;
    }
};

CanberraSounds::CanberraSounds()
    : m_context(new Context)
{
}

CanberraSounds::~CanberraSounds()
{
    delete m_context;
}

void CanberraSounds::play(const QString &name)
{
    const QByteArray event = themeEventFor(name).toUtf8();
    if (event.isEmpty())
        return;
    Context *context = m_context;
    context->pool.start([context, event] {
        QMutexLocker lock(&context->mutex);
        ca_context *ca = context->open();
        if (!ca)
            return;
        const int result = ca_context_play(ca, 0, CA_PROP_EVENT_ID, event.constData(), CA_PROP_MEDIA_ROLE, "event",
                                           nullptr);
        if (result != CA_SUCCESS && result != context->lastResult)
            qCInfo(lcPlatform).noquote() << u"son « "_s + QString::fromUtf8(event) + u" » non joué : "_s
                                                + failureText(result);
        context->lastResult = result;
    });
}

void CanberraSounds::beep()
{
    // Only a program with a window system has a beep (tests run services in
    // a plain core application).
    if (qobject_cast<QApplication *>(QCoreApplication::instance()))
        QApplication::beep();
}
