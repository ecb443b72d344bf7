#pragma once

#include "gui_kit/translatablewidget.h"
#include "gui_kit/valueortextwidget.h"
#include "playlists/abstractplaylistitemeditor.h"

#include <QAbstractItemModel>
#include <QCompleter>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPointer>
#include <QSpinBox>

// The reference of a timeline or Fire trigger action (Action: its class): a number from 1 to
// 65535, or a name completed from the imported projects' items. A number clears the name; a
// name sets the number to none (-1). The edit may change the kind, so a row whose timeline
// mode was switched meanwhile still takes it.
template <class Action>
class ReferencePlaylistItemEditor : public TranslatableWidget<AbstractPlaylistItemEditor, Ui::NoForm>
{
public:
    ReferencePlaylistItemEditor(QAbstractItemModel *names, const char *editName, QWidget *parent)
        : TranslatableWidget(parent), m_edit(new ValueOrTextWidget(this)), m_completer(new QCompleter(this))
    {
        resize(250, 38);
        auto *hboxLayout = new QHBoxLayout(this);
        hboxLayout->setObjectName(QStringLiteral("hboxLayout"));
        m_edit->setObjectName(QLatin1String(editName));
        m_edit->setRange(1, 65535);
        hboxLayout->addWidget(m_edit);
        setFocusProxy(m_edit);
        m_completer->setCompletionRole(Qt::DisplayRole);
        m_completer->setCaseSensitivity(Qt::CaseInsensitive);
        m_completer->setModel(names);
        m_edit->setCompleter(m_completer);
        retranslate();
        QObject::connect(m_edit, &ValueOrTextWidget::valueChanged, this, [this](int value) { commitNumber(value); });
        QObject::connect(m_edit, &ValueOrTextWidget::textChanged, this,
                         [this](const QString &text) { commitName(text); });
        QObject::connect(m_completer, QOverload<const QString &>::of(&QCompleter::activated), this,
                         [this](const QString &text) { commitName(text); });
    }

    void focusEditor() override { m_edit->focusEditor(); }

    QWidget *chainTabOrder(QWidget *previous) override
    {
        QWidget *proxy = m_edit->focusProxy() ? m_edit->focusProxy() : m_edit;
        if (previous)
            setTabOrder(previous, proxy);
        return proxy;
    }

    void refresh() override
    {
        const auto *reference = dynamic_cast<const Action *>(action());
        if (!reference)
            return;
        if (reference->number() == quint32(-1)) {
            // Keeps the cursor of a name being typed.
            if (m_edit->mode() != 1 || m_edit->textEdit()->text() != reference->name())
                m_edit->setText(reference->name());
        } else {
            m_edit->setValue(int(reference->number()));
        }
    }

    ValueOrTextWidget *referenceEdit() const { return m_edit; }
    QCompleter *completer() const { return m_completer; }

protected:
    void retranslate() override
    {
        m_edit->setValueLabel(QCoreApplication::translate("ReferencePlaylistItemEditor", "Number"));
        m_edit->setTextLabel(QCoreApplication::translate("ReferencePlaylistItemEditor", "Name"));
    }

private:
    void commitNumber(int value)
    {
        std::unique_ptr<Action> edited = editedCopy<Action>();
        if (!edited || value < 1 || value > 65535)
            return;
        edited->setNumber(quint32(value));
        edited->setName(QString());
        commitAction(*edited, true);
    }

    void commitName(const QString &text)
    {
        std::unique_ptr<Action> edited = editedCopy<Action>();
        // A completion picked sets the text first and then reports itself: one edit.
        if (!edited || (edited->number() == quint32(-1) && edited->name() == text))
            return;
        edited->setName(text);
        edited->setNumber(quint32(-1));
        commitAction(*edited, true);
    }

    ValueOrTextWidget *m_edit;
    QCompleter *m_completer;
};
