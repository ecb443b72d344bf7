#pragma once

#include "gui_kit/popover.h"
#include "gui_kit/translatablewidget.h"
#include "model/typedarraychange.h"
#include "panorama/panoramaforms.h"
#include "values/rgbdata.h"

#include "utils/bitvector.h"

#include <QPointer>
#include <QSet>
#include <QString>
#include <QWidget>

class ArchiveCommand;
class QAbstractSpinBox;
class QAction;
class QSpinBox;

namespace Vesk {
class Panorama;
}

// The "Panorama Properties" popover: name, size, background image with its scale mode,
// background colour and grid of a set of panoramas (bit n of the selection = panorama n).
//
// It owns nothing of the location: refresh() reads the selected panoramas and shows what they
// have in common, a differing value as mixed (empty text, cleared spin box, partly checked box,
// colour 0), with the editors' signals blocked. Every user edit builds one command for the whole
// selection and pushes it when it can execute; the result comes back through
// onPanoramaArrayChange. While hidden, refreshes wait for the next show.
//
// Entry points: setSelection / setPanorama (what to show), reloadFromViewState after a location
// opened, onPanoramaArrayChange for each stored change of the panoramas. The editor-wide
// "Crop Size to Contents" and "Snap To Grid" actions are the shared panorama editor actions (the
// scene manager runs them); "Crop Size To Image" is this form's own. GUI thread only.
class PanoramaPropertiesWidget : public TranslatableWidget<QWidget, Ui::PanoramaPropertiesWidget>
{
    Q_OBJECT

public:
    explicit PanoramaPropertiesWidget(QWidget *parent = nullptr);
    ~PanoramaPropertiesWidget() override;

    // The action of the last form made; null once that form is gone.
    static QAction *cropToImageAction();
    // The shared panorama editor actions; null until they are made.
    static QAction *cropToContentsAction();
    static QAction *snapToGridAction();

    // -1: nothing (an empty selection); otherwise that panorama alone.
    void setPanorama(qint32 panoramaId);
    // The set is kept as given, its size included.
    void setSelection(const bitvector &selection);
    // The current tab of the stored panorama view state; nothing when there is none.
    void reloadFromViewState();
    void onPanoramaArrayChange(const TypedArrayChange<Vesk::Panorama> &change);
    void refresh();
    void retranslate() override;

    // What the last refresh found.
    const bitvector &selection() const { return m_selection; }
    qint32 commonWidth() const { return m_width; }
    qint32 commonHeight() const { return m_height; }
    const QString &commonBackgroundImagePath() const { return m_backgroundImagePath; }
    quint32 commonBackgroundColour() const { return m_backgroundColour; }
    bool isRefreshPending() const { return m_refreshPending; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    QString displayName(const Vesk::Panorama &panorama, bool *isDefault = nullptr) const;
    void refreshSize();
    // Whether a grid box's value is an edit; a mixed box counts only once typed into.
    bool acceptsGridValue(QSpinBox *box, qint64 common);
    void showImage(bool someImage);
    void showColour(ColourButton *button, const Popover::Handle &popover, quint32 argb);
    // The union of the first selected panorama's content rectangles; empty without content.
    QRect contentBounds() const;
    int selectedCount() const;

    bool push(ArchiveCommand *command);
    void onNameEdited();
    void onSizeEdited(Qt::Orientation orientation, bool stepped);
    void cropToImage();
    void browseBackground();
    void clearBackground();
    void editBackgroundColour();
    void editGridColour();
    void applyBackgroundColour(const RGBData &colour);
    void applyGridColour(const RGBData &colour);
    void showBackgroundImage();
    void showImageIssue();
    QString imageIssue() const;

    qint32 m_width = -1;
    qint32 m_height = -1;
    QString m_backgroundImagePath;
    quint32 m_backgroundColour = 0;
    bitvector m_selection;
    bool m_refreshPending = false;
    Popover::Handle m_backgroundColourPopover;
    Popover::Handle m_gridColourPopover;
    // Which button the shared picker was last opened for: both handles may name the same popover.
    QPointer<ColourButton> m_pickerOwner;
    // The file the location draws for the common image; empty without one.
    QString m_imageFile;
    QAction *m_cropToImageAction = nullptr;
    qint64 m_gridSpacing = -1;
    qint64 m_gridSubdivisions = -1;
    // The spin boxes typed into since the last refresh.
    QSet<const QAbstractSpinBox *> m_typed;
    bool m_closing = false;

    static QPointer<QAction> s_cropToImageAction;
};
