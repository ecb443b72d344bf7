#pragma once

#include <QIdentityProxyModel>

// A panorama list whose display text carries each panorama's canvas size after its name, in a
// format with %1 for the width and %2 for the height ("    (%1x%2)"). A row whose panorama is gone
// shows 0 x 0. GUI thread only.
class PanoramaDimensionsProxyModel : public QIdentityProxyModel
{
    Q_OBJECT

public:
    PanoramaDimensionsProxyModel(const char *format, QAbstractItemModel *source, QObject *parent = nullptr);

    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

private:
    QString m_format;
};
