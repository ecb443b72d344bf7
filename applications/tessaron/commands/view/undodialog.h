#pragma once

#include <QDialog>

#include <functional>

class DialogUndoController;
class QHBoxLayout;
class QPushButton;
class QVBoxLayout;

// The modal dialog in which the playlist and schedule editors run. It owns the editors' undo
// controller, shows the editor above a row of Save, Apply and Cancel, offers the controller's
// undo and redo shortcuts, asks before unsaved edits are thrown away, dims the main windows
// while it is open and remembers its geometry. A view prepares the controller (new, duplicate
// or existing object), sets the editor with setContentWidget, and runs execModal; the editor
// outlives the dialog. By keys: the focus starts in the editor's first field, Tab goes through
// the editor and then the button row, Return presses the focused button, or Save from a field
// that has no use of its own for it, Ctrl+Return and Ctrl+S save, Escape cancels.
class UndoDialog : public QDialog
{
    Q_OBJECT

public:
    explicit UndoDialog(QWidget *parent = nullptr);
    ~UndoDialog() override;

    DialogUndoController *controller() const { return m_controller; }
    void setContentWidget(QWidget *widget);
    // Between the leading stretch and Save.
    void addButtonRowWidget(QWidget *widget);
    int execModal();

    void updateButtons();
    void updateTitle();
    // A field's text is being typed: an edit Save would take, when the rest can be saved.
    void offerSaveForTyping();
    // How the editor takes the text still being typed in its fields before Save and Apply;
    // false when it refused one, which keeps the dialog open with the field's reason.
    void setTypedTextTaker(std::function<bool()> take) { m_takeTypedText = std::move(take); }

    QPushButton *saveButton() const { return m_save; }
    QPushButton *applyButton() const { return m_apply; }
    QPushButton *cancelButton() const { return m_cancel; }

public Q_SLOTS:
    // Asks before unsaved edits go; closes only when they may.
    void reject() override;

protected:
    void changeEvent(QEvent *event) override;
    bool focusNextPrevChild(bool next) override;
    void closeEvent(QCloseEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void save();
    void applyEdits();
    // A field still being typed in keeps the focus through a button click (the buttons take it
    // from Tab only): taking the focus away ends its typing, as leaving it would. False when the
    // editor refused what was typed.
    bool takeTypedText();
    void refreshButtons(bool typing);
    // Offers Save while the newly focused field of this dialog is typed in.
    void watchTyping(QWidget *focused);
    // Whether object is this dialog or one of its descendants, in a window of its own or not.
    bool isUnder(const QObject *object) const;
    QString scheduleTitle() const;
    bool mayDiscard();
    void reachByKeys(QPushButton *button);
    void orderButtonsLast();
    QWidget *firstField() const;

    QHBoxLayout *m_buttonRow;
    QVBoxLayout *m_mainLayout;
    DialogUndoController *m_controller;
    QWidget *m_content = nullptr;
    std::function<bool()> m_takeTypedText;
    QPushButton *m_save;
    QPushButton *m_apply;
    QPushButton *m_cancel;
    QMetaObject::Connection m_typingWatch;
};
