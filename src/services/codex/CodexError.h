#pragma once

#include <QString>

// Why a Codex usage reading failed, with the French text the service shows.
struct CodexError
{
    enum class Kind { Network, Http, NoAuth, Expired, NoData, Parse };

    Kind kind = Kind::Parse;
    // Network: the transfer's description.
    QString text;
    // Http: the status (0 when the answer was not HTTP).
    int status = 0;

    static CodexError network(const QString &text) { return {Kind::Network, text, 0}; }
    static CodexError http(int status) { return {Kind::Http, {}, status}; }
    static CodexError noAuth() { return {Kind::NoAuth, {}, 0}; }
    static CodexError expired() { return {Kind::Expired, {}, 0}; }
    static CodexError noData() { return {Kind::NoData, {}, 0}; }
    static CodexError parse() { return {Kind::Parse, {}, 0}; }

    QString message() const
    {
        switch (kind) {
        case Kind::Network:
            return u"Réseau indisponible (" + text + u").";
        case Kind::Http:
            return u"Réponse inattendue de ChatGPT (HTTP " + QString::number(status) + u").";
        case Kind::NoAuth:
            return QStringLiteral("Codex n'est pas connecté sur cet ordinateur. Ouvrez Codex et connectez-vous avec "
                                  "ChatGPT.");
        case Kind::Expired:
            return QStringLiteral("Session Codex expirée : ouvrez Codex pour la renouveler.");
        case Kind::NoData:
            return QStringLiteral("Aucune limite enregistrée par Codex pour l'instant. Lancez une tâche dans Codex.");
        case Kind::Parse:
            break;
        }
        return QStringLiteral("Format de réponse inconnu.");
    }

    bool operator==(const CodexError &) const = default;
};
