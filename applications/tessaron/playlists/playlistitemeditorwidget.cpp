/*
 * Shows one action of a playlist section and turns what the user does to it into commands. load()
 * stores the position and the action, refreshType() brings the combo into line with it, and
 * refreshEditor() keeps or swaps the kind editor in the stack. Choices in the combo, the menu
 * entries and the shortcuts lead to commands built from m_section and m_index; m_action itself is
 * not edited here, only replaced by load() and reloadAction(). With m_controller set the commands
 * go through it, and without it through PlaylistOperationCommand with a null controller.
 */
#include "playlists/playlistitemeditorwidget.h"

#include "commands/commiteditedplayactionsdcommand.h"
#include "commands/dialogundocontroller.h"
#include "commands/insertplayactionop.h"
#include "commands/playlistoperationcommand.h"
#include "commands/removeplayactionsdcommand.h"
#include "commands/setplayactionstypeop.h"
#include "gui_kit/autoraisecombobox.h"
#include "gui_kit/screenscaling.h"
#include "model/timelineplayaction.h"
#include "playlists/delayplaylistitemeditor.h"
#include "playlists/intensityplaylistitemeditor.h"
#include "playlists/mediaplaylistitemeditor.h"
#include "playlists/playlisteditor.h"
#include "playlists/removeplayactionoperation.h"
#include "playlists/replaceplayactionoperation.h"
#include "playlists/timelineplaylistitemeditor.h"
#include "playlists/triggerplaylistitemeditor.h"

#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QCursor>
#include <QEvent>
#include <QHBoxLayout>
#include <QIcon>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QShortcut>
#include <QSignalBlocker>
#include <QSortFilterProxyModel>
#include <QStackedWidget>
#include <QStyle>
#include <QStyleOptionButton>

namespace {

// The palette's roles: the kind, and the timeline mode of the timeline entries.
constexpr int KindRole = Qt::UserRole + 1;
// Holds the operation as an unsigned number: refreshType() searches by it and onTypeChanged()
// casts it back, so both must keep the same numbering.
constexpr int ModeRole = Qt::UserRole + 2;

// The kind chooser is named by what it asks, not by the kind chosen.
void nameTypeEdit(QWidget *edit)
{
    // A free function has no tr() of its own, so the class's context is spelled out.
    edit->setAccessibleName(QCoreApplication::translate("PlaylistItemEditorWidget", "Action kind"));
}

} // namespace

// The combo gets its model and its empty choice before its signal is connected, so that setting up
// the row places no command. The row shows no action until load() is called.
PlaylistItemEditorWidget::PlaylistItemEditorWidget(PlaylistEditor *editor, const PlaylistRowContext &context)
    : ReorderableWidget(editor), m_rowContext(context), m_layout(new QHBoxLayout(this)), m_handle(new QLabel(this)),
      m_typeEdit(new AutoRaiseComboBox(this)), m_editorStack(new QStackedWidget(this)),
      m_emptyWidget(new QWidget(m_editorStack))
{
    setObjectName(QStringLiteral("PlaylistItemEditorWidget"));
    resize(368, 40);
    m_layout->setObjectName(QStringLiteral("hLayout"));
    m_handle->setObjectName(QStringLiteral("dragHandle"));
    m_handle->setMinimumSize(20, 20);
    // Fixing the width replaces the minimum width set above; of that line only the minimum height
    // of 20 stays in force.
    m_handle->setFixedWidth(int(dpiScaled(20)));
    m_handle->setCursor(Qt::OpenHandCursor);
    m_handle->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_typeEdit->setObjectName(QStringLiteral("typeEdit"));
    m_editorStack->setObjectName(QStringLiteral("editorStack"));
    m_emptyWidget->setObjectName(QStringLiteral("emptyWidget"));
    // Added first, so the empty page is index 0 of the stack; refreshEditor() counts on that.
    m_editorStack->addWidget(m_emptyWidget);
    m_layout->addWidget(m_handle);
    m_layout->addWidget(m_typeEdit);
    m_layout->addWidget(m_editorStack, 1);

    const int h = style()->pixelMetric(QStyle::PM_LayoutHorizontalSpacing);
    // With a spacing of 6 the margins are 3 left, 5 top, 6 right and 3 bottom.
    m_layout->setContentsMargins(h / 2, h / 2 + 2, h, h / 2);
    // The square that holds an icon button: a margin of 6 and an icon of 16 give a side of 22.
    const int side = style()->pixelMetric(QStyle::PM_ButtonMargin) + style()->pixelMetric(QStyle::PM_ButtonIconSize);
    m_layout->addSpacing(h);
    // A spacer only keeps the place free. The layout owns it once it is added and moves it with
    // the row, so its geometry is where paintEvent() draws the button.
    m_removePlace = new QSpacerItem(side, side, QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_layout->addItem(m_removePlace);

    if (m_rowContext.palette)
        m_typeEdit->setModel(m_rowContext.palette);
    // A combo given a model selects an entry by itself; the row must show no kind until an action
    // is loaded.
    m_typeEdit->setCurrentIndex(-1);
    nameTypeEdit(m_typeEdit);
    connect(m_typeEdit, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &PlaylistItemEditorWidget::onTypeChanged);
    // The row itself takes no focus, only the controls in it do; requestFocus() picks which.
    setFocusPolicy(Qt::NoFocus);
    // The kind list has no menu of its own: Shift+F10 there opens the row's.
    m_typeEdit->installEventFilter(this);
    // Over every field of the row: the keys move the row, not the field's value.
    for (const int by : {-1, 1}) {
        // Every row has the same two keys. The context limits them to the row that holds the
        // focus, itself or through a child, so the rows do not compete for them.
        auto *move = new QShortcut(moveKey(by), this, nullptr, nullptr, Qt::WidgetWithChildrenShortcut);
        connect(move, &QShortcut::activated, this, [this, by] { moveAction(by); });
    }
}

// Defined here, where the types the header only names are included.
PlaylistItemEditorWidget::~PlaylistItemEditorWidget() = default;

void PlaylistItemEditorWidget::changeEvent(QEvent *event)
{
    // The accessible name is stored as translated text and has to be fetched again. The menu's
    // texts need nothing here, as they are fetched at each opening.
    if (event->type() == QEvent::LanguageChange)
        nameTypeEdit(m_typeEdit);
    ReorderableWidget::changeEvent(event);
}

// Null stands for work outside a dialog. The pointer is guarded, so it also turns null when the
// controller is destroyed. The present kind editor is told at once; one made later gets the
// controller in refreshEditor().
void PlaylistItemEditorWidget::setContext(DialogUndoController *controller)
{
    m_controller = controller;
    if (m_editor)
        m_editor->setUndoController(controller);
}

// The position is stored first because reloadAction() reads it, and the action must be settled
// before the combo and the kind editor are refreshed from it. If no action can be read, the row
// shows no kind and the empty page.
void PlaylistItemEditorWidget::load(qint32 playlistId, qint32 section, qint32 index, Vesk::PlayActionPtr action)
{
    m_playlistId = playlistId;
    m_section = section;
    m_index = index;
    m_action = std::move(action);
    if (!m_action)
        reloadAction();
    refreshType();
    refreshEditor();
}

// Leaves m_action as it is on every early return, so after load() was given null it stays null
// when the position or the playlist cannot be resolved.
void PlaylistItemEditorWidget::reloadAction()
{
    if (m_playlistId == -1 || m_index < 0)
        return;
    // The cast is unchecked: it relies on the container being the PlaylistEditor that the
    // constructor handed to the base class.
    auto *editor = static_cast<PlaylistEditor *>(container());
    if (!editor)
        return;
    const Archive::ConstObjectPtr<Vesk::Playlist> playlist = editor->playlist();
    if (!playlist)
        return;
    const std::vector<quint32> ids = playlist->actionIds(m_section);
    // The section may have become shorter than the row believes: with 3 ids, index 3 is already
    // past the end. Negative indexes were turned away above, so the cast cannot wrap.
    if (std::size_t(m_index) >= ids.size())
        return;
    // The row keeps a clone, so that it does not share the object the playlist holds.
    if (const Vesk::PlayActionPtr stored = playlist->action(ids[std::size_t(m_index)]))
        m_action.reset(stored->clone());
}

// Signals are blocked because a change of index would run onTypeChanged() and place a command for
// something the user did not choose. An action the palette does not list gives row -1, an empty
// combo.
void PlaylistItemEditorWidget::refreshType()
{
    const QSignalBlocker blocker(m_typeEdit);
    int row = -1;
    if (m_action) {
        // All timeline entries share one kind, so a search by kind would stop at the first of them
        // whatever the mode; they are told apart by mode.
        if (const auto *timeline = dynamic_cast<const Vesk::TimelinePlayAction *>(m_action.get()))
            row = m_typeEdit->findData(uint(timeline->operation()), ModeRole, Qt::MatchExactly);
        else
            row = m_typeEdit->findData(uint(m_action->kind()), KindRole, Qt::MatchExactly);
    }
    m_typeEdit->setCurrentIndex(row);
}

// The editors are made without a parent; the caller must add the result to the stack, which then
// owns it. A kind without an editor gives null, which the caller shows as the empty page.
AbstractPlaylistItemEditor *PlaylistItemEditorWidget::makeEditor(int kind) const
{
    switch (kind) {
    case Vesk::PlayAction::Media:
        return new MediaPlaylistItemEditor(m_rowContext.mediaClips);
    case Vesk::PlayAction::Delay:
        return new DelayPlaylistItemEditor;
    case Vesk::PlayAction::Trigger:
        return new TriggerPlaylistItemEditor(m_rowContext.triggers);
    case Vesk::PlayAction::Timeline:
        return new TimelinePlaylistItemEditor(m_rowContext.timelines);
    case Vesk::PlayAction::Intensity:
        return new IntensityPlaylistItemEditor;
    default:
        return nullptr;
    }
}

// An editor of the right kind is kept and only loaded anew, so a reload does not tear down the
// controls the user is in.
void PlaylistItemEditorWidget::refreshEditor()
{
    // The hover state is 0 for outside, 1 for inside and 2 for not known yet. After a refresh no
    // enter or leave event may follow, so paintEvent() looks at the cursor instead.
    m_hover = 2;
    const int kind = m_action ? int(m_action->kind()) : -1;
    if (!m_editor || int(m_editor->kind()) != kind) {
        if (m_editor) {
            // Taking a widget out of the stack neither hides nor deletes it. The deletion waits
            // for the event loop, so a call that came from the old editor itself can still return
            // into it.
            m_editorStack->removeWidget(m_editor);
            m_editor->hide();
            m_editor->deleteLater();
        }
        m_editor = makeEditor(kind);
        if (m_editor) {
            m_editor->layout()->setContentsMargins(0, 0, 0, 0);
            m_editor->setUndoController(m_controller);
            m_editorStack->addWidget(m_editor);
        }
        // With the old editor taken out the stack holds just the empty page, so a new editor lands
        // at index 1.
        m_editorStack->setCurrentIndex(m_editor ? 1 : 0);
    }
    // A row without a position has index -1, which as an unsigned 64-bit number would be
    // 18446744073709551615; it is raised to 0 before the cast.
    if (m_editor)
        m_editor->load(m_playlistId, m_section, quint64(qMax(m_index, 0)), m_action);
}

// Runs on a change of the combo by the user, as refreshType() blocks the signal. Two ways lead on:
// between two timeline entries the present action is edited, any other choice replaces the action
// by one of the new kind. m_action stays untouched in both.
void PlaylistItemEditorWidget::onTypeChanged(int index)
{
    if (index < 0 || !m_action || m_index < 0) {
        refreshType();
        return;
    }
    const QModelIndex item = m_typeEdit->model()->index(index, 0);
    const quint8 kind = quint8(item.data(KindRole).toUInt() & 0xff);
    // An entry without a mode reads as 0 here; the value is used for timeline entries only.
    const uint mode = item.data(ModeRole).toUInt();
    bool pushed = false;
    if (kind == Vesk::PlayAction::Timeline && m_action->kind() == Vesk::PlayAction::Timeline) {
        // Another mode keeps the timeline's number and name.
        std::unique_ptr<Vesk::PlayAction> edited(m_action->clone());
        // The mode is set on the clone, so m_action still tells the old mode if the command is
        // refused. The unchecked cast holds because the kind was compared just above.
        static_cast<Vesk::TimelinePlayAction &>(*edited).setOperation(Vesk::TimelinePlayAction::Operation(mode));
        if (m_controller)
            pushed = m_controller->push(new CommitEditedPlayActionsDCommand(m_controller, m_section, quint64(m_index),
                                                                            *edited, false));
        else
            pushed = PlaylistOperationCommand::create(
                nullptr, m_playlistId, new ReplacePlayActionOperation(m_section, quint64(m_index), *edited, false));
    } else {
        // From a delay to a timeline entry, for example, the chosen mode travels with the command;
        // other kinds pass an invalid variant.
        const QVariant parameter = kind == Vesk::PlayAction::Timeline ? QVariant(mode) : QVariant();
        pushed = PlaylistOperationCommand::create(m_controller, m_playlistId,
                                                  new SetPlayActionsTypeOp(m_section, quint64(m_index), kind, parameter));
    }
    // A refused change leaves the combo on the kind the playlist holds.
    if (!pushed)
        refreshType();
}

// Needs only the position, so a row whose action could not be read can still be removed. Without a
// position nothing is pushed and the answer is false.
bool PlaylistItemEditorWidget::removeAction()
{
    if (m_index < 0)
        return false;
    if (m_controller)
        return m_controller->push(new RemovePlayActionsDCommand(m_controller, m_section, quint64(m_index)));
    return PlaylistOperationCommand::create(nullptr, m_playlistId,
                                            new RemovePlayActionOperation(m_section, quint64(m_index)));
}

// Inserts at the row's own index: for a row at 2 the copy takes place 2 and the row's action moves
// on to 3. Unlike a removal it needs the action itself.
bool PlaylistItemEditorWidget::duplicateAction()
{
    if (m_index < 0 || !m_action)
        return false;
    return PlaylistOperationCommand::create(m_controller, m_playlistId,
                                            new InsertPlayActionOp(*m_action, m_section, m_index));
}

// The editor decides, as the row knows only its own place; without an editor no move is possible.
bool PlaylistItemEditorWidget::canMoveAction(int by) const
{
    auto *editor = static_cast<PlaylistEditor *>(container());
    return editor && editor->canMoveRow(this, by);
}

bool PlaylistItemEditorWidget::moveAction(int by)
{
    auto *editor = static_cast<PlaylistEditor *>(container());
    return editor && editor->moveRow(this, by);
}

QString PlaylistItemEditorWidget::moveUpText()
{
    return QCoreApplication::translate("PlaylistItemEditorWidget", "Move Up");
}

QString PlaylistItemEditorWidget::moveDownText()
{
    return QCoreApplication::translate("PlaylistItemEditorWidget", "Move Down");
}

// A negative step gives Ctrl+Up and any other, 0 included, Ctrl+Down. The constructor's shortcuts
// and the menu both take their keys from here, so they cannot drift apart.
QKeySequence PlaylistItemEditorWidget::moveKey(int by)
{
    // Alt+Down stays the kind and clip lists' own key.
    return QKeySequence(int(Qt::CTRL) | (by < 0 ? Qt::Key_Up : Qt::Key_Down));
}

QString PlaylistItemEditorWidget::duplicateActionText()
{
    // The sequence holds the modifier alone, so that its name comes out in the platform's own
    // spelling.
    return QCoreApplication::translate("PlaylistItemEditorWidget", "Duplicate Action (%1 Drag)")
        .arg(QKeySequence(int(Qt::ControlModifier)).toString(QKeySequence::NativeText));
}

QString PlaylistItemEditorWidget::deleteActionText()
{
    return QCoreApplication::translate("PlaylistItemEditorWidget", "Delete Action");
}

void PlaylistItemEditorWidget::contextMenuEvent(QContextMenuEvent *event)
{
    // Accepted before the drag is tested, so that a request made during a drag is swallowed and
    // does not travel on to the parent.
    event->accept();
    if (isContainerDragging())
        return;
    QMenu menu(this);
    QAction *duplicate = menu.addAction(duplicateActionText());
    duplicate->setShortcut(QKeySequence());
    QAction *remove = menu.addAction(deleteActionText());
    remove->setShortcut(QKeySequence());
    // The keyboard's way of a drag of the row; the keys shown are the row's own.
    menu.addSeparator();
    QAction *up = menu.addAction(moveUpText());
    up->setShortcut(moveKey(-1));
    // Asked once as the menu is built, since the row's place decides which moves exist.
    up->setEnabled(canMoveAction(-1));
    QAction *down = menu.addAction(moveDownText());
    down->setShortcut(moveKey(1));
    down->setEnabled(canMoveAction(1));
    // By the entries' own signals, so that an entry triggered by a reader acts as a chosen one.
    connect(duplicate, &QAction::triggered, this, &PlaylistItemEditorWidget::duplicateAction);
    connect(remove, &QAction::triggered, this, &PlaylistItemEditorWidget::removeAction);
    connect(up, &QAction::triggered, this, [this] { moveAction(-1); });
    connect(down, &QAction::triggered, this, [this] { moveAction(1); });
    // Returns when the menu is closed; the slot of a chosen entry has run by then.
    menu.exec(event->globalPos());
}

// Serves the combo alone, on which the constructor installed the row as filter.
bool PlaylistItemEditorWidget::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_typeEdit || event->type() != QEvent::ContextMenu)
        return ReorderableWidget::eventFilter(watched, event);
    auto *asked = static_cast<QContextMenuEvent *>(event);
    // The event's position is relative to the combo and is mapped to the row, while the global
    // position stays, as the menu opens there. Returning true below keeps the combo from handling
    // the request as well.
    QContextMenuEvent here(asked->reason(), m_typeEdit->mapTo(this, asked->pos()), asked->globalPos(), asked->modifiers());
    contextMenuEvent(&here);
    return true;
}

QRect PlaylistItemEditorWidget::handleGeometry() const
{
    return m_handle->geometry();
}

// Drawing and hit testing must use this same rectangle; it follows the layout, so it has no useful
// value before the row has been laid out.
QRect PlaylistItemEditorWidget::removeButtonGeometry() const
{
    return m_removePlace->geometry();
}

// Falls back to the combo when the action's kind has no editor, so the row can take the focus in
// either case.
void PlaylistItemEditorWidget::requestFocus()
{
    if (m_editor)
        m_editor->focusEditor();
    else
        m_typeEdit->setFocus(Qt::OtherFocusReason);
}

// Where the next row's chain starts. The kind editor's focus proxy stands for it if it has one,
// otherwise the editor itself.
QWidget *PlaylistItemEditorWidget::lastTabWidget() const
{
    if (!m_editor)
        return m_typeEdit;
    QWidget *proxy = m_editor->focusProxy();
    return proxy ? proxy : m_editor;
}

// To be called for the rows in order and after load(), because refreshEditor() does not chain an
// editor it makes. For rows A and B the order becomes A's last control, B's combo, then B's kind
// editor.
void PlaylistItemEditorWidget::chainTabOrder(PlaylistItemEditorWidget *previous)
{
    if (previous)
        setTabOrder(previous->lastTabWidget(), m_typeEdit);
    if (m_editor)
        m_editor->chainTabOrder(m_typeEdit);
}

void PlaylistItemEditorWidget::setHandleCursor(Qt::CursorShape shape)
{
    m_handle->setCursor(shape);
}

void PlaylistItemEditorWidget::enterEvent(QEvent *event)
{
    m_hover = 1;
    update();
    QWidget::enterEvent(event);
}

void PlaylistItemEditorWidget::leaveEvent(QEvent *event)
{
    m_hover = 0;
    update();
    ReorderableWidget::leaveEvent(event);
}

// Paints from back to front: background, borders, grip and, last, the remove button if the mouse
// is over the row.
void PlaylistItemEditorWidget::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const int w = width();
    const int h = height();
    painter.fillRect(rect(), QColor(253, 253, 253));
    const QColor line(230, 230, 230);
    painter.setPen(line);
    painter.drawLine(4, h - 1, w, h - 1);
    painter.drawLine(4, 1, w, 1);
    // The left edge is a strip three pixels wide, at x 1 to 3; the lines above start at 4 to meet
    // it.
    for (int x = 1; x <= 3; ++x)
        painter.drawLine(x, 1, x, h - 1);
    const QRect handle = m_handle->geometry();
    const int left = handle.left() + 3;
    const int right = handle.right();
    // In a row 40 high the middle is 20: the first three grip lines lie at 25, 21 and 17, and a
    // slightly darker one lies a pixel below each, at 26, 22 and 18.
    const int m = h / 2;
    for (const int y : {m + 5, m + 1, m - 3})
        painter.drawLine(left, y, right, y);
    painter.setPen(QColor(220, 220, 220));
    for (const int y : {m + 6, m + 2, m - 2})
        painter.drawLine(left, y, right, y);

    if (isContainerDragging() || m_hover == 0)
        return;
    // With the hover state unknown, a row that appeared under a resting mouse still shows its
    // button.
    if (m_hover == 2 && !rect().contains(mapFromGlobal(QCursor::pos())))
        return;
    QStyleOptionButton button;
    button.initFrom(this);
    // initFrom() copies the state of the row; the flag is added so that the button looks usable
    // whatever that state is.
    button.state |= QStyle::State_Enabled;
    button.features = QStyleOptionButton::Flat;
    button.rect = removeButtonGeometry();
    button.icon = QIcon(QStringLiteral("vlmr:/icons/remove.svg"));
    const int icon = style()->pixelMetric(QStyle::PM_ButtonIconSize);
    button.iconSize = QSize(icon, icon);
    style()->drawControl(QStyle::CE_PushButton, &button, &painter, this);
}
