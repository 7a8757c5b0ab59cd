#include "ClaudeCredentialStore.h"

#include "services/claude/ClaudeParsers.h"
#include "services/claude/SecretTool.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QMutex>
#include <QTemporaryFile>

#include <cstdio>
#include <unistd.h>

namespace ClaudeCredentialStore {

namespace {

QMutex mutex;
QString chosenHome;

QStringList lookupArguments()
{
    return {QStringLiteral("lookup"), QStringLiteral("service"), QString::fromUtf16(itemService)};
}

std::optional<QByteArray> readFile()
{
    QFile file(filePath());
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll();
}

bool replaceFile(const QByteArray &bytes)
{
    const QString target = filePath();
    const QString folder = QFileInfo(target).absolutePath();
    if (!QDir().mkpath(folder))
        return false;
    // A temporary file is made readable by its owner only; it takes the
    // place of the old file in one rename.
    QTemporaryFile temporary(folder + u"/.credentials.json.XXXXXX");
    if (!temporary.open())
        return false;
    if (temporary.write(bytes) != bytes.size() || !temporary.flush() || ::fsync(temporary.handle()) != 0)
        return false;
    if (!temporary.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        return false;
    if (std::rename(QFile::encodeName(temporary.fileName()).constData(), QFile::encodeName(target).constData()) != 0)
        return false;
    temporary.setAutoRemove(false);
    return true;
}

} // namespace

QString filePath()
{
    QMutexLocker lock(&mutex);
    const QString home = chosenHome.isEmpty() ? QDir::homePath() : chosenHome;
    return home + u"/.claude/.credentials.json";
}

void setHomeFolder(const QString &folder)
{
    QMutexLocker lock(&mutex);
    chosenHome = folder;
}

std::optional<ClaudeCredentials> readClaudeCode()
{
    const SecretTool::Run item = SecretTool::run(lookupArguments());
    if (item.succeeded())
        return ClaudeParsers::parseCredentials(item.output, false);
    if (const auto bytes = readFile())
        return ClaudeParsers::parseCredentials(*bytes, true);
    return std::nullopt;
}

std::optional<ClaudeCredentials> best(const std::optional<ClaudeCredentials> &claudeCode,
                                      const std::optional<QString> &ownCopy)
{
    const std::optional<ClaudeCredentials> own
        = ownCopy ? ClaudeParsers::parseCredentials(ownCopy->toUtf8(), false) : std::nullopt;
    if (!own)
        return claudeCode;
    if (!claudeCode)
        return own;
    // A missing expiry counts as the most distant past.
    const auto expiry = [](const ClaudeCredentials &c) {
        return c.expiresAt.isValid() ? c.expiresAt.toMSecsSinceEpoch() : std::numeric_limits<qint64>::min();
    };
    return expiry(*own) > expiry(*claudeCode) ? own : claudeCode;
}

bool exists()
{
    const SecretTool::Run item = SecretTool::run(lookupArguments(), {}, false);
    if (!item.started)
        return false;
    if (item.succeeded())
        return true;
    return QFileInfo::exists(filePath());
}

std::optional<QString> account()
{
    const SecretTool::Run search = SecretTool::run(
        {QStringLiteral("search"), QStringLiteral("--all"), QStringLiteral("service"), QString::fromUtf16(itemService)});
    if (!search.started || search.timedOut)
        return std::nullopt;
    // Lines of "attribute.<name> = <value>"; the secret's own line is skipped.
    static constexpr QLatin1StringView prefix("attribute.account = ");
    const QString text = QString::fromUtf8(search.output);
    for (QStringView line : QStringView(text).split(u'\n')) {
        if (line.startsWith(prefix)) {
            const QString name = line.mid(prefix.size()).toString();
            if (name.contains(u'\r'))
                return std::nullopt;
            return name;
        }
    }
    return std::nullopt;
}

bool writeBack(const QJsonObject &object, bool toFile)
{
    const QByteArray json = QJsonDocument(object).toJson(QJsonDocument::Compact);
    if (toFile)
        return replaceFile(json);

    const std::optional<QString> name = account();
    if (!name)
        return false;
    const SecretTool::Run store = SecretTool::run({QStringLiteral("store"),
                                                   u"--label=" + QString::fromUtf16(itemService),
                                                   QStringLiteral("service"), QString::fromUtf16(itemService),
                                                   QStringLiteral("account"), *name},
                                                  json, false);
    if (!store.started)
        return false;

    const QJsonValue written = object.value(u"claudeAiOauth").toObject().value(u"accessToken");
    const std::optional<ClaudeCredentials> readBack = readClaudeCode();
    if (!readBack)
        return !(written.isString() && !written.toString().isEmpty());
    return written.isString() && readBack->token == written.toString();
}

} // namespace ClaudeCredentialStore
