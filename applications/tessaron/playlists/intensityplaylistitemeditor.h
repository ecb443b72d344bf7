/*
 * Declares the row editor for intensity actions, a single spin box that shows the level and turns
 * changes into edits. The box is a child of the editor, which therefore deletes it.
 */
#pragma once

#include "gui_kit/translatablewidget.h"
#include "playlists/abstractplaylistitemeditor.h"

class QSpinBox;

// The level of a Master intensity action, 0 to 100 percent.
class IntensityPlaylistItemEditor final : public TranslatableWidget<AbstractPlaylistItemEditor, Ui::NoForm>
{
public:
    explicit IntensityPlaylistItemEditor(QWidget *parent = nullptr);

    Vesk::PlayAction::Kind kind() const override { return Vesk::PlayAction::Intensity; }
    void focusEditor() override;
    void refresh() override;

    QSpinBox *intensityEdit() const { return m_intensityEdit; }

protected:
    void retranslate() override;

private:
    void onValueChanged(int value);

    QSpinBox *m_intensityEdit;
};
