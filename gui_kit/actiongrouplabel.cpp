/*
 * Gives a tool bar title 10 pixels of room on either side and uses the palette's Text colour as
 * ButtonText in every colour group.
 */
#include "gui_kit/actiongrouplabel.h"

ActionGroupLabel::ActionGroupLabel(const QString &text, QWidget *parent) : QLabel(text, parent)
{
    setContentsMargins(10, 0, 10, 0);
    QPalette adjusted = palette();
    for (int group = 0; group < QPalette::NColorGroups; ++group) {
        const auto colourGroup = QPalette::ColorGroup(group);
        adjusted.setColor(colourGroup, QPalette::ButtonText, adjusted.color(colourGroup, QPalette::Text));
    }
    setPalette(adjusted);
}
