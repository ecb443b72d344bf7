#pragma once

#include "gui_kit/abstractpropertymodel.h"

#include <QPointer>
#include <QWidget>

class DeltaSpinBox;

// The widget side of a properties panel. It is attached to one AbstractPropertyModel at a time
// (not owned) and shows each property through showValue and showFlags, which a concrete panel
// implements for its editors; afterwards it follows the model's change signals. Detaching, or
// the model's destruction, empties and disables every editor.
class AbstractPropertiesWidget : public QWidget
{
    Q_OBJECT

public:
    explicit AbstractPropertiesWidget(QWidget *parent = nullptr);

    void setModel(AbstractPropertyModel *model);
    AbstractPropertyModel *model() const;

    // Shows value in box without any of its change signals: a valid value as the box's number,
    // an invalid one (no common value) as an empty field in delta mode.
    static void setSpinBoxValue(DeltaSpinBox *box, const QVariant &value);

protected:
    // An invalid value: the selection has no common value.
    virtual void showValue(int id, const QVariant &value) = 0;
    // The editor takes input exactly when flags has AbstractPropertyModel::Enabled.
    virtual void showFlags(int id, AbstractPropertyModel::Flags flags) = 0;

private:
    void emptyEditors(int count);

    QPointer<AbstractPropertyModel> m_model;
    // The attached model's property count, for emptying the editors once it is gone.
    int m_count = 0;
};
