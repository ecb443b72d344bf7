/*
 * Builds three forms in code, in the manner of the classes Qt's uic tool generates. Each setupUi()
 * creates the widgets as children of the form, places them in a grid, links captions to their
 * fields and ends with retranslateUi(), which sets the texts and can run again after a change of
 * language. The form owns the widgets and the grid, and the pointers kept in the Ui classes merely
 * refer to them. Ranges, values and combo box entries are mostly left to the code that uses the
 * form.
 */
#include "panorama/panoramaforms.h"

#include "gui_kit/actioncheckbox.h"
#include "gui_kit/boundedspinbox.h"
#include "gui_kit/colourbutton.h"
#include "gui_kit/deltaspinbox.h"
#include "gui_kit/steppedspinbox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpacerItem>
#include <QSpinBox>
#include <QToolButton>

#include <initializer_list>
#include <iterator>

namespace Ui {

namespace {

// The form is made the parent at once, so the widget is owned even before it enters a layout. The
// object name matches the member name, which lets findChild() and style sheets pick the widget
// out.
template <typename T>
T *make(QWidget *form, const char *name)
{
    auto *widget = new T(form);
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

// Captions are set against the right edge so that they end next to the field in the following
// column, and are centred vertically because the field is usually taller than the text.
QLabel *rightLabel(QWidget *form, const char *name)
{
    QLabel *label = make<QLabel>(form, name);
    label->setAlignment(Qt::AlignRight | Qt::AlignTrailing | Qt::AlignVCenter);
    return label;
}

// The layout has no parent when returned; the caller's addLayout() hands it to the grid. It gets
// no object name and no closing spacer, unlike those from row().
QHBoxLayout *pair(QWidget *first, QWidget *second)
{
    auto *layout = new QHBoxLayout;
    layout->addWidget(first);
    layout->addWidget(second);
    return layout;
}

// A row's editors side by side, closed by an expanding spacer unless told otherwise.
QHBoxLayout *row(const char *name, std::initializer_list<QWidget *> widgets, bool spacer = true)
{
    // Created without a parent, so it belongs to nobody until the caller adds it to a grid.
    auto *layout = new QHBoxLayout;
    layout->setObjectName(QString::fromLatin1(name));
    for (QWidget *widget : widgets)
        layout->addWidget(widget);
    // The spacer soaks up spare width so the editors stay together at the start of the row. Its
    // size of 0 by 20 asks for no width of its own but keeps the row at least 20 pixels high.
    if (spacer)
        layout->addItem(new QSpacerItem(0, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    return layout;
}

} // namespace

// Three columns hold caption, field and unit, and the heading and the button span all three. No
// tab order is set, so focus follows the order in which the widgets are created: width, height,
// then the button.
void NewPanoramaWidget::setupUi(QWidget *form)
{
    // This is only a starting size; the layout or the container may change it later.
    form->resize(165, 112);
    gridLayout = new QGridLayout(form);
    gridLayout->setObjectName(QStringLiteral("gridLayout"));
    label = make<QLabel>(form, "label");
    gridLayout->addWidget(label, 0, 0, 1, 3);
    label_3 = rightLabel(form, "label_3");
    gridLayout->addWidget(label_3, 1, 0);
    // A BoundedSpinBox kept through a QSpinBox pointer, so code using the form works with the
    // plain QSpinBox interface.
    widthSpinBox = make<BoundedSpinBox>(form, "widthSpinBox");
    gridLayout->addWidget(widthSpinBox, 1, 1);
    label_6 = make<QLabel>(form, "label_6");
    gridLayout->addWidget(label_6, 1, 2);
    label_4 = rightLabel(form, "label_4");
    gridLayout->addWidget(label_4, 2, 0);
    heightSpinBox = make<BoundedSpinBox>(form, "heightSpinBox");
    gridLayout->addWidget(heightSpinBox, 2, 1);
    label_5 = make<QLabel>(form, "label_5");
    gridLayout->addWidget(label_5, 2, 2);
    addPanoramaButton = make<QPushButton>(form, "addPanoramaButton");
    // Given an alignment, the button keeps its preferred size at the right edge; without one it
    // would be stretched over the three columns.
    gridLayout->addWidget(addPanoramaButton, 3, 0, 1, 3, Qt::AlignRight);
    // A buddy gives the field its name for a screen reader, and takes the focus if the caption
    // carries a mnemonic.
    label_3->setBuddy(widthSpinBox);
    label_4->setBuddy(heightSpinBox);
    // Comes last because it writes through the member pointers, which are null until the widgets
    // above are made.
    retranslateUi(form);
}

// The first argument of translate() is the context under which the texts are filed in the
// translation catalogue; changing it loses the existing translations and the English source text
// shows instead. The numbers in the fields are not touched.
void NewPanoramaWidget::retranslateUi(QWidget *form)
{
    // The pop-over's name to a reader.
    form->setAccessibleName(QCoreApplication::translate("NewPanoramaWidget", "New Panorama"));
    label->setText(QCoreApplication::translate("NewPanoramaWidget", "Set video dimensions"));
    label_3->setText(QCoreApplication::translate("NewPanoramaWidget", "Width"));
    label_6->setText(QCoreApplication::translate("NewPanoramaWidget", "Pixels"));
    label_4->setText(QCoreApplication::translate("NewPanoramaWidget", "Height"));
    label_5->setText(QCoreApplication::translate("NewPanoramaWidget", "Pixels"));
    addPanoramaButton->setText(QCoreApplication::translate("NewPanoramaWidget", "Add"));
}

// Captions stand in column 0, editors in column 2 and a stretching spacer in column 4; columns 1
// and 3 hold nothing of their own and are only crossed by wider items. The gaps in the row
// numbers, such as 5 and 6, are likewise unused.
void PanoramaItemPropertiesWidget::setupUi(QWidget *form)
{
    form->resize(222, 318);
    gridLayout = new QGridLayout(form);
    gridLayout->setObjectName(QStringLiteral("gridLayout"));
    // The left, top and bottom margins are fixed at 9 pixels, while the right one is read back so
    // that it keeps the value the style gave it.
    gridLayout->setContentsMargins(9, 9, gridLayout->contentsMargins().right(), 9);

    // The four geometry fields share these settings. With keyboard tracking off, typing 1920
    // reports one change when the edit is finished instead of reporting 1, 19, 192 and 1920 on the
    // way, each of which could otherwise be acted on as a new position or size.
    const auto spinBox = [form](const char *name) {
        DeltaSpinBox *box = make<DeltaSpinBox>(form, name);
        box->setMaximum(10000);
        box->setKeyboardTracking(false);
        return box;
    };
    xPosLabel = rightLabel(form, "xPosLabel");
    gridLayout->addWidget(xPosLabel, 0, 0);
    xEditSpinBox = spinBox("xEditSpinBox");
    xUnitsLabel = make<QLabel>(form, "xUnitsLabel");
    gridLayout->addLayout(pair(xEditSpinBox, xUnitsLabel), 0, 2);
    yPosLabel = rightLabel(form, "yPosLabel");
    gridLayout->addWidget(yPosLabel, 1, 0);
    yEditSpinBox = spinBox("yEditSpinBox");
    yUnitsLabel = make<QLabel>(form, "yUnitsLabel");
    gridLayout->addLayout(pair(yEditSpinBox, yUnitsLabel), 1, 2);
    widthLabel = rightLabel(form, "widthLabel");
    gridLayout->addWidget(widthLabel, 2, 0);
    widthEditSpinBox = spinBox("widthEditSpinBox");
    widthUnitsComboBox = make<QComboBox>(form, "widthUnitsComboBox");
    gridLayout->addLayout(pair(widthEditSpinBox, widthUnitsComboBox), 2, 2);
    // Draws spare width into column 4, to the right of the editors. One such item in a single row
    // is enough, since a column has the same width in all rows.
    gridLayout->addItem(new QSpacerItem(0, 0, QSizePolicy::Expanding, QSizePolicy::Minimum), 2, 4);
    heightLabel = rightLabel(form, "heightLabel");
    gridLayout->addWidget(heightLabel, 3, 0);
    heightEditSpinBox = spinBox("heightEditSpinBox");
    heightUnitsComboBox = make<QComboBox>(form, "heightUnitsComboBox");
    gridLayout->addLayout(pair(heightEditSpinBox, heightUnitsComboBox), 3, 2);
    xPosLabel->setBuddy(xEditSpinBox);
    yPosLabel->setBuddy(yEditSpinBox);
    widthLabel->setBuddy(widthEditSpinBox);
    heightLabel->setBuddy(heightEditSpinBox);
    defaultLabel = make<QLabel>(form, "defaultLabel");
    // Works on a copy of the label's own font, so only the size changes and the family and weight
    // stay as they were.
    QFont font = defaultLabel->font();
    font.setPointSize(12);
    defaultLabel->setFont(font);
    gridLayout->addWidget(defaultLabel, 4, 0, 1, 5);
    defaultWidthTitleLabel = rightLabel(form, "defaultWidthTitleLabel");
    gridLayout->addWidget(defaultWidthTitleLabel, 7, 0);
    defaultWidthLabel = make<QLabel>(form, "defaultWidthLabel");
    gridLayout->addWidget(defaultWidthLabel, 7, 2);
    defaultHeightTitleLabel = rightLabel(form, "defaultHeightTitleLabel");
    gridLayout->addWidget(defaultHeightTitleLabel, 8, 0);
    defaultHeightLabel = make<QLabel>(form, "defaultHeightLabel");
    gridLayout->addWidget(defaultHeightLabel, 8, 2);
    resetToDefaultButton = make<QPushButton>(form, "resetToDefaultButton");
    // Spans columns 0 to 3 and so stops short of the stretching column.
    gridLayout->addWidget(resetToDefaultButton, 13, 0, 1, 4);
    // Takes the spare height below the last row, so the fields stay at the top when the dock is
    // made taller.
    gridLayout->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding), 15, 0);

    // Each call puts its second widget straight after its first, so the calls form a chain and
    // have to run in this order. A new field needs the link it interrupts replaced by two.
    QWidget::setTabOrder(xEditSpinBox, yEditSpinBox);
    QWidget::setTabOrder(yEditSpinBox, widthEditSpinBox);
    QWidget::setTabOrder(widthEditSpinBox, widthUnitsComboBox);
    QWidget::setTabOrder(widthUnitsComboBox, heightEditSpinBox);
    QWidget::setTabOrder(heightEditSpinBox, heightUnitsComboBox);
    QWidget::setTabOrder(heightUnitsComboBox, resetToDefaultButton);
    retranslateUi(form);
}

// The unit combo boxes are left alone here: their entries, and any translation of them, are up to
// the code that fills them.
void PanoramaItemPropertiesWidget::retranslateUi(QWidget *form)
{
    xPosLabel->setText(QCoreApplication::translate("PanoramaItemPropertiesWidget", "X"));
    xUnitsLabel->setText(QCoreApplication::translate("PanoramaItemPropertiesWidget", "Pixels"));
    yPosLabel->setText(QCoreApplication::translate("PanoramaItemPropertiesWidget", "Y"));
    yUnitsLabel->setText(QCoreApplication::translate("PanoramaItemPropertiesWidget", "Pixels"));
    widthLabel->setText(QCoreApplication::translate("PanoramaItemPropertiesWidget", "Width"));
    heightLabel->setText(QCoreApplication::translate("PanoramaItemPropertiesWidget", "Height"));
    defaultLabel->setText(QCoreApplication::translate("PanoramaItemPropertiesWidget", "Default"));
    defaultWidthTitleLabel->setText(QCoreApplication::translate("PanoramaItemPropertiesWidget", "Width"));
    // This placeholder is written on each call, so a default size shown before a language change
    // has to be set again afterwards; the same goes for the height below.
    defaultWidthLabel->setText(QCoreApplication::translate("PanoramaItemPropertiesWidget", "--"));
    defaultHeightTitleLabel->setText(QCoreApplication::translate("PanoramaItemPropertiesWidget", "Height"));
    defaultHeightLabel->setText(QCoreApplication::translate("PanoramaItemPropertiesWidget", "--"));
    resetToDefaultButton->setText(QCoreApplication::translate("PanoramaItemPropertiesWidget", "Reset to Default"));
}

// Two columns: the caption in column 0 and a nested layout with the row's editors in column 1,
// except that the name field is added directly. Rows 0 to 11 run from the name down to snapping.
void PanoramaPropertiesWidget::setupUi(QWidget *form)
{
    // A name the caller has already given the form is kept, so style rules or lookups that use it
    // go on working.
    if (form->objectName().isEmpty())
        form->setObjectName(QStringLiteral("PanoramaPropertiesWidget"));
    form->resize(400, 397);
    gridLayout = new QGridLayout(form);
    gridLayout->setObjectName(QStringLiteral("gridLayout"));

    label = rightLabel(form, "label");
    // A direction set explicitly is not inherited, so this caption stays left to right when the
    // form's direction changes.
    label->setLayoutDirection(Qt::LeftToRight);
    gridLayout->addWidget(label, 0, 0);
    nameEdit = make<QLineEdit>(form, "nameEdit");
    gridLayout->addWidget(nameEdit, 0, 1);

    label_10 = make<QLabel>(form, "label_10");
    // A heading for the size rows, across both columns, and thus without a field to be linked to.
    gridLayout->addWidget(label_10, 1, 0, 1, 2);

    label_2 = rightLabel(form, "label_2");
    label_2->setLayoutDirection(Qt::LeftToRight);
    gridLayout->addWidget(label_2, 2, 0);
    widthEdit = make<SteppedSpinBox>(form, "widthEdit");
    widthPixelLabel = make<QLabel>(form, "widthPixelLabel");
    cropSizeButton = make<QToolButton>(form, "cropSizeButton");
    // The order in the list is the order on screen: field, unit, then button, with the spacer
    // after them.
    horizontalLayout_2 = row("horizontalLayout_2", {widthEdit, widthPixelLabel, cropSizeButton});
    gridLayout->addLayout(horizontalLayout_2, 2, 1);

    label_3 = rightLabel(form, "label_3");
    label_3->setLayoutDirection(Qt::LeftToRight);
    gridLayout->addWidget(label_3, 3, 0);
    heightEdit = make<SteppedSpinBox>(form, "heightEdit");
    heightPixelLabel = make<QLabel>(form, "heightPixelLabel");
    cropToImageButton = make<QToolButton>(form, "cropToImageButton");
    horizontalLayout = row("horizontalLayout", {heightEdit, heightPixelLabel, cropToImageButton});
    gridLayout->addLayout(horizontalLayout, 3, 1);

    label_9 = rightLabel(form, "label_9");
    gridLayout->addWidget(label_9, 4, 0);
    backgroundImageLabel = make<QLabel>(form, "backgroundImageLabel");
    backgroundImageBrowseButton = make<QToolButton>(form, "backgroundImageBrowseButton");
    backgroundImageClearButton = make<QToolButton>(form, "backgroundImageClearButton");
    backgroundImageShowButton = make<QToolButton>(form, "backgroundImageShowButton");
    backgroundImageIssuesButton = make<QToolButton>(form, "backgroundImageIssuesButton");
    // The image label and its four buttons share one row. A widget that is hidden takes no room in
    // the layout, so the others close up.
    horizontalLayout_8 = row("horizontalLayout_8", {backgroundImageLabel, backgroundImageBrowseButton,
                                                    backgroundImageClearButton, backgroundImageShowButton,
                                                    backgroundImageIssuesButton});
    gridLayout->addLayout(horizontalLayout_8, 4, 1);

    backgroundModeLabel = rightLabel(form, "backgroundModeLabel");
    gridLayout->addWidget(backgroundModeLabel, 5, 0);
    // Created empty; the code using the form supplies the modes.
    backgroundModeComboBox = make<QComboBox>(form, "backgroundModeComboBox");
    horizontalLayout_9 = row("horizontalLayout_9", {backgroundModeComboBox});
    gridLayout->addLayout(horizontalLayout_9, 5, 1);

    label_11 = rightLabel(form, "label_11");
    gridLayout->addWidget(label_11, 6, 0);
    backgroundColourButton = make<ColourButton>(form, "backgroundColourButton");
    horizontalLayout_10 = row("horizontalLayout_10", {backgroundColourButton});
    gridLayout->addLayout(horizontalLayout_10, 6, 1);

    label_4 = rightLabel(form, "label_4");
    gridLayout->addWidget(label_4, 7, 0);
    gridColourButton = make<ColourButton>(form, "gridColourButton");
    horizontalLayout_3 = row("horizontalLayout_3", {gridColourButton});
    gridLayout->addLayout(horizontalLayout_3, 7, 1);

    label_5 = rightLabel(form, "label_5");
    gridLayout->addWidget(label_5, 8, 0);
    // As with the subdivisions below, a BoundedSpinBox reached through a QSpinBox pointer. No
    // range is set here, so the limits come from the class itself or from the code using the form.
    gridSpacingEdit = make<BoundedSpinBox>(form, "gridSpacingEdit");
    horizontalLayout_4 = row("horizontalLayout_4", {gridSpacingEdit});
    gridLayout->addLayout(horizontalLayout_4, 8, 1);

    label_6 = rightLabel(form, "label_6");
    gridLayout->addWidget(label_6, 9, 0);
    gridSubdivisionsEdit = make<BoundedSpinBox>(form, "gridSubdivisionsEdit");
    horizontalLayout_5 = row("horizontalLayout_5", {gridSubdivisionsEdit});
    gridLayout->addLayout(horizontalLayout_5, 9, 1);

    label_7 = rightLabel(form, "label_7");
    gridLayout->addWidget(label_7, 10, 0);
    showGridCheckbox = make<QCheckBox>(form, "showGridCheckbox");
    // With the spacer turned off, the check box is the row's only item and gets the whole cell.
    horizontalLayout_6 = row("horizontalLayout_6", {showGridCheckbox}, false);
    gridLayout->addLayout(horizontalLayout_6, 10, 1);

    label_8 = rightLabel(form, "label_8");
    gridLayout->addWidget(label_8, 11, 0);
    snapToGridEdit = make<ActionCheckBox>(form, "snapToGridEdit");
    horizontalLayout_7 = row("horizontalLayout_7", {snapToGridEdit}, false);
    gridLayout->addLayout(horizontalLayout_7, 11, 1);

    // Row 12 lies below the last field and takes the spare height, which keeps the rows above from
    // spreading apart.
    gridLayout->addItem(new QSpacerItem(20, 0, QSizePolicy::Minimum, QSizePolicy::Expanding), 12, 0);

    // The array copies the pointers, so it can only be filled once the widgets exist.
    QWidget *const order[] = {nameEdit, widthEdit, cropSizeButton, heightEdit, backgroundImageBrowseButton,
                              backgroundImageClearButton, backgroundImageShowButton, backgroundImageIssuesButton,
                              backgroundModeComboBox, backgroundColourButton, gridColourButton, gridSpacingEdit,
                              gridSubdivisionsEdit, showGridCheckbox, snapToGridEdit};
    // Links neighbours, starting at 1 because each step looks back by one: the first call ties
    // nameEdit to widthEdit, and 15 widgets take 14 calls.
    for (size_t i = 1; i < std::size(order); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);
    // Each label names its field to a screen reader.
    const std::pair<QLabel *, QWidget *> named[] = {
        {label, nameEdit}, {label_2, widthEdit}, {label_3, heightEdit}, {backgroundModeLabel, backgroundModeComboBox},
        {label_11, backgroundColourButton}, {label_4, gridColourButton}, {label_5, gridSpacingEdit},
        {label_6, gridSubdivisionsEdit}, {label_7, showGridCheckbox}, {label_8, snapToGridEdit}};
    // The link matters most for the two colour buttons and the two check boxes, whose own text is
    // left empty and so says nothing to a reader.
    for (const auto &[text, field] : named)
        text->setBuddy(field);
    retranslateUi(form);
}

// Touches captions and button texts but not the name, the numbers or the chosen colours, so it can
// run while the form is in use.
void PanoramaPropertiesWidget::retranslateUi(QWidget *form)
{
    // The name of the popover that shows the form.
    form->setAccessibleName(QCoreApplication::translate("PanoramaPropertiesWidget", "Panorama Properties"));
    label->setText(QCoreApplication::translate("PanoramaPropertiesWidget", "Name"));
    label_10->setText(QCoreApplication::translate("PanoramaPropertiesWidget", "Set video dimensions"));
    label_2->setText(QCoreApplication::translate("PanoramaPropertiesWidget", "Width"));
    widthPixelLabel->setText(QCoreApplication::translate("PanoramaPropertiesWidget", "Pixels"));
    cropSizeButton->setText(QCoreApplication::translate("PanoramaPropertiesWidget", "Crop size to contents"));
    label_3->setText(QCoreApplication::translate("PanoramaPropertiesWidget", "Height"));
    heightPixelLabel->setText(QCoreApplication::translate("PanoramaPropertiesWidget", "Pixels"));
    cropToImageButton->setText(QCoreApplication::translate("PanoramaPropertiesWidget", "Crop to background image"));
    label_9->setText(QCoreApplication::translate("PanoramaPropertiesWidget", "Background image"));
    // Cleared on each call, the first one included, so a text shown here has to be set again after
    // a language change.
    backgroundImageLabel->setText(QString());
    backgroundImageBrowseButton->setText(QCoreApplication::translate("PanoramaPropertiesWidget", "Browse"));
    backgroundImageClearButton->setText(QCoreApplication::translate("PanoramaPropertiesWidget", "Clear"));
    backgroundImageShowButton->setText(QCoreApplication::translate("PanoramaPropertiesWidget", "Show"));
    backgroundImageIssuesButton->setText(QCoreApplication::translate("PanoramaPropertiesWidget", "Issues"));
    backgroundModeLabel->setText(QCoreApplication::translate("PanoramaPropertiesWidget", "Background mode"));
    label_11->setText(QCoreApplication::translate("PanoramaPropertiesWidget", "Background colour"));
    // Empty on purpose for the layout of the form: the caption in column 0 carries the words, as
    // for the grid colour and the two check boxes.
    backgroundColourButton->setText(QString());
    label_4->setText(QCoreApplication::translate("PanoramaPropertiesWidget", "Grid colour"));
    gridColourButton->setText(QString());
    label_5->setText(QCoreApplication::translate("PanoramaPropertiesWidget", "Grid spacing"));
    label_6->setText(QCoreApplication::translate("PanoramaPropertiesWidget", "Grid subdivisions"));
    label_7->setText(QCoreApplication::translate("PanoramaPropertiesWidget", "Show grid"));
    showGridCheckbox->setText(QString());
    label_8->setText(QCoreApplication::translate("PanoramaPropertiesWidget", "Snap to grid"));
    snapToGridEdit->setText(QString());
}

} // namespace Ui
