#pragma once

#include <QObject>
#include <QTimer>

#include <functional>

// Holds back the writes of a value that is edited in bursts (a time field being stepped): the
// first edit starts the commit timer and later edits only replace the pending value, so a burst
// is written once, the delay after its first edit, with its last value. An edit under another
// key writes the pending one first. The generation number handed to the setter changes with the
// key and after 5000 ms without a commit, so a setter can tell one burst from the next.
// GUI thread only.
template <class Key, class Value>
class GatedEditor : public QObject
{
public:
    explicit GatedEditor(QObject *parent = nullptr)
        : QObject(parent)
        , m_commitTimer(this)
        , m_generationTimer(this)
    {
        m_commitTimer.setObjectName(QStringLiteral("commitTimer"));
        m_commitTimer.setSingleShot(true);
        m_generationTimer.setSingleShot(true);
        m_generationTimer.setInterval(5000);
        QObject::connect(&m_commitTimer, &QTimer::timeout, this, [this] { commit(); });
        QObject::connect(&m_generationTimer, &QTimer::timeout, this, [this] { ++m_generation; });
    }

    ~GatedEditor() override
    {
        if (m_commitTimer.isActive())
            commit();
    }

    GatedEditor(const GatedEditor &) = delete;
    GatedEditor &operator=(const GatedEditor &) = delete;

    void edit(const Key &key, const Value &value)
    {
        if (m_pending && !(key == m_key)) {
            if (m_commitTimer.isActive())
                commit();
            ++m_generation;
        }
        m_key = key;
        m_value = value;
        m_pending = true;
        if (!m_commitTimer.isActive())
            m_commitTimer.start(delay);
    }

    void commit()
    {
        m_commitTimer.stop();
        if (setter && m_pending)
            setter(m_key, m_value, m_generation);
        m_generationTimer.start();
    }

    bool commitPending() const { return m_commitTimer.isActive(); }

    int delay = 250;
    std::function<void(const Key &, const Value &, unsigned)> setter;

private:
    Key m_key{};
    Value m_value{};
    bool m_pending = false;
    unsigned m_generation = 0;
    QTimer m_commitTimer;
    QTimer m_generationTimer;
};
