#pragma once

#include <QWidget>

class IssuesListView;
class QLabel;
class QModelIndex;

namespace Vesk {
class AbstractIssueTracker;
}

// The issues list shown in the tracker's popover: two explanatory lines above the tracker's
// issues, shown while there are any. A double-click on a row asks the application to open the
// editor of the row's object (an ObjectEditRequestEvent) and emits activated with the row. Has no
// parent: the popover action shows it.
class IssuesWidgetBase : public QWidget
{
    Q_OBJECT

public:
    explicit IssuesWidgetBase(Vesk::AbstractIssueTracker *tracker);
    ~IssuesWidgetBase() override;

    IssuesListView *listView() const { return m_list; }

    // Posts the edit request of the row's object; nothing when a part of its tag is unset.
    void openIssue(const QModelIndex &index);

Q_SIGNALS:
    void activated(int row);

protected:
    void changeEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    // Called after every visibility update; nothing here.
    virtual void updated();

private:
    void updateContents();
    void retranslate();

    Vesk::AbstractIssueTracker *m_tracker;
    QWidget *m_content;
    IssuesListView *m_list;
    QLabel *m_explanation;
    QLabel *m_navigation;
};
