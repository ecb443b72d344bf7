#pragma once

#include <QIcon>
#include <QVariant>
#include <QVector>
#include <QWidget>

// A one-line row of joined push segments with rounded outer ends, at most one of them current:
// the compact alternative to a row of radio buttons or a tab bar. It paints itself from its own
// palette, which the themed style sets when it polishes the control. Segments are addressed by
// index; a press reports `clicked` always and `currentIndexChanged` only when the current segment
// changed. By keys it is one Tab stop: the arrows move to the next enabled segment (choosing it,
// as among radio buttons; among push segments only the keyboard mark moves) and Space or Return
// presses the marked one.
class SegmentedControl : public QWidget
{
    Q_OBJECT

public:
    explicit SegmentedControl(QWidget *parent = nullptr);

    int insertSegment(int index, const QIcon &icon, const QString &text, const QVariant &data = QVariant());
    int addSegment(const QString &text, const QVariant &data = QVariant());
    int addSegment(const QIcon &icon, const QVariant &data = QVariant());
    int count() const { return segments.size(); }

    void setSegmentText(int index, const QString &text);
    QString segmentText(int index) const { return isValidIndex(index) ? segments.at(index).text : QString(); }
    QString segmentToolTip(int index) const { return isValidIndex(index) ? segments.at(index).toolTip : QString(); }
    void setSegmentToolTip(int index, const QString &text);
    void setSegmentEnabled(int index, bool enabled);
    bool isSegmentEnabled(int index) const;
    void setIconSize(const QSize &size);
    QSize iconSize() const { return icons; }

    int currentIndex() const { return current; }
    // The segment the keys act on while the control has the focus; -1 for none.
    int keyboardIndex() const { return isValidIndex(marked) ? marked : -1; }
    // Segments that act at once and stay nothing a user chose (the current one only marks a
    // state) read as push buttons to a screen reader, not as radio buttons.
    void setPushSegments(bool push) { pushSegments = push; }
    bool hasPushSegments() const { return pushSegments; }
    QVariant currentData() const;
    // The index of the segment at x, -1 for none; a segment owns the separator on its right.
    int segmentAt(int x) const;
    // The area of a segment from its start to its end, in the height of the natural size.
    QRect segmentRect(int index) const;
    double segmentWidth(int index) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

public Q_SLOTS:
    void setCurrentIndex(int index);
    // What a press on the segment does: it becomes current unless disabled, and clicked follows.
    void click(int index);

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
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    struct Segment
    {
        QString text;
        QString toolTip;
        QIcon icon;
        QVariant data;
        bool enabled = true;
        mutable double preferredWidth = 0; // follows the natural size, computed with it
        double width = 0;
    };

    bool isValidIndex(int index) const { return index >= 0 && index < segments.size(); }
    void invalidateSizeHint();
    // To a listening screen reader: the check left the segment before and went to the current.
    void announceCurrent(int before);
    // The nearest enabled segment from index in the direction step; -1 for none.
    int enabledFrom(int index, int step) const;
    void mark(int index);
    void layoutSegments();
    double segmentStart(int index) const;
    QColor stateColour(int index) const;
    void paintSegment(QPainter &painter, int index, double x, int height);

    QSize icons;
    QVector<Segment> segments;
    mutable QSize cachedSizeHint;
    int current = -1;
    int hover = -1;
    int marked = -1;
    bool pushSegments = false;
};
