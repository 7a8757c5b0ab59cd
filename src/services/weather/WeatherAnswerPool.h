#pragma once

class QThreadPool;

// Where the weather's clients read their answers off the main thread: one
// worker, made on first use and never destroyed, since the clients are
// short-lived values and quitting must not wait for a late answer.
class WeatherAnswerPool
{
public:
    static QThreadPool &shared();
};
