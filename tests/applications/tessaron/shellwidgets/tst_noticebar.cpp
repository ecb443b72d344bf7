// The general notice shows in every main window's bar until the user dismisses it in any one of
// them; a newer notice shows again, and a window opened later shows only what is not dismissed.
#include "notifications/notification.h"
#include "notifications/notificationcontroller.h"
#include "shellwidgets/noticebar.h"

#include <QPointer>
#include <QToolButton>
#include <QtTest>

#include <memory>

namespace {

int post(const QString &text)
{
    Notification notice;
    notice.text = [text] { return text; };
    return NotificationController::postNotification(notice);
}

// A main window's foot with its bar.
struct Window
{
    Window()
    {
        widget = std::make_unique<QWidget>();
        bar = new NoticeBar(widget.get());
        widget->show();
    }
    std::unique_ptr<QWidget> widget;
    QPointer<NoticeBar> bar;
};

} // namespace

class tst_NoticeBar : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void dismissedInOneWindowGoesFromAll_data()
    {
        QTest::addColumn<int>("dismissing");
        QTest::newRow("dismissed in the first window") << 0;
        QTest::newRow("dismissed in the second window") << 1;
        QTest::newRow("dismissed in the third window") << 2;
    }

    void dismissedInOneWindowGoesFromAll()
    {
        QFETCH(int, dismissing);

        Window windows[3];
        for (int round = 0; round < 2; ++round) {
            const QString text = QStringLiteral("Notice %1 of row %2").arg(round).arg(dismissing);
            const int id = post(text);
            for (const Window &window : windows) {
                QVERIFY(window.bar);
                QTRY_VERIFY_WITH_TIMEOUT(window.bar->isVisible(), 5000);
                QCOMPARE(window.bar->noticeId(), id);
                QCOMPARE(window.bar->text(), text);
            }
            // The second round dismisses in the next window.
            const Window &clicked = windows[(dismissing + round) % 3];
            QVERIFY(clicked.bar);
            auto *button = clicked.bar->findChild<QToolButton *>(QStringLiteral("dismissNoticeButton"));
            QVERIFY(button);
            QCOMPARE(button->accessibleName(), QStringLiteral("Dismiss the notice"));
            QTest::mouseClick(button, Qt::LeftButton);
            for (int i = 0; i < 3; ++i) {
                QVERIFY(windows[i].bar);
                QVERIFY2(!windows[i].bar->isVisible(), qPrintable(QStringLiteral("window %1").arg(i)));
                QCOMPARE(windows[i].bar->noticeId(), -1);
                QCOMPARE(windows[i].bar->text(), QString());
            }
            // A window opened after the dismissal does not show it.
            const Window later;
            QVERIFY(later.bar);
            QVERIFY(!later.bar->isVisible());
            QCOMPARE(later.bar->noticeId(), -1);
        }
    }
};

QTEST_MAIN(tst_NoticeBar)
#include "tst_noticebar.moc"
