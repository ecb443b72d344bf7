#pragma once

#include "gui_kit/archiveobjectmodel.h"
#include "model/typedarraychange.h"

namespace Vesk {
class User;
}

// The users of one database's users array, one row each in object-id order: column 0 the name
// the user is shown by, column 1 the access level's name; ObjectIdRole gives the user id in
// every column. The rows are read by populate and follow the array through applyArrayChange,
// which the owner calls from its users-array slot. Password digests never reach the model's
// data. GUI thread only.
class UserModel : public ArchiveObjectModel
{
    Q_OBJECT

public:
    UserModel(int databaseNumber, QObject *parent = nullptr);
    ~UserModel() override;

    int databaseNumber() const { return m_databaseNumber; }
    bool isPopulated() const { return m_populated; }

    // Fills the rows once; a second call while filled does nothing.
    void populate();
    // Empties the rows when filled.
    void clear();
    void applyArrayChange(const TypedArrayChange<Vesk::User> &change);

    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    NameFunction nameFunction() const;

    int m_databaseNumber;
    bool m_populated = false;
};
