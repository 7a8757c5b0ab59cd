#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QLocalServer>
#include <QObject>
#include <QPointer>
#include <QProcess>
#include <QTemporaryDir>

#include <functional>

class QLocalSocket;

// Runs the real helper chain for tests and benchmarks:
//   /usr/bin/perl <dir>/mediaremote.pl <dir>/libtavric.so <export>
// where <dir> is a temporary folder holding copies of libtavric.so, the
// launcher, the notification centre and the chosen framework under the name
// Tavric looks for (libmediaremote.so): this is how a test puts another
// framework next to the library. The scripted fake framework connects back to
// the local socket "control" of that folder; see helper/tests/FakeFramework.cpp.
class HelperChild : public QObject
{
    Q_OBJECT

public:
    enum class Framework {
        Fake,           // the scripted fake, every entry point
        FakeMinimal,    // the scripted fake, only the two required entry points
        FakeNoRegister, // the scripted fake without its notification registration
        Mpris,          // the framework on MPRIS
        Missing,        // no framework file at all
        NotALibrary,    // a file that is no shared library
    };

    struct Line
    {
        QByteArray raw;   // without its line feed
        QJsonObject json; // empty when the line is not a JSON object
        qint64 ns = 0;    // arrival, monotonic clock
    };

    explicit HelperChild(Framework framework, QObject *parent = nullptr);
    ~HelperChild() override;

    // The state the fake framework sees from its very first call.
    void setInitialState(const QJsonObject &state) { m_initialState = state; }

    // An environment variable of the child (before start).
    void setEnvironmentValue(const QString &name, const QString &value);

    bool start(const QString &exportName = QStringLiteral("orvo_stream"));
    QString folder() const { return m_dir.path(); }
    qint64 pid() const { return m_process.processId(); }

    // To the fake framework (once it is connected).
    void control(const QJsonObject &message);
    // To the child's standard input.
    void write(const QByteArray &bytes);
    void closeInput();
    // Before start: the child's standard output goes to a reader that quits
    // at once, so every write of the child fails; `outputlessExitStatus()`
    // then gives the child's own exit status (128 + signal when killed).
    void setOutputClosed(bool closed) { m_outputClosed = closed; }
    int outputlessExitStatus() const;

    const QList<Line> &lines() const { return m_lines; }
    // Every line read so far, kept or not.
    qsizetype lineCount() const { return m_lineCount; }
    // With false, lines are only counted (for long runs).
    void setKeepLines(bool keep) { m_keepLines = keep; }
    const QList<QJsonObject> &events() const { return m_events; } // reports of the fake
    QList<QJsonObject> events(const QString &name) const;

    bool waitForLines(qsizetype count, int timeoutMs);
    bool waitForEvent(const QString &name, qsizetype count, int timeoutMs);
    bool waitForExit(int timeoutMs);
    // Lets the event loop run for `ms` (used to show that nothing more comes).
    void settle(int ms);
    int exitCode() const { return m_process.exitCode(); }
    QProcess::ExitStatus exitStatus() const { return m_process.exitStatus(); }
    bool running() const { return m_process.state() != QProcess::NotRunning; }

    static qint64 monotonicNs();

signals:
    void lineArrived();

private:
    bool waitFor(const std::function<bool()> &done, int timeoutMs);
    void readOutput();
    void readControl();

    Framework m_framework;
    QTemporaryDir m_dir;
    QProcess m_process;
    QLocalServer m_server;
    QPointer<QLocalSocket> m_socket;
    QJsonObject m_initialState;
    QByteArray m_outBuffer;
    QByteArray m_controlBuffer;
    QList<Line> m_lines;
    qsizetype m_lineCount = 0;
    bool m_keepLines = true;
    bool m_outputClosed = false;
    QList<QJsonObject> m_events;
};
