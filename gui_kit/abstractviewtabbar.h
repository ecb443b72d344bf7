#pragma once

#include <QIcon>
#include <QPixmap>
#include <QPointer>
#include <QShortcut>
#include <QVector>
#include <QWidget>

class QTimer;
class ViewTabBarPopupButton;

// The column of big view tabs at the side of a main window: an icon with a caption under it per
// tab, one of them current. A tab may be unavailable here (its view is open in another window):
// choosing it asks the owner to bring that view up instead. Resting on a tab fades in a pop-out
// button beside it; the button, or dragging the tab out to the right, asks for the view in a new
// window. The tab pictures, light and dark, are drawn by resources/tools/draw_pictures.py.
//
// A subclass fills the tab records in initTabs and calls finishTabs once; the owner then sets
// availability, visibility and pop-out. Every tab starts hidden and unavailable. The pop-out button
// is a sibling, a child of the bar's parent widget, made at the first rest on a tab; without a
// parent widget there is none. GUI thread only.
class AbstractViewTabBar : public QWidget
{
    Q_OBJECT

public:
    struct Tab
    {
        QString text;
        QIcon icon;
        // Not owned; activating it chooses the tab.
        QPointer<QShortcut> shortcut;
        bool available = false;
        bool visible = false;
        // Place among the visible tabs, -1 when hidden.
        int row = -1;
    };

    AbstractViewTabBar(int count, QWidget *parent = nullptr);
    ~AbstractViewTabBar() override;

    int count() const { return m_tabs.size(); }
    // Null out of range.
    Tab *tab(int index);
    const Tab *tab(int index) const;
    void finishTabs();

    int currentIndex() const { return m_currentIndex; }
    // Nothing for the current or a hidden tab; an unavailable one raises activateRequested.
    void setCurrentIndex(int index);
    void setTabAvailable(int index, bool available);
    // Bit i stands for tab i.
    void setTabsAvailable(unsigned mask, bool available);
    void setVisibleTabs(unsigned mask);
    bool isPopOutEnabled() const { return m_popOutEnabled; }
    void setPopOutEnabled(bool enabled);

    int hoverIndex() const { return m_hoverIndex; }
    // The tab the pop-out button is shown for, -1 while it is not.
    int popupIndex() const { return m_popupIndex; }
    ViewTabBarPopupButton *popupButton() const;
    // The rest before the button fades in ("showTimer") and the wait before it fades out
    // ("hideTimer"); children of the bar.
    QTimer *showTimer() const { return m_showTimer; }
    QTimer *hideTimer() const { return m_hideTimer; }
    // The visible tab at pos, -1 for none.
    int tabAt(const QPoint &pos) const;
    // Where tabAt finds the tab; empty for a hidden one.
    QRect tabRect(int index) const;
    // As the pop-out button or a drag out of the column would: only for an available tab that
    // is not current, while pop-out is enabled.
    void requestPopOut(int index);
    int rowHeight() const { return m_rowHeight; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    void activated(int index);
    void activateRequested(int index);
    void popOutRequested(int index);

protected:
    virtual void initTabs() = 0;
    // Line height, row height and column width from the captions; finishTabs calls it, and a
    // subclass may call it again when its captions change.
    void updateMetrics();

    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void numberRows();
    void setHoverIndex(int index);
    void showPopup();
    void hidePopup();
    void placePopup(int index);
    void popOut();
    void drawTab(QPainter &painter, const Tab &tab, int top, int textTop) const;

    QVector<Tab> m_tabs;
    QVector<QMetaObject::Connection> m_shortcutConnections;
    bool m_popOutEnabled = false;
    int m_visibleCount = 0;
    int m_currentIndex = -1;
    int m_hoverIndex = -1;
    int m_dragIndex = -1;
    int m_popupIndex = -1;
    QTimer *m_showTimer;
    QTimer *m_hideTimer;
    // Held as a plain widget: its events still reach the bar's filter while it is being destroyed.
    QPointer<QWidget> m_popupButton;
    int m_textHeight = 0;
    int m_rowHeight = 0;
    int m_columnWidth = 0;
    QSize m_sizeHint;
    QPixmap m_unselectedPixmap;
    QPixmap m_selectedPixmap;
    QPixmap m_blankPixmap;
};
