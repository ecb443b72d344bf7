#pragma once

#include "gui_kit/abstractpropertieswidget.h"
#include "gui_kit/translatablewidget.h"
#include "panorama/panoramaforms.h"

class PanoramaItemPropertyModel;

// The "Item Properties" dock: position and size of the selected content instances, edited
// through a PanoramaItemPropertyModel, the size in pixels or in percent of the content's default
// size. While the selection shares no value a spin box is empty and its arrows move or resize
// every instance by the step. Switching units only changes what is shown. GUI thread only.
class PanoramaItemPropertiesWidget
    : public TranslatableWidget<AbstractPropertiesWidget, Ui::PanoramaItemPropertiesWidget>
{
    Q_OBJECT

public:
    explicit PanoramaItemPropertiesWidget(QWidget *parent = nullptr);

protected:
    void showValue(int id, const QVariant &value) override;
    void showFlags(int id, AbstractPropertyModel::Flags flags) override;
    void retranslate() override;

private:
    void setUnitTexts();
    void unitsChanged(bool width);
    void resetToDefault();
    void showSize(bool width);
    void showDefault(int id);
    // The model's value of a property, invalid without a model.
    QVariant modelValue(int id) const;
};
