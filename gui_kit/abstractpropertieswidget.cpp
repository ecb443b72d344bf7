/*
 * Keeps a panel's editors in step with one attached model. setModel fills them once through
 * showValue and showFlags, then the model's signals drive the same two methods, and emptyEditors
 * blanks them when the model is detached or destroyed.
 */
#include "gui_kit/abstractpropertieswidget.h"

#include "gui_kit/deltaspinbox.h"

#include <QSignalBlocker>

AbstractPropertiesWidget::AbstractPropertiesWidget(QWidget *parent) : QWidget(parent)
{
    setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::MinimumExpanding);
}

void AbstractPropertiesWidget::setModel(AbstractPropertyModel *model)
{
    if (model == m_model)
        return;
    if (m_model) {
        disconnect(m_model, nullptr, this, nullptr);
        // The next model may have fewer properties, so the old model's whole range is blanked
        // before the switch.
        emptyEditors(m_model->count());
    }
    m_model = model;
    m_count = 0;
    if (!model)
        return;
    m_count = model->count();
    for (int i = 0; i < m_count; ++i) {
        showValue(i, model->value(i));
        showFlags(i, model->flags(i));
    }
    connect(model, &AbstractPropertyModel::valueChanged, this, &AbstractPropertiesWidget::showValue);
    connect(model, &AbstractPropertyModel::flagsChanged, this, &AbstractPropertiesWidget::showFlags);
    connect(model, &QObject::destroyed, this, [this] {
        // The model is down to its QObject part by now and m_model already reads null, so the
        // count comes from the stored copy.
        const int count = m_count;
        m_count = 0;
        emptyEditors(count);
    });
}

AbstractPropertyModel *AbstractPropertiesWidget::model() const
{
    return m_model;
}

void AbstractPropertiesWidget::setSpinBoxValue(DeltaSpinBox *box, const QVariant &value)
{
    const QSignalBlocker blocker(box);
    if (value.isValid()) {
        box->setValue(value.toInt());
        box->setDeltaMode(false);
    } else {
        box->setDeltaMode(true);
    }
}

void AbstractPropertiesWidget::emptyEditors(int count)
{
    for (int i = 0; i < count; ++i) {
        showValue(i, QVariant());
        showFlags(i, AbstractPropertyModel::Flags());
    }
}
