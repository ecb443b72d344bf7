#pragma once

#include <QDate>
#include <QWidget>

#include <set>

class QDateEdit;
class QListWidget;
class QPushButton;

// A list of dates with an editor to add one and a button to remove the selected one. Reports
// each request as editingFinished with the date and whether it is to be added; the list itself
// changes only through setDates.
class DateListWidget : public QWidget
{
    Q_OBJECT

public:
    explicit DateListWidget(QWidget *parent = nullptr);

    std::set<QDate> dates() const { return m_dates; }
    void setDates(const std::set<QDate> &dates);

    // Asks for date to be added (or removed), as the buttons do.
    void requestChange(const QDate &date, bool add);

Q_SIGNALS:
    void editingFinished(const QDate &date, bool added);

protected:
    void changeEvent(QEvent *event) override;

private:
    void retranslate();

    std::set<QDate> m_dates;
    QListWidget *m_list;
    QDateEdit *m_date;
    QPushButton *m_add;
    QPushButton *m_remove;
};
