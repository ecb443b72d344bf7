#pragma once

#include "archive/arraychangesignal.h"
#include "archive/objectbase.h"
#include "archive/transponder.h"

#include <QObject>

namespace Archive {

// Listens to one array's commits and turns each into the Qt signal arrayChanged, emitted on
// the committing thread inside the delivery (a queued connection receives a copy later). Must
// be destroyed before its database.
class ArrayTransponder : public QObject, public Transponder
{
    Q_OBJECT

public:
    using Callback = void (*)(void *context, const ArrayChangeSignal &signal);

    // databaseId 0 is taken as the default database at construction. Errors 3 and 8.
    explicit ArrayTransponder(ArrayId arrayId, int databaseId = 0, QObject *parent = nullptr);
    ~ArrayTransponder() override;

    void setCallback(Callback callback, void *context);

    int databaseId() const { return m_databaseId; }
    ArrayId arrayId() const { return m_arrayId; }

    void receive(const Transponder::Signal &signal) override;

Q_SIGNALS:
    void arrayChanged(const Archive::ArrayChangeSignal &change);

private:
    int m_databaseId;
    ArrayId m_arrayId;
    Callback m_callback = nullptr;
    void *m_callbackContext = nullptr;
};

} // namespace Archive
