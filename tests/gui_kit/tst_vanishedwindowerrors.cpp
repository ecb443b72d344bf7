// The X errors kept off the terminal: BadWindow from TranslateCoordinates on a window that is
// none of the program's, as Qt's walk under the pointer meets a frame its window manager has
// destroyed. Each row breaks one part of that; such errors reach Qt's own handling.
#include "gui_kit/vanishedwindowerrors.h"

#include <QGuiApplication>
#include <QWindow>
#include <QtTest>

#include <xcb/xcb.h>
#include <xcb/xproto.h>

// Hands hand-built X errors straight to the filter's nativeEventFilter, so no window manager has
// to destroy a frame at the right moment. The data function lists the one combination that is
// dropped and then rows that each change a single input of it. The test function builds the error
// from a row, with a real window supplying the resource id, and checks both the filter's return
// value and the change in its static count.
class tst_VanishedWindowErrors : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void errors_data()
    {
        QTest::addColumn<QByteArray>("eventType");
        QTest::addColumn<int>("responseType");
        QTest::addColumn<int>("errorCode");
        QTest::addColumn<int>("majorCode");
        QTest::addColumn<bool>("ownWindow");
        QTest::addColumn<bool>("dropped");
        const QByteArray xcb("xcb_generic_event_t");
        QTest::newRow("the race") << xcb << 0 << int(XCB_WINDOW) << int(XCB_TRANSLATE_COORDINATES) << false << true;
        QTest::newRow("a window of the program's") << xcb << 0 << int(XCB_WINDOW) << int(XCB_TRANSLATE_COORDINATES)
                                                   << true << false;
        QTest::newRow("another request") << xcb << 0 << int(XCB_WINDOW) << int(XCB_GET_PROPERTY) << false << false;
        QTest::newRow("another error") << xcb << 0 << int(XCB_MATCH) << int(XCB_TRANSLATE_COORDINATES) << false
                                       << false;
        // In xcb a response type of 0 marks an error, so any other value has to pass even when the
        // remaining bytes look like the race.
        QTest::newRow("an event, not an error") << xcb << int(XCB_CONFIGURE_NOTIFY) << int(XCB_WINDOW)
                                                << int(XCB_TRANSLATE_COORDINATES) << false << false;
        QTest::newRow("another platform's message") << QByteArray("windows_generic_MSG") << 0 << int(XCB_WINDOW)
                                                    << int(XCB_TRANSLATE_COORDINATES) << false << false;
    }

    void errors()
    {
        QFETCH(QByteArray, eventType);
        QFETCH(int, responseType);
        QFETCH(int, errorCode);
        QFETCH(int, majorCode);
        QFETCH(bool, ownWindow);
        QFETCH(bool, dropped);
        QWindow window;
        // The platform window must exist before the error is built, since its id is either used as
        // it is or shifted.
        window.create();
        QVERIFY(window.winId() != 0);
        xcb_generic_error_t error{};
        error.response_type = uint8_t(responseType);
        error.error_code = uint8_t(errorCode);
        error.major_code = uint8_t(majorCode);
        // With an id of 0x400007 the foreign case gives 0x500007, which does not belong to the
        // window created here.
        error.resource_id = ownWindow ? quint32(window.winId()) : quint32(window.winId()) + 0x100000u;
        VanishedWindowErrors filter;
        // The count is static and carries over from row to row, so only the difference is
        // compared.
        const int before = VanishedWindowErrors::dropped();
        QCOMPARE(filter.nativeEventFilter(eventType, &error, nullptr), dropped);
        QCOMPARE(VanishedWindowErrors::dropped() - before, dropped ? 1 : 0);
    }
};

QTEST_MAIN(tst_VanishedWindowErrors)
#include "tst_vanishedwindowerrors.moc"
