#pragma once

#include "gui_kit/naturaltimevalidator.h"
#include "gui_kit/translatablewidget.h"
#include "playlists/abstractplaylistitemeditor.h"

class NaturalTimeEditWidget;

// The delay of a Delay action. Every change of the text is an edit (typing, and the rewriting
// into the display form when editing ends), each worth the last acceptable time.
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
    void onTextChanged();
    millisecs typedTime() const;

    NaturalTimeEditWidget *m_delayEdit;
};
