#pragma once

#include <QPixmap>
#include <QPointer>
#include <QVector>
#include <QWidget>

class OrvikTabBarModel;
class OrvikTabTitle;
class QLineEdit;
class QPainter;

// The program's horizontal tab strip, drawn from theme pictures. It shows an OrvikTabBarModel and
// turns clicks, drags, the wheel and the context menu into model operations; tabs that do not fit
// scroll behind two arrows. The tab pictures, light and dark, are drawn by
// resources/tools/draw_pictures.py.
class OrvikTabBar : public QWidget
{
    Q_OBJECT

public:
    explicit OrvikTabBar(QWidget *parent = nullptr);
    ~OrvikTabBar() override;

    void setModel(OrvikTabBarModel *model);
    OrvikTabBarModel *model() const;

    QSize sizeHint() const override;

    // The tab's rectangle in tab space (x = 0 at the first tab); index -2 is the placeholder.
    QRect tabRect(int index) const;
    // The tab's rectangle in widget coordinates.
    QRect tabScreenRect(int index) const;
    // Where the tab's text is drawn, in widget coordinates: above the band along the bottom,
    // which the other tabs stand on and which covers what is drawn there.
    QRect tabTextRect(int index) const;
    static int baselineBandHeight();
    // The tab under x, given in tab space plus the arrow width when the arrows show.
    int tabAt(int x) const;
    bool arrowsVisible() const { return m_arrowsVisible; }
    int scrollOffset() const { return m_scrollOffset; }
    bool isRenaming() const { return m_renameEditor != nullptr; }
    void startRename(int index);

    // A plain widget holding a tab-shaped title above the given widget.
    static QWidget *createTabPage(QWidget *widget, const QString &title, QWidget *parent,
                                  OrvikTabTitle **titleOut = nullptr);

public Q_SLOTS:
    void setCurrentIndex(int index);
    void nextTab();
    void previousTab();
    void closeAll();
    void closeOthers();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    int tabWidth(int index) const;
    int tabAtPlain(int x) const;
    int rightMargin() const;
    void layoutTabs();
    void updateArrowsVisible();
    void drawTab(QPainter &painter, int index);
    void updateHover(const QPoint &pos);
    bool onCloseButton(int index, const QPoint &pos) const;
    void dragStep(const QPoint &pos);
    void setScrollOffset(int offset);
    void scrollBy(int delta);
    void scrollLeft();
    void scrollRight();
    void ensureVisible(int index);
    void finishRename();
    void cancelRename();
    QLineEdit *detachRenameEditor();

    void onModelReset();
    void onCurrentChanged();
    void onTabCountChanged();
    void onTabMoved(int from, int to);
    void onTabTextChanged(int index);

    QPointer<OrvikTabBarModel> m_model;
    int m_hoverIndex = -1;
    int m_dragIndex = -1;
    int m_pressX = 0;
    int m_pressY = 0;
    int m_dragOffset = 0;
    bool m_arrowsVisible = false;
    int m_hoverArrow = -1;
    int m_scrollOffset = 0;
    int m_closeHoverIndex = -1;
    // The tab whose close button the left button went down on, and whether the pointer is still on it.
    int m_closePressIndex = -1;
    bool m_closePressed = false;
    int m_renameIndex = -1;
    QLineEdit *m_renameEditor = nullptr;
    QPixmap m_stripPixmap;
    QPixmap m_selectedPixmap;
    QPixmap m_blankPixmap;
    QVector<int> m_tabWidths;
    int m_totalWidth = 0;
    int m_barHeight = 0;
    Qt::MouseButton m_pressedButton = Qt::NoButton;
};
