/*
 * Shows a tracker's issues and turns a double-click into a request to edit the object concerned.
 * The list view reads the tracker's model directly, while issuesChanged and each showing run
 * updateContents(), which shows or hides the content as a whole. openIssue() reads the object's
 * tag from the row and posts an event to the application, so this widget needs no knowledge of the
 * editors. The tracker is used through a plain pointer and must outlive any call made here.
 */
#include "shellwidgets/issueswidgetbase.h"

#include "model/abstractissuetracker.h"
#include "model/issuesmodel.h"
#include "shellwidgets/issuesdelegate.h"
#include "shellwidgets/issueslistview.h"
#include "shellwidgets/objecteditrequestevent.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QVBoxLayout>

// The labels start without a parent; adding them to contentLayout puts them, and the list, under
// m_content.
IssuesWidgetBase::IssuesWidgetBase(Vesk::AbstractIssueTracker *tracker)
    : m_tracker(tracker)
    , m_content(new QWidget(this))
    , m_list(new IssuesListView(this))
    , m_explanation(new QLabel)
    , m_navigation(new QLabel)
{
    m_explanation->setWordWrap(true);
    m_navigation->setWordWrap(true);
    retranslate();

    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setIconSize(QSize(16, 16));
    m_list->setWordWrap(true);
    m_list->setSpacing(2);
    m_list->setModel(tracker->model());
    // A view does not own its delegate, so the widget is made its parent.
    m_list->setItemDelegate(new IssuesDelegate(this));
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The viewport gets hover events only with this attribute, and the view needs them to mark the
    // row under the mouse that IssuesDelegate highlights.
    m_list->viewport()->setAttribute(Qt::WA_Hover);
    connect(m_list, &QListView::doubleClicked, this, [this](const QModelIndex &index) {
        if (!index.isValid())
            return;
        // activated follows even if openIssue() finds no usable tag and posts nothing.
        openIssue(index);
        Q_EMIT activated(index.row());
    });

    auto *contentLayout = new QVBoxLayout(m_content);
    contentLayout->setContentsMargins(0, 0, 0, 0);
    contentLayout->addWidget(m_explanation);
    contentLayout->addWidget(m_navigation);
    contentLayout->addWidget(m_list);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_content);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);

    connect(tracker, &Vesk::AbstractIssueTracker::issuesChanged, this, [this] { updateContents(); });
}

IssuesWidgetBase::~IssuesWidgetBase() = default;

void IssuesWidgetBase::retranslate()
{
    m_explanation->setText(tr("There are issues that may need resolving to ensure correct behaviour."));
    m_navigation->setText(tr("Double-click on an issue to navigate to the affected object."));
}

void IssuesWidgetBase::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QWidget::changeEvent(event);
}

// Brings the content up to date at each showing, including the first, before any issuesChanged has
// arrived.
void IssuesWidgetBase::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    updateContents();
}

void IssuesWidgetBase::updated() {}

void IssuesWidgetBase::openIssue(const QModelIndex &index)
{
    const QVariant value = index.data(Vesk::IssuesModel::TargetTagRole);
    if (!value.isValid() || !value.canConvert<Archive::ObjectTag>())
        return;
    const auto tag = value.value<Archive::ObjectTag>();
    // databaseId is only checked; the event carries just the array and object ids.
    if (tag.databaseId == -1 || tag.arrayId == Archive::NoArray || tag.objectId == Archive::NoObject)
        return;
    // The event queue takes ownership and deletes the event. Posting lets the double-click finish
    // before the request is handled.
    QCoreApplication::postEvent(QCoreApplication::instance(), new ObjectEditRequestEvent(tag.arrayId, tag.objectId));
}

void IssuesWidgetBase::updateContents()
{
    // Hides the inner widget and not this one, so showing and hiding the outer widget stays with
    // its host.
    m_content->setVisible(!m_tracker->entries().empty());
    updated();
}
