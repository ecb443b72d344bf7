#pragma once

#include <QIcon>
#include <QVariant>
#include <QVector>
#include <QWidget>

// A row of joined push segments with rounded outer ends, at most one of them current: a compact
// alternative to radio buttons or a tab bar. It paints itself from its palette, which the themed
// style sets when it polishes the control.
class SegmentedControl : public QWidget
{
    Q_OBJECT

public:
    explicit SegmentedControl(QWidget *parent = nullptr);

    // An index below 0 or past the end appends; returns the index used. The current index is not
    // adjusted.
    int insertSegment(int index, const QIcon &icon, const QString &text,
                      const QVariant &data = QVariant());
    int addSegment(const QString &text, const QVariant &data = QVariant());
    int addSegment(const QIcon &icon, const QVariant &data = QVariant());
    void setSegmentText(int index, const QString &text);
    void setSegmentToolTip(int index, const QString &text);
    void setSegmentEnabled(int index, bool enabled);
    void setIconSize(const QSize &size);

    int count() const { return segments.size(); }
    QString segmentText(int index) const;
    QSize iconSize() const { return iconSize_; }
    int currentIndex() const { return currentIndex_; }
    QVariant currentData() const;
    // The segment under x (its separator pixel included), -1 for none.
    int segmentAt(int x) const;
    // The segment's start and width, in the current layout.
    QRect segmentRect(int index) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

public Q_SLOTS:
    void setCurrentIndex(int index);

Q_SIGNALS:
    void clicked(int index);
    void currentIndexChanged(int index);

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    struct Segment
    {
        QString text;
        QString toolTip;
        QIcon icon;
        QVariant data;
        bool enabled = true;
        mutable double preferredWidth = 0; // measured with the size hint
        double width = 0;
    };

    void invalidateSize();
    void layoutWidths();
    double radius() const;
    double segmentStart(int index) const;
    QColor stateColour(int index) const;
    void paintSegments(QPainter &painter, int height);

    QSize iconSize_;
    QVector<Segment> segments;
    mutable QSize cachedSizeHint;
    int currentIndex_ = -1;
    int hoverIndex = -1;
};
