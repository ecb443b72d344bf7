#pragma once

#include "archive/objectbase.h"
#include "archive/objectchangesignal.h"
#include "archive/transponder.h"

#include <QObject>

namespace Archive {

// Listens to the commits that change one object and turns each into the Qt signal
// objectChanged, emitted on the committing thread inside the delivery. Must be destroyed
// before its database.
class ObjectTransponder : public QObject, public Transponder
{
    Q_OBJECT

public:
    using Callback = void (*)(void *context, const ObjectChangeSignal &signal);

    // databaseId 0 is taken as the default database at construction. Errors 3 and 8.
    ObjectTransponder(ArrayId arrayId, ObjectId objectId, int databaseId = 0, QObject *parent = nullptr);
    ~ObjectTransponder() override;

    void setCallback(Callback callback, void *context);

    int databaseId() const { return m_databaseId; }
    ArrayId arrayId() const { return m_arrayId; }
    ObjectId objectId() const { return m_objectId; }

    void receive(const Transponder::Signal &signal) override;

Q_SIGNALS:
    void objectChanged(const Archive::ObjectChangeSignal &change);

private:
    int m_databaseId;
    ArrayId m_arrayId;
    ObjectId m_objectId;
    Callback m_callback = nullptr;
    void *m_callbackContext = nullptr;
};

} // namespace Archive
