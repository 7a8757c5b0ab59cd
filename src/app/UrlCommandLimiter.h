#pragma once

#include <QDateTime>
#include <QString>

#include <chrono>

// Limits bursts of URL commands that arrive from outside. Any web page the
// browser lets open our schemes can send commands, so a page must not be
// able to flood the island with demonstration banners or make capture
// folders by the hundred. Commands pass freely at a human or script pace;
// beyond a burst, each command waits for its budget to refill, and those
// that arrive meanwhile are dropped. Captures have a budget of their own,
// much smaller, besides the common one.
//
// Time comes from Clock::shared(), so tests drive it.
class UrlCommandLimiter
{
public:
    struct Budget {
        int burst;                        // commands that may arrive at once
        std::chrono::milliseconds refill; // one more command allowed per period
    };
    static constexpr Budget commandBudget{20, std::chrono::milliseconds(500)};
    static constexpr Budget captureBudget{3, std::chrono::seconds(10)};

    // Whether the command `name` (the first word of a URL) may run now;
    // counts it when it may.
    bool admit(const QString &name);

    // Commands dropped since the last one admitted.
    int dropped() const { return m_dropped; }

private:
    struct Bucket {
        double tokens = -1; // -1: never used, full
        QDateTime last;
    };
    static void refill(Bucket &bucket, const Budget &budget, const QDateTime &now);

    Bucket m_commands;
    Bucket m_captures;
    int m_dropped = 0;
};
