#pragma once

#include "gui_kit/popover.h"

#include <QDate>
#include <QWidget>

#include <set>

class TypedDateEdit;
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
    // The dates an exception may take, from first to last (none: open-ended), and the date the
    // add popup opens on.
    void setSeries(const QDate &first, const QDate &last, const QDate &suggested);

    // Asks for date to be added (or removed), as the buttons do.
    void requestChange(const QDate &date, bool add);

    QListWidget *list() const { return m_list; }
    QToolButton *addButton() const { return m_add; }
    QToolButton *removeButton() const { return m_remove; }
    // The add popover's editor and its confirm button.
    TypedDateEdit *dateEdit() const { return m_date; }
    QToolButton *confirmButton() const { return m_confirm; }
    // Why the popup's date was refused; hidden while there is no such reason.
    QLabel *messageLabel() const { return m_message; }

Q_SIGNALS:
    void editingFinished(const QDate &date, bool added);

protected:
    void changeEvent(QEvent *event) override;

private:
    void retranslate();
    void openAddPopover();
    void removeSelected();
    void confirm();

    std::set<QDate> m_dates;
    QListWidget *m_list;
    QToolBar *m_header;
    QLabel *m_title;
    QToolButton *m_add;
    QToolButton *m_remove;
    QWidget *m_addPopup;
    TypedDateEdit *m_date;
    QToolButton *m_confirm;
    QLabel *m_message;
    QDate m_first;
    QDate m_last;
    QDate m_suggested;
    Popover::Handle m_popover;
};
