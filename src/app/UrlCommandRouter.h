#pragma once

#include "app/UrlCommandTarget.h"

#include <QString>
#include <QStringList>

#include <optional>

// Reads the program's own URLs (schemes "veyra" and "orvo") and runs the
// command they name. Unknown schemes, commands and arguments do nothing and
// say nothing: links from outside must not be able to make the program chatty.
class UrlCommandRouter
{
public:
    struct Command {
        QString name;
        QString argument; // empty when there is none
        bool operator==(const Command &) const = default;
    };

    // The command words of `url`: host, then path components. Scheme and
    // words are compared exactly as written (case-sensitive), so the text is
    // read by hand: QUrl lower-cases hosts.
    static std::optional<Command> parse(const QString &url);
    // The first value of query item `key`, nullopt when absent or empty.
    static std::optional<QString> queryValue(const QString &url, const QString &key);

    // Runs the command of `url` on `target`.
    static void handle(const QString &url, UrlCommandTarget &target);

    static std::optional<Demo> demoNamed(const QString &name);

    // Case names of the island pages and the settings panes.
    static const QStringList &pageNames();
    static const QStringList &paneNames();
};
