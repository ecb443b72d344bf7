/*
 * Builds the side panel around the playlist list and keeps its texts, width and access level in
 * step. The constructor stacks title, line, tool bar and list, then calls retranslate, which sets
 * the texts, renews the list's editor and derives the panel's fixed width from the button's text.
 * The button merely shows the action, whose trigger goes on to the list's editPlaylist.
 * setReadOnly spreads one flag over list, action and delegate.
 */
#include "playlists/playlistviewwidget.h"

#include "commands/objectcreatedevent.h"
#include "gui_kit/screenscaling.h"
#include "gui_kit/theme.h"
#include "playlists/playlisteditorwidget.h"
#include "playlists/playlistitemdelegate.h"
#include "playlists/playlistview.h"

#include <QAction>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QStyleOptionToolButton>
#include <QStylePainter>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The panel is narrower than its action's text in most fonts: the button takes the tool bar's
// width and shows what fits, ending in an ellipsis, with the whole text in its tool tip.
class ElidingToolButton : public QToolButton
{
public:
    using QToolButton::QToolButton;

    // The small minimum is also the preferred size, so a long text asks the tool bar for no extra
    // room; the Expanding policy set by the panel lets the button fill the width.
    QSize sizeHint() const override { return minimumSizeHint(); }

    // The width at which the whole text shows, no ellipsis.
    int wholeTextWidth() const
    {
        QStyleOptionToolButton option;
        initStyleOption(&option);
        // Adds the same margins that paintEvent takes off. With a text 180 wide and a margin of 3
        // this gives 186, and painting is left with 186 - 6 = 180, just enough to escape the
        // ellipsis.
        return fontMetrics().horizontalAdvance(option.text) + 2 * style()->pixelMetric(QStyle::PM_ButtonMargin, &option, this);
    }

    QSize minimumSizeHint() const override
    {
        QSize size = QToolButton::sizeHint();
        // Caps the width at twice that of a short sample text, while the height stays the one
        // QToolButton works out.
        size.setWidth(qMin(size.width(), fontMetrics().horizontalAdvance(QStringLiteral("New\u2026")) * 2));
        return size;
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QStylePainter painter(this);
        QStyleOptionToolButton option;
        initStyleOption(&option);
        const int room = option.rect.width() - 2 * style()->pixelMetric(QStyle::PM_ButtonMargin, &option, this);
        option.text = fontMetrics().elidedText(option.text, Qt::ElideRight, qMax(0, room));
        painter.drawComplexControl(QStyle::CC_ToolButton, option);
    }

    // Return presses it too, as it does a dialog's focused button.
    void keyPressEvent(QKeyEvent *event) override
    {
        // Keypad Enter carries KeypadModifier, so that modifier is let through. A button already
        // held down, by Space for instance, is left to the base class and not clicked a second
        // time.
        if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
            && !(event->modifiers() & ~Qt::KeypadModifier) && !isDown()) {
            click();
            return;
        }
        QToolButton::keyPressEvent(event);
    }
};

constexpr int PanelWidth = 150;

} // namespace

PlaylistViewWidget::PlaylistViewWidget(QAbstractItemModel *model, QWidget *parent)
    : TranslatableWidget(parent)
    , m_title(new QLabel(this))
    , m_toolBar(new QToolBar(this))
    , m_newPlaylist(new QAction(this))
    , m_view(new PlaylistView(model, this))
    , m_delegate(new PlaylistItemDelegate(true, m_view))
{
    m_title->setFont(fontLarge);
    QPalette titlePalette = m_title->palette();
    titlePalette.setColor(QPalette::ButtonText, QColor(77, 77, 77));
    m_title->setPalette(titlePalette);
    m_title->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);

    auto *line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setForegroundRole(QPalette::Button);
    line->setLineWidth(1);

    m_toolBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    auto *newButton = new ElidingToolButton(m_toolBar);
    m_newButton = newButton;
    newButton->setToolButtonStyle(Qt::ToolButtonTextOnly);
    newButton->setAutoRaise(true);
    newButton->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    newButton->setDefaultAction(m_newPlaylist);
    m_toolBar->addWidget(newButton);
    connect(m_newPlaylist, &QAction::triggered, this, [this] { m_view->editPlaylist(-8); });

    m_view->setItemDelegate(m_delegate);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_title);
    layout->addWidget(line);
    layout->addWidget(m_toolBar);
    layout->addWidget(m_view, 1);
    retranslate();
}

PlaylistViewWidget::~PlaylistViewWidget() = default;

void PlaylistViewWidget::retranslate()
{
    m_title->setText(tr("Playlists"));
    m_view->setAccessibleName(m_title->text());
    m_newPlaylist->setIconText(tr("New unscheduled playlist..."));
    m_newPlaylist->setToolTip(m_newPlaylist->iconText());
    m_view->resetEditor();
    // The panel is as narrow as the Schedule tab allows, but wide enough for its button's text.
    const int toolBarRoom = 2 * (m_toolBar->style()->pixelMetric(QStyle::PM_ToolBarItemMargin, nullptr, m_toolBar)
                                 + m_toolBar->style()->pixelMetric(QStyle::PM_ToolBarFrameWidth, nullptr, m_toolBar));
    // The larger of the two wins: a scaled 150 against a text of 170 plus 8 of tool bar room gives
    // 178. The cast holds because the constructor stores an ElidingToolButton in m_newButton.
    setFixedWidth(std::max(int(dpiScaled(PanelWidth)),
                           static_cast<ElidingToolButton *>(m_newButton)->wholeTextWidth() + toolBarRoom));
}

void PlaylistViewWidget::setReadOnly(bool readOnly)
{
    m_view->setSelectionMode(readOnly ? QAbstractItemView::NoSelection : QAbstractItemView::SingleSelection);
    if (readOnly)
        m_view->clearSelection();
    m_view->setReadOnly(readOnly);
    m_newPlaylist->setEnabled(!readOnly);
    m_delegate->setDeleteEnabled(!readOnly);
    // The delegate's delete state is not model data, so no model signal would repaint the rows.
    m_view->viewport()->update();
}

void PlaylistViewWidget::handleObjectCreated(ObjectCreatedEvent *event)
{
    // The editor is fetched at the time of the event, because resetEditor may have replaced it
    // since the last one.
    if (event)
        m_view->editor()->handleMediaCommandEvent(*event);
}
