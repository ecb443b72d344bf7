/*
 * Builds the playlist picker's widgets and layouts and sets their visible texts. setupUi creates
 * everything under the given form and ends with retranslateUi, which can be called again later to
 * change the language, but not before setupUi, since it writes through the pointers set there.
 */
#include "playlists/playlistpickerform.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QSpacerItem>
#include <QVBoxLayout>
#include <QWidget>

namespace Ui {

namespace {

// The layout that receives the spacer takes ownership of it, so each call must return a new one.
QSpacerItem *expandingSpacer()
{
    return new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum);
}

} // namespace

void PlaylistPickerWidget::setupUi(QWidget *form)
{
    if (form->objectName().isEmpty())
        form->setObjectName(QStringLiteral("PlaylistPickerWidget"));
    form->resize(626, 337);
    verticalLayout = new QVBoxLayout(form);
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    // Has no parent widget because it is nested: addLayout below puts it under verticalLayout, and
    // the form owns it from there.
    gridLayout = new QGridLayout;
    gridLayout->setObjectName(QStringLiteral("gridLayout"));
    editButton = new QPushButton(form);
    editButton->setObjectName(QStringLiteral("editButton"));
    gridLayout->addWidget(editButton, 1, 4);
    playlistPicker = new QComboBox(form);
    playlistPicker->setObjectName(QStringLiteral("playlistPicker"));
    // Spans columns 2 to 4, so the Duplicate and Edit buttons in columns 3 and 4 of the next row
    // sit below its right part.
    gridLayout->addWidget(playlistPicker, 0, 2, 1, 3);
    newButton = new QPushButton(form);
    newButton->setObjectName(QStringLiteral("newButton"));
    gridLayout->addWidget(newButton, 0, 5);
    gridLayout->addItem(expandingSpacer(), 0, 0);
    duplicateButton = new QPushButton(form);
    duplicateButton->setObjectName(QStringLiteral("duplicateButton"));
    gridLayout->addWidget(duplicateButton, 1, 3);
    label = new QLabel(form);
    label->setObjectName(QStringLiteral("label"));
    label->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    label->setAlignment(Qt::AlignRight | Qt::AlignTrailing | Qt::AlignVCenter);
    gridLayout->addWidget(label, 0, 1);
    // The spacers in columns 0 and 6 share the spare width and keep the row centred; the one in
    // row 1, column 2 pushes that row's buttons to the right.
    gridLayout->addItem(expandingSpacer(), 0, 6);
    gridLayout->addItem(expandingSpacer(), 1, 2);
    verticalLayout->addLayout(gridLayout);
    summaryView = new QListView(form);
    summaryView->setObjectName(QStringLiteral("summaryView"));
    verticalLayout->addWidget(summaryView);
    retranslateUi(form);
}

void PlaylistPickerWidget::retranslateUi(QWidget *form)
{
    editButton->setText(QCoreApplication::translate("PlaylistPickerWidget", "Edit..."));
    newButton->setText(QCoreApplication::translate("PlaylistPickerWidget", "New..."));
    duplicateButton->setText(QCoreApplication::translate("PlaylistPickerWidget", "Duplicate and edit..."));
    label->setText(QCoreApplication::translate("PlaylistPickerWidget", "Playlist"));
}

} // namespace Ui
