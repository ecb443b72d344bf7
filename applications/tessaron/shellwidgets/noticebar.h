#pragma once

#include <QFrame>

class QLabel;
class QToolButton;

// The line at the foot of a main window for the program's general notices: those posted under
// an automatic id (the controller status, under its reserved id, has its place in the views that
// show it). The latest one shows in every main window, a window made later included, until the
// user dismisses it in any of them; a newer notice shows again. GUI thread only.
class NoticeBar : public QFrame
{
    Q_OBJECT

public:
    explicit NoticeBar(QWidget *parent = nullptr);
    ~NoticeBar() override;

    // The notice shown, -1 when none.
    int noticeId() const { return m_shown; }
    QString text() const;

public Q_SLOTS:
    void dismiss();

protected:
    void changeEvent(QEvent *event) override;

private:
    void refresh();
    void retranslate();
    static void refreshAll();

    QLabel *m_icon;
    QLabel *m_text;
    QToolButton *m_dismiss;
    int m_listener = -1;
    int m_shown = -1;
};
