#pragma once

#include "gui_kit/naturaltimevalidator.h"
#include "gui_kit/translatablewidget.h"
#include "playlists/abstractplaylistitemeditor.h"

class NaturalTimeEditWidget;

// The delay of a Delay action. Each time the field takes, once typing ends, is an edit; a refused
// text is none.
class DelayPlaylistItemEditor final : public TranslatableWidget<AbstractPlaylistItemEditor, Ui::NoForm>
{
public:
    explicit DelayPlaylistItemEditor(QWidget *parent = nullptr);

    Vesk::PlayAction::Kind kind() const override { return Vesk::PlayAction::Delay; }
    void focusEditor() override;
    void refresh() override;
    void retranslate() override;

    NaturalTimeEditWidget *delayEdit() const { return m_delayEdit; }

private:
    void onTimeChanged(millisecs time);

    NaturalTimeEditWidget *m_delayEdit;
};
