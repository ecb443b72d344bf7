#pragma once

#include <QMainWindow>

class ProgressOverlayWidget;
class QLabel;
class QMenu;
class QToolBar;

// The plain main window of the open location: the global file actions in its menus and tool
// bar, the location's file in the middle and a progress overlay over everything. Closing it asks
// the GUI manager first (closeRequested); an ignored close keeps it open.
class LocationWindow : public QMainWindow
{
    Q_OBJECT

public:
    explicit LocationWindow(QWidget *parent = nullptr);
    ~LocationWindow() override;

    ProgressOverlayWidget *progressOverlay() const { return m_progressOverlay; }
    QSize sizeHint() const override;
    void setLocationText(const QString &text);

Q_SIGNALS:
    // Set accepted to false to keep the window.
    void closeRequested(bool *accepted);

protected:
    void changeEvent(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void retranslate();

    QMenu *m_fileMenu = nullptr;
    QMenu *m_helpMenu = nullptr;
    QToolBar *m_toolBar = nullptr;
    QLabel *m_locationLabel = nullptr;
    ProgressOverlayWidget *m_progressOverlay = nullptr;
};
