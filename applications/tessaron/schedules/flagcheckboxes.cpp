/*
 * Translates between a bit mask and check boxes through m_items, which setItems fills once and the
 * other methods walk in the same order.
 */
#include "schedules/flagcheckboxes.h"

#include <QBoxLayout>
#include <QCheckBox>

FlagCheckboxes::FlagCheckboxes(QWidget *parent) : QWidget(parent) {}

void FlagCheckboxes::setItems(const std::vector<std::pair<QString, uint>> &items, bool vertical)
{
    Q_ASSERT(m_items.empty());
    auto *layout = new QBoxLayout(vertical ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight, this);
    layout->setContentsMargins(0, 0, 0, 0);
    for (const auto &[text, flag] : items) {
        auto *box = new QCheckBox(text, this);
        layout->addWidget(box);
        connect(box, &QCheckBox::stateChanged, this, [this] { Q_EMIT changeMade(flags()); });
        m_items.emplace_back(box, flag);
    }
    layout->addStretch();
}

void FlagCheckboxes::setTexts(const QStringList &texts)
{
    for (size_t index = 0; index < m_items.size() && int(index) < texts.size(); ++index)
        m_items[index].first->setText(texts.at(int(index)));
}

uint FlagCheckboxes::flags() const
{
    uint mask = 0;
    for (const auto &[box, flag] : m_items) {
        if (box->isChecked())
            mask |= flag;
    }
    return mask;
}

void FlagCheckboxes::setFlags(uint mask)
{
    // Boxes change one at a time, so going from 0x01 to 0x02 emits changeMade(0) and then
    // changeMade(2). A caller that wants no half-way masks must ignore the signal meanwhile.
    for (const auto &[box, flag] : m_items)
        box->setChecked(mask & flag);
}
