#include "commandbutton.h"

#include <QtTest>

class tst_CommandButton : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void sizeHint_data();
    void sizeHint();
    void heightForWidthGrowsWithTheDescription();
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
    QFont font = button.font();
    font.setPixelSize(12);
    button.setFont(font);
    button.setText(title);
    button.setDescription(description);
    QCOMPARE(button.sizeHint().height(), height);
    QVERIFY(button.sizeHint().width() >= 152);
}

void tst_CommandButton::heightForWidthGrowsWithTheDescription()
{
    CommandButton button;
    button.setText("New...");
    const int alone = button.heightForWidth(200);
    button.setDescription("Starts an empty location with one panorama and no media at all, ready to be filled.");
    const int wide = button.heightForWidth(400);
    const int narrow = button.heightForWidth(120);
    QVERIFY(wide > alone);
    QVERIFY(narrow > wide);
    // A title wider than the least width widens the button to fit it.
    button.setText(QString(60, QChar('W')));
    QCOMPARE(button.sizeHint().width(),
             std::max(QPushButton(button.text()).sizeHint().width(),
                      QFontMetrics([&] {
                          QFont bold = button.font();
                          bold.setWeight(QFont::Bold);
                          return bold;
                      }()).horizontalAdvance(button.text()) + 17));
}

QTEST_MAIN(tst_CommandButton)
#include "tst_commandbutton.moc"
