#pragma once

#include <QLineEdit>
#include <QPixmap>

class QAction;

// The toolkit's filter box: a magnifier inside the left edge, a clear button inside the right
// edge while there is something to clear, and keys that suit a filter: Escape clears (and in an
// empty field goes on to the window, to a dialog's Cancel), Up and Down are reported to the
// owner, and the application's undo and redo keep working while the field has focus. The
// magnifier and clear pictures are drawn by resources/tools/draw_pictures.py.
class SearchField : public QLineEdit
{
    Q_OBJECT

public:
    explicit SearchField(QWidget *parent = nullptr);

    QSize minimumSizeHint() const override;
    QAction *clearAction() const { return clearButton; }

Q_SIGNALS:
    void upPressed();
    void downPressed();

protected:
    bool event(QEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void changeEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void retranslate();
    void updateClearButton();
    int frameWidth() const;

    QPixmap magnifier;
    QAction *clearButton;
    // The placeholder of the field's own, as last worded.
    QString defaultPlaceholder;
    QString defaultAccessibleName;
};
