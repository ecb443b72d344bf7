#pragma once

#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QProcess>
#include <QString>
#include <QStringList>

// Runs the simulated controllers (sim/simcontroller.py) for a test and follows what they print.
namespace Vesk {
struct LoginSalts;
}

class SimulatedController
{
public:
    using Pairs = QList<QPair<QString, QString>>;

    struct Node
    {
        QString address;    // 127.0.0.2 and up
        Pairs pairs;        // the discovery reply, in order
        QJsonObject tcp;    // empty: no node-protocol listener; else its settings ("port", ...)
    };

    SimulatedController() = default;
    ~SimulatedController();
    SimulatedController(const SimulatedController &) = delete;
    SimulatedController &operator=(const SimulatedController &) = delete;

    // Starts the program and waits until its sockets are open. The error text says why not.
    // The controllers answer on this process's discovery port (TestPorts), which it also makes
    // the program's; their own ports should come from TestPorts::port() as well.
    // Further arguments (the salts, many nodes from a template) are passed on as they are.
    bool start(const QList<Node> &nodes, QString *error, const QStringList &arguments = {});
    // The arguments that give the program the login salts of the test.
    static QStringList saltArguments(const Vesk::LoginSalts &salts);

    // Waits until a line beginning with the prefix has been printed since the last line taken,
    // takes it and the lines before it.
    bool waitForLine(const QString &prefix, QString *line = nullptr, int timeoutMs = 15000);

    void setPairs(int node, const Pairs &pairs);
    // Sends one command line and waits until it is done; takes no line.
    bool run(const QString &command);
    // Lines printed so far that begin with the prefix.
    int count(const QString &prefix) const;

    QStringList lines() const { return m_lines; }

    // Ends the program at once (SIGKILL): its connections close, it answers nothing more.
    void kill();
    // Stops (SIGSTOP) and continues (SIGCONT) it: while stopped it answers nothing, and its
    // connections stay open.
    bool pause();
    bool resume();

private:
    void readOutput();

    QProcess m_process;
    QStringList m_lines;
    int m_taken = 0;
    bool m_paused = false;
    QByteArray m_partial;
};
