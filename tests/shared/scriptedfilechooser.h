/*
 * Stands in for the user at file dialogs: a test queues answers beforehand, and open and save
 * dialogs take from that one queue, so the answers must follow the order in which the dialogs
 * come.
 */
#pragma once

#include "settings/filechooser.h"

#include <QList>
#include <QStringList>

// Installs itself as the file chooser for its lifetime, records every dialog and answers from
// answers in order (cancelled when it runs out).
class ScriptedFileChooser : public FileChooser
{
public:
    struct Shown
    {
        QString caption;
        QString startPath;
        QString filter;
        QString selectedFilter;
        bool multiple;
        // The default lets chooseFiles leave this out of its initializer.
        bool save = false;
    };

    ScriptedFileChooser() { FileChooser::setInstance(this); }
    // Puts back no earlier chooser, so the lifetimes of two of these should not overlap.
    ~ScriptedFileChooser() override { FileChooser::setInstance(nullptr); }

    QStringList chooseFiles(QObject *, const QString &caption, const QString &startPath, const QString &filter,
                            const QString &selectedFilter, bool multiple) override
    {
        shown.append({caption, startPath, filter, selectedFilter, multiple});
        return answers.isEmpty() ? QStringList() : answers.takeFirst();
    }

    QString chooseSaveFile(QObject *, const QString &caption, const QString &startPath, const QString &filter) override
    {
        shown.append({caption, startPath, filter, QString(), false, true});
        // Only the first path counts: {"a", "b"} gives "a" and uses up the whole entry, while an
        // empty list gives an empty string, as when answers has run out.
        return answers.isEmpty() ? QString() : answers.takeFirst().value(0);
    }

    QList<Shown> shown;
    QList<QStringList> answers;
};
