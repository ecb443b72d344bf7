#include "commandbutton.h"

#include <QFontMetrics>
#include <QtTest>

class tst_CommandButton : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void sizeHint_data();
    void sizeHint();
    void narrowerButtonWrapsDescriptionTaller();
};

void tst_CommandButton::sizeHint_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("description");
    QTest::addColumn<int>("minimumHeight");

    QTest::newRow("title only") << "Exit" << QString() << 41;
    QTest::newRow("with description") << "Exit" << "Close the application" << 60;
}

void tst_CommandButton::sizeHint()
{
    QFETCH(QString, title);
    QFETCH(QString, description);
    QFETCH(int, minimumHeight);

    CommandButton button;
    button.setText(title);
    button.setDescription(description);
    QFont bold = button.font();
    bold.setWeight(QFont::Bold);
    const int titleHeight = QFontMetrics(bold).height();

    const QSize hint = button.sizeHint();
    QVERIFY(hint.width() >= 135 + 17);
    QVERIFY(hint.height() >= minimumHeight);
    QVERIFY(hint.height() >= titleHeight + 20);
    if (titleHeight < 21 && description.isEmpty())
        QCOMPARE(hint.height(), 41);
    QVERIFY(button.sizePolicy().hasHeightForWidth());
}

void tst_CommandButton::narrowerButtonWrapsDescriptionTaller()
{
    CommandButton button;
    button.setText(QStringLiteral("Open..."));
    button.setDescription(QStringLiteral("Browse for an existing location somewhere on this computer or the network"));
    QVERIFY(button.heightForWidth(80) > button.heightForWidth(2000));
    button.setDescription(QString());
    QFont bold = button.font();
    bold.setWeight(QFont::Bold);
    QCOMPARE(button.heightForWidth(80), QFontMetrics(bold).height() + 20);
}

QTEST_MAIN(tst_CommandButton)
#include "tst_commandbutton.moc"
