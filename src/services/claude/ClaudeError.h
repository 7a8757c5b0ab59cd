#pragma once

#include <QString>

// Why a Claude usage fetch failed, with the French text the service shows.
struct ClaudeError
{
    enum class Kind { Network, Http, NoCredentials, Expired, Unauthorized, Parse, KeyringLocked, KeyringSlow };
    // With KeyringLocked: what could not be read.
    enum class Locked { ClaudeCodeLogin, SessionKey };

    Kind kind = Kind::Parse;
    // Network: the transfer's description. Never holds a secret.
    QString text;
    // Http: the status (0 when the answer was not HTTP); KeyringLocked: the
    // Locked value.
    int status = 0;

    static ClaudeError network(const QString &text) { return {Kind::Network, text, 0}; }
    static ClaudeError http(int status) { return {Kind::Http, {}, status}; }
    static ClaudeError noCredentials() { return {Kind::NoCredentials, {}, 0}; }
    static ClaudeError expired() { return {Kind::Expired, {}, 0}; }
    static ClaudeError unauthorized() { return {Kind::Unauthorized, {}, 0}; }
    static ClaudeError parse() { return {Kind::Parse, {}, 0}; }
    static ClaudeError keyringLocked(Locked what) { return {Kind::KeyringLocked, {}, int(what)}; }
    static ClaudeError keyringSlow() { return {Kind::KeyringSlow, {}, 0}; }

    QString message() const
    {
        switch (kind) {
        case Kind::Network:
            return u"Réseau indisponible (" + text + u").";
        case Kind::Http:
            return u"Réponse inattendue du serveur (HTTP " + QString::number(status) + u").";
        case Kind::NoCredentials:
            return QStringLiteral("Identifiants introuvables. Connectez-vous dans Claude Code (/login) ou collez une clé "
                                  "de session.");
        case Kind::Expired:
            return QStringLiteral("Jeton Claude Code expiré : relancez Claude Code pour le renouveler.");
        case Kind::Unauthorized:
            return QStringLiteral("Accès refusé. Reconnectez-vous puis réessayez.");
        case Kind::KeyringLocked:
            return status == int(Locked::SessionKey)
                ? QStringLiteral("Trousseau verrouillé : déverrouillez-le pour lire la clé de session.")
                : QStringLiteral("Trousseau verrouillé : déverrouillez-le pour lire la connexion de Claude Code.");
        case Kind::KeyringSlow:
            return QStringLiteral("Le trousseau ne répond pas : nouvel essai à la prochaine actualisation.");
        case Kind::Parse:
            break;
        }
        return QStringLiteral("Format de réponse inconnu.");
    }

    bool operator==(const ClaudeError &) const = default;
};
