#include "panorama/panoramaforms.h"

#include "gui_kit/deltaspinbox.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpacerItem>
#include <QSpinBox>

namespace Ui {

namespace {

template <typename T>
T *make(QWidget *form, const char *name)
{
    auto *widget = new T(form);
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

QLabel *rightLabel(QWidget *form, const char *name)
{
    QLabel *label = make<QLabel>(form, name);
    label->setAlignment(Qt::AlignRight | Qt::AlignTrailing | Qt::AlignVCenter);
    return label;
}

QHBoxLayout *pair(QWidget *first, QWidget *second)
{
    auto *layout = new QHBoxLayout;
    layout->addWidget(first);
    layout->addWidget(second);
    return layout;
}

} // namespace

void NewPanoramaWidget::setupUi(QWidget *form)
{
    form->resize(165, 112);
    gridLayout = new QGridLayout(form);
    gridLayout->setObjectName(QStringLiteral("gridLayout"));
    label = make<QLabel>(form, "label");
    gridLayout->addWidget(label, 0, 0, 1, 3);
    label_3 = rightLabel(form, "label_3");
    gridLayout->addWidget(label_3, 1, 0);
    widthSpinBox = make<QSpinBox>(form, "widthSpinBox");
    gridLayout->addWidget(widthSpinBox, 1, 1);
    label_6 = make<QLabel>(form, "label_6");
    gridLayout->addWidget(label_6, 1, 2);
    label_4 = rightLabel(form, "label_4");
    gridLayout->addWidget(label_4, 2, 0);
    heightSpinBox = make<QSpinBox>(form, "heightSpinBox");
    gridLayout->addWidget(heightSpinBox, 2, 1);
    label_5 = make<QLabel>(form, "label_5");
    gridLayout->addWidget(label_5, 2, 2);
    addPanoramaButton = make<QPushButton>(form, "addPanoramaButton");
    gridLayout->addWidget(addPanoramaButton, 3, 0, 1, 3, Qt::AlignRight);
    retranslateUi(form);
}

void NewPanoramaWidget::retranslateUi(QWidget *)
{
    const char *context = "NewPanoramaWidget";
    label->setText(QCoreApplication::translate(context, "Set video dimensions"));
    label_3->setText(QCoreApplication::translate(context, "Width"));
    label_6->setText(QCoreApplication::translate(context, "Pixels"));
    label_4->setText(QCoreApplication::translate(context, "Height"));
    label_5->setText(QCoreApplication::translate(context, "Pixels"));
    addPanoramaButton->setText(QCoreApplication::translate(context, "Add"));
}

void PanoramaItemPropertiesWidget::setupUi(QWidget *form)
{
    form->resize(222, 318);
    gridLayout = new QGridLayout(form);
    gridLayout->setObjectName(QStringLiteral("gridLayout"));
    gridLayout->setContentsMargins(9, 9, gridLayout->contentsMargins().right(), 9);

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
    gridLayout->addItem(new QSpacerItem(0, 0, QSizePolicy::Expanding, QSizePolicy::Minimum), 2, 4);
    heightLabel = rightLabel(form, "heightLabel");
    gridLayout->addWidget(heightLabel, 3, 0);
    heightEditSpinBox = spinBox("heightEditSpinBox");
    heightUnitsComboBox = make<QComboBox>(form, "heightUnitsComboBox");
    gridLayout->addLayout(pair(heightEditSpinBox, heightUnitsComboBox), 3, 2);
    defaultLabel = make<QLabel>(form, "defaultLabel");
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
    gridLayout->addWidget(resetToDefaultButton, 13, 0, 1, 4);
    gridLayout->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding), 15, 0);

    QWidget::setTabOrder(xEditSpinBox, yEditSpinBox);
    QWidget::setTabOrder(yEditSpinBox, widthEditSpinBox);
    QWidget::setTabOrder(widthEditSpinBox, widthUnitsComboBox);
    QWidget::setTabOrder(widthUnitsComboBox, heightEditSpinBox);
    QWidget::setTabOrder(heightEditSpinBox, heightUnitsComboBox);
    QWidget::setTabOrder(heightUnitsComboBox, resetToDefaultButton);
    retranslateUi(form);
}

void PanoramaItemPropertiesWidget::retranslateUi(QWidget *form)
{
    const char *context = "PanoramaItemPropertiesWidget";
    form->setWindowTitle(QCoreApplication::translate(context, "Form"));
    xPosLabel->setText(QCoreApplication::translate(context, "X"));
    xUnitsLabel->setText(QCoreApplication::translate(context, "Pixels"));
    yPosLabel->setText(QCoreApplication::translate(context, "Y"));
    yUnitsLabel->setText(QCoreApplication::translate(context, "Pixels"));
    widthLabel->setText(QCoreApplication::translate(context, "Width"));
    heightLabel->setText(QCoreApplication::translate(context, "Height"));
    defaultLabel->setText(QCoreApplication::translate(context, "Default"));
    defaultWidthTitleLabel->setText(QCoreApplication::translate(context, "Width"));
    defaultWidthLabel->setText(QCoreApplication::translate(context, "--"));
    defaultHeightTitleLabel->setText(QCoreApplication::translate(context, "Height"));
    defaultHeightLabel->setText(QCoreApplication::translate(context, "--"));
    resetToDefaultButton->setText(QCoreApplication::translate(context, "Reset to Default"));
}

} // namespace Ui
