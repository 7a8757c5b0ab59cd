#include "ClaudeCredentialStore.h"

#include "services/claude/ClaudeParsers.h"
#include "services/usage/RegularFile.h"
#include "services/claude/SecretTool.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QMutex>
#include <QHash>

namespace ClaudeCredentialStore {

namespace {

QMutex mutex;
QString chosenHome;

// The credentials are a few kilobytes; anything far larger is not them.
constexpr qint64 maxFileBytes = 1024 * 1024;

// "--" ends secret-tool's options: an account such as "--label=x" stays an
// attribute value instead of becoming an option.
QStringList itemArguments(const QString &command)
{
    return {command, QStringLiteral("--"), QStringLiteral("service"), QString::fromUtf16(itemService)};
}

std::optional<QByteArray> readFile()
{
    return RegularFile::read(filePath(), maxFileBytes);
}

// The attributes of the item that `lookup` would return, from `search`
// (without --all: the first item only; without --unlock: never a prompt).
// The tool prints them on standard error, which is read; its standard
// output, where the secret goes, is not.
struct Attributes {
    bool started = false;
    bool answered = false;
    QHash<QString, QString> values;
};

Attributes itemAttributes()
{
    Attributes attributes;
    const SecretTool::Run search = SecretTool::run(itemArguments(QStringLiteral("search")), {},
                                                   SecretTool::Keep::Errors);
    attributes.started = search.started;
    attributes.answered = search.started && !search.timedOut;
    if (!attributes.answered)
        return attributes;
    attributes.values = ClaudeParsers::parseSecretToolAttributes(search.kept);
    return attributes;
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
    if (SecretTool::keyringReachable()) {
        const SecretTool::Run item = SecretTool::run(itemArguments(QStringLiteral("lookup")));
        if (item.succeeded())
            return ClaudeParsers::parseCredentials(item.kept, false);
    }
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
    if (!SecretTool::keyringReachable())
        return QFileInfo::exists(filePath());
    const Attributes item = itemAttributes();
    if (!item.started)
        return false;
    if (!item.values.isEmpty())
        return true;
    return QFileInfo::exists(filePath());
}

std::optional<QString> account()
{
    if (!SecretTool::keyringReachable())
        return std::nullopt;
    const Attributes item = itemAttributes();
    const auto found = item.values.constFind(QStringLiteral("account"));
    if (found == item.values.cend() || found->contains(u'\r'))
        return std::nullopt;
    return *found;
}

bool writeBack(const QJsonObject &object, bool toFile)
{
    const QByteArray json = QJsonDocument(object).toJson(QJsonDocument::Compact);
    if (toFile)
        return RegularFile::replace(filePath(), json);

    const std::optional<QString> name = account();
    if (!name)
        return false;
    const SecretTool::Run store = SecretTool::run({QStringLiteral("store"),
                                                   u"--label=" + QString::fromUtf16(itemService),
                                                   QStringLiteral("--"),
                                                   QStringLiteral("service"), QString::fromUtf16(itemService),
                                                   QStringLiteral("account"), *name},
                                                  json, SecretTool::Keep::Nothing);
    if (!store.started)
        return false;

    const QJsonValue written = object.value(u"claudeAiOauth").toObject().value(u"accessToken");
    const std::optional<ClaudeCredentials> readBack = readClaudeCode();
    if (!readBack)
        return !(written.isString() && !written.toString().isEmpty());
    return written.isString() && readBack->token == written.toString();
}

} // namespace ClaudeCredentialStore
