#pragma once

#include <QWidget>

class QLabel;
class QProgressBar;
class QPushButton;
class QVBoxLayout;

// Dims the widget it covers while a long operation runs and shows a box with a title, a line of
// detail, a progress bar and Cancel. It follows its parent's size and shows and hides itself
// from the progress it is given: shown while busy (0 of 0) or in progress, hidden once finished.
class ProgressOverlayWidget : public QWidget
{
    Q_OBJECT

public:
    explicit ProgressOverlayWidget(QWidget *parent);

    // Both repaint at once, so a caller that does not return to the event loop still shows them.
    void setText(const QString &title, const QString &text);
    void setProgress(quint64 value, quint64 maximum);
    void setCancelVisible(bool visible);

    void setVisible(bool visible) override;

Q_SIGNALS:
    void canceled();

protected:
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void closeCoveredPopups();

    QLabel *titleLabel;
    QLabel *textLabel;
    QProgressBar *progressBar;
    QPushButton *cancelButton;
    QVBoxLayout *boxLayout;
    // Until an operation names itself.
    bool m_defaultTitle = true;
};
