#pragma once

#include "gui_kit/abstractpropertymodel.h"
#include "model/typedarraychange.h"

#include "archive/objectbase.h"

#include <QRect>

#include <array>

namespace Archive {
class ObjectChangeSignal;
} // namespace Archive

namespace Vesk {
class PanoramaContentInstance;
} // namespace Vesk

// The properties behind the item properties dock: position, size, size units and default size
// of the content instances selected on the current panorama. The panorama view feeds it the
// canvas selection (setSelection), the view state (viewStateChanged), the content changes
// (contentChanged) and the location's closing (clear); editors learn everything through
// valueChanged and flagsChanged. Edits become undoable moves and resizes, never merging; one
// that would leave the canvas, for any selected instance, changes nothing. GUI thread only.
class PanoramaItemPropertyModel : public AbstractPropertyModel
{
    Q_OBJECT

public:
    enum Property { X, Y, Width, Height, WidthUnits, HeightUnits, DefaultWidth, DefaultHeight, PropertyCount };
    enum Units { Pixels = 0, Percent = 1 };

    explicit PanoramaItemPropertyModel(QObject *parent = nullptr);

    QVariant value(int id) const override;
    // An absolute edit. A refused position or size re-emits the property's value.
    bool setValue(int id, const QVariant &value) override;
    // A relative edit (a step of a spin box without a common value); false when refused.
    bool setValueValidated(int id, const QVariant &delta) override;
    Flags flags(int id) const override;

    bool stepValue(int id, const QVariant &delta) { return setValueValidated(id, delta); }

    void setSelection(qint32 panoramaId, const bitvector &selection);
    void viewStateChanged(const Archive::ObjectChangeSignal &change);
    void contentChanged(const TypedArrayChange<Vesk::PanoramaContentInstance> &change);
    void clear();

    qint32 panoramaId() const { return m_panoramaId; }

private:
    template <typename F>
    void forEachSelected(F &&f) const;
    void emitFlags(int first, int last);
    void setEnabled(int first, int last, bool on);
    void refresh();
    void computeBounds();
    QSize canvas() const;
    bool validStep(int id, int delta) const;
    bool move(int id, int delta);
    bool moveTo(int id, int value);
    bool resize(int id, int value, bool relative);

    std::array<qint32, PropertyCount> m_values;
    QRect m_bounds;
    qint32 m_panoramaId = -1;
    bitvector m_selection;
    qint32 m_widthUnits = Pixels;
    qint32 m_heightUnits = Pixels;
};
