#include "gui_kit/focusmark.h"

#include <QAbstractScrollArea>
#include <QEvent>
#include <QFocusFrame>
#include <QPainter>

namespace {

// A focus frame, so that screen readers leave it out of the view's children. It lies over the
// viewport as a sibling, not a child, so that scrolling the viewport never moves the mark.
class FocusMark : public QFocusFrame
{
public:
    explicit FocusMark(QAbstractScrollArea *view)
        : QFocusFrame(view)
        , m_view(view)
    {
        setObjectName(QStringLiteral("focusMark"));
        hide();
        view->installEventFilter(this);
        view->viewport()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::FocusIn:
        case QEvent::FocusOut:
        case QEvent::Show:
        case QEvent::Hide:
        case QEvent::Resize:
        case QEvent::Move:
        case QEvent::EnabledChange:
            follow();
            break;
        default:
            break;
        }
        return QFocusFrame::eventFilter(watched, event);
    }

    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        const int width = 2;
        painter.setPen(QPen(palette().color(QPalette::Highlight).darker(150), width, Qt::SolidLine,
                            Qt::SquareCap, Qt::MiterJoin));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(QRectF(rect()).adjusted(width / 2.0, width / 2.0, -width / 2.0, -width / 2.0));
    }

private:
    void follow()
    {
        setGeometry(m_view->viewport()->geometry());
        // Hidden otherwise, so that an unfocused view still scrolls by moving its pixels.
        const bool shown = m_view->hasFocus() && m_view->isVisible()
            && m_view->window()->testAttribute(Qt::WA_KeyboardFocusChange);
        if (shown)
            raise();
        setVisible(shown);
        update();
    }

    QAbstractScrollArea *m_view;
};

} // namespace

void showFocusMark(QAbstractScrollArea *view)
{
    if (view && !view->findChild<QFocusFrame *>(QStringLiteral("focusMark"), Qt::FindDirectChildrenOnly))
        new FocusMark(view);
}
