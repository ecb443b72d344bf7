#pragma once

#include <QWidget>

class QListView;
class QModelIndex;

namespace Vesk {
class AbstractIssueTracker;
}

// The issues list shown in the tracker's popover: two explanatory lines above the tracker's
// issues, shown while there are any. A double-click on a row emits activated with the row, for
// the shell to open the affected object. Has no parent: the popover action shows it.
class IssuesWidgetBase : public QWidget
{
    Q_OBJECT

public:
    explicit IssuesWidgetBase(Vesk::AbstractIssueTracker *tracker);
    ~IssuesWidgetBase() override;

    QListView *listView() const { return m_list; }

Q_SIGNALS:
    void activated(int row);

protected:
    void showEvent(QShowEvent *event) override;
    // Called after every visibility update; nothing here.
    virtual void updated();

private:
    void updateContents();

    Vesk::AbstractIssueTracker *m_tracker;
    QWidget *m_content;
    QListView *m_list;
};
