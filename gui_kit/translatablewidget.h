#pragma once

#include "gui_kit/retranslationhook.h"

#include <QEvent>
#include <QSignalBlocker>

#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

class QWidget;

namespace Ui {
// The form of a widget built entirely in code.
struct NoForm
{
};
} // namespace Ui

// A widget over a uic form that sets all its texts again when the language changes. The widget's
// own signals are blocked meanwhile, so that new texts do not look like user changes; its
// children still signal.
template <class Base, class Form>
class TranslatableWidget : public Base, public Form
{
public:
    explicit TranslatableWidget(QWidget *parent = nullptr) : Base(parent) { setUpForm(); }

    // For bases whose constructor takes more than the parent.
    template <class First, class Second, class... Rest>
    TranslatableWidget(First &&first, Second &&second, Rest &&...rest)
        : Base(std::forward<First>(first), std::forward<Second>(second), std::forward<Rest>(rest)...)
    {
        setUpForm();
    }

    ~TranslatableWidget() override
    {
        for (std::unique_ptr<RetranslationHook> &hook : m_retranslationHooks)
            hook.reset();
    }

    TranslatableWidget(const TranslatableWidget &) = delete;
    TranslatableWidget &operator=(const TranslatableWidget &) = delete;

    // Hooks run after the widget's own retranslation, in the order they were added.
    void addRetranslationHook(std::unique_ptr<RetranslationHook> hook)
    {
        if (hook)
            m_retranslationHooks.push_back(std::move(hook));
    }

protected:
    // Sets the texts the widget makes in code; the form's texts are set already.
    virtual void retranslate() {}

    void changeEvent(QEvent *event) override
    {
        if (event->type() == QEvent::LanguageChange) {
            const QSignalBlocker blocker(this);
            if constexpr (!std::is_same_v<Form, Ui::NoForm>)
                Form::retranslateUi(this);
            retranslate();
            for (const std::unique_ptr<RetranslationHook> &hook : m_retranslationHooks)
                hook->retranslate();
        }
        Base::changeEvent(event);
    }

private:
    void setUpForm()
    {
        if constexpr (!std::is_same_v<Form, Ui::NoForm>)
            Form::setupUi(this);
    }

    std::vector<std::unique_ptr<RetranslationHook>> m_retranslationHooks;
};
