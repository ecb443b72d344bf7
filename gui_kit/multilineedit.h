#pragma once

#include <QPlainTextEdit>

// An inline editor for item views that wraps long names, grows with its text between a top and
// a bottom limit (in the parent's coordinates, preferring to start at the anchor) and finishes
// with Return or on focus loss.
class MultiLineEdit : public QPlainTextEdit
{
    Q_OBJECT

public:
    explicit MultiLineEdit(const QString &text, QWidget *parent = nullptr);
    explicit MultiLineEdit(QWidget *parent = nullptr);

    void setAnchorTop(int top);
    void setTopLimit(int top);
    void setBottomLimit(int bottom);
    void setAutoFit(bool autoFit);

Q_SIGNALS:
    void editingFinished();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void fit();

    bool m_autoFit = false;
    int m_topLimit = 0;
    int m_bottomLimit = 100;
    int m_anchorTop = 0;
};
