#pragma once

#include "gui_kit/translatablewidget.h"

#include <QDialog>

class ActionCheckBox;
class QCheckBox;
class QComboBox;
class QFrame;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTimeEdit;
class TypedTimeEdit;
class QVBoxLayout;
class SegmentedControl;

namespace Ui {

// The preferences form: section headings and one editor per preference in a grid, in the order of
// VeskPreferences::definitions(), the restore button below a line.
class VeskPreferencesWidget
{
public:
    void setupUi(QDialog *form);
    void retranslateUi(QDialog *form);

    QVBoxLayout *verticalLayout = nullptr;
    QGridLayout *gridLayout = nullptr;
    QLabel *generalSectionLabel = nullptr;
    QLabel *languageLabel = nullptr;
    QComboBox *languageEdit = nullptr;
    QLabel *backupLabel = nullptr;
    QSpinBox *backupEdit = nullptr;
    QLabel *label = nullptr;
    QLineEdit *addressEdit = nullptr;
    QLabel *portLabel = nullptr;
    QSpinBox *portEdit = nullptr;
    QLabel *controllerNumberLabel = nullptr;
    QSpinBox *simultaneousSyncEdit = nullptr;
    QLabel *scheduleSectionLabel = nullptr;
    QLabel *weekStartLabel = nullptr;
    TypedTimeEdit *scheduleStartTimeEdit = nullptr;
    QLabel *scheduleCreationLabel = nullptr;
    SegmentedControl *scheduleCreationEdit = nullptr;
    QLabel *syncSectionLabel = nullptr;
    QCheckBox *syncAtTimeEdit = nullptr;
    QLabel *syncTimeLabel = nullptr;
    TypedTimeEdit *syncTimeEdit = nullptr;
    ActionCheckBox *syncAtSendEdit = nullptr;
    QFrame *line = nullptr;
    QHBoxLayout *defaultsLayout = nullptr;
    QPushButton *restoreDefaultsButton = nullptr;
};

} // namespace Ui

// The preferences dialog: every editor writes its preference when its edit is finished, so it
// has no OK or Cancel. Editors the access level may not change (VeskPreferences::mayChange) are
// disabled. The editors are loaded from the preferences on every show; the dialog keeps no copy.
//
// Values the sync server cannot use are not stored: a port outside 1 to 65535, fewer than one
// simultaneous sync, and a web-server address that is not a host name, an IPv4 address or a
// bracketed IPv6 address (it travels to the controllers inside their sync request). Such an
// address is refused with a message and stays in its editor to be mended.
class VeskPreferencesWidget : public TranslatableWidget<QDialog, Ui::VeskPreferencesWidget>
{
    Q_OBJECT

public:
    explicit VeskPreferencesWidget(int accessLevel, QWidget *parent = nullptr);
    ~VeskPreferencesWidget() override;

    // A host name, a dotted IPv4 address, a bracketed IPv6 address, or empty (none configured).
    static bool isValidServerAddress(const QString &address);

Q_SIGNALS:
    // A different language was chosen and stored; the application installs it.
    void languageChanged(const QString &language);

protected:
    void showEvent(QShowEvent *event) override;
    void retranslate() override;

private:
    void loadEditors();
    void enableEditors(int accessLevel);
    void connectEditors();
    void onLanguageChosen();
    void onAddressEdited();
    void restoreDefaults();

    int m_accessLevel;
};
