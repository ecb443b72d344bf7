/*
 * Builds modal message boxes and turns the button pressed into a bool, a button code or an index.
 * Each method makes its box on the stack over promptParentWidget(), sets the texts with fill() and
 * waits in exec(), which runs a nested event loop, so other events are still handled meanwhile.
 * Dismissing a question counts as refusing: false, Cancel or No, or -1.
 */
#include "gui_kit/widgetmessageprompt.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPushButton>

// The cast gives null both for a null parent and for an object that is no widget. The active
// window used instead may be null as well, and the dialog then has no parent.
QWidget *promptParentWidget(QObject *parent)
{
    QWidget *over = qobject_cast<QWidget *>(parent);
    return over ? over : QApplication::activeWindow();
}

namespace {

void fill(QMessageBox &box, const QString &title, const QString &text, const QString &informativeText)
{
    // A screen reader names an alert by its title; without one the window manager shows the
    // program's name, and so does the reader.
    box.setWindowTitle(title.isEmpty() ? QGuiApplication::applicationDisplayName() : title);
    box.setText(text);
    box.setInformativeText(informativeText);
}

// A warning with acceptText and Cancel, Cancel the default and the Escape answer.
bool runAcceptOrCancel(QMessageBox &box, const QString &acceptText, bool acceptByDefault = false)
{
    QPushButton *accept = box.addButton(acceptText, QMessageBox::AcceptRole);
    QPushButton *cancel = box.addButton(QMessageBox::Cancel);
    box.setDefaultButton(acceptByDefault ? accept : cancel);
    box.setEscapeButton(cancel);
    box.exec();
    // The clicked button is compared because exec() returns an opaque value for buttons added with
    // their own text.
    return box.clickedButton() == accept;
}

} // namespace

void WidgetMessagePrompt::showMessage(QObject *parent, const QString &title, const QString &text,
                                      const QString &informativeText)
{
    showMessageWithIcon(parent, Icon::Critical, title, text, informativeText);
}

void WidgetMessagePrompt::showMessageWithIcon(QObject *parent, Icon icon, const QString &title, const QString &text,
                                              const QString &informativeText)
{
    // Any icon other than Information and Warning is shown as Critical.
    const QMessageBox::Icon shown = icon == Icon::Information ? QMessageBox::Information
        : icon == Icon::Warning                              ? QMessageBox::Warning
                                                             : QMessageBox::Critical;
    QMessageBox box(shown, QString(), QString(), QMessageBox::Ok, promptParentWidget(parent));
    fill(box, title, text, informativeText);
    box.exec();
}

bool WidgetMessagePrompt::askWarning(QObject *parent, const QString &title, const QString &text,
                                     const QString &acceptText)
{
    QMessageBox box(QMessageBox::Warning, QString(), QString(), QMessageBox::NoButton, promptParentWidget(parent));
    fill(box, title, text, QString());
    return runAcceptOrCancel(box, acceptText);
}

int WidgetMessagePrompt::askQuestion(QObject *parent, const QString &title, const QString &text,
                                     const QString &informativeText, int buttons, int defaultButton)
{
    // buttons and defaultButton are cast as they are, so the caller's constants must have the
    // numeric values of QMessageBox's standard buttons.
    QMessageBox box(QMessageBox::Warning, QString(), QString(), QMessageBox::StandardButtons(buttons),
                    promptParentWidget(parent));
    fill(box, title, text, informativeText);
    box.setDefaultButton(QMessageBox::StandardButton(defaultButton));
    const int chosen = box.exec();
    // A result that is not among the offered buttons, 0 included, becomes a refusal: Cancel if it
    // was offered, otherwise No. With Yes and No offered, a result of 0 gives No.
    if (chosen == QMessageBox::Escape || !(buttons & chosen))
        return (buttons & Cancel) ? Cancel : No;
    return chosen;
}

bool WidgetMessagePrompt::showDetailed(QObject *parent, const QString &title, const QString &text,
                                       const QString &informativeText, const QString &detailedText,
                                       const QString &acceptText, bool acceptByDefault)
{
    QMessageBox box(QMessageBox::Warning, QString(), QString(), QMessageBox::NoButton, promptParentWidget(parent));
    fill(box, title, text, informativeText);
    if (!detailedText.isEmpty())
        box.setDetailedText(detailedText);
    // With no accept text there is nothing to agree to: the box only informs, and the answer is
    // false even after OK.
    if (acceptText.isEmpty()) {
        box.addButton(QMessageBox::Ok);
        box.exec();
        return false;
    }
    return runAcceptOrCancel(box, acceptText, acceptByDefault);
}

int WidgetMessagePrompt::askChoice(QObject *parent, const QString &title, const QString &text,
                                   const QStringList &choices)
{
    QMessageBox box(QMessageBox::Question, QString(), QString(), QMessageBox::NoButton, promptParentWidget(parent));
    fill(box, title, text, QString());
    // Kept in the caller's order, whatever order the platform lays the buttons out in, because the
    // result is an index into choices: the second choice gives 1. Cancel is left out of the list,
    // so indexOf() does not find it.
    QList<QPushButton *> buttons;
    for (int i = 0; i < choices.size(); ++i)
        buttons.append(box.addButton(choices.at(i), i == 0 ? QMessageBox::YesRole : QMessageBox::ActionRole));
    QPushButton *cancel = box.addButton(QMessageBox::Cancel);
    box.setEscapeButton(cancel);
    // first() needs a non-empty list; with no choices the box has only Cancel.
    if (!buttons.isEmpty())
        box.setDefaultButton(buttons.first());
    box.exec();
    // Escape, the window's close button and Cancel all land here as -1.
    return int(buttons.indexOf(qobject_cast<QPushButton *>(box.clickedButton())));
}
