#pragma once

#include <QVariant>
#include <QWidget>

#include <memory>

class BreadcrumbWidgetDelegate;
class QIcon;

// A path shown as a row of clickable crumbs, first the root, last the current place. A click
// emits the crumb's index and leaves it to the owner to shorten the trail (popBack). Middle
// crumbs collapse to "..." from the root side when the row does not fit. A delegate, if set,
// paints and measures the crumbs and hears about drags resting over them; the bar never owns
// it, and it never reads a crumb's data.
class BreadcrumbWidget : public QWidget
{
    Q_OBJECT

public:
    // The width of a collapsed crumb and of a separator when no delegate gives one.
    static constexpr int ElidedWidth = 25;
    static constexpr int DefaultSeparatorWidth = 4;

    explicit BreadcrumbWidget(QWidget *parent = nullptr);
    ~BreadcrumbWidget() override;

    void addBreadcrumb(const QString &text, const QIcon &icon, const QVariant &data);
    void addBreadcrumb(const QString &text, const QVariant &data = QVariant());

    // Crumbs added before keep the size measured then.
    void setDelegate(BreadcrumbWidgetDelegate *delegate);
    BreadcrumbWidgetDelegate *delegate() const;

    int count() const;
    QString text(int index) const;
    QVariant data(int index) const;
    QSize breadcrumbSize(int index) const;
    bool isElided(int index) const;

    // The crumb at pos in widget coordinates, -1 for none; a separator belongs to the crumb on
    // its right.
    int breadcrumbAt(const QPoint &pos) const;
    // The crumb's rectangle as laid out now; the full height of the bar.
    QRect breadcrumbRect(int index) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

public Q_SLOTS:
    void clear();
    void popBack();
    void emitClick(int index);

Q_SIGNALS:
    void breadcrumbClicked(int index);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    struct Private;

    int separatorWidth() const;
    int shownWidth(int index) const;
    QSize measure(const QString &text, const QIcon &icon) const;
    void elide();
    void crumbsChanged();
    void setHoveredIndex(int index);

    std::unique_ptr<Private> d;
};
