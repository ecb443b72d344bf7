/*
 * Tests a widget base that sets its texts again when the language changes. A LanguageChange event
 * fills in the form's texts, then calls the virtual retranslate(), then the added hooks in order,
 * with the widget's own signals blocked meanwhile. Helper classes record each stage:
 * RecordingWidget the events that reach the base, SmallWidget its calls and a signal emitted from
 * inside, LogHook its runs and its deletion. CodeOnlyWidget covers the case without a form.
 */
#include "gui_kit/translatablewidget.h"
#include "ui_smallform.h"

#include <QLineEdit>
#include <QSignalSpy>
#include <QtTest>

class tst_TranslatableWidget : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void retranslatesOnLanguageChange();
    void keepsBlockedSignalsBlocked();
    void otherChangesOnlyReachBase();
    void hooksRunInOrder();
    void noFormRetranslatesThroughOverride();
};

namespace {

// Notes the change events that reach the base class.
class RecordingWidget : public QWidget
{
public:
    using QWidget::QWidget;
    QList<QEvent::Type> changes;

protected:
    void changeEvent(QEvent *event) override
    {
        changes << event->type();
        QWidget::changeEvent(event);
    }
};

// Writes to a list it does not own, even from its destructor, so the list must outlive the widget
// that holds the hook.
class LogHook : public RetranslationHook
{
public:
    LogHook(QStringList *log, QString name) : m_log(log), m_name(std::move(name)) {}
    ~LogHook() override { *m_log << "delete " + m_name; }
    void retranslate() override { *m_log << m_name; }

private:
    QStringList *m_log;
    QString m_name;
};

} // namespace

class SmallWidget : public TranslatableWidget<RecordingWidget, Ui::SmallForm>
{
    Q_OBJECT

public:
    using TranslatableWidget::TranslatableWidget;
    int retranslations = 0;
    QStringList *log = nullptr;

Q_SIGNALS:
    void textsSet();

protected:
    void retranslate() override
    {
        ++retranslations;
        if (log)
            *log << "widget";
        // Emitted on purpose during the retranslation, to show whether the widget's signals are
        // blocked at that moment.
        Q_EMIT textsSet();
    }
};

class CodeOnlyWidget : public TranslatableWidget<QWidget, Ui::NoForm>
{
    Q_OBJECT

public:
    using TranslatableWidget::TranslatableWidget;
    int retranslations = 0;

protected:
    void retranslate() override { ++retranslations; }
};

namespace {

// sendEvent() delivers at once, so the callers can check the result on the next line.
void changeLanguage(QWidget *widget)
{
    QEvent event(QEvent::LanguageChange);
    QCoreApplication::sendEvent(widget, &event);
}

} // namespace

void tst_TranslatableWidget::retranslatesOnLanguageChange()
{
    SmallWidget widget;
    // The constructor has already filled in the form's texts, before any language change.
    QCOMPARE(widget.nameEdit->text(), QString("Untitled"));
    QCOMPARE(widget.windowTitle(), QString("Location"));
    widget.nameEdit->setText("changed");
    widget.setWindowTitle("changed");

    // The spies are made after the texts were altered, so they count only what the language change
    // emits.
    QSignalSpy own(&widget, &SmallWidget::textsSet);
    QSignalSpy title(&widget, &QWidget::windowTitleChanged);
    QSignalSpy child(widget.nameEdit, &QLineEdit::textChanged);
    changeLanguage(&widget);

    QCOMPARE(widget.retranslations, 1);
    QCOMPARE(widget.nameEdit->text(), QString("Untitled"));
    QCOMPARE(widget.windowTitle(), QString("Location"));
    QCOMPARE(own.count(), 0);
    QCOMPARE(title.count(), 0);
    // Blocking covers the widget itself and not its children, so going from "changed" back to
    // "Untitled" is still reported by the line edit.
    QCOMPARE(child.count(), 1);
    QVERIFY(!widget.signalsBlocked());
    QVERIFY(widget.changes.contains(QEvent::LanguageChange));
}

void tst_TranslatableWidget::keepsBlockedSignalsBlocked()
{
    SmallWidget widget;
    // The earlier state has to be put back afterwards; simply unblocking would undo the caller's
    // own block.
    widget.blockSignals(true);
    changeLanguage(&widget);
    QCOMPARE(widget.retranslations, 1);
    QVERIFY(widget.signalsBlocked());
}

void tst_TranslatableWidget::otherChangesOnlyReachBase()
{
    SmallWidget widget;
    // Setting up the form can itself send change events, such as the one for the window title, so
    // the record starts empty here.
    widget.changes.clear();
    QEvent event(QEvent::FontChange);
    QCoreApplication::sendEvent(&widget, &event);
    QCOMPARE(widget.retranslations, 0);
    QCOMPARE(widget.changes, QList<QEvent::Type>{QEvent::FontChange});
}

void tst_TranslatableWidget::hooksRunInOrder()
{
    QStringList log;
    {
        SmallWidget widget;
        widget.log = &log;
        widget.addRetranslationHook(std::make_unique<LogHook>(&log, "first"));
        // A null hook is accepted and leaves no trace: the log below has just the two real ones.
        widget.addRetranslationHook(nullptr);
        widget.addRetranslationHook(std::make_unique<LogHook>(&log, "second"));
        changeLanguage(&widget);
        QCOMPARE(log, (QStringList{"widget", "first", "second"}));
        // Cleared so that only the deletions, logged when the block ends and the widget dies,
        // remain to be compared.
        log.clear();
    }
    QCOMPARE(log, (QStringList{"delete first", "delete second"}));
}

void tst_TranslatableWidget::noFormRetranslatesThroughOverride()
{
    CodeOnlyWidget widget;
    changeLanguage(&widget);
    QCOMPARE(widget.retranslations, 1);
}

QTEST_MAIN(tst_TranslatableWidget)
#include "tst_translatablewidget.moc"
