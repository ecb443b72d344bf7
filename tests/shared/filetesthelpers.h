#pragma once

// Whole-file reads and writes shared by tests of every folder.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QString>
#include <QtTest>

namespace FileTest {

// The file's bytes, empty when it cannot be read.
inline QByteArray readFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

// Replaces the file's content, making its folder first; a failure fails the running test.
inline void writeFile(const QString &path, const QByteArray &content)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(content), qint64(content.size()));
}

// What a Python snippet writes to stdout; empty, with a warning, when it fails.
inline QByteArray pythonOutput(const QString &program)
{
    QProcess p;
    p.start(QStringLiteral("python3"), {QStringLiteral("-c"), program});
    if (!p.waitForFinished(60000) || p.exitCode() != 0) {
        qWarning() << p.readAllStandardError();
        return QByteArray();
    }
    return p.readAllStandardOutput();
}

// Runs a Python snippet that writes a gzip GNU tar to stdout: "t" is the open tarfile, "add"
// adds an entry. Hostile archives are made this way, by a tool that shares nothing with ours.
inline QByteArray craftTar(const QString &script)
{
    const QString program = QStringLiteral(
        "import io, sys, tarfile\n"
        "buf = io.BytesIO()\n"
        "t = tarfile.open(fileobj=buf, mode='w:gz', format=tarfile.GNU_FORMAT)\n"
        "def add(name, data=b'x', mode=0o644, type=tarfile.REGTYPE, link=''):\n"
        "    i = tarfile.TarInfo(name); i.size = len(data) if type == tarfile.REGTYPE else 0\n"
        "    i.mode = mode; i.type = type; i.linkname = link\n"
        "    t.addfile(i, io.BytesIO(data) if type == tarfile.REGTYPE else None)\n"
        "%1\n"
        "t.close()\n"
        "sys.stdout.buffer.write(buf.getvalue())\n").arg(script);
    return pythonOutput(program);
}

// size bytes that stay the same for a seed.
inline QByteArray randomBytes(int size, quint32 seed)
{
    QByteArray bytes(size, Qt::Uninitialized);
    QRandomGenerator generator(seed);
    for (char &byte : bytes)
        byte = char(generator.bounded(256));
    return bytes;
}

} // namespace FileTest
