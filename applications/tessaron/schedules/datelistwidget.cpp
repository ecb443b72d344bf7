#include "schedules/datelistwidget.h"

#include <QDateEdit>
#include <QEvent>
#include <QGridLayout>
#include <QListWidget>
#include <QPushButton>

DateListWidget::DateListWidget(QWidget *parent)
    : QWidget(parent), m_list(new QListWidget(this)), m_date(new QDateEdit(QDate::currentDate(), this)),
      m_add(new QPushButton(this)), m_remove(new QPushButton(this))
{
    auto *layout = new QGridLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_list, 0, 0, 1, 3);
    layout->addWidget(m_date, 1, 0);
    layout->addWidget(m_add, 1, 1);
    layout->addWidget(m_remove, 1, 2);
    m_date->setCalendarPopup(true);
    retranslate();
    connect(m_add, &QPushButton::clicked, this, [this] { requestChange(m_date->date(), true); });
    connect(m_remove, &QPushButton::clicked, this, [this] {
        if (const QListWidgetItem *item = m_list->currentItem())
            requestChange(item->data(Qt::UserRole).toDate(), false);
    });
}

void DateListWidget::setDates(const std::set<QDate> &dates)
{
    m_dates = dates;
    m_list->clear();
    for (const QDate &date : dates) {
        auto *item = new QListWidgetItem(QLocale().toString(date, QLocale::ShortFormat), m_list);
        item->setData(Qt::UserRole, date);
    }
}

void DateListWidget::requestChange(const QDate &date, bool add)
{
    if (date.isValid())
        Q_EMIT editingFinished(date, add);
}

void DateListWidget::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QWidget::changeEvent(event);
}

void DateListWidget::retranslate()
{
    m_add->setText(tr("Add"));
    m_remove->setText(tr("Remove"));
}
