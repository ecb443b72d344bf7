/*
 * Checks a push button that shows a title, an optional description and an optional icon. The size
 * tests set the texts on a fresh button and compare its height and width hints, so nothing needs
 * to be shown. The icon test goes further and grabs the painted button to probe single pixels. The
 * key test needs a visible dialog, because the button must hold the focus before a key is sent to
 * it.
 */
#include "gui_kit/commandbutton.h"

#include <QDialog>
#include <QSignalSpy>
#include <QtTest>

class tst_CommandButton : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void sizeHint_data();
    void sizeHint();
    void heightForWidthGrowsWithTheDescription();
    void iconStandsLeftOfTheTexts();
    void returnPressesTheFocusedButton_data();
    void returnPressesTheFocusedButton();
};

void tst_CommandButton::sizeHint_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("description");
    QTest::addColumn<int>("height");
    QTest::newRow("title only") << "Exit" << "" << 41;
    QTest::newRow("with a description") << "Open..." << "Opens a location." << 60;
}

void tst_CommandButton::sizeHint()
{
    QFETCH(QString, title);
    QFETCH(QString, description);
    QFETCH(int, height);
    CommandButton button;
    // The expected heights hold for 12 px text, so the size is set before any hint is read.
    QFont font = button.font();
    font.setPixelSize(12);
    button.setFont(font);
    button.setText(title);
    button.setDescription(description);
    QCOMPARE(button.sizeHint().height(), height);
    // Even a title as short as "Exit" must reach the least width of 152.
    QVERIFY(button.sizeHint().width() >= 152);
}

void tst_CommandButton::heightForWidthGrowsWithTheDescription()
{
    CommandButton button;
    button.setText("New...");
    const int alone = button.heightForWidth(200);
    button.setDescription("Starts an empty location with one panorama and no media at all, ready to be filled.");
    // At twice the width used for the title alone the button must still be taller, so the growth
    // comes from the description and not from less room.
    const int wide = button.heightForWidth(400);
    const int narrow = button.heightForWidth(120);
    QVERIFY(wide > alone);
    QVERIFY(narrow > wide);
    // A title wider than the least width widens the button to fit it.
    button.setText(QString(60, QChar('W')));
    // The expected width is the larger of what an ordinary push button wants for this text and the
    // advance of the title in bold plus 17 px. Measuring in the regular weight would give too
    // small a number, as the title is compared in bold.
    QCOMPARE(button.sizeHint().width(),
             std::max(QPushButton(button.text()).sizeHint().width(),
                      QFontMetrics([&] {
                          QFont bold = button.font();
                          bold.setWeight(QFont::Bold);
                          return bold;
                      }()).horizontalAdvance(button.text()) + 17));
}

// The launch dialog's buttons: the icon at the left at the icon size, centred vertically, and the
// button tall enough for it.
void tst_CommandButton::iconStandsLeftOfTheTexts()
{
    CommandButton button;
    button.setText("Open...");
    button.setDescription("Browse for an existing file");
    // Taken before the icon is set, as the base for the width check below.
    const QSize withoutIcon = button.sizeHint();
    QPixmap red(32, 32);
    red.fill(Qt::red);
    button.setIcon(QIcon(red));
    button.setIconSize(QSize(32, 32));
    // 52 is the icon's 32 px plus 10 px above and 10 px below. The texts alone may need less, so
    // the icon has to take part in the height.
    QVERIFY(button.sizeHint().height() >= 52);
    QVERIFY(button.sizeHint().width() >= withoutIcon.width() + 32);
    QVERIFY(button.heightForWidth(400) >= 52);
    // A height of 80 leaves the icon spare room, so its vertical centring can be seen: (80 - 32) /
    // 2 = 24 is its first row and 24 + 31 = 55 its last.
    button.resize(button.sizeHint().width(), 80);
    const QImage picture = button.grab().toImage();
    QCOMPARE(picture.pixelColor(10 + 16, 40), QColor(Qt::red));
    // The top left and bottom right corners of the icon, which starts at x 10 and ends at x 41.
    // Together they pin both its place and its full size.
    QCOMPARE(picture.pixelColor(10, 24), QColor(Qt::red));
    QCOMPARE(picture.pixelColor(41, 55), QColor(Qt::red));
    // Row 20 lies above the icon's first row, 24, so red here would mean an icon that is stretched
    // or placed too high.
    QVERIFY(picture.pixelColor(10 + 16, 20) != QColor(Qt::red));
}

void tst_CommandButton::returnPressesTheFocusedButton_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<int>("clicks");
    QTest::newRow("Return") << int(Qt::Key_Return) << int(Qt::NoModifier) << 1;
    // Qt marks the Enter key of the number pad with KeypadModifier, so this modifier must not stop
    // the press, while Ctrl in the last row must.
    QTest::newRow("Enter") << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << 1;
    QTest::newRow("Space") << int(Qt::Key_Space) << int(Qt::NoModifier) << 1;
    QTest::newRow("Ctrl+Return") << int(Qt::Key_Return) << int(Qt::ControlModifier) << 0;
}

// A command button is no dialog's default (Return in a list must not press it), yet Return on
// it while it has the focus presses it, as Space does.
void tst_CommandButton::returnPressesTheFocusedButton()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(int, clicks);
    QDialog dialog;
    auto *button = new CommandButton(&dialog);
    button->setText(QStringLiteral("New..."));
    // Buttons in a QDialog are auto-default unless told otherwise, and the dialog would then click
    // the focused one on Return by itself. Switching this off leaves the key handling to the
    // button.
    button->setAutoDefault(false);
    QSignalSpy clicked(button, &QAbstractButton::clicked);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    button->setFocus();
    QTest::keyClick(button, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    // Polls until the count matches, so a click that is delivered a little after the key still
    // counts.
    QTRY_COMPARE(clicked.count(), clicks);
    // None of the keys may close the dialog, whether or not the button was pressed.
    QVERIFY(dialog.isVisible());
}

QTEST_MAIN(tst_CommandButton)
#include "tst_commandbutton.moc"
