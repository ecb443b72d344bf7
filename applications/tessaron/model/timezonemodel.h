#pragma once

#include <QAbstractListModel>
#include <QMap>
#include <QPair>
#include <QVector>

class QIODevice;

// The UTC offsets the location editor offers, each with the daylight-saving rule that belongs to
// it and a label such as "(UTC+05:30) Chennai, Kolkata". One per process, made by initialise
// from a folder's "timeoffsets.txt" (Latin-1) and never changed after. A row whose (offset,
// rule name) pair an earlier row has is not added; a line with the wrong number of fields or an
// offset beyond 14 hours is skipped with one debug line. GUI thread only.
class TimeZoneModel : public QAbstractListModel
{
    Q_OBJECT

public:
    enum Role {
        OffsetRole = Qt::UserRole + 1,
        DstRuleNameRole,
    };

    struct TimeOffset
    {
        qint32 offset = 0;
        QString dstRuleName;
        QString label;
    };

    explicit TimeZoneModel(const QString &folder = QString());
    ~TimeZoneModel() override;

    static void initialise(const QString &folder);
    static TimeZoneModel *instance();

    void load(QIODevice &device, const QString &fileName);
    // "(UTC+05:45) " or "(UTC) " before the name.
    static QString label(int offsetMinutes, const QString &name);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

    // The row of exactly that pair; invalid when none.
    QModelIndex indexOf(int offsetMinutes, const QString &dstRuleName) const;

private:
    QVector<TimeOffset> m_rows;
    QMap<QPair<qint32, QString>, int> m_index;
};
