#include "schedules/scheduleeditform.h"

#include "gui_kit/segmentedcontrol.h"
#include "gui_kit/shrinkwrappedstackedwidget.h"
#include "schedules/recurrencewidget.h"

#include <QCoreApplication>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>

namespace Ui {

void ScheduleEditWidget::setupUi(QWidget *form)
{
    form->resize(174, 426);
    verticalLayout = new QVBoxLayout(form);
    verticalLayout->setContentsMargins(0, 0, 0, 0);

    startLabel = new QLabel(form);
    startLabel->setAlignment(Qt::AlignLeading | Qt::AlignLeft | Qt::AlignVCenter);
    verticalLayout->addWidget(startLabel);
    startDateEdit = new QDateEdit(form);
    startDateEdit->setCalendarPopup(true);
    verticalLayout->addWidget(startDateEdit);
    startKindSelector = new SegmentedControl(form);
    startKindSelector->setMinimumSize(20, 10);
    verticalLayout->addWidget(startKindSelector);
    startStack = new ShrinkWrappedStackedWidget(form);
    verticalLayout->addWidget(startStack);
    startSpacer = new QSpacerItem(10, 10, QSizePolicy::Minimum, QSizePolicy::Fixed);
    verticalLayout->addItem(startSpacer);

    endLabel = new QLabel(form);
    verticalLayout->addWidget(endLabel);
    endKindSelector = new SegmentedControl(form);
    endKindSelector->setMinimumSize(20, 10);
    verticalLayout->addWidget(endKindSelector);
    endStack = new ShrinkWrappedStackedWidget(form);
    verticalLayout->addWidget(endStack);
    endSpacer = new QSpacerItem(10, 10, QSizePolicy::Minimum, QSizePolicy::Fixed);
    verticalLayout->addItem(endSpacer);

    recurrenceLabel = new QLabel(form);
    verticalLayout->addWidget(recurrenceLabel);
    recurrenceWidget = new RecurrenceWidget(form);
    verticalLayout->addWidget(recurrenceWidget);
    recurrenceDescriptionLabel = new QLabel(form);
    recurrenceDescriptionLabel->setWordWrap(true);
    verticalLayout->addWidget(recurrenceDescriptionLabel);

    untilLayout = new QHBoxLayout;
    untilLabel = new QLabel(form);
    untilLabel->setAlignment(Qt::AlignRight | Qt::AlignTrailing | Qt::AlignVCenter);
    untilLayout->addWidget(untilLabel);
    untilDateEdit = new QDateEdit(form);
    untilDateEdit->setCalendarPopup(true);
    untilLayout->addWidget(untilDateEdit);
    untilSpacer = new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum);
    untilLayout->addItem(untilSpacer);
    verticalLayout->addLayout(untilLayout);

    retranslateUi(form);
}

void ScheduleEditWidget::retranslateUi(QWidget *form)
{
    form->setWindowTitle(QCoreApplication::translate("ScheduleEditWidget", "Form"));
    startLabel->setText(QCoreApplication::translate("ScheduleEditWidget", "Start"));
    endLabel->setText(QCoreApplication::translate("ScheduleEditWidget", "End"));
    recurrenceLabel->setText(QCoreApplication::translate("ScheduleEditWidget", "Recurrence"));
    recurrenceDescriptionLabel->setText(QCoreApplication::translate("ScheduleEditWidget", "Recurrence description"));
    untilLabel->setText(QCoreApplication::translate("ScheduleEditWidget", "Until"));
}

} // namespace Ui
