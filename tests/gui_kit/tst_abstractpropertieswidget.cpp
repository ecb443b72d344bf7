/*
 * Exercises the link between a property model and the panel of editors that displays it.
 * ThreeProperties is a model whose values and flags a test can alter directly, and Panel logs each
 * showValue and showFlags call before applying it to a spin box. Most cases attach a model, clear
 * the log, trigger one change and compare the log with the exact calls expected, so both missing
 * and surplus updates fail. Altering the model's data sends nothing by itself; the test has to
 * notify or emit afterwards.
 */
#include "gui_kit/abstractpropertieswidget.h"
#include "gui_kit/abstractproxypropertymodel.h"
#include "gui_kit/deltaspinbox.h"

#include <QSignalSpy>
#include <QVBoxLayout>
#include <QtTest>

#include <memory>

class tst_AbstractPropertiesWidget : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void baseModel();
    void attachShowsEveryPropertyInOrder();
    void detachEmptiesEveryEditor();
    void switchingModelsFollowsOnlyTheNewOne();
    void attachingTheSameModelAgainDoesNothing();
    void notifyValueChangedEmptiesTheEditor();
    void proxyRelaysFlags();
    void destroyedModelEmptiesTheEditors();
    void setSpinBoxValue_data();
    void setSpinBoxValue();
};

namespace {

// Three integer properties of one selected thing; a property without a common value has its
// present bit clear.
class ThreeProperties : public AbstractProxyPropertyModel
{
public:
    // Starts with all three properties present and enabled, so a test only has to take away what
    // it wants missing.
    explicit ThreeProperties(QVector<int> values = {10, 20, 30}) : values(std::move(values))
    {
        presentProperties = bitvector(3);
        enabledProperties = bitvector(3);
        for (int i = 0; i < 3; ++i) {
            presentProperties.set(i);
            enabledProperties.set(i);
        }
    }

    // An invalid variant stands for "no common value". The number remains in values, only hidden
    // by the cleared bit.
    QVariant value(int id) const override
    {
        return presentProperties.test(uint64_t(id)) ? QVariant(values.at(id)) : QVariant();
    }
    // Enabled is bit 1 and Visible bit 2, so the log shows 3 for an enabled property and 2 for a
    // disabled one.
    Flags flags(int id) const override
    {
        return enabledProperties.test(uint64_t(id)) ? Flags(Enabled | Visible) : Flags(Visible);
    }

    void clearValue(int id) { presentProperties.reset(size_t(id)); }
    void disable(int id) { enabledProperties.reset(size_t(id)); }

    QVector<int> values;
};

// A panel of three spin boxes that also records every call it gets.
class Panel : public AbstractPropertiesWidget
{
public:
    // Adding a box to the layout makes it a child of the panel, which deletes it; the vector
    // merely refers to it.
    Panel()
    {
        auto *layout = new QVBoxLayout(this);
        for (int i = 0; i < 3; ++i) {
            boxes.append(new DeltaSpinBox);
            // A spin box clamps to its range, 0 to 99 by default, so the -7 used in
            // proxyRelaysFlags would otherwise show as 0.
            boxes.last()->setRange(-1000, 1000);
            layout->addWidget(boxes.last());
        }
    }

    QStringList calls;
    QVector<DeltaSpinBox *> boxes;

protected:
    // Logs first, then updates the box, so the log holds the calls in the order the base class
    // made them.
    void showValue(int id, const QVariant &value) override
    {
        calls << QString("value %1 %2").arg(id).arg(value.isValid() ? value.toString() : "none");
        setSpinBoxValue(boxes.at(id), value);
    }
    void showFlags(int id, AbstractPropertyModel::Flags flags) override
    {
        calls << QString("flags %1 %2").arg(id).arg(int(flags));
        boxes.at(id)->setEnabled(flags.testFlag(AbstractPropertyModel::Enabled));
    }
};

// What a panel hears when it loses its model: for each id in turn an invalid value, then flags of
// 0, meaning neither enabled nor visible.
const QStringList emptied{"value 0 none", "flags 0 0", "value 1 none", "flags 1 0", "value 2 none", "flags 2 0"};

} // namespace

void tst_AbstractPropertiesWidget::baseModel()
{
    // The plain base model has no properties, refuses writes and reports flags 3 even for an id it
    // does not have. Notifying still emits the signal, with an invalid value.
    AbstractPropertyModel model;
    QCOMPARE(model.count(), 0);
    QCOMPARE(model.flags(0), AbstractPropertyModel::Flags(0x3));
    QVERIFY(!model.value(0).isValid());
    QVERIFY(!model.setValue(0, 5));
    QVERIFY(!model.setValueValidated(0, 5));
    QVERIFY(model.propertyText(0).isEmpty());
    QSignalSpy changed(&model, &AbstractPropertyModel::valueChanged);
    model.notifyValueChanged(1);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.at(0).at(0).toInt(), 1);
    QVERIFY(!changed.at(0).at(1).value<QVariant>().isValid());
}

void tst_AbstractPropertiesWidget::attachShowsEveryPropertyInOrder()
{
    ThreeProperties model;
    // Disabled before attaching, so the first pass over the flags has to pick it up: property 1
    // logs 2 where the others log 3.
    model.disable(1);
    Panel panel;
    QCOMPARE(panel.sizePolicy().horizontalPolicy(), QSizePolicy::MinimumExpanding);
    QCOMPARE(panel.sizePolicy().verticalPolicy(), QSizePolicy::MinimumExpanding);
    panel.setModel(&model);
    QCOMPARE(panel.model(), &model);
    QCOMPARE(panel.calls,
             (QStringList{"value 0 10", "flags 0 3", "value 1 20", "flags 1 2", "value 2 30", "flags 2 3"}));
    QCOMPARE(panel.boxes.at(2)->value(), 30);
    QVERIFY(panel.boxes.at(0)->isEnabled());
    QVERIFY(!panel.boxes.at(1)->isEnabled());
}

void tst_AbstractPropertiesWidget::detachEmptiesEveryEditor()
{
    ThreeProperties model;
    Panel panel;
    panel.setModel(&model);
    panel.calls.clear();
    panel.setModel(nullptr);
    QCOMPARE(panel.model(), nullptr);
    QCOMPARE(panel.calls, emptied);
    // Emptied means two things at once for a box: delta mode, because there is no value, and
    // disabled, because there are no flags.
    for (DeltaSpinBox *box : qAsConst(panel.boxes)) {
        QVERIFY(box->isDeltaMode());
        QVERIFY(!box->isEnabled());
    }
    // Detached means deaf.
    panel.calls.clear();
    model.notifyValueChanged(0);
    model.emitFlagsChanged(0);
    QVERIFY(panel.calls.isEmpty());
}

void tst_AbstractPropertiesWidget::switchingModelsFollowsOnlyTheNewOne()
{
    ThreeProperties first;
    ThreeProperties second({1, 2, 3});
    Panel panel;
    panel.setModel(&first);
    panel.calls.clear();
    panel.setModel(&second);
    const QStringList attached{"value 0 1", "flags 0 3", "value 1 2", "flags 1 3", "value 2 3", "flags 2 3"};
    // The old model is fully detached before the new one is shown, giving 6 + 6 = 12 calls. Mixing
    // the two would leave an editor briefly showing values from both.
    QCOMPARE(panel.calls, emptied + attached);
    panel.calls.clear();
    first.notifyValueChanged(1);
    QVERIFY(panel.calls.isEmpty());
    second.notifyValueChanged(1);
    QCOMPARE(panel.calls, QStringList{"value 1 2"});
}

void tst_AbstractPropertiesWidget::attachingTheSameModelAgainDoesNothing()
{
    ThreeProperties model;
    Panel panel;
    panel.setModel(&model);
    panel.calls.clear();
    panel.setModel(&model);
    QVERIFY(panel.calls.isEmpty());
    // Still connected once, not twice.
    model.notifyValueChanged(0);
    // A second connection would log the same line twice.
    QCOMPARE(panel.calls, QStringList{"value 0 10"});
}

void tst_AbstractPropertiesWidget::notifyValueChangedEmptiesTheEditor()
{
    ThreeProperties model;
    Panel panel;
    panel.setModel(&model);
    QCOMPARE(panel.boxes.at(2)->text(), QString("30"));
    panel.calls.clear();
    // Clears the bit without a signal; the panel keeps showing 30 until notifyValueChanged below.
    model.clearValue(2);
    QSignalSpy changed(&model, &AbstractPropertyModel::valueChanged);
    model.notifyValueChanged(2);
    QCOMPARE(changed.count(), 1);
    QVERIFY(!changed.at(0).at(1).value<QVariant>().isValid());
    QCOMPARE(panel.calls, QStringList{"value 2 none"});
    // Delta mode with empty text is how the box shows a missing value. The neighbouring box must
    // keep its 20.
    QVERIFY(panel.boxes.at(2)->isDeltaMode());
    QVERIFY(panel.boxes.at(2)->text().isEmpty());
    QCOMPARE(panel.boxes.at(1)->text(), QString("20"));
}

void tst_AbstractPropertiesWidget::proxyRelaysFlags()
{
    ThreeProperties model;
    Panel panel;
    panel.setModel(&model);
    panel.calls.clear();
    model.disable(0);
    QSignalSpy flagsChanged(&model, &AbstractPropertyModel::flagsChanged);
    model.emitFlagsChanged(0);
    QCOMPARE(flagsChanged.count(), 1);
    QCOMPARE(flagsChanged.at(0).at(1).value<AbstractPropertyModel::Flags>(),
             AbstractPropertyModel::Flags(AbstractPropertyModel::Visible));
    // A change of flags must not resend the value, so exactly one line is logged.
    QCOMPARE(panel.calls, QStringList{"flags 0 2"});
    QVERIFY(!panel.boxes.at(0)->isEnabled());
    model.values[0] = -7;
    model.emitValueChanged(0);
    QCOMPARE(panel.boxes.at(0)->value(), -7);
}

void tst_AbstractPropertiesWidget::destroyedModelEmptiesTheEditors()
{
    auto model = std::make_unique<ThreeProperties>();
    Panel panel;
    panel.setModel(model.get());
    panel.calls.clear();
    // Destroys the model while it is still attached. The panel has to forget the pointer and empty
    // its editors, as a detach would.
    model.reset();
    QCOMPARE(panel.model(), nullptr);
    QCOMPARE(panel.calls, emptied);
    // Attaching another one afterwards has nothing left to empty.
    ThreeProperties other;
    panel.calls.clear();
    panel.setModel(&other);
    // Three properties with a value and flags each make 6 calls; emptying a second time would make
    // it 12.
    QCOMPARE(panel.calls.size(), 6);
    QCOMPARE(panel.calls.first(), QString("value 0 10"));
}

void tst_AbstractPropertiesWidget::setSpinBoxValue_data()
{
    QTest::addColumn<bool>("startInDeltaMode");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<bool>("deltaMode");
    QTest::addColumn<QString>("text");
    // The rows combine both starting modes with a valid and an invalid value, so each mode is both
    // entered and left, or kept.
    QTest::newRow("value shown") << false << QVariant(42) << false << "42";
    QTest::newRow("value ends delta mode") << true << QVariant(42) << false << "42";
    QTest::newRow("no common value") << false << QVariant() << true << "";
    QTest::newRow("no common value again") << true << QVariant() << true << "";
}

void tst_AbstractPropertiesWidget::setSpinBoxValue()
{
    QFETCH(bool, startInDeltaMode);
    QFETCH(QVariant, value);
    QFETCH(bool, deltaMode);
    QFETCH(QString, text);
    DeltaSpinBox box;
    box.setRange(-100, 100);
    box.setValue(5);
    box.setDeltaMode(startInDeltaMode);
    // The spies are created after the box is set up, so the preparation is not counted. Going from
    // 5 to 42 would normally emit valueChanged, and a count of 0 shows that the update is silent.
    QSignalSpy values(&box, QOverload<int>::of(&QSpinBox::valueChanged));
    QSignalSpy texts(&box, &QSpinBox::textChanged);
    QSignalSpy steps(&box, &DeltaSpinBox::valueStepped);
    AbstractPropertiesWidget::setSpinBoxValue(&box, value);
    QCOMPARE(values.count(), 0);
    QCOMPARE(texts.count(), 0);
    QCOMPARE(steps.count(), 0);
    QCOMPARE(box.isDeltaMode(), deltaMode);
    QCOMPARE(box.text(), text);
    // In delta mode only the empty text matters, so the number behind it is not compared.
    if (!deltaMode)
        QCOMPARE(box.value(), value.toInt());
    // The box's own blocking is left as it was.
    QVERIFY(!box.signalsBlocked());
}

QTEST_MAIN(tst_AbstractPropertiesWidget)
#include "tst_abstractpropertieswidget.moc"
