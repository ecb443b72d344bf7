#pragma once

// Records the ids that ObjectCreatedEvent announces for one array, as the shell receives them:
// it watches every event of the application while it lives.

#include "commands/objectcreatedevent.h"

#include "archive/objectbase.h"

#include <QCoreApplication>
#include <QList>
#include <QObject>

class CreatedRecorder : public QObject
{
public:
    explicit CreatedRecorder(int arrayId) : m_arrayId(arrayId) { QCoreApplication::instance()->installEventFilter(this); }
    ~CreatedRecorder() override { QCoreApplication::instance()->removeEventFilter(this); }

    QList<Archive::ObjectId> ids;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == ObjectCreatedEvent::eventType()) {
            const auto *created = static_cast<ObjectCreatedEvent *>(event);
            if (created->arrayId() == m_arrayId)
                for (auto bit = created->objectIds().find_first(); bit != bitvector::npos;
                     bit = created->objectIds().find_next(bit))
                    ids << Archive::ObjectId(bit);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    int m_arrayId;
};
