/*
 * Holds the values the QML page binds to. Each setter compares, stores and then emits, so a slot
 * or binding that reads the property back during the signal gets the new value. An equal value
 * emits nothing, which lets a caller set the whole group again without making the page evaluate
 * unchanged bindings.
 */
#include "playlists/playlistoverrideitem.h"

PlaylistOverrideItem::PlaylistOverrideItem(QQuickItem *parent) : QQuickItem(parent) {}

PlaylistOverrideItem::~PlaylistOverrideItem() = default;

// Takes the number as it is, with no check of its range.
void PlaylistOverrideItem::setRowCount(int rows)
{
    if (m_rowCount == rows)
        return;
    m_rowCount = rows;
    Q_EMIT rowCountChanged(rows);
}

void PlaylistOverrideItem::setColumnCount(int columns)
{
    if (m_columnCount == columns)
        return;
    m_columnCount = columns;
    Q_EMIT columnCountChanged(columns);
}

void PlaylistOverrideItem::setGridSpacing(int spacing)
{
    if (m_gridSpacing == spacing)
        return;
    m_gridSpacing = spacing;
    Q_EMIT gridSpacingChanged(spacing);
}

void PlaylistOverrideItem::setFontSize(int size)
{
    if (m_fontSize == size)
        return;
    m_fontSize = size;
    Q_EMIT fontSizeChanged(size);
}

void PlaylistOverrideItem::setFooterFontSize(int size)
{
    if (m_footerFontSize == size)
        return;
    m_footerFontSize = size;
    Q_EMIT footerFontSizeChanged(size);
}

void PlaylistOverrideItem::setMasterStatusVisible(bool visible)
{
    if (m_masterStatusVisible == visible)
        return;
    m_masterStatusVisible = visible;
    Q_EMIT masterStatusVisibleChanged(visible);
}

void PlaylistOverrideItem::setMasterStatusText(const QString &text)
{
    if (m_masterStatusText == text)
        return;
    m_masterStatusText = text;
    Q_EMIT masterStatusTextChanged(text);
}

// An untouched colour is invalid, and an invalid QColor differs from black, so setting black for
// the first time is still stored and announced.
void PlaylistOverrideItem::setBackgroundColour(const QColor &colour)
{
    if (m_backgroundColour == colour)
        return;
    m_backgroundColour = colour;
    Q_EMIT backgroundColourChanged(colour);
}

void PlaylistOverrideItem::setBackgroundTextColour(const QColor &colour)
{
    if (m_backgroundTextColour == colour)
        return;
    m_backgroundTextColour = colour;
    Q_EMIT backgroundTextColourChanged(colour);
}

// The text is stored as given; only the signal carries it as a QUrl. A binding reads the property
// again and so gets the text.
void PlaylistOverrideItem::setBackgroundImageSource(const QString &source)
{
    if (m_backgroundImageSource == source)
        return;
    m_backgroundImageSource = source;
    Q_EMIT backgroundImageSourceChanged(QUrl(source));
}

// Paging itself is not done here; the flag only tells the page whether to offer the way back.
void PlaylistOverrideItem::setPreviousVisible(bool visible)
{
    if (m_previousVisible == visible)
        return;
    m_previousVisible = visible;
    Q_EMIT previousVisibleChanged(visible);
}

void PlaylistOverrideItem::setNextVisible(bool visible)
{
    if (m_nextVisible == visible)
        return;
    m_nextVisible = visible;
    Q_EMIT nextVisibleChanged(visible);
}

void PlaylistOverrideItem::setDragAllowed(bool allowed)
{
    if (m_dragAllowed == allowed)
        return;
    m_dragAllowed = allowed;
    Q_EMIT dragAllowedChanged(allowed);
}

void PlaylistOverrideItem::setEditMode(bool edit)
{
    if (m_editMode == edit)
        return;
    m_editMode = edit;
    Q_EMIT editModeChanged(edit);
}
