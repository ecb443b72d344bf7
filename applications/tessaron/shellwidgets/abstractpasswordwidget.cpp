/*
 * Builds a column of captioned password entries and hidden error lines for the derived panels.
 * Each add call appends below the last, so the order of calls in a derived constructor decides the
 * layout and the Tab order.
 */
#include "shellwidgets/abstractpasswordwidget.h"

#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

AbstractPasswordWidget::AbstractPasswordWidget(QWidget *parent) : QWidget(parent), m_layout(new QVBoxLayout(this))
{
    m_layout->setContentsMargins(0, 0, 0, 0);
}

AbstractPasswordWidget::~AbstractPasswordWidget() = default;

QLineEdit *AbstractPasswordWidget::addEntry(const QString &label, const QString &objectName)
{
    auto *caption = new QLabel(label, this);
    m_layout->addWidget(caption);
    auto *entry = new QLineEdit(this);
    // EnterPasswordWidget finds the caption again through this link.
    caption->setBuddy(entry);
    entry->setObjectName(objectName);
    entry->setEchoMode(QLineEdit::Password);
    m_layout->addWidget(entry);
    // The first entry added becomes the proxy, so focus given to the panel lands there.
    if (!focusProxy())
        setFocusProxy(entry);
    return entry;
}

void AbstractPasswordWidget::placeInTabOrder(QWidget *before, QWidget *after)
{
    QWidget *previous = before;
    const QList<QLineEdit *> entries = findChildren<QLineEdit *>(QString(), Qt::FindDirectChildrenOnly);
    // Chains neighbours: entries A and B give before, A, B, after. With no entries, before is
    // linked straight to after.
    for (QLineEdit *entry : entries) {
        if (previous)
            setTabOrder(previous, entry);
        previous = entry;
    }
    if (previous && after)
        setTabOrder(previous, after);
}

QLabel *AbstractPasswordWidget::addErrorLabel(const QString &richText, const QString &objectName,
                                              Qt::Alignment alignment)
{
    auto *label = new QLabel(richText, this);
    label->setObjectName(objectName);
    label->setTextFormat(Qt::RichText);
    label->setAlignment(alignment);
    QSizePolicy policy = label->sizePolicy();
    // Without this the layout would shift when reportMistake shows the line.
    policy.setRetainSizeWhenHidden(true);
    label->setSizePolicy(policy);
    label->hide();
    m_layout->addWidget(label);
    return label;
}

void AbstractPasswordWidget::reportMistake(QLabel *errorLabel, QLineEdit *entry)
{
    errorLabel->show();
    entry->setFocus();
    entry->selectAll();
}
