/*
 * Drives a separate Python process that plays controllers: commands go to its standard input as
 * lines, and its answers come back as lines on standard output. start() has to succeed before a
 * command is sent. The lines are kept for the life of the object; waitForLine() moves a mark
 * through them, while run() and count() look at the whole list and leave the mark alone. Both
 * waits keep the event loop going, so the test's own network code can work meanwhile.
 */
#include "simulatedcontroller.h"

#include "model/loginsalts.h"
#include "network/discoverycontroller.h"
#include "testports.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QStandardPaths>
#include <QtTest>

#include <csignal>
#include <sys/types.h>

namespace {

QJsonArray pairsToJson(const SimulatedController::Pairs &pairs)
{
    QJsonArray array;
    for (const auto &pair : pairs)
        array.append(QJsonArray{pair.first, pair.second});
    return array;
}

} // namespace

QStringList SimulatedController::saltArguments(const Vesk::LoginSalts &salts)
{
    return {QStringLiteral("--salt-a"), QString::fromLatin1(salts.saltA.toHex()), QStringLiteral("--salt-b"),
            QString::fromLatin1(salts.saltB.toHex())};
}

SimulatedController::~SimulatedController()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    // A stopped process cannot read its input, so it has to continue before quit can reach it.
    resume();
    m_process.write("quit\n");
    m_process.closeWriteChannel();
    if (!m_process.waitForFinished(5000)) {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
}

bool SimulatedController::start(const QList<Node> &nodes, QString *error, const QStringList &extraArguments)
{
    const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"));
    if (python.isEmpty()) {
        *error = QStringLiteral("python3 is not on the search path");
        return false;
    }
    QStringList arguments{QStringLiteral(SIM_CONTROLLER_SCRIPT)};
    for (const Node &node : nodes) {
        QJsonObject object{{QStringLiteral("address"), node.address}, {QStringLiteral("pairs"), pairsToJson(node.pairs)}};
        if (!node.tcp.isEmpty())
            object.insert(QStringLiteral("tcp"), node.tcp);
        arguments << QStringLiteral("--node") << QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
    }
    // The program asks on this process's own discovery port, where only these controllers listen.
    Discovery::setPort(TestPorts::discoveryPort());
    arguments << QStringLiteral("--discovery-port") << QString::number(TestPorts::discoveryPort());
    arguments << extraArguments;
    // Errors of the script appear in the test's own error output and stay out of the lines parsed
    // here.
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QObject::connect(&m_process, &QProcess::readyReadStandardOutput, [this] { readOutput(); });
    m_process.start(python, arguments);
    if (!m_process.waitForStarted(10000)) {
        *error = QStringLiteral("the simulated controller did not start: ") + m_process.errorString();
        return false;
    }
    if (!waitForLine(QStringLiteral("ready"))) {
        *error = QStringLiteral("the simulated controller did not get ready: ") + m_lines.join(QLatin1Char('\n'));
        return false;
    }
    return true;
}

void SimulatedController::readOutput()
{
    m_partial += m_process.readAllStandardOutput();
    int end;
    // Output arrives in chunks of any size: "rea" and then "dy\nok" gives the line "ready" and
    // leaves "ok" waiting for its line break.
    while ((end = m_partial.indexOf('\n')) >= 0) {
        m_lines.append(QString::fromUtf8(m_partial.left(end)));
        m_partial.remove(0, end + 1);
    }
}

bool SimulatedController::waitForLine(const QString &prefix, QString *line, int timeoutMs)
{
    auto find = [&] {
        readOutput();
        for (int i = m_taken; i < m_lines.size(); ++i) {
            if (m_lines.at(i).startsWith(prefix)) {
                if (line)
                    *line = m_lines.at(i);
                // Lines passed over are given up too: a match at index 4 puts the mark at 5. On a
                // timeout the mark stays, so another prefix can still match the same lines.
                m_taken = i + 1;
                return true;
            }
        }
        return false;
    };
    return QTest::qWaitFor(find, timeoutMs);
}

void SimulatedController::setPairs(int node, const Pairs &pairs)
{
    // Compact JSON holds no line breaks, so the list stays within one command line. Unlike run(),
    // this does not wait for an answer.
    m_process.write("pairs " + QByteArray::number(node) + ' '
                    + QJsonDocument(pairsToJson(pairs)).toJson(QJsonDocument::Compact) + '\n');
}

bool SimulatedController::run(const QString &command)
{
    // Counted before the command goes out, so that its own answer raises the number: with two ok
    // lines so far, the wait ends at the third.
    const int before = count(QStringLiteral("ok"));
    m_process.write(command.toUtf8() + '\n');
    return QTest::qWaitFor([&] {
        readOutput();
        return count(QStringLiteral("ok")) > before;
    }, 15000);
}

int SimulatedController::count(const QString &prefix) const
{
    int n = 0;
    for (const QString &line : m_lines)
        n += line.startsWith(prefix) ? 1 : 0;
    return n;
}

void SimulatedController::kill()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.kill();
    m_process.waitForFinished(5000);
    m_paused = false;
}

bool SimulatedController::pause()
{
    // The state is checked first because processId() is 0 without a process, and kill() with 0
    // would stop the test's whole process group.
    if (m_process.state() != QProcess::Running || ::kill(pid_t(m_process.processId()), SIGSTOP) != 0)
        return false;
    m_paused = true;
    return true;
}

bool SimulatedController::resume()
{
    if (!m_paused)
        return true;
    if (m_process.state() != QProcess::Running || ::kill(pid_t(m_process.processId()), SIGCONT) != 0)
        return false;
    m_paused = false;
    return true;
}
