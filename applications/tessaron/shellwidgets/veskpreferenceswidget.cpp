/*
 * Builds the Preferences dialog and ties its editors to the VeskPreferences table, which decides
 * their rows, their Tab order and who may use them. The constructor fills the choices, then
 * enables, connects and translates the editors; the values arrive in showEvent, through
 * loadEditors with signals blocked. The handlers of connectEditors store an edit as soon as it is
 * finished, so there is no OK button. SyncAtSend differs: toggling its shared action stores it. A
 * change of language is stored first and announced by languageChanged afterwards.
 */
#include "shellwidgets/veskpreferenceswidget.h"

#include "shellwidgets/veskpreferences.h"
#include "gui_kit/actioncheckbox.h"
#include "gui_kit/boundedspinbox.h"
#include "gui_kit/typedtimeedit.h"
#include "gui_kit/screenscaling.h"
#include "gui_kit/segmentedcontrol.h"
#include "gui_kit/taborder.h"
#include "utils/messageprompt.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHash>
#include <QHBoxLayout>
#include <QHostAddress>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStyle>
#include <QTimeEdit>
#include <QVBoxLayout>

namespace {

QFont headingFont(const QWidget *widget)
{
    QFont font = widget->font();
    font.setBold(true);
    // A font sized in pixels reports a point size of -1; it is made bold but keeps its size.
    if (font.pointSizeF() > 0)
        font.setPointSizeF(font.pointSizeF() + 1);
    return font;
}

// Finds the editor by the object name in the table. The search covers direct children, so setupUi
// must give each editor the form as its parent and exactly the name the table has; a debug build
// stops at a name that is not found.
QWidget *editorOf(QDialog *form, const VeskPreferences::Definition &preference)
{
    auto *editor = form->findChild<QWidget *>(QLatin1String(preference.editor), Qt::FindDirectChildrenOnly);
    Q_ASSERT_X(editor, "VeskPreferencesWidget", preference.editor);
    return editor;
}

QLabel *gridLabel(QDialog *form, QGridLayout *grid, int row, const char *name)
{
    auto *label = new QLabel(form);
    label->setObjectName(QLatin1String(name));
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    grid->addWidget(label, row, 0);
    return label;
}

QLabel *sectionLabel(QDialog *form, QGridLayout *grid, int row, const char *name, bool extraTopMargin)
{
    auto *label = new QLabel(form);
    label->setObjectName(QLatin1String(name));
    label->setFont(headingFont(form));
    if (extraTopMargin)
        label->setContentsMargins(0, int(dpiScaled(10)), 0, 0);
    // A heading spans the label and the editor column, so a long one does not widen the label
    // column alone.
    grid->addWidget(label, row, 0, 1, 2);
    return label;
}

// The editor followed by a spacer, in column 1.
template <class Editor, class... Args>
Editor *gridEditor(QDialog *form, QGridLayout *grid, int row, const char *name, Args... args)
{
    // The form comes last in the constructor call, after arguments such as the mode of a
    // TypedTimeEdit. As parent it also makes the editor a direct child, which editorOf relies on.
    auto *editor = new Editor(args..., form);
    editor->setObjectName(QLatin1String(name));
    auto *layout = new QHBoxLayout;
    layout->addWidget(editor);
    layout->addStretch(1);
    grid->addLayout(layout, row, 1);
    return editor;
}

// The grid's rows follow the preferences' order, each section's heading above its first one.
class GridRows
{
public:
    // Counts rows down the table: the General heading takes row 0 and its five preferences 1 to 5,
    // the Schedule heading 6 and its two 7 and 8, the Sync heading 9 and its three 10 to 12.
    GridRows()
    {
        int row = 0;
        for (const VeskPreferences::Definition &preference : VeskPreferences::definitions()) {
            // A heading is placed when its section first turns up, so the preferences of a section
            // must stand together in the table. A later straggler would land under another
            // section's heading.
            if (!m_headings.contains(int(preference.section)))
                m_headings.insert(int(preference.section), row++);
            m_preferences.insert(preference.id, row++);
        }
    }

    int heading(VeskPreferences::Section section) const { return m_headings.value(int(section)); }
    // An id missing from the table gives 0, which is the row of the first heading.
    int operator[](VeskPreferences::Id id) const { return m_preferences.value(id); }

private:
    QHash<int, int> m_headings;
    QHash<quint32, int> m_preferences;
};

void setSpinValue(QSpinBox *box, const QVariant &value)
{
    // Without the blocker, showing a stored value would send out change signals as if the user had
    // made the change. A value outside the box's range is shown as the nearest bound: 150 backups
    // appear as 99.
    const QSignalBlocker blocker(box);
    box->setValue(int(value.toUInt()));
}

} // namespace

void Ui::VeskPreferencesWidget::setupUi(QDialog *form)
{
    form->setObjectName(QStringLiteral("VeskPreferencesWidget"));
    form->resize(200, 200);
    verticalLayout = new QVBoxLayout(form);
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    verticalLayout->setContentsMargins(0, 0, 0, 0);
    const int spacing = form->style()->pixelMetric(QStyle::PM_LayoutHorizontalSpacing);
    // A style that spaces controls pair by pair answers -1 for the metric; 6 pixels then serve as
    // the margin, as they do for 0.
    const int margin = spacing > 0 ? spacing : 6;

    gridLayout = new QGridLayout;
    gridLayout->setObjectName(QStringLiteral("gridLayout"));
    gridLayout->setContentsMargins(margin, margin, margin, margin);
    using Section = VeskPreferences::Section;
    const GridRows row;
    generalSectionLabel = sectionLabel(form, gridLayout, row.heading(Section::General), "generalSectionLabel", true);
    languageLabel = gridLabel(form, gridLayout, row[VeskPreferences::Language], "languageLabel");
    languageEdit = new QComboBox(form);
    languageEdit->setObjectName(QStringLiteral("languageEdit"));
    languageEdit->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    gridLayout->addWidget(languageEdit, row[VeskPreferences::Language], 1, Qt::AlignLeft);
    backupLabel = gridLabel(form, gridLayout, row[VeskPreferences::NumBackupsToKeep], "backupLabel");
    backupEdit = gridEditor<BoundedSpinBox>(form, gridLayout, row[VeskPreferences::NumBackupsToKeep], "backupEdit");
    // Zero can be chosen here, unlike for the number of controllers synchronised at once, which
    // starts at 1.
    backupEdit->setRange(0, 99);
    label = gridLabel(form, gridLayout, row[VeskPreferences::WebServerAddress], "label");
    addressEdit = new QLineEdit(form);
    addressEdit->setObjectName(QStringLiteral("addressEdit"));
    gridLayout->addWidget(addressEdit, row[VeskPreferences::WebServerAddress], 1);
    portLabel = gridLabel(form, gridLayout, row[VeskPreferences::WebServerPort], "portLabel");
    portEdit = gridEditor<BoundedSpinBox>(form, gridLayout, row[VeskPreferences::WebServerPort], "portEdit");
    controllerNumberLabel =
        gridLabel(form, gridLayout, row[VeskPreferences::SimultaneousSyncNum], "controllerNumberLabel");
    simultaneousSyncEdit =
        gridEditor<BoundedSpinBox>(form, gridLayout, row[VeskPreferences::SimultaneousSyncNum], "simultaneousSyncEdit");
    simultaneousSyncEdit->setRange(1, 99);

    scheduleSectionLabel = sectionLabel(form, gridLayout, row.heading(Section::Schedule), "scheduleSectionLabel", true);
    weekStartLabel = gridLabel(form, gridLayout, row[VeskPreferences::ScheduleColumnStart], "weekStartLabel");
    scheduleStartTimeEdit = gridEditor<TypedTimeEdit>(form, gridLayout, row[VeskPreferences::ScheduleColumnStart],
                                                      "scheduleStartTimeEdit", TypedTimeEdit::Mode::Clock);
    scheduleCreationLabel =
        gridLabel(form, gridLayout, row[VeskPreferences::ScheduleCreateOnClick], "scheduleCreationLabel");
    scheduleCreationEdit = gridEditor<SegmentedControl>(form, gridLayout, row[VeskPreferences::ScheduleCreateOnClick],
                                                        "scheduleCreationEdit");

    syncSectionLabel = sectionLabel(form, gridLayout, row.heading(Section::Sync), "syncSectionLabel", false);
    syncAtTimeEdit = new QCheckBox(form);
    syncAtTimeEdit->setObjectName(QStringLiteral("syncAtTimeEdit"));
    gridLayout->addWidget(syncAtTimeEdit, row[VeskPreferences::SyncAtTime], 0, 1, 2);
    syncTimeLabel = gridLabel(form, gridLayout, row[VeskPreferences::SyncScheduleTime], "syncTimeLabel");
    syncTimeEdit = gridEditor<TypedTimeEdit>(form, gridLayout, row[VeskPreferences::SyncScheduleTime], "syncTimeEdit",
                                             TypedTimeEdit::Mode::Clock);
    syncAtSendEdit = new ActionCheckBox(form);
    syncAtSendEdit->setObjectName(QStringLiteral("syncAtSendEdit"));
    gridLayout->addWidget(syncAtSendEdit, row[VeskPreferences::SyncAtSend], 0, 1, 2);
    verticalLayout->addLayout(gridLayout);
    verticalLayout->addStretch(1);

    line = new QFrame(form);
    line->setObjectName(QStringLiteral("line"));
    line->setMinimumWidth(10);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    verticalLayout->addWidget(line);

    defaultsLayout = new QHBoxLayout;
    defaultsLayout->setObjectName(QStringLiteral("defaultsLayout"));
    defaultsLayout->setContentsMargins(margin, 0, 0, margin);
    restoreDefaultsButton = new QPushButton(form);
    restoreDefaultsButton->setObjectName(QStringLiteral("restoreDefaultsButton"));
    // Push buttons in a dialog are auto-default unless told otherwise, and Enter in a field could
    // then press this one and ask about restoring defaults.
    restoreDefaultsButton->setAutoDefault(false);
    defaultsLayout->addWidget(restoreDefaultsButton);
    defaultsLayout->addStretch(1);
    verticalLayout->addLayout(defaultsLayout);

    // Each row's label names its field for a screen reader, as it does on the screen.
    languageLabel->setBuddy(languageEdit);
    backupLabel->setBuddy(backupEdit);
    label->setBuddy(addressEdit);
    portLabel->setBuddy(portEdit);
    controllerNumberLabel->setBuddy(simultaneousSyncEdit);
    weekStartLabel->setBuddy(scheduleStartTimeEdit);
    scheduleCreationLabel->setBuddy(scheduleCreationEdit);
    syncTimeLabel->setBuddy(syncTimeEdit);

    // Down the rows as they show, then the button below them.
    QList<QWidget *> tabOrder;
    // The editors are looked up by name, so this has to follow the creation and naming of every
    // one of them. A row moved in the table moves in the Tab order as well.
    for (const VeskPreferences::Definition &preference : VeskPreferences::definitions())
        tabOrder << editorOf(form, preference);
    setTabOrderOf(form, tabOrder << restoreDefaultsButton);
    // Comes last because it writes into the labels, check boxes and button created above.
    retranslateUi(form);
}

void Ui::VeskPreferencesWidget::retranslateUi(QDialog *form)
{
    // Spelled out with their class, as lupdate reads them.
    form->setWindowTitle(QApplication::translate("VeskPreferencesWidget", "Preferences"));
    generalSectionLabel->setText(QApplication::translate("VeskPreferencesWidget", "General"));
    languageLabel->setText(QApplication::translate("VeskPreferencesWidget", "Language"));
    backupLabel->setText(QApplication::translate("VeskPreferencesWidget", "Number of backups to keep"));
    label->setText(QApplication::translate("VeskPreferencesWidget", "Web server address"));
    portLabel->setText(QApplication::translate("VeskPreferencesWidget", "Web server port"));
    controllerNumberLabel->setText(
        QApplication::translate("VeskPreferencesWidget", "Number of controllers\nto sync simultaneously"));
    scheduleSectionLabel->setText(QApplication::translate("VeskPreferencesWidget", "Schedule"));
    weekStartLabel->setText(QApplication::translate("VeskPreferencesWidget", "Week view start time"));
    scheduleCreationLabel->setText(QApplication::translate("VeskPreferencesWidget", "Schedule creation method"));
    syncSectionLabel->setText(QApplication::translate("VeskPreferencesWidget", "Controller Sync"));
    syncAtTimeEdit->setText(
        QApplication::translate("VeskPreferencesWidget", "Start new programming at specified time"));
    syncTimeLabel->setText(QApplication::translate("VeskPreferencesWidget", "Time to start new programming"));
    restoreDefaultsButton->setText(QApplication::translate("VeskPreferencesWidget", "Restore defaults"));
}

VeskPreferencesWidget::VeskPreferencesWidget(int accessLevel, QWidget *parent)
    : TranslatableWidget(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      m_accessLevel(accessLevel)
{
    // The item's data is the language code that is stored and searched for; the text is each
    // language's own name and is not translated.
    languageEdit->addItem(QIcon(QStringLiteral(":icons/en.png")), QStringLiteral("English"), QString());
    languageEdit->addItem(QIcon(QStringLiteral(":icons/cn.png")), QStringLiteral("中文"), QStringLiteral("zh-CN"));
    portEdit->setRange(1, 65535);
    // The two segments are made without text, and retranslate names them by index. They must exist
    // before it runs, and their indexes 0 and 1 are the stored values.
    scheduleCreationEdit->addSegment(QString());
    scheduleCreationEdit->addSegment(QString());
    syncAtSendEdit->setShowActionText(true);
    enableEditors(accessLevel);
    // Connected after the items are added: the first item put into an empty combo box becomes
    // current and signals it, which onLanguageChosen would take for a choice and store over a
    // language such as zh-CN.
    connectEditors();
    retranslate();
}

// The lambda connections are cut as well, since connectEditors names this dialog as their context
// object.
VeskPreferencesWidget::~VeskPreferencesWidget()
{
    // An editor that has the focus loses it while the dialog's widgets go, and would finish
    // its edit on a dialog that is no longer one.
    for (QWidget *editor : findChildren<QWidget *>())
        disconnect(editor, nullptr, this, nullptr);
}

// Tries the forms in turn: nothing, a bracketed IPv6 address, four groups of digits, then a host
// name. Text that has the shape of one of the address forms is judged as that and does not fall
// through to the host name test.
bool VeskPreferencesWidget::isValidServerAddress(const QString &address)
{
    if (address.isEmpty())
        return true;
    if (address.startsWith(QLatin1Char('[')) && address.endsWith(QLatin1Char(']'))) {
        const QHostAddress host(address.mid(1, address.size() - 2));
        return host.protocol() == QAbstractSocket::IPv6Protocol;
    }
    static const QRegularExpression ipv4(QStringLiteral("^\\d{1,3}(\\.\\d{1,3}){3}$"));
    if (ipv4.match(address).hasMatch())
        return QHostAddress(address).protocol() == QAbstractSocket::IPv4Protocol;
    // Host names: dot-separated labels of letters, digits and inner hyphens.
    static const QRegularExpression hostName(QStringLiteral(
        "^(?=.{1,253}$)[A-Za-z0-9](?:[A-Za-z0-9-]{0,61}[A-Za-z0-9])?(?:\\.[A-Za-z0-9](?:[A-Za-z0-9-]{0,61}[A-Za-z0-9])?)*$"));
    // Digits and dots alone also fit the host name pattern. "10.1.2" would pass as three labels,
    // so it is refused here as an unfinished IPv4 address.
    return hostName.match(address).hasMatch() && !address.contains(QRegularExpression(QStringLiteral("^[0-9.]+$")));
}

// Applies the permission to the editor and to the preference's action, if it has one. The action
// belongs to the one VeskPreferences object, so other places that show it are enabled or disabled
// with it.
void VeskPreferencesWidget::enableEditors(int accessLevel)
{
    VeskPreferences *preferences = VeskPreferences::instance();
    for (const VeskPreferences::Definition &preference : VeskPreferences::definitions()) {
        const bool may = VeskPreferences::mayChange(accessLevel, preference.level);
        editorOf(this, preference)->setEnabled(may);
        if (QAction *action = preferences->action(preference.id))
            action->setEnabled(may);
    }
}

// Spin boxes, time fields and the address store on editingFinished, not at each keystroke: typing
// 20080 would otherwise store 2, 20 and 200 on the way. syncAtSendEdit has no connection here
// because toggling its action already stores the preference.
void VeskPreferencesWidget::connectEditors()
{
    VeskPreferences *preferences = VeskPreferences::instance();
    connect(backupEdit, &QSpinBox::editingFinished, this,
            [this, preferences] { preferences->setValue(VeskPreferences::NumBackupsToKeep, backupEdit->value()); });
    connect(addressEdit, &QLineEdit::editingFinished, this, &VeskPreferencesWidget::onAddressEdited);
    connect(portEdit, &QSpinBox::editingFinished, this, [this, preferences] {
        const int port = portEdit->value();
        if (port >= 1 && port <= 65535)
            preferences->setValue(VeskPreferences::WebServerPort, port);
    });
    connect(simultaneousSyncEdit, &QSpinBox::editingFinished, this, [this, preferences] {
        if (simultaneousSyncEdit->value() >= 1)
            preferences->setValue(VeskPreferences::SimultaneousSyncNum, simultaneousSyncEdit->value());
    });
    // The preference is a whole hour, so the minutes are dropped: 07:00 is stored as 7, unsigned
    // like its default.
    connect(scheduleStartTimeEdit, &QTimeEdit::editingFinished, this, [this, preferences] {
        preferences->setValue(VeskPreferences::ScheduleColumnStart, uint(scheduleStartTimeEdit->time().hour()));
    });
    connect(scheduleCreationEdit, &SegmentedControl::currentIndexChanged, this,
            [preferences](int index) { preferences->setValue(VeskPreferences::ScheduleCreateOnClick, index); });
    // clicked comes from the user's own action and not from setChecked, so code that moves the
    // check mark stores nothing through this connection.
    connect(syncAtTimeEdit, &QCheckBox::clicked, this,
            [preferences](bool checked) { preferences->setValue(VeskPreferences::SyncAtTime, checked); });
    connect(syncTimeEdit, &QTimeEdit::editingFinished, this,
            [this, preferences] { preferences->setValue(VeskPreferences::SyncScheduleTime, syncTimeEdit->time()); });
    connect(languageEdit, &QComboBox::currentTextChanged, this, &VeskPreferencesWidget::onLanguageChosen);
    connect(restoreDefaultsButton, &QPushButton::clicked, this, &VeskPreferencesWidget::restoreDefaults);
}

void VeskPreferencesWidget::onAddressEdited()
{
    // Focus leaving for the refusal's own box, or the dialog closing, finishes the edit again:
    // only new typing is judged, so one refusal is said once.
    if (!addressEdit->isModified())
        return;
    // Cleared before the check, because the warning takes the focus and brings this slot back
    // while the first call is still in it. The nested call then finds nothing modified and
    // returns.
    addressEdit->setModified(false);
    const QString address = addressEdit->text();
    if (!isValidServerAddress(address)) {
        // The text stays, so that the user can mend it; the stored address stays in use.
        MessagePrompt::show(this, MessagePrompt::Icon::Warning, tr("Preferences"),
                            tr("The web server address \"%1\" is not used.").arg(address),
                            tr("Web server address: enter a host name (letters, digits, inner hyphens and dots), an "
                               "IPv4 address such as 192.168.1.20, an IPv6 address in brackets, or nothing."));
        return;
    }
    VeskPreferences::instance()->setValue(VeskPreferences::WebServerAddress, address);
}

void VeskPreferencesWidget::onLanguageChosen()
{
    const QString language = languageEdit->currentData().toString();
    VeskPreferences *preferences = VeskPreferences::instance();
    // Choosing the language already in use neither writes the preference nor makes listeners
    // translate again.
    if (language == preferences->value(VeskPreferences::Language).toString())
        return;
    // Stored before the signal, so that a listener reading the preference finds the new language.
    preferences->setValue(VeskPreferences::Language, language);
    Q_EMIT languageChanged(language);
}

void VeskPreferencesWidget::showEvent(QShowEvent *event)
{
    // The constructor loads no values, and preferences may change while the dialog is hidden, so
    // they are read at each show.
    loadEditors();
    // The layout's minimum lets editors shrink below their texts; the dialog opens at the size
    // its texts in this language ask.
    resize(size().expandedTo(sizeHint()));
    QDialog::showEvent(event);
}

// Brings the preferences into the editors without storing them back. Each blocker lives in its own
// small scope, so an editor's signals are on again as soon as it has its value. Both showEvent and
// restoreDefaults rely on this.
void VeskPreferencesWidget::loadEditors()
{
    VeskPreferences *preferences = VeskPreferences::instance();
    setSpinValue(backupEdit, preferences->value(VeskPreferences::NumBackupsToKeep));
    {
        const QSignalBlocker blocker(addressEdit);
        // setText also clears the modified flag, so leaving the field untouched afterwards does
        // not make onAddressEdited judge the loaded text.
        addressEdit->setText(preferences->value(VeskPreferences::WebServerAddress).toString());
    }
    setSpinValue(portEdit, preferences->value(VeskPreferences::WebServerPort));
    setSpinValue(simultaneousSyncEdit, preferences->value(VeskPreferences::SimultaneousSyncNum));
    {
        const QSignalBlocker blocker(scheduleStartTimeEdit);
        // The stored hour becomes a time on the full hour: 4 is shown as 04:00. The handler in
        // connectEditors takes the hour back out.
        scheduleStartTimeEdit->setTime(QTime(int(preferences->value(VeskPreferences::ScheduleColumnStart).toUInt()), 0));
    }
    {
        const QSignalBlocker blocker(scheduleCreationEdit);
        scheduleCreationEdit->setCurrentIndex(preferences->value(VeskPreferences::ScheduleCreateOnClick).toInt());
    }
    {
        const QSignalBlocker blocker(syncAtTimeEdit);
        syncAtTimeEdit->setChecked(preferences->value(VeskPreferences::SyncAtTime).toBool());
    }
    {
        const QSignalBlocker blocker(syncTimeEdit);
        syncTimeEdit->setTime(preferences->value(VeskPreferences::SyncScheduleTime).toTime());
    }
    {
        const QSignalBlocker blocker(syncAtSendEdit);
        syncAtSendEdit->setChecked(preferences->value(VeskPreferences::SyncAtSend).toBool());
    }
    {
        const QSignalBlocker blocker(languageEdit);
        // A stored code that no item carries gives -1. The default language's item is then shown
        // instead, and with signals blocked the stored code stays as it is.
        int index = languageEdit->findData(preferences->value(VeskPreferences::Language).toString());
        if (index < 0)
            index = languageEdit->findData(QString());
        languageEdit->setCurrentIndex(index);
    }
}

// Sets what retranslateUi leaves out: the action's text, the segments and the locales of the time
// fields. It runs at the end of the constructor too, which is where syncAtSendEdit first gets its
// action.
void VeskPreferencesWidget::retranslate()
{
    VeskPreferences *preferences = VeskPreferences::instance();
    // The action's text is renewed before the check box is given the action, so the box picks up
    // the new language.
    preferences->retranslateActions();
    syncAtSendEdit->setAction(preferences->action(VeskPreferences::SyncAtSend));
    enableEditors(m_accessLevel);
    syncAtSendEdit->setShowActionText(false);
    syncAtSendEdit->setShowActionText(true);
    setWindowTitle(tr("Preferences"));
    scheduleCreationEdit->setSegmentText(0, tr("Single click"));
    scheduleCreationEdit->setSegmentText(1, tr("Double click"));
    scheduleStartTimeEdit->setLocale(QLocale());
    // Shows the hour and am or pm without minutes, as the hour is the part that is stored.
    scheduleStartTimeEdit->setDisplayFormat(QStringLiteral("h a"));
    // The sync dialog shows the same time, in the field's own "hh:mm:ss".
    syncTimeEdit->setLocale(QLocale());
    // Longer texts may need more room in the new language. expandedTo keeps a size the user has
    // made larger, and a hidden dialog is left to showEvent.
    if (isVisible())
        resize(size().expandedTo(sizeHint()));
}

void VeskPreferencesWidget::restoreDefaults()
{
    QMessageBox box(QMessageBox::Question, tr("Restore defaults"),
                    tr("Restore accessible preferences to default settings?"), QMessageBox::Ok | QMessageBox::Cancel,
                    this);
    box.setInformativeText(tr("This action can not be undone."));
    // Closing the box by Escape counts as Cancel, so nothing is reset without an explicit OK.
    if (box.exec() != QMessageBox::Ok)
        return;
    VeskPreferences *preferences = VeskPreferences::instance();
    // Remembered before the reset because loadEditors moves the language box with its signals
    // blocked, so onLanguageChosen does not run and cannot announce the change.
    const QString language = preferences->value(VeskPreferences::Language).toString();
    preferences->restoreDefaults(m_accessLevel);
    // The editors do not follow the preferences by themselves, so the restored values are read
    // into them here.
    loadEditors();
    const QString restored = preferences->value(VeskPreferences::Language).toString();
    // From zh-CN back to the default, the signal is sent. For a Schedule or Override user the
    // language was not reset, so the two are equal and nothing is announced.
    if (restored != language)
        Q_EMIT languageChanged(restored);
}
