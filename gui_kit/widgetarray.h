/*
 * Grows and shrinks a list of child widgets held in one layout. setCount() makes all the changes:
 * it keeps m_children and the layout in the same order, tells the subclass hooks and the owner's
 * function about children, and adjusts the array's visibility. It also deletes the children it
 * removes, so a pointer from widgetAt() is good only until the count drops to its index or below.
 */
#pragma once

#include <QWidget>

#include <algorithm>
#include <functional>
#include <vector>

// A row (or column) of identical child widgets whose number can change. The owner wires each new
// child through the function given at construction. The array hides itself while empty unless
// told to stay visible.
template <class Widget, class Layout>
class WidgetArray : public QWidget
{
public:
    using ConnectChild = std::function<void(Widget *)>;

    explicit WidgetArray(ConnectChild connectChild = {}, QWidget *parent = nullptr)
        : QWidget(parent), m_layout(new Layout(this)), m_connectChild(std::move(connectChild))
    {
        m_layout->setContentsMargins(0, 0, 0, 0);
    }

    int count() const { return int(m_children.size()); }

    void setCount(int n)
    {
        n = std::max(n, 0);
        const int old = count();
        for (int i = old; i < n; ++i) {
            auto *child = new Widget(this);
            m_children.push_back(child);
            widgetAdded(child);
            if (m_connectChild)
                m_connectChild(child);
            m_layout->insertWidget(i, child);
        }
        // Going from 4 to 1 deletes children 1, 2 and 3 and leaves child 0 untouched. The hook
        // runs before the delete, while the child can still be used.
        for (int i = n; i < old; ++i) {
            widgetAboutToBeRemoved(m_children[size_t(i)]);
            delete m_children[size_t(i)];
            m_children[size_t(i)] = nullptr;
        }
        if (n < old)
            m_children.resize(size_t(n));
        // Visibility is touched only when the count starts or ends at 0, so an owner's own hide()
        // survives a change from 2 to 3.
        if (!m_alwaysVisible && (old == 0 || n == 0))
            setVisible(n > 0);
    }

    Widget *widgetAt(int i) const { return i >= 0 && i < count() ? m_children[size_t(i)] : nullptr; }

    bool alwaysVisible() const { return m_alwaysVisible; }
    void setAlwaysVisible(bool alwaysVisible) { m_alwaysVisible = alwaysVisible; }

protected:
    virtual void widgetAdded(Widget *) {}
    virtual void widgetAboutToBeRemoved(Widget *) {}

    Layout *layout() const { return m_layout; }

private:
    Layout *m_layout;
    std::vector<Widget *> m_children;
    bool m_alwaysVisible = false;
    ConnectChild m_connectChild;
};
