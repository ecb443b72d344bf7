#pragma once

class TypedDateEdit;
class QHBoxLayout;
class QLabel;
class QSpacerItem;
class QVBoxLayout;
class QWidget;
class RecurrenceWidget;
class SegmentedControl;
class ShrinkWrappedStackedWidget;

namespace Ui {

// The fixed part of the schedule edit form, top to bottom in one column; the widget fills the
// selectors and the stacks.
class ScheduleEditWidget
{
public:
    void setupUi(QWidget *form);
    void retranslateUi(QWidget *form);

    QVBoxLayout *verticalLayout = nullptr;
    QLabel *startLabel = nullptr;
    TypedDateEdit *startDateEdit = nullptr;
    SegmentedControl *startTypeEdit = nullptr;
    ShrinkWrappedStackedWidget *startWidgets = nullptr;
    QSpacerItem *startSpacer = nullptr;
    QLabel *endLabel = nullptr;
    SegmentedControl *endTypeEdit = nullptr;
    ShrinkWrappedStackedWidget *endWidgets = nullptr;
    QSpacerItem *endSpacer = nullptr;
    QLabel *recurrenceLabel = nullptr;
    RecurrenceWidget *recurrenceWidget = nullptr;
    QLabel *recurrenceDescription = nullptr;
    QHBoxLayout *untilLayout = nullptr;
    QLabel *recurrenceEndLabel = nullptr;
    TypedDateEdit *recurrenceEndEdit = nullptr;
    QSpacerItem *untilSpacer = nullptr;
};

} // namespace Ui
