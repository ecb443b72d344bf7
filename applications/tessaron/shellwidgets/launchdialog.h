#pragma once

#include <QDialog>
#include <QPixmap>
#include <QPointer>
#include <QString>

class CaptionedPixmap;
class CommandButton;
class LaunchDialogHandler;
class QListView;
class QModelIndex;
class QStandardItemModel;
class RecentFiles;

// The start dialog shown while no location is open: new, open and exit buttons above the
// recent-file list. run() shows it again and again, handing each choice to the handler, until
// the handler accepts one or the dialog is rejected.
class LaunchDialog : public QDialog
{
    Q_OBJECT

public:
    // What ended the dialog.
    enum Result : int { Rejected = 0, Exit = 1, New = 2, Browse = 3, Open = 4 };
    // Buttons of setButtonDescription().
    enum Button : int { ExitButton = 1, NewButton = 2, OpenButton = 3 };

    // The recent files are not owned and must outlive the dialog.
    explicit LaunchDialog(RecentFiles *recentFiles, QWidget *parent = nullptr);
    ~LaunchDialog() override;

    void setButtonDescription(int which, const QString &text);
    void setHeaderPixmap(const QPixmap &pixmap);
    // The path of the last Open result.
    QString chosenPath() const { return m_chosenPath; }

    void run(LaunchDialogHandler &handler);

public Q_SLOTS:
    void onNewClicked();
    void onOpenClicked();
    void onExitClicked();
    void onRecentFileClicked(const QModelIndex &index);
    void refreshRecentFiles();

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void buildForm();
    CommandButton *makeButton(const char *objectName, const QString &text, const QString &icon,
                              const QString &description);
    bool handleShortcutOverride(QKeyEvent *event);
    bool filterViewportEvent(QEvent *event);
    void openWithPath(const QString &path);

    // Not owned; without a list (or once it is gone) only the browse row shows.
    QPointer<RecentFiles> m_recentFiles;
    QString m_chosenPath;
    QStandardItemModel *m_model;
    CaptionedPixmap *m_headerLabel = nullptr;
    QListView *m_recentFileList = nullptr;
    CommandButton *m_newButton = nullptr;
    CommandButton *m_openButton = nullptr;
    CommandButton *m_exitButton = nullptr;
};
