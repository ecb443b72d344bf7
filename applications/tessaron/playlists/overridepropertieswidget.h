#pragma once

#include "gui_kit/popover.h"
#include "gui_kit/translatablewidget.h"
#include "playlists/overrideforms.h"

#include <QString>
#include <QWidget>

class ArchiveCommand;

// The override page's settings in the Override tab's side panel: grid, spacing, fonts, master
// status, background image and colours, and the playlist sort. Every change is an undoable
// command; the form is refilled from the stored settings with its editors silent. GUI thread
// only.
class OverridePropertiesWidget : public TranslatableWidget<QWidget, Ui::OverridePropertiesWidget>
{
    Q_OBJECT

public:
    explicit OverridePropertiesWidget(QWidget *parent = nullptr);
    ~OverridePropertiesWidget() override;

    void refresh();
    // False for a user who may only operate: edits push nothing.
    void setEditAllowed(bool allowed) { m_editAllowed = allowed; }
    // Why the last typed number of rows or columns was not taken; empty after one was.
    QString refusal() const;

protected:
    void retranslate() override;
    void showEvent(QShowEvent *event) override;

private:
    void push(ArchiveCommand *command);
    void pushSpin(int field, int value);
    void pushColour(bool text, const RGBData &colour);
    void openPicker(bool text);
    void browse();

    QString m_imagePath;
    Popover::Handle m_backgroundPicker;
    Popover::Handle m_textPicker;
    bool m_editAllowed = true;
};
