#pragma once

#include <QString>
#include <QWidget>

#include <utility>
#include <vector>

class QCheckBox;

// A row or column of check boxes, each standing for one flag of a bit mask.
class FlagCheckboxes : public QWidget
{
    Q_OBJECT

public:
    explicit FlagCheckboxes(QWidget *parent = nullptr);

    // Builds the boxes once, in order.
    void setItems(const std::vector<std::pair<QString, uint>> &items, bool vertical);
    // Renames the boxes in order, for a language change.
    void setTexts(const QStringList &texts);
    uint flags() const;
    // Ticks exactly the boxes whose flag is in mask; each box that changes signals.
    void setFlags(uint mask);
    QCheckBox *box(int index) const { return m_items.at(size_t(index)).first; }
    int count() const { return int(m_items.size()); }

Q_SIGNALS:
    void changeMade(uint flags);

private:
    std::vector<std::pair<QCheckBox *, uint>> m_items;
};
