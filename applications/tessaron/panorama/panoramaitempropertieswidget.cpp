/*
 * Connects the position, size and unit editors and the reset button to the property model, in both
 * directions. Arrow steps go to the model as relative edits, changed spin box values as absolute
 * ones. The model's values and flags come back through showValue() and showFlags(). A shown size
 * depends on three properties (size, unit and default size), so showSize() reads all of them from
 * the model instead of using the value passed along.
 */
#include "panorama/panoramaitempropertieswidget.h"

#include "gui_kit/deltaspinbox.h"
#include "panorama/panoramaitempropertymodel.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>

#include <cmath>

namespace {

constexpr int MaximumSide = 16384;
using P = PanoramaItemPropertyModel;

} // namespace

PanoramaItemPropertiesWidget::PanoramaItemPropertiesWidget(QWidget *parent) : TranslatableWidget(parent)
{
    xEditSpinBox->setRange(0, MaximumSide);
    yEditSpinBox->setRange(0, MaximumSide);
    widthEditSpinBox->setRange(1, MaximumSide);
    heightEditSpinBox->setRange(1, MaximumSide);
    // The item order must match the Units enum, 0 for pixels and 1 for percent, because
    // unitsChanged() hands the index to the model as the unit.
    widthUnitsComboBox->addItem(QString(), 0);
    widthUnitsComboBox->addItem(QString(), 1);
    heightUnitsComboBox->addItem(QString(), 0);
    heightUnitsComboBox->addItem(QString(), 1);
    setUnitTexts();

    const struct
    {
        DeltaSpinBox *box;
        int id;
    } editors[] = {{xEditSpinBox, P::X}, {yEditSpinBox, P::Y}, {widthEditSpinBox, P::Width}, {heightEditSpinBox, P::Height}};
    for (const auto &editor : editors) {
        // Copied so that the lambdas capture a plain number; a reference to the array entry would
        // dangle once the constructor returns.
        const int id = editor.id;
        connect(editor.box, &DeltaSpinBox::valueStepped, this, [this, id](int steps) {
            if (model())
                model()->setValueValidated(id, steps);
        });
        connect(editor.box, qOverload<int>(&QSpinBox::valueChanged), this, [this, id](int value) {
            if (model())
                model()->setValue(id, value);
        });
    }
    connect(widthUnitsComboBox, &QComboBox::currentTextChanged, this, [this] { unitsChanged(true); });
    connect(heightUnitsComboBox, &QComboBox::currentTextChanged, this, [this] { unitsChanged(false); });
    connect(resetToDefaultButton, &QPushButton::pressed, this, &PanoramaItemPropertiesWidget::resetToDefault);
}

QVariant PanoramaItemPropertiesWidget::modelValue(int id) const
{
    return model() ? model()->value(id) : QVariant();
}

void PanoramaItemPropertiesWidget::setUnitTexts()
{
    for (QComboBox *box : {widthUnitsComboBox, heightUnitsComboBox}) {
        // Renaming the current item emits currentTextChanged, which unitsChanged() would take for
        // a choice by the user.
        const QSignalBlocker blocker(box);
        box->setItemText(0, tr("Pixels"));
        box->setItemText(1, tr("%"));
    }
    widthUnitsComboBox->setAccessibleName(tr("Width unit"));
    heightUnitsComboBox->setAccessibleName(tr("Height unit"));
}

void PanoramaItemPropertiesWidget::retranslate()
{
    setUnitTexts();
    // The form's texts put "--" back into the default labels.
    showDefault(P::DefaultWidth);
    showDefault(P::DefaultHeight);
}

// In percent the size shows as a whole percentage of the default size, the fraction dropped.
void PanoramaItemPropertiesWidget::showSize(bool width)
{
    DeltaSpinBox *box = width ? widthEditSpinBox : heightEditSpinBox;
    const QVariant size = modelValue(width ? P::Width : P::Height);
    const QVariant units = modelValue(width ? P::WidthUnits : P::HeightUnits);
    const QVariant defaultSize = modelValue(width ? P::DefaultWidth : P::DefaultHeight);
    // A missing default reads as 0 here, so this test also prevents a division by zero; the size
    // then shows as it is.
    if (size.isValid() && units.toInt() == P::Percent && defaultSize.toUInt() > 0) {
        // With a default of 1920 a width of 1000 shows as 52. Unblocked, that 52 would go back as
        // an edit and resize the item to 998.
        const QSignalBlocker blocker(box);
        box->setDeltaMode(false);
        box->setValue(int(std::floor(size.toDouble() / defaultSize.toDouble() * 100.0)));
        return;
    }
    setSpinBoxValue(box, size);
}

void PanoramaItemPropertiesWidget::showDefault(int id)
{
    QLabel *label = id == P::DefaultWidth ? defaultWidthLabel : defaultHeightLabel;
    const QString text = modelValue(id).toString();
    label->setText(text.isEmpty() ? QStringLiteral("--") : text);
}

void PanoramaItemPropertiesWidget::showValue(int id, const QVariant &value)
{
    switch (id) {
    case P::X:
        setSpinBoxValue(xEditSpinBox, value);
        break;
    case P::Y:
        setSpinBoxValue(yEditSpinBox, value);
        break;
    case P::Width:
    case P::Height:
        // The value argument is left unused, since in percent it is not the number to show.
        showSize(id == P::Width);
        break;
    case P::WidthUnits:
    case P::HeightUnits: {
        QComboBox *box = id == P::WidthUnits ? widthUnitsComboBox : heightUnitsComboBox;
        const QSignalBlocker blocker(box);
        // Index -1 leaves the box without a choice when the selection has no unit. The blocker
        // keeps this from returning to the model as a unit change.
        box->setCurrentIndex(value.isValid() ? value.toInt() : -1);
        break;
    }
    case P::DefaultWidth:
    case P::DefaultHeight:
        showDefault(id);
        break;
    default:
        break;
    }
}

void PanoramaItemPropertiesWidget::showFlags(int id, AbstractPropertyModel::Flags flags)
{
    const bool on = flags & AbstractPropertyModel::Enabled;
    switch (id) {
    case P::X:
        xEditSpinBox->setEnabled(on);
        break;
    case P::Y:
        yEditSpinBox->setEnabled(on);
        break;
    case P::Width:
        widthEditSpinBox->setEnabled(on);
        break;
    case P::Height:
        heightEditSpinBox->setEnabled(on);
        break;
    case P::WidthUnits:
        widthUnitsComboBox->setEnabled(on);
        break;
    case P::HeightUnits:
        heightUnitsComboBox->setEnabled(on);
        break;
    case P::DefaultWidth:
    // Both ids drive the one button. The model enables and disables them together, so the order of
    // the two signals does not matter.
    case P::DefaultHeight:
        resetToDefaultButton->setEnabled(on);
        break;
    default:
        break;
    }
}

void PanoramaItemPropertiesWidget::unitsChanged(bool width)
{
    if (!model())
        return;
    QComboBox *box = width ? widthUnitsComboBox : heightUnitsComboBox;
    model()->setValue(width ? P::WidthUnits : P::HeightUnits, box->currentIndex());
    // The model emits no valueChanged for a unit edit, so the size has to be shown again from
    // here.
    showSize(width);
}

// Two resizes, the height after the width as the width left it.
void PanoramaItemPropertiesWidget::resetToDefault()
{
    if (!model())
        return;
    for (const bool width : {true, false}) {
        const int size = width ? P::Width : P::Height;
        // The model reads an absolute size in the current unit, so in percent the default size is
        // 100, while in pixels it is the default itself. Width and height can have different
        // units, hence the test for each side.
        if (modelValue(width ? P::WidthUnits : P::HeightUnits).toInt() == P::Percent)
            model()->setValue(size, 100);
        else
            model()->setValue(size, modelValue(width ? P::DefaultWidth : P::DefaultHeight));
    }
}
