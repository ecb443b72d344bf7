#pragma once

#include "tessarongui.h"

#include <QPointer>

#include <vector>

class LocationWindow;

// The first form of the GUI manager: one plain main window while a location is current, titled
// "<file name>[*] - Tessaron" ("Unsaved" for a location never saved, "Tessaron" alone without a
// location). Its geometry is kept under the name "1". Closing the window closes the location,
// and a cancelled close keeps both. GUI thread only.
class LocationWindowGui : public TessaronGui
{
    Q_OBJECT

public:
    explicit LocationWindowGui(ProgressReporter *startup);
    ~LocationWindowGui() override;

    // The title every window of the current location starts from.
    static QString baseWindowTitle();

    LocationWindow *window() const { return m_window; }

    void setWindowsModified(bool modified) override;
    void setCurrentProject(int databaseId) override;
    QWidget *dialogParent() const override;

    void updateWindowTitles();

protected:
    void showProgress(quint64 value, quint64 maximum) override;
    void showProgressText(const QString &title, const QString &text) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void createWindow();
    void retireWindow();
    void onCloseRequested(bool *accepted);
    void showHelp();

    LocationWindow *m_window = nullptr;
    bool m_closing = false;
    // Windows closed from inside their own close handling are deleted later; whatever the event
    // loop did not get to is deleted with the manager.
    std::vector<QPointer<LocationWindow>> m_retired;
};
