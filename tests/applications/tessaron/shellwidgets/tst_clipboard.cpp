#include "shellwidgets/clipboard.h"

#include <QtTest>

class tst_Clipboard : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void generationIsNewOnEveryRenew();
};

// A payload written before a location was reopened must no longer match, so no two renews may
// give the same generation, and nothing else may change it.
void tst_Clipboard::generationIsNewOnEveryRenew()
{
    Clipboard clipboard;
    QVERIFY(clipboard.generation().isNull());

    QSet<QUuid> seen;
    for (int open = 0; open < 3; ++open) {
        clipboard.renew();
        const QUuid generation = clipboard.generation();
        QVERIFY(!generation.isNull());
        QVERIFY(!seen.contains(generation));
        seen.insert(generation);
        QCOMPARE(clipboard.generation(), generation);
    }
}

QTEST_GUILESS_MAIN(tst_Clipboard)
#include "tst_clipboard.moc"
