#include "gui_kit/searchfield.h"

#include <QAction>
#include <QKeyEvent>
#include <QPainter>
#include <QStyle>

namespace {

// Gap between the frame and the magnifier.
constexpr int magnifierInset = 3;

} // namespace

SearchField::SearchField(QWidget *parent)
    : QLineEdit(parent), magnifier(":/icons/magnifying_glass.png"), clearButton(new QAction(this))
{
    clearButton->setIcon(QIcon(":/icons/clear.png"));
    addAction(clearButton, QLineEdit::TrailingPosition);
    clearButton->setVisible(false);
    retranslate();
    setTextMargins(magnifier.width() + frameWidth() + magnifierInset, 0, 0, 0);
    connect(clearButton, &QAction::triggered, this, &QLineEdit::clear);
    connect(this, &QLineEdit::textChanged, this, [this] { updateClearButton(); });
}

int SearchField::frameWidth() const
{
    return style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, this);
}

void SearchField::retranslate()
{
    clearButton->setToolTip(tr("Clear"));
    // A placeholder or name its owner gave is the owner's to word again: the owner hears of a
    // language change before the field does.
    if (placeholderText() == defaultPlaceholder) {
        defaultPlaceholder = tr(" Search");
        setPlaceholderText(defaultPlaceholder);
    }
    if (accessibleName() == defaultAccessibleName) {
        defaultAccessibleName = tr("Search");
        setAccessibleName(defaultAccessibleName);
    }
}

void SearchField::updateClearButton()
{
    clearButton->setVisible(!text().isEmpty() && !isReadOnly() && isEnabled());
}

QSize SearchField::minimumSizeHint() const
{
    const int frame = 2 * frameWidth();
    return QLineEdit::minimumSizeHint().expandedTo(QSize(magnifier.width() + frame, magnifier.height() + frame));
}

bool SearchField::event(QEvent *event)
{
    if (event->type() == QEvent::ShortcutOverride) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Escape) {
            // Unclaimed in an empty field, so that Escape reaches the window's shortcuts.
            if (text().isEmpty())
                event->ignore();
            else
                event->accept();
            return true;
        }
        if (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down) {
            event->accept();
            return true;
        }
        if (key->matches(QKeySequence::Undo) || key->matches(QKeySequence::Redo)) {
            // The field's own text undo would hide the application's undo and redo.
            event->ignore();
            return false;
        }
    }
    return QLineEdit::event(event);
}

void SearchField::focusInEvent(QFocusEvent *event)
{
    selectAll();
    QLineEdit::focusInEvent(event);
}

void SearchField::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Escape:
        // Left unhandled in an empty field, so that it reaches the window (a dialog's Cancel).
        if (text().isEmpty())
            event->ignore();
        else
            clear();
        return;
    case Qt::Key_Up:
        Q_EMIT upPressed();
        return;
    case Qt::Key_Down:
        Q_EMIT downPressed();
        return;
    default:
        QLineEdit::keyPressEvent(event);
    }
}

void SearchField::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    else if (event->type() == QEvent::EnabledChange || event->type() == QEvent::ReadOnlyChange)
        updateClearButton();
    QLineEdit::changeEvent(event);
}

void SearchField::paintEvent(QPaintEvent *event)
{
    QLineEdit::paintEvent(event);
    QPainter painter(this);
    painter.drawPixmap(frameWidth() + magnifierInset, (height() - magnifier.height()) / 2, magnifier);
}
