#pragma once

#include <QIcon>
#include <QPixmap>
#include <QSize>
#include <QStyledItemDelegate>

#include <memory>
#include <vector>

class QMouseEvent;

// An item delegate that keeps a strip at each end of a row for small decorations (an indicator,
// a delete button shown under the mouse) and draws the item's own contents between them.
// Decorations paint themselves and may take a click; subclasses replace drawContents to draw
// their own contents.
namespace DecoratedDelegate {

struct Decoration
{
    virtual ~Decoration() = default;
    // The painter is translated so that the decoration's top-left corner is at (0, 0).
    virtual void paint(QPainter *painter, const QStyleOptionViewItem &option,
                       const QModelIndex &index) = 0;
    // A release on the decoration, in viewport coordinates; true when handled.
    virtual bool mouseReleased(QMouseEvent *event, const QModelIndex &index) = 0;

    QSize size;
};

// An icon shown only while its row is under the mouse. Subclasses add the action.
class HoverIcon : public Decoration
{
public:
    HoverIcon(const QIcon &icon, const QSize &size);

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) override;
    bool mouseReleased(QMouseEvent *event, const QModelIndex &index) override;

private:
    QPixmap pixmap;
};

class Delegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    explicit Delegate(QObject *parent = nullptr);
    ~Delegate() override;

    // Each replaces every decoration of its side.
    void setLeftDecoration(std::unique_ptr<Decoration> decoration);
    void setRightDecoration(std::unique_ptr<Decoration> decoration);

    int leftWidth() const { return m_leftWidth; }
    int rightWidth() const { return m_rightWidth; }
    int minimumHeight() const { return m_minimumHeight; }

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

protected:
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;
    virtual void drawContents(QPainter *painter, const QStyleOptionViewItem &option,
                              const QModelIndex &index) const;

private:
    using Decorations = std::vector<std::unique_ptr<Decoration>>;

    void updateMeasures();
    int stripWidth(const Decorations &decorations) const;
    void paintStrip(QPainter *painter, const Decorations &decorations,
                    const QStyleOptionViewItem &option, const QModelIndex &index) const;
    bool releaseOnStrip(const Decorations &decorations, int start, int x, int dy,
                        QMouseEvent *event, const QModelIndex &index) const;

    Decorations leftDecorations;
    Decorations rightDecorations;
    int m_leftWidth = 0;
    int m_rightWidth = 0;
    int m_minimumHeight = 0;
    const int spacing;
    const int margin;
};

} // namespace DecoratedDelegate
