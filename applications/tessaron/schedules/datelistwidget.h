#pragma once

#include "gui_kit/popover.h"

#include <QDate>
#include <QWidget>

#include <set>

class QDateEdit;
class QLabel;
class QListWidget;
class QToolBar;
class QToolButton;

// A list of dates with a header to add one (in a popover) and to remove the selected one.
// Reports each request as editingFinished with the date and whether it is to be added; the list
// itself changes only through setDates.
class DateListWidget : public QWidget
{
    Q_OBJECT

public:
    explicit DateListWidget(QWidget *parent = nullptr);
    ~DateListWidget() override;

    std::set<QDate> dates() const { return m_dates; }
    void setDates(const std::set<QDate> &dates);

    // Asks for date to be added (or removed), as the buttons do.
    void requestChange(const QDate &date, bool add);

    QListWidget *list() const { return m_list; }
    QToolButton *addButton() const { return m_add; }
    QToolButton *removeButton() const { return m_remove; }
    // The add popover's editor and its confirm button.
    QDateEdit *dateEdit() const { return m_date; }
    QToolButton *confirmButton() const { return m_confirm; }

Q_SIGNALS:
    void editingFinished(const QDate &date, bool added);

protected:
    void changeEvent(QEvent *event) override;

private:
    void retranslate();
    void openAddPopover();
    void removeSelected();

    std::set<QDate> m_dates;
    QListWidget *m_list;
    QToolBar *m_header;
    QLabel *m_title;
    QToolButton *m_add;
    QToolButton *m_remove;
    QWidget *m_addPopup;
    QDateEdit *m_date;
    QToolButton *m_confirm;
    Popover::Handle m_popover;
};
