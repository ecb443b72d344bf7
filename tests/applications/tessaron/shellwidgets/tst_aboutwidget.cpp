/*
 * Tests the about page by showing an AboutWidget and reading back the HTML it has built. The page
 * is built on the first show, so a test that swaps a text file sets its path before show() and
 * reads the page after it. The checks cover the build stamp, the years, and the agreement and
 * licence texts that take the place of $EULA and $LICENSE.
 */
#include "shellwidgets/aboutwidget.h"

#include "streams/productconstants.h"

#include <QTemporaryDir>
#include <QTextBrowser>
#include <QtTest>

class tst_AboutWidget : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void builtOncePerShowingCycle();
    void buildStampAndYear();
    void missingResourcesLeaveTheirPlaceholders_data();
    void missingResourcesLeaveTheirPlaceholders();
    void windowsLineEndsBecomeBreaks();
};

void tst_AboutWidget::builtOncePerShowingCycle()
{
    AboutWidget about(QStringLiteral("Velmora Tessaron"));
    QVERIFY(!about.isBuilt());
    QVERIFY(about.pageText().isEmpty());
    about.show();
    QVERIFY(about.isBuilt());
    // Whatever cursor the building may set, none may be left over once show() has returned.
    QVERIFY(!QApplication::overrideCursor());
    about.hide();
    about.show();
    QCOMPARE(about.buildCount(), 1);
    QVERIFY(about.browser()->toPlainText().contains(QStringLiteral("Velmora Tessaron")));
    QVERIFY(about.browser()->isReadOnly());
    QCOMPARE(about.browser()->palette().color(QPalette::Base), QColor(Qt::transparent));
}

void tst_AboutWidget::buildStampAndYear()
{
    QCOMPARE(buildDate(), QStringLiteral("Jun 15 2020"));
    // Only the last two digits are taken, 20 from 2020, so a text that wants the full year has to
    // supply the century itself.
    QCOMPARE(AboutWidget::yearDigits(buildDate()), QStringLiteral("20"));
    AboutWidget about(QStringLiteral("Velmora Tessaron"));
    about.show();
    const QString page = about.pageText();
    QVERIFY(page.contains(QStringLiteral("<h3>Velmora Tessaron</h3>")));
    QVERIFY(page.contains(QStringLiteral("<div>Built on Jun 15 2020 13:20:09</div>")));
    QVERIFY(page.contains(QStringLiteral(" (Revision 25640)</div>")));
    // In the page and, through the agreement's own placeholders, in the agreement.
    const int agreement = page.indexOf(QStringLiteral("<h3>Licence agreement</h3>"));
    // Without the heading indexOf() gives -1, and left(-1) and mid(-1) both return the whole page,
    // so the next two checks could no longer tell the page from the agreement.
    QVERIFY(agreement > 0);
    QVERIFY(page.left(agreement).contains(QString(QChar(0x00A9)) + QStringLiteral(" 2009-2020")));
    QVERIFY(page.mid(agreement).contains(QStringLiteral("Copyright ") + QChar(0x00A9) + QStringLiteral(" 2009-2020")));
    // A dollar sign left anywhere would mean a placeholder that was not filled in.
    QVERIFY(!page.contains(QLatin1Char('$')));
}

void tst_AboutWidget::missingResourcesLeaveTheirPlaceholders_data()
{
    QTest::addColumn<bool>("eulaMissing");
    QTest::addColumn<bool>("licensesMissing");
    // One text is missing per row, so each row also shows that the other one is still filled in.
    QTest::newRow("agreement") << true << false;
    QTest::newRow("licences") << false << true;
}

void tst_AboutWidget::missingResourcesLeaveTheirPlaceholders()
{
    QFETCH(bool, eulaMissing);
    QFETCH(bool, licensesMissing);
    AboutWidget about(QStringLiteral("Velmora Tessaron"));
    if (eulaMissing)
        about.eulaPath = QStringLiteral(":/no_eula.txt");
    if (licensesMissing)
        about.licensesPath = QStringLiteral(":/no_licenses.txt");
    about.show();
    QCOMPARE(about.pageText().contains(QStringLiteral("$EULA")), eulaMissing);
    QCOMPARE(about.pageText().contains(QStringLiteral("$LICENSE")), licensesMissing);
}

void tst_AboutWidget::windowsLineEndsBecomeBreaks()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QFile eula(dir.filePath(QStringLiteral("eula.txt")));
    // Opened without the Text flag, so the bytes reach the file as written and the mix of line
    // ends is the same on every platform.
    QVERIFY(eula.open(QIODevice::WriteOnly));
    eula.write("first\r\nsecond\nthird $YEAR");
    // Closing flushes the bytes to the file before the widget reads it.
    eula.close();
    QFile licenses(dir.filePath(QStringLiteral("licenses.txt")));
    QVERIFY(licenses.open(QIODevice::WriteOnly));
    licenses.write("one\r\ntwo\nthree $YEAR");
    licenses.close();
    AboutWidget about(QStringLiteral("Velmora Tessaron"));
    about.eulaPath = eula.fileName();
    about.licensesPath = licenses.fileName();
    about.show();
    // Only a carriage return with a line feed becomes a break. The lone line feed after "second"
    // stays, and $YEAR becomes 20.
    QVERIFY(about.pageText().contains(QStringLiteral("<div>first<br>second\nthird 20</div>")));
    // The licences take the line ends only.
    QVERIFY(about.pageText().contains(QStringLiteral("<pre>one<br>two\nthree $YEAR</pre>")));
}

QTEST_MAIN(tst_AboutWidget)
#include "tst_aboutwidget.moc"
