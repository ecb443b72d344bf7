#pragma once

#include <QIdentityProxyModel>
#include <QPointer>

class OrvikTabBarModel;

// Passes an object list through and adds a dot as its decoration: small for an object that is
// open in a tab of the bound tab bar model, larger in the link colour for the current tab's.
class ObjectManagementProxyModel : public QIdentityProxyModel
{
    Q_OBJECT

public:
    explicit ObjectManagementProxyModel(QObject *parent = nullptr);

    // Null removes the dots. The model is not owned.
    void setTabBarModel(OrvikTabBarModel *model);

    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

public Q_SLOTS:
    // Repaints the dots of every row.
    void invalidate();

private:
    QPointer<OrvikTabBarModel> m_tabBarModel;
};
