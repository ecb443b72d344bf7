#pragma once

#include <QBrush>
#include <QColor>

// A brush of two-by-two checker cells, painted under colours that are not fully opaque. Brushes
// with the same colours and cell size share one tile, which lives exactly as long as at least
// one of them (copies included). GUI thread only.
class CheckerboardBrush : public QBrush
{
public:
    // Mid and light grey: the form every colour control uses.
    explicit CheckerboardBrush(int cellSize);
    CheckerboardBrush(const QColor &colour1, const QColor &colour2, int cellSize);
    CheckerboardBrush(const CheckerboardBrush &other);
    CheckerboardBrush &operator=(const CheckerboardBrush &other);
    ~CheckerboardBrush();

    QColor colour1() const { return m_colour1; }
    QColor colour2() const { return m_colour2; }
    int cellSize() const { return m_cellSize; }

    // How many tiles are alive, process-wide.
    static int tileCount();

private:
    void acquireTile();
    void releaseTile();

    QColor m_colour1;
    QColor m_colour2;
    int m_cellSize;
};
