/*
 * Builds the fixed widgets of the schedule form in one vertical column and gives them their
 * translated texts. setupUi creates the start, end and recurrence groups in the order in which
 * they appear, because each item added to the column goes below the ones before it. It ends with
 * retranslateUi, which sets label texts and nothing else, so it can run again after a language
 * change. The selectors and page stacks stay empty here; ScheduleEditWidget fills them by index
 * and appends its exception list and a closing stretch below the until row.
 */
#include "schedules/scheduleeditform.h"

#include "gui_kit/orvikstyle.h"
#include "gui_kit/segmentedcontrol.h"
#include "gui_kit/shrinkwrappedstackedwidget.h"
#include "schedules/recurrencewidget.h"
#include "schedules/typeddateedit.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>

namespace Ui {

// The member pointers are null until this has run. The widgets become children of form, which
// deletes them, so the members must not be used once form is gone.
void ScheduleEditWidget::setupUi(QWidget *form)
{
    // A name the caller has already given to the form is kept.
    if (form->objectName().isEmpty())
        form->setObjectName(QStringLiteral("ScheduleEditWidget"));
    form->resize(174, 426);
    verticalLayout = new QVBoxLayout(form);
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    verticalLayout->setContentsMargins(0, 0, 0, 0);

    startLabel = new QLabel(form);
    startLabel->setObjectName(QStringLiteral("startLabel"));
    startLabel->setAlignment(Qt::AlignLeading | Qt::AlignLeft | Qt::AlignVCenter);
    verticalLayout->addWidget(startLabel);
    startDateEdit = new TypedDateEdit(form);
    startDateEdit->setObjectName(QStringLiteral("startDateEdit"));
    startDateEdit->setCalendarPopup(true);
    startDateEdit->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    verticalLayout->addWidget(startDateEdit);
    startTypeEdit = new SegmentedControl(form);
    startTypeEdit->setObjectName(QStringLiteral("startTypeEdit"));
    startTypeEdit->setMinimumSize(20, 10);
    verticalLayout->addWidget(startTypeEdit);
    startWidgets = new ShrinkWrappedStackedWidget(form);
    startWidgets->setObjectName(QStringLiteral("startWidgets"));
    verticalLayout->addWidget(startWidgets);
    // A spacer is no QObject and has no parent: the layout owns it from addItem on.
    startSpacer = new QSpacerItem(10, 10, QSizePolicy::Minimum, QSizePolicy::Fixed);
    verticalLayout->addItem(startSpacer);

    endLabel = new QLabel(form);
    endLabel->setObjectName(QStringLiteral("endLabel"));
    verticalLayout->addWidget(endLabel);
    endTypeEdit = new SegmentedControl(form);
    endTypeEdit->setObjectName(QStringLiteral("endTypeEdit"));
    endTypeEdit->setMinimumSize(20, 10);
    verticalLayout->addWidget(endTypeEdit);
    endWidgets = new ShrinkWrappedStackedWidget(form);
    endWidgets->setObjectName(QStringLiteral("endWidgets"));
    verticalLayout->addWidget(endWidgets);
    endSpacer = new QSpacerItem(10, 10, QSizePolicy::Minimum, QSizePolicy::Fixed);
    verticalLayout->addItem(endSpacer);

    recurrenceLabel = new QLabel(form);
    recurrenceLabel->setObjectName(QStringLiteral("recurrenceLabel"));
    verticalLayout->addWidget(recurrenceLabel);
    recurrenceWidget = new RecurrenceWidget(form);
    recurrenceWidget->setObjectName(QStringLiteral("recurrenceWidget"));
    verticalLayout->addWidget(recurrenceWidget);
    recurrenceDescription = new QLabel(form);
    recurrenceDescription->setObjectName(QStringLiteral("recurrenceDescription"));
    recurrenceDescription->setWordWrap(true);
    // Ignored makes the layout disregard the text's own width: a long description wraps within the
    // column instead of widening the form.
    recurrenceDescription->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    recurrenceDescription->setPalette(OrvikStyle::dimTextPalette);
    verticalLayout->addWidget(recurrenceDescription);

    // Made without a parent; addLayout below places it in the column and hands it to
    // verticalLayout.
    untilLayout = new QHBoxLayout;
    untilLayout->setObjectName(QStringLiteral("_2"));
    recurrenceEndLabel = new QLabel(form);
    recurrenceEndLabel->setObjectName(QStringLiteral("recurrenceEndLabel"));
    recurrenceEndLabel->setAlignment(Qt::AlignRight | Qt::AlignTrailing | Qt::AlignVCenter);
    untilLayout->addWidget(recurrenceEndLabel);
    recurrenceEndEdit = new TypedDateEdit(form);
    recurrenceEndEdit->setObjectName(QStringLiteral("recurrenceEndEdit"));
    recurrenceEndEdit->setCalendarPopup(true);
    untilLayout->addWidget(recurrenceEndEdit);
    untilSpacer = new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum);
    untilLayout->addItem(untilSpacer);
    verticalLayout->addLayout(untilLayout);

    // Has to come last, since it writes to all five labels.
    retranslateUi(form);
}

void ScheduleEditWidget::retranslateUi(QWidget *form)
{
    startLabel->setText(QCoreApplication::translate("ScheduleEditWidget", "Start"));
    endLabel->setText(QCoreApplication::translate("ScheduleEditWidget", "End"));
    recurrenceLabel->setText(QCoreApplication::translate("ScheduleEditWidget", "Recurrence"));
    // A placeholder: ScheduleEditWidget writes the description of the actual recurrence over it,
    // in showSchedule and again in retranslate.
    recurrenceDescription->setText(QCoreApplication::translate("ScheduleEditWidget", "Recurrence description"));
    recurrenceEndLabel->setText(QCoreApplication::translate("ScheduleEditWidget", "Until"));
}

} // namespace Ui
