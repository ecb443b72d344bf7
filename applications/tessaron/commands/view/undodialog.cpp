#include "commands/view/undodialog.h"

#include "commands/dialogundocontroller.h"
#include "commands/view/undotooltips.h"
#include "gui_kit/fieldrefusal.h"
#include "gui_kit/localdates.h"
#include "gui_kit/screenscaling.h"
#include "gui_kit/shellservices.h"
#include "model/displaynames.h"
#include "model/playlist.h"
#include "model/schedule.h"
#include "utils/messageprompt.h"

#include <QAction>
#include <QApplication>
#include <QKeySequence>
#include <QBoxLayout>
#include <QCloseEvent>
#include <QEvent>
#include <QLocale>
#include <QFrame>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>

namespace {

constexpr Archive::ObjectId NewObject = DialogUndoController::NewObject;

} // namespace

UndoDialog::UndoDialog(QWidget *parent)
    : QDialog(parent), m_buttonRow(new QHBoxLayout), m_mainLayout(new QVBoxLayout(this)),
      m_controller(new DialogUndoController(this)), m_save(new QPushButton(tr("Save"), this)),
      m_apply(new QPushButton(tr("Apply"), this)), m_cancel(new QPushButton(tr("Cancel"), this))
{
    addAction(m_controller->redoAction());
    addAction(m_controller->undoAction());
    UndoToolTips::follow(m_controller->stack(), m_controller->undoAction(), m_controller->redoAction());

    for (QPushButton *button : {m_save, m_apply, m_cancel})
        reachByKeys(button);
    // Return in a field saves, unless the field keeps the key for itself (a list adding an
    // entry, an open picker, a refused text that keeps the dialog open with its reason).
    m_save->setDefault(true);
    // Save by keys from anywhere in the dialog, a list that adds on Return included.
    auto *saveByKeys = new QAction(this);
    saveByKeys->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Return), QKeySequence(Qt::CTRL | Qt::Key_Enter),
                              QKeySequence::Save});
    connect(saveByKeys, &QAction::triggered, this, [this] {
        if (m_save->isEnabled())
            save();
    });
    addAction(saveByKeys);
    m_save->setEnabled(false);
    m_apply->setEnabled(false);
    connect(m_save, &QPushButton::clicked, this, &UndoDialog::save);
    connect(m_apply, &QPushButton::clicked, this, &UndoDialog::applyEdits);
    connect(m_cancel, &QPushButton::clicked, this, &UndoDialog::reject);
    // A field that takes its text only when the typing ends (a length of time, a typed date) can
    // be saved while it is typed in: Save ends the typing first.
    m_typingWatch = connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) { watchTyping(now); });
    connect(m_controller, &DialogUndoController::playlistChanged, this, &UndoDialog::updateButtons);
    connect(m_controller, &DialogUndoController::scheduleChanged, this, &UndoDialog::updateButtons);
    connect(m_controller, &DialogUndoController::playlistChanged, this, &UndoDialog::updateTitle);
    connect(m_controller, &DialogUndoController::scheduleChanged, this, &UndoDialog::updateTitle);

    m_buttonRow->addStretch();
    m_buttonRow->addWidget(m_save);
    m_buttonRow->addWidget(m_apply);
    m_buttonRow->addWidget(m_cancel);
    m_buttonRow->addStrut(style()->pixelMetric(QStyle::PM_LayoutHorizontalSpacing));
    // Qt 5 has no default layout spacing metric any more; the horizontal layout spacing stands in.
    const int spacing = style()->pixelMetric(QStyle::PM_LayoutHorizontalSpacing);
    m_buttonRow->setSpacing(spacing);
    m_buttonRow->setContentsMargins(spacing, spacing, spacing, spacing);

    auto *line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setForegroundRole(QPalette::Button);
    line->setLineWidth(1);
    m_mainLayout->addWidget(line);
    m_mainLayout->addLayout(m_buttonRow);
    m_mainLayout->setSpacing(0);
    m_mainLayout->setContentsMargins(0, 0, 0, 0);
}

UndoDialog::~UndoDialog()
{
    // The children's focus moves while QWidget's destructor deletes them, past this class.
    disconnect(m_typingWatch);
}

void UndoDialog::setContentWidget(QWidget *widget)
{
    m_content = widget;
    m_mainLayout->insertWidget(0, widget, 1);
}

void UndoDialog::addButtonRowWidget(QWidget *widget)
{
    if (auto *button = qobject_cast<QPushButton *>(widget))
        reachByKeys(button);
    m_buttonRow->insertWidget(1, widget);
}

// Tab reaches it and Return presses it while it has the focus; a click takes no focus, so that a
// field being typed in keeps it through the click.
void UndoDialog::reachByKeys(QPushButton *button)
{
    button->setFocusPolicy(Qt::TabFocus);
    button->setAutoDefault(true);
}

// Widgets made inside the editor after the buttons join the focus chain behind them; the row
// goes back behind the editor's last widget, in the order it shows.
void UndoDialog::orderButtonsLast()
{
    if (!m_content)
        return;
    QWidget *last = nullptr;
    for (QWidget *w = nextInFocusChain(); w != this; w = w->nextInFocusChain()) {
        if (m_content->isAncestorOf(w))
            last = w;
    }
    if (!last)
        return;
    for (int index = 0; index < m_buttonRow->count(); ++index) {
        QWidget *button = m_buttonRow->itemAt(index)->widget();
        if (!button)
            continue;
        QWidget::setTabOrder(last, button);
        last = button;
    }
}

QWidget *UndoDialog::firstField() const
{
    if (!m_content)
        return nullptr;
    for (QWidget *w = m_content->nextInFocusChain(); w != m_content; w = w->nextInFocusChain()) {
        if (!m_content->isAncestorOf(w))
            break;
        if ((w->focusPolicy() & Qt::TabFocus) && w->isVisibleTo(this) && w->isEnabled())
            return w;
    }
    return nullptr;
}

bool UndoDialog::focusNextPrevChild(bool next)
{
    orderButtonsLast();
    return QDialog::focusNextPrevChild(next);
}

void UndoDialog::updateButtons()
{
    refreshButtons(false);
}

void UndoDialog::offerSaveForTyping()
{
    refreshButtons(true);
}

void UndoDialog::refreshButtons(bool typing)
{
    const bool unsaved = typing || m_controller->editedPlaylistId() == NewObject
                         || m_controller->editedScheduleId() == NewObject || m_controller->pendingPlaylistChanges() != 0
                         || m_controller->pendingScheduleChanges() != 0;
    bool savable = unsaved;
    // A schedule needs a playlist.
    const auto schedule = m_controller->currentSchedule();
    if (!m_controller->playlist() && schedule
        && (schedule->playlistId() == NewObject || schedule->playlistId() == Archive::NoObject))
        savable = false;
    m_save->setEnabled(savable);
    m_apply->setEnabled(savable);
    m_cancel->setText(savable ? tr("Cancel") : tr("Close"));
}

void UndoDialog::updateTitle()
{
    if (m_controller->currentSchedule()) {
        setWindowTitle(scheduleTitle());
        return;
    }
    const auto playlist = m_controller->playlist();
    setWindowTitle(playlist ? playlist->displayName() : QString());
}

// "Schedule: Evening, 24/12/2026 19:30", or "New schedule: ..." for one not saved yet.
QString UndoDialog::scheduleTitle() const
{
    const auto schedule = m_controller->currentSchedule();
    const auto playlist = m_controller->playlist();
    QStringList parts;
    const Archive::ObjectId playlistId = schedule->playlistId();
    if (playlist && (playlistId == NewObject || playlistId == playlist->objectId()))
        parts.append(playlist->displayName());
    else if (playlistId != Archive::NoObject && playlistId != NewObject)
        parts.append(Vesk::playlistName(qint32(playlistId)));
    QString start = LocalDates::date(schedule->startDate());
    if (schedule->start().event == Vesk::Schedule::ClockTime)
        start += QLatin1Char(' ') + QLocale().toString(schedule->startTime(), QStringLiteral("hh:mm"));
    parts.append(start);
    const QString what = parts.join(QStringLiteral(", "));
    return m_controller->editedScheduleId() == NewObject ? tr("New schedule: %1").arg(what)
                                                         : tr("Schedule: %1").arg(what);
}

int UndoDialog::execModal()
{
    ShellServices *shell = ShellServices::instance();
    shell->setWindowsDimmed(true);
    const QRect defaultRect(0, 0, int(dpiScaled(800)), int(dpiScaled(500)));
    shell->restoreWidgetGeometry(this, QStringLiteral("PlaylistDialog"), defaultRect, parentWidget());
    updateTitle();
    updateButtons();
    orderButtonsLast();
    if (QWidget *first = firstField())
        first->setFocus(Qt::TabFocusReason);
    const int result = exec();
    shell->saveWidgetGeometry(this, QStringLiteral("PlaylistDialog"));
    if (m_content) {
        m_mainLayout->removeWidget(m_content);
        m_content->setParent(nullptr);
        m_content = nullptr;
    }
    return result;
}

void UndoDialog::reject()
{
    if (!mayDiscard())
        return;
    m_controller->discard();
    QDialog::reject();
}

bool UndoDialog::mayDiscard()
{
    if (m_controller->pendingPlaylistChanges() == 0 && m_controller->pendingScheduleChanges() == 0)
        return true;
    return MessagePrompt::ask(this, QString(), tr("Are you sure you want to discard your changes?"), tr("Discard"));
}

bool UndoDialog::takeTypedText()
{
    // The editor's fields first: a refused text says so, which a focus change cannot.
    if (m_takeTypedText && !m_takeTypedText())
        return false;
    // The field typed in may be in a pop-over of the dialog, a window of its own.
    QWidget *typing = isUnder(QApplication::focusWidget()) ? QApplication::focusWidget() : focusWidget();
    if (!typing)
        return true;
    typing->clearFocus();
    typing->setFocus(Qt::OtherFocusReason);
    // Refused as the typing ended, the text would be lost with the dialog, its reason unread: the
    // dialog stays open on it.
    if (!FieldRefusal::reason(typing).isEmpty()
        || (typing->parentWidget() && !FieldRefusal::reason(typing->parentWidget()).isEmpty()))
        return false;
    return true;
}

bool UndoDialog::isUnder(const QObject *object) const
{
    while (object && object != this)
        object = object->parent();
    return object;
}

void UndoDialog::watchTyping(QWidget *focused)
{
    // The dialog's own fields, its pop-overs' too (windows of their own, children still).
    if (!focused || !isUnder(focused))
        return;
    auto *edit = qobject_cast<QLineEdit *>(focused);
    if (!edit)
        edit = focused->findChild<QLineEdit *>(QString(), Qt::FindDirectChildrenOnly);
    if (edit)
        connect(edit, &QLineEdit::textEdited, this, &UndoDialog::offerSaveForTyping, Qt::UniqueConnection);
}

void UndoDialog::save()
{
    if (!takeTypedText()) {
        updateButtons();
        return;
    }
    // A failed save keeps the dialog open with its copies (the executor has reported it).
    if (!m_controller->apply()) {
        updateButtons();
        return;
    }
    m_controller->discard();
    updateButtons();
    accept();
}

void UndoDialog::applyEdits()
{
    if (!takeTypedText()) {
        updateButtons();
        return;
    }
    m_controller->applyAndReload();
    updateButtons();
    updateTitle();
}

void UndoDialog::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange) {
        m_save->setText(tr("Save"));
        m_apply->setText(tr("Apply"));
        updateButtons();
        updateTitle();
    }
    QDialog::changeEvent(event);
}

void UndoDialog::closeEvent(QCloseEvent *event)
{
    reject();
    event->ignore();
}

void UndoDialog::hideEvent(QHideEvent *event)
{
    ShellServices::instance()->setWindowsDimmed(false);
    QDialog::hideEvent(event);
}
