/*
 * Builds the widgets of two settings forms and fills the background image row they share. Both
 * forms are a two-column grid, labels on the left and editors in nested row layouts on the right;
 * setupUi creates and names the widgets, chains their tab order, ties labels to editors and lastly
 * has retranslateUi write the texts. No signal is connected here, so a class that uses a form must
 * do that once setupUi has run. The functions at the end work on the image row from outside: one
 * shows a path and the state of its file, the other asks for a new path.
 */
#include "playlists/overrideforms.h"

#include "files/boundedimagereader.h"
#include "gui_kit/boundedspinbox.h"
#include "gui_kit/chosenimage.h"
#include "gui_kit/colourbutton.h"
#include "gui_kit/segmentedcontrol.h"
#include "gui_kit/shellservices.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QSpacerItem>
#include <QSpinBox>
#include <QToolButton>
#include <QWidget>

namespace Ui {

namespace {

constexpr Qt::Alignment LabelAlignment = Qt::AlignRight | Qt::AlignVCenter;

QLabel *addLabel(QWidget *form, QGridLayout *grid, int row)
{
    auto *label = new QLabel(form);
    label->setAlignment(LabelAlignment);
    grid->addWidget(label, row, 0);
    return label;
}

// The editor in a row layout of its own, followed by an expanding spacer unless told not to.
template <typename W>
W *addEditor(QWidget *form, QGridLayout *grid, int row, const char *layoutName, bool spacer = true)
{
    // Made without a parent because the grid takes it over in addLayout below; given the form as
    // parent it would try to become the form's own layout, which is already the grid.
    auto *layout = new QHBoxLayout;
    layout->setObjectName(QString::fromLatin1(layoutName));
    auto *editor = new W(form);
    layout->addWidget(editor);
    if (spacer)
        layout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    grid->addLayout(layout, row, 1);
    return editor;
}

// The range is set while the form is being built, before OverridePropertiesWidget connects
// valueChanged, so a start value moved into the range pushes no command.
BoundedSpinBox *addSpinBox(QWidget *form, QGridLayout *grid, int row, const char *layoutName, int minimum, int maximum)
{
    auto *spin = addEditor<BoundedSpinBox>(form, grid, row, layoutName);
    spin->setRange(minimum, maximum);
    return spin;
}

// Each row's label names the row's first editor, for a screen reader as for its mnemonic.
void pairLabels(QGridLayout *grid)
{
    // rowCount includes the spacer row that setupUi adds last. In the larger form that is row 10:
    // itemAtPosition finds the spacer, its widget() is null, so label stays null and the row is
    // passed over.
    for (int row = 0; row < grid->rowCount(); ++row) {
        QLayoutItem *labelItem = grid->itemAtPosition(row, 0);
        QLayoutItem *editorItem = grid->itemAtPosition(row, 1);
        auto *label = labelItem ? qobject_cast<QLabel *>(labelItem->widget()) : nullptr;
        // Works for editors in a layout nested in the grid, as addEditor and setup make them. A
        // widget added straight to column 1 has no layout() here, and its label would get no
        // buddy.
        QLayout *editors = editorItem ? editorItem->layout() : nullptr;
        for (int n = 0; label && editors && n < editors->count(); ++n) {
            if (QWidget *editor = editors->itemAt(n)->widget()) {
                label->setBuddy(editor);
                break;
            }
        }
    }
}

QToolButton *imageButton(QWidget *form, QHBoxLayout *layout, const char *icon)
{
    auto *button = new QToolButton(form);
    button->setIcon(QIcon(QString::fromLatin1(icon)));
    button->setAutoRaise(true);
    layout->addWidget(button);
    return button;
}

void name(QObject *object, const char *objectName)
{
    object->setObjectName(QString::fromLatin1(objectName));
}

} // namespace

// Creates the row but doesn't place it: horizontalLayout_37 has no parent yet, so the caller must
// add it to its grid, as both setupUi methods do. The order of the calls is the order on screen,
// the file name first and then the four buttons.
void BackgroundImageRow::setup(QWidget *form)
{
    horizontalLayout_37 = new QHBoxLayout;
    name(horizontalLayout_37, "horizontalLayout_37");
    backgroundImageNameDisplay = new QLabel(form);
    name(backgroundImageNameDisplay, "backgroundImageNameDisplay");
    horizontalLayout_37->addWidget(backgroundImageNameDisplay);
    backgroundImageBrowseButton = imageButton(form, horizontalLayout_37, "vlmr:/icons/folder.svg");
    name(backgroundImageBrowseButton, "backgroundImageBrowseButton");
    backgroundImageClearButton = imageButton(form, horizontalLayout_37, "vlmr:/icons/remove.svg");
    name(backgroundImageClearButton, "backgroundImageClearButton");
    backgroundImageShowButton = imageButton(form, horizontalLayout_37, "vlmr:/icons/show_on_disk.svg");
    name(backgroundImageShowButton, "backgroundImageShowButton");
    // Show and Issues are hidden explicitly, so showing the form later doesn't reveal them;
    // showImagePath decides when they appear.
    backgroundImageShowButton->hide();
    backgroundImageIssuesButton = imageButton(form, horizontalLayout_37, "vlmr:/icons/issue_warning.svg");
    name(backgroundImageIssuesButton, "backgroundImageIssuesButton");
    backgroundImageIssuesButton->hide();
    horizontalLayout_37->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
}

// Needs the buttons from setup, so it can't run earlier. The context string is the row's own,
// which lets both forms use the same four translations.
void BackgroundImageRow::retranslate()
{
    backgroundImageBrowseButton->setText(QCoreApplication::translate("BackgroundImageRow", "Browse..."));
    backgroundImageClearButton->setText(QCoreApplication::translate("BackgroundImageRow", "Clear"));
    backgroundImageShowButton->setText(QCoreApplication::translate("BackgroundImageRow", "Show"));
    backgroundImageIssuesButton->setText(QCoreApplication::translate("BackgroundImageRow", "Issues"));
}

void OverridePropertiesWidget::setupUi(QWidget *form)
{
    form->resize(550, 353);
    gridLayout = new QGridLayout(form);
    name(gridLayout, "gridLayout");
    rowsLabel = addLabel(form, gridLayout, 0);
    name(rowsLabel, "rowsLabel");
    rowEdit = addSpinBox(form, gridLayout, 0, "horizontalLayout_2", 3, 10);
    name(rowEdit, "rowEdit");
    columnsLabel = addLabel(form, gridLayout, 1);
    name(columnsLabel, "columnsLabel");
    columnEdit = addSpinBox(form, gridLayout, 1, "horizontalLayout", 4, 10);
    name(columnEdit, "columnEdit");
    gridSpacingLabel = addLabel(form, gridLayout, 2);
    name(gridSpacingLabel, "gridSpacingLabel");
    gridSpacingEdit = addSpinBox(form, gridLayout, 2, "horizontalLayout_7", 0, 50);
    name(gridSpacingEdit, "gridSpacingEdit");
    fontSizeLabel = addLabel(form, gridLayout, 3);
    name(fontSizeLabel, "fontSizeLabel");
    fontSizeEdit = addSpinBox(form, gridLayout, 3, "horizontalLayout_4", 8, 64);
    name(fontSizeEdit, "fontSizeEdit");
    footerFontSizeLabel = addLabel(form, gridLayout, 4);
    name(footerFontSizeLabel, "footerFontSizeLabel");
    footerFontSizeEdit = addSpinBox(form, gridLayout, 4, "horizontalLayout_5", 8, 64);
    name(footerFontSizeEdit, "footerFontSizeEdit");
    showMasterStatusLabel = addLabel(form, gridLayout, 5);
    name(showMasterStatusLabel, "showMasterStatusLabel");
    showMasterStatusCheckBox = addEditor<QCheckBox>(form, gridLayout, 5, "horizontalLayout_6", false);
    name(showMasterStatusCheckBox, "showMasterStatusCheckBox");
    backgroundImageLabel = addLabel(form, gridLayout, 6);
    name(backgroundImageLabel, "backgroundImageLabel");
    // setup has to come first, because it creates the horizontalLayout_37 that the next line puts
    // in row 6.
    setup(form);
    gridLayout->addLayout(horizontalLayout_37, 6, 1);
    backgroundColourLabel = addLabel(form, gridLayout, 7);
    name(backgroundColourLabel, "backgroundColourLabel");
    backgroundColourButton = addEditor<ColourButton>(form, gridLayout, 7, "horizontalLayout_30");
    name(backgroundColourButton, "backgroundColourButton");
    backgroundTextColourLabel = addLabel(form, gridLayout, 8);
    name(backgroundTextColourLabel, "backgroundTextColourLabel");
    backgroundTextColourButton = addEditor<ColourButton>(form, gridLayout, 8, "horizontalLayout_31");
    name(backgroundTextColourButton, "backgroundTextColourButton");
    playlistSortLabel = addLabel(form, gridLayout, 9);
    name(playlistSortLabel, "playlistSortLabel");
    playlistSortEdit = addEditor<SegmentedControl>(form, gridLayout, 9, "horizontalLayout_8");
    name(playlistSortEdit, "playlistSortEdit");
    // An empty row across both columns that takes the spare height, so the rows above stay
    // together at the top when the form grows.
    gridLayout->addItem(new QSpacerItem(20, 0, QSizePolicy::Minimum, QSizePolicy::Expanding), 10, 0, 1, 2);

    // Each call places its second widget after its first, and the next call starts from that
    // second widget, which makes one unbroken chain from rowEdit to playlistSortEdit. To add an
    // editor, split a pair: a to b becomes a to new, then new to b. Tab passes over the buttons
    // that are hidden at the time.
    QWidget::setTabOrder(rowEdit, columnEdit);
    QWidget::setTabOrder(columnEdit, gridSpacingEdit);
    QWidget::setTabOrder(gridSpacingEdit, fontSizeEdit);
    QWidget::setTabOrder(fontSizeEdit, footerFontSizeEdit);
    QWidget::setTabOrder(footerFontSizeEdit, showMasterStatusCheckBox);
    QWidget::setTabOrder(showMasterStatusCheckBox, backgroundImageBrowseButton);
    QWidget::setTabOrder(backgroundImageBrowseButton, backgroundImageClearButton);
    QWidget::setTabOrder(backgroundImageClearButton, backgroundImageShowButton);
    QWidget::setTabOrder(backgroundImageShowButton, backgroundImageIssuesButton);
    QWidget::setTabOrder(backgroundImageIssuesButton, backgroundColourButton);
    QWidget::setTabOrder(backgroundColourButton, backgroundTextColourButton);
    QWidget::setTabOrder(backgroundTextColourButton, playlistSortEdit);
    // Both calls need the finished form: pairLabels walks the filled grid, and retranslateUi
    // writes to the labels and the image row's buttons.
    pairLabels(gridLayout);
    retranslateUi(form);
}

// Sets texts and nothing else, so it can run again after a language change. The quoted context is
// the key under which translations are looked up; changing it would leave the labels untranslated.
void OverridePropertiesWidget::retranslateUi(QWidget *form)
{
    rowsLabel->setText(QCoreApplication::translate("OverridePropertiesWidget", "Number of rows"));
    columnsLabel->setText(QCoreApplication::translate("OverridePropertiesWidget", "Number of columns"));
    gridSpacingLabel->setText(QCoreApplication::translate("OverridePropertiesWidget", "Grid spacing"));
    fontSizeLabel->setText(QCoreApplication::translate("OverridePropertiesWidget", "Font size"));
    footerFontSizeLabel->setText(QCoreApplication::translate("OverridePropertiesWidget", "Footer font size"));
    showMasterStatusLabel->setText(QCoreApplication::translate("OverridePropertiesWidget", "Show master status"));
    backgroundImageLabel->setText(QCoreApplication::translate("OverridePropertiesWidget", "Background image"));
    backgroundColourLabel->setText(QCoreApplication::translate("OverridePropertiesWidget", "Background colour"));
    backgroundTextColourLabel->setText(
        QCoreApplication::translate("OverridePropertiesWidget", "Background text colour"));
    playlistSortLabel->setText(QCoreApplication::translate("OverridePropertiesWidget", "Playlist sort method"));
    // This is BackgroundImageRow::retranslate. It isn't virtual, so a method of the same name in a
    // widget built on this form isn't called from here.
    retranslate();
}

// Follows the same steps as the larger form, but the image row comes first in the grid, so the tab
// chain starts at its Browse button.
void OverrideButtonPropertiesWidget::setupUi(QWidget *form)
{
    form->resize(352, 198);
    gridLayout = new QGridLayout(form);
    name(gridLayout, "gridLayout");
    backgroundImageLabel = addLabel(form, gridLayout, 0);
    name(backgroundImageLabel, "backgroundImageLabel");
    setup(form);
    gridLayout->addLayout(horizontalLayout_37, 0, 1);
    backgroundColourLabel = addLabel(form, gridLayout, 1);
    name(backgroundColourLabel, "backgroundColourLabel");
    backgroundColourButton = addEditor<ColourButton>(form, gridLayout, 1, "horizontalLayout_30");
    name(backgroundColourButton, "backgroundColourButton");
    textColourLabel = addLabel(form, gridLayout, 2);
    name(textColourLabel, "textColourLabel");
    textColourButton = addEditor<ColourButton>(form, gridLayout, 2, "horizontalLayout_31");
    name(textColourButton, "textColourButton");
    gridLayout->addItem(new QSpacerItem(20, 0, QSizePolicy::Minimum, QSizePolicy::Expanding), 3, 0, 1, 2);

    QWidget::setTabOrder(backgroundImageBrowseButton, backgroundImageClearButton);
    QWidget::setTabOrder(backgroundImageClearButton, backgroundImageShowButton);
    QWidget::setTabOrder(backgroundImageShowButton, backgroundImageIssuesButton);
    QWidget::setTabOrder(backgroundImageIssuesButton, backgroundColourButton);
    QWidget::setTabOrder(backgroundColourButton, textColourButton);
    pairLabels(gridLayout);
    retranslateUi(form);
}

// The context differs from the larger form's, so the same words, such as Background image, are
// translated separately for the two forms.
void OverrideButtonPropertiesWidget::retranslateUi(QWidget *form)
{
    backgroundImageLabel->setText(QCoreApplication::translate("OverrideButtonPropertiesWidget", "Background image"));
    backgroundColourLabel->setText(QCoreApplication::translate("OverrideButtonPropertiesWidget", "Background colour"));
    textColourLabel->setText(QCoreApplication::translate("OverrideButtonPropertiesWidget", "Text colour"));
    retranslate();
}

} // namespace Ui

namespace OverrideForms {

// The file is looked up anew on each call, so the row shows the disk as it was then, not later
// changes. With a path set there are three outcomes: a missing file hides Show and shows Issues, a
// file the reader accepts does the reverse, and one it refuses shows both.
void showImagePath(Ui::BackgroundImageRow &row, const QString &path)
{
    if (path.isEmpty()) {
        row.backgroundImageNameDisplay->setText(QCoreApplication::translate("OverrideForms", "No background set"));
        row.backgroundImageNameDisplay->setToolTip(QString());
        row.backgroundImageShowButton->hide();
        row.backgroundImageIssuesButton->hide();
    } else {
        row.backgroundImageNameDisplay->setText(QFileInfo(path).fileName());
        row.backgroundImageNameDisplay->setToolTip(path);
        // Show on disk while the file is there; say that it is missing, or why the override page
        // draws nothing for it.
        const bool exists = QFileInfo::exists(path);
        // Assumes the file is missing. Once the file is found the text is replaced, by an empty
        // string if the reader reports no error, or else by its reason.
        QString issue = QCoreApplication::translate("OverrideForms", "Image is not found");
        if (exists) {
            BoundedImageReader reader(path, BoundedImageReader::Pictures);
            issue = reader.errorString().isEmpty()
                        ? QString()
                        : QCoreApplication::translate("OverrideForms", "The image is not drawn. %1").arg(reader.errorString());
        }
        row.backgroundImageShowButton->setVisible(exists);
        row.backgroundImageIssuesButton->setToolTip(issue);
        row.backgroundImageIssuesButton->setVisible(!issue.isEmpty());
    }
    // Depends on the path alone, so a path whose file has gone can still be cleared.
    row.backgroundImageClearButton->setEnabled(!path.isEmpty());
}

// Also returns an empty string when ChosenImage::usable turns the file down, so the caller can
// treat empty as nothing to do.
QString chooseBackgroundImage(QWidget *parent)
{
    const QStringList chosen = ShellServices::instance()->chooseFilesToOpen(
        parent, QCoreApplication::translate("OverrideForms", "Select an image"),
        QCoreApplication::translate("OverrideForms", "Image Files (*.png *.jpg *.jpeg *.bmp *.PNG *.JPG *.JPEG *.BMP)"),
        QStringLiteral("File/LastOverrideBackground"), false);
    // The order matters: with an empty list the second test isn't evaluated, so first() is never
    // called on a list without elements.
    if (chosen.isEmpty()
        || !ChosenImage::usable(parent, chosen.first(),
                                QCoreApplication::translate("OverrideForms", "Select an image")))
        return QString();
    return chosen.first();
}

} // namespace OverrideForms
