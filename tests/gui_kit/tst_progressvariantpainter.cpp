/*
 * Checks how paintProgressVariant() turns a ProgressVariant inside a QVariant into a progress bar
 * drawn by the application's style. A RecordingStyle is installed for the whole run; it copies the
 * last progress bar option it receives and then draws as usual. The tests paint into a QImage and
 * compare the copied option, not pixels.
 */
#include "files/progressvariant.h"
#include "gui_kit/progressvariantpainter.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QProxyStyle>
#include <QStyleOptionProgressBar>
#include <QStyleOptionViewItem>
#include <QtTest>

namespace {

// Keeps what the painter asked the style to draw.
class RecordingStyle : public QProxyStyle
{
public:
    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                     const QWidget *widget = nullptr) const override
    {
        if (element == CE_ProgressBar) {
            // The cast gives null for an option of another type, so calls and last only change
            // together and only for a real progress bar option.
            if (const auto *bar = qstyleoption_cast<const QStyleOptionProgressBar *>(option)) {
                ++calls;
                last = *bar;
            }
        }
        QProxyStyle::drawControl(element, option, painter, widget);
    }

    // drawControl() is const in QStyle, so the recorded state has to be mutable.
    mutable int calls = 0;
    mutable QStyleOptionProgressBar last;
};

} // namespace

class tst_ProgressVariantPainter : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        m_style = new RecordingStyle;
        QApplication::setStyle(m_style); // the application takes ownership
    }

    void barFollowsTheValue_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<int>("progress");
        QTest::addColumn<QString>("text");

        auto progress = [](quint64 value, quint64 maximum, const QString &text) {
            ProgressVariant p;
            p.value = value;
            p.maximum = maximum;
            p.text = text;
            return QVariant::fromValue(p);
        };
        QTest::newRow("text and percentage") << progress(1, 4, QStringLiteral("Copying")) << 25 << QStringLiteral("Copying 25%");
        // 2 of 3 is 66.67 percent and is cut, not rounded, to 66.
        QTest::newRow("percentage alone") << progress(2, 3, QString()) << 66 << QStringLiteral("66%");
        // A maximum of 0 allows no percentage: progress goes to -1, below the bar's minimum, and
        // the text keeps the space that would have preceded the number.
        QTest::newRow("busy without maximum") << progress(7, 0, QStringLiteral("Waiting")) << -1 << QStringLiteral("Waiting ");
        // 2^62 * 100 does not fit into 64 bits, so a percentage computed by multiplying first
        // would wrap around instead of giving 50.
        QTest::newRow("large byte counts") << progress(quint64(1) << 62, quint64(1) << 63, QString()) << 50 << QStringLiteral("50%");
        QTest::newRow("another type is an empty value") << QVariant(QStringLiteral("x")) << -1 << QString();
    }

    void barFollowsTheValue()
    {
        QFETCH(QVariant, value);
        QFETCH(int, progress);
        QFETCH(QString, text);

        QStyleOptionViewItem option;
        option.rect = QRect(10, 20, 200, 60);
        QImage image(300, 100, QImage::Format_ARGB32);
        QPainter painter(&image);
        // The style is shared by all rows and tests, so only the difference in calls shows that
        // this paint drew exactly one bar.
        const int before = m_style->calls;
        paintProgressVariant(value, &painter, option);

        QCOMPARE(m_style->calls, before + 1);
        const QStyleOptionProgressBar &bar = m_style->last;
        QCOMPARE(bar.minimum, 0);
        QCOMPARE(bar.maximum, 100);
        QCOMPARE(bar.progress, progress);
        QCOMPARE(bar.text, text);
        QVERIFY(bar.textVisible);

        const int height = option.fontMetrics.height() + 8;
        // The bar leaves 4 pixels free at each side: 10 + 4 = 14 and 200 - 8 = 192. It is centred
        // vertically; a font height of 16 would give a height of 24 and a top of 20 + 18 = 38.
        QCOMPARE(bar.rect, QRect(14, 20 + (60 - height) / 2, 192, height));
    }

    void narrowBarKeepsThePercentageOnOneLine()
    {
        ProgressVariant p;
        p.value = 2;
        p.maximum = 5;
        p.text = QStringLiteral("Syncing file 2 of 5");
        QStyleOptionViewItem option;
        option.rect = QRect(0, 0, 90, 30);
        QImage image(100, 40, QImage::Format_ARGB32);
        QPainter painter(&image);
        paintProgressVariant(QVariant::fromValue(p), &painter, option);

        const QString text = m_style->last.text;
        // The full text must have been shortened, but at the expense of the words: the percentage
        // has to survive at the end. With the side margins checked above, a 90 pixel cell leaves a
        // bar of 82, so the text may take up to 74.
        QVERIFY2(text != QStringLiteral("Syncing file 2 of 5 40%"), qPrintable(text));
        QVERIFY2(text.endsWith(QStringLiteral("40%")), qPrintable(text));
        QVERIFY(option.fontMetrics.horizontalAdvance(text) <= m_style->last.rect.width() - 8);
    }

private:
    RecordingStyle *m_style = nullptr;
};

QTEST_MAIN(tst_ProgressVariantPainter)
#include "tst_progressvariantpainter.moc"
