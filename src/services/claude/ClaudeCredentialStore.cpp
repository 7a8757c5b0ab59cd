#include "ClaudeCredentialStore.h"

#include "services/claude/ClaudeParsers.h"
#include "services/claude/SecretTool.h"
#include "services/usage/RegularFile.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QJsonDocument>

namespace {

// The credentials are a few kilobytes; anything far larger is not them.
constexpr qint64 maxFileBytes = 1024 * 1024;

// What secret-tool's `search` says on standard error for an item whose
// keyring is locked (recorded: see the fake's recording).
constexpr QByteArrayView lockedComplaint("Cannot get secret of a locked object");

// "--" ends secret-tool's options: an account such as "--label=x" stays an
// attribute value instead of becoming an option.
QStringList itemArguments(const QString &command)
{
    return {command, QStringLiteral("--"), QStringLiteral("service"),
            QString::fromUtf16(ClaudeCredentialStore::itemService)};
}

} // namespace

// The item that `lookup` would return, from `search` (without --all: the
// first item only; without --unlock: never a prompt). The tool prints its
// attributes, and its complaint about a locked keyring, on standard error,
// which is read; its standard output, where the secret goes, is not.
struct ClaudeCredentialStore::Item {
    bool started = false;
    bool answered = false;
    bool locked = false;
    QHash<QString, QString> attributes;
};

ClaudeCredentialStore::ClaudeCredentialStore(std::shared_ptr<const SecretTool> tool, QString homeFolder)
    : m_tool(std::move(tool))
    , m_home(std::move(homeFolder))
{
}

std::shared_ptr<ClaudeCredentialStore> ClaudeCredentialStore::real()
{
    return std::make_shared<ClaudeCredentialStore>(std::make_shared<SecretTool>(), QDir::homePath());
}

QString ClaudeCredentialStore::filePath() const
{
    return m_home + u"/.claude/.credentials.json";
}

std::optional<QByteArray> ClaudeCredentialStore::readFile() const
{
    return RegularFile::read(filePath(), maxFileBytes);
}

std::optional<QString> ClaudeCredentialStore::accountOf(const Item &item)
{
    const auto name = item.attributes.constFind(QStringLiteral("account"));
    if (name == item.attributes.cend() || name->contains(u'\r'))
        return std::nullopt;
    return *name;
}

ClaudeCredentialStore::Item ClaudeCredentialStore::item() const
{
    Item item;
    const SecretTool::Run search = m_tool->run(itemArguments(QStringLiteral("search")), {}, SecretTool::Keep::Errors);
    item.started = search.started;
    // `search` ends with status 0 whether or not an item matches; anything
    // else is no answer (a keyring that does not reply makes it say "Timeout
    // was reached" after 25 s and end with status 1).
    item.answered = search.succeeded();
    if (!item.answered)
        return item;
    item.attributes = ClaudeParsers::parseSecretToolAttributes(search.kept);
    item.locked = !item.attributes.isEmpty() && search.kept.contains(lockedComplaint);
    return item;
}

ClaudeCredentialStore::Reading ClaudeCredentialStore::readClaudeCode() const
{
    const auto fromFile = [this](Keyring keyring) {
        const std::optional<QByteArray> bytes = readFile();
        return Reading{bytes ? ClaudeParsers::parseCredentials(*bytes, true) : std::nullopt, keyring};
    };
    const auto slow = [this, &fromFile] {
        QMutexLocker lock(&m_mutex);
        if (m_lastFromKeyring)
            return Reading{m_lastFromKeyring, Keyring::Slow};
        lock.unlock();
        return fromFile(Keyring::Slow);
    };
    if (!m_tool->keyringReachable())
        return fromFile(Keyring::Answered);
    const Item found = item();
    if (found.started && !found.answered)
        return slow();
    if (found.locked)
        return fromFile(Keyring::Locked);
    if (found.answered && found.attributes.isEmpty())
        return fromFile(Keyring::Answered);
    // The item is there and its keyring open (or secret-tool would not start,
    // and `lookup` fails the same way).
    const SecretTool::Run lookup = m_tool->run(itemArguments(QStringLiteral("lookup")));
    if (lookup.started && lookup.timedOut)
        return slow();
    if (!lookup.succeeded())
        return fromFile(Keyring::Answered);
    Reading reading{ClaudeParsers::parseCredentials(lookup.kept, false), Keyring::Answered};
    QMutexLocker lock(&m_mutex);
    m_lastFromKeyring = reading.credentials;
    return reading;
}

std::optional<ClaudeCredentials> ClaudeCredentialStore::best(const std::optional<ClaudeCredentials> &claudeCode,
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

ClaudeCredentialStore::Presence ClaudeCredentialStore::exists() const
{
    const Presence file = QFileInfo::exists(filePath()) ? Presence::Found : Presence::Missing;
    if (!m_tool->keyringReachable())
        return file;
    const Item found = item();
    if (!found.started)
        return Presence::Missing;
    if (!found.attributes.isEmpty())
        return Presence::Found;
    if (!found.answered)
        return file == Presence::Found ? file : Presence::Unknown;
    return file;
}

std::optional<QString> ClaudeCredentialStore::account() const
{
    if (!m_tool->keyringReachable())
        return std::nullopt;
    return accountOf(item());
}

bool ClaudeCredentialStore::writeBack(const QJsonObject &object, bool toFile) const
{
    const QByteArray json = QJsonDocument(object).toJson(QJsonDocument::Compact);
    if (toFile)
        return RegularFile::replace(filePath(), json);

    // Storing into a locked keyring would raise the unlock prompt.
    if (!m_tool->keyringReachable())
        return false;
    const Item found = item();
    const std::optional<QString> name = accountOf(found);
    if (!name || found.locked)
        return false;
    const SecretTool::Run store = m_tool->run({QStringLiteral("store"), u"--label=" + QString::fromUtf16(itemService),
                                               QStringLiteral("--"), QStringLiteral("service"),
                                               QString::fromUtf16(itemService), QStringLiteral("account"), *name},
                                              json, SecretTool::Keep::Nothing);
    if (!store.started)
        return false;

    const QJsonValue written = object.value(u"claudeAiOauth").toObject().value(u"accessToken");
    const std::optional<ClaudeCredentials> readBack = readClaudeCode().credentials;
    if (!readBack)
        return !(written.isString() && !written.toString().isEmpty());
    return written.isString() && readBack->token == written.toString();
}
