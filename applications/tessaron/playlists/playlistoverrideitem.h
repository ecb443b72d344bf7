/*
 * Carries settings from C++ to a QML page through bindable properties. A value comes in through a
 * setter, the matching signal tells the page, and the page reads the getter again. The two page
 * texts have no setter: they are translated at each read and announced together by
 * languageChanged(). Until the setters are called the page shows the defaults given with the
 * fields.
 */
#pragma once

#include <QColor>
#include <QQuickItem>
#include <QString>
#include <QUrl>

// The settings of the override page as the QML page reads them: grid, fonts, colours,
// background, paging and mode. Never drawn. Setters store only a different value and then
// announce it. GUI thread only.
class PlaylistOverrideItem : public QQuickItem
{
    Q_OBJECT
    Q_PROPERTY(int rowCount READ rowCount WRITE setRowCount NOTIFY rowCountChanged)
    Q_PROPERTY(int columnCount READ columnCount WRITE setColumnCount NOTIFY columnCountChanged)
    Q_PROPERTY(int gridSpacing READ gridSpacing WRITE setGridSpacing NOTIFY gridSpacingChanged)
    Q_PROPERTY(int fontSize READ fontSize WRITE setFontSize NOTIFY fontSizeChanged)
    Q_PROPERTY(int footerFontSize READ footerFontSize WRITE setFooterFontSize NOTIFY footerFontSizeChanged)
    Q_PROPERTY(bool masterStatusVisible READ masterStatusVisible WRITE setMasterStatusVisible NOTIFY
                   masterStatusVisibleChanged)
    Q_PROPERTY(QString masterStatusText READ masterStatusText WRITE setMasterStatusText NOTIFY masterStatusTextChanged)
    Q_PROPERTY(QColor backgroundColour READ backgroundColour WRITE setBackgroundColour NOTIFY backgroundColourChanged)
    Q_PROPERTY(QColor backgroundTextColour READ backgroundTextColour WRITE setBackgroundTextColour NOTIFY
                   backgroundTextColourChanged)
    Q_PROPERTY(QString backgroundImageSource READ backgroundImageSource WRITE setBackgroundImageSource NOTIFY
                   backgroundImageSourceChanged)
    Q_PROPERTY(bool previousVisible READ previousVisible WRITE setPreviousVisible NOTIFY previousVisibleChanged)
    Q_PROPERTY(bool nextVisible READ nextVisible WRITE setNextVisible NOTIFY nextVisibleChanged)
    Q_PROPERTY(bool dragAllowed READ dragAllowed WRITE setDragAllowed NOTIFY dragAllowedChanged)
    Q_PROPERTY(bool editMode READ editMode WRITE setEditMode NOTIFY editModeChanged)
    Q_PROPERTY(QString nextPageText READ nextPageText NOTIFY languageChanged)
    Q_PROPERTY(QString prevPageText READ prevPageText NOTIFY languageChanged)

public:
    // Used without a parent item by PlaylistOverrideWidget, which sets itself as the plain QObject
    // parent and so owns it.
    explicit PlaylistOverrideItem(QQuickItem *parent = nullptr);
    ~PlaylistOverrideItem() override;

    int rowCount() const { return m_rowCount; }
    int columnCount() const { return m_columnCount; }
    int gridSpacing() const { return m_gridSpacing; }
    int fontSize() const { return m_fontSize; }
    int footerFontSize() const { return m_footerFontSize; }
    bool masterStatusVisible() const { return m_masterStatusVisible; }
    // Filled from the text of the application's notification, not from the stored override
    // properties.
    QString masterStatusText() const { return m_masterStatusText; }
    QColor backgroundColour() const { return m_backgroundColour; }
    QColor backgroundTextColour() const { return m_backgroundTextColour; }
    // A source for an image element, not a file path: PlaylistOverrideWidget converts the stored
    // path through the background image provider before setting it.
    QString backgroundImageSource() const { return m_backgroundImageSource; }
    bool previousVisible() const { return m_previousVisible; }
    bool nextVisible() const { return m_nextVisible; }
    bool dragAllowed() const { return m_dragAllowed; }
    bool editMode() const { return m_editMode; }
    // Translated at each read and never stored, so a binding that reads it after languageChanged()
    // gets the new language.
    QString nextPageText() const { return tr("Next Page"); }
    QString prevPageText() const { return tr("Previous Page"); }

Q_SIGNALS:
    void rowCountChanged(int rows);
    void columnCountChanged(int columns);
    void gridSpacingChanged(int spacing);
    void fontSizeChanged(int size);
    void footerFontSizeChanged(int size);
    void masterStatusVisibleChanged(bool visible);
    void masterStatusTextChanged(QString text);
    void backgroundColourChanged(QColor colour);
    void backgroundTextColourChanged(QColor colour);
    // The one signal whose type differs from its property: the property is a QString, the argument
    // a QUrl.
    void backgroundImageSourceChanged(QUrl source);
    void previousVisibleChanged(bool visible);
    void nextVisibleChanged(bool visible);
    void dragAllowedChanged(bool allowed);
    void editModeChanged(bool edit);
    void languageChanged();

public Q_SLOTS:
    // These are the write side of the properties as well, so QML can set a value through the same
    // comparison as C++.
    void setRowCount(int rows);
    void setColumnCount(int columns);
    void setGridSpacing(int spacing);
    void setFontSize(int size);
    void setFooterFontSize(int size);
    void setMasterStatusVisible(bool visible);
    void setMasterStatusText(const QString &text);
    void setBackgroundColour(const QColor &colour);
    void setBackgroundTextColour(const QColor &colour);
    void setBackgroundImageSource(const QString &source);
    void setPreviousVisible(bool visible);
    void setNextVisible(bool visible);
    void setDragAllowed(bool allowed);
    void setEditMode(bool edit);

private:
    // Three rows of four columns, 12 buttons to a page, until stored properties are loaded.
    int m_rowCount = 3;
    int m_columnCount = 4;
    int m_gridSpacing = 10;
    int m_fontSize = 15;
    int m_footerFontSize = 18;
    bool m_masterStatusVisible = false;
    QString m_masterStatusText;
    // Both colours start out invalid, not black, and stay so until they are set.
    QColor m_backgroundColour;
    QColor m_backgroundTextColour;
    QString m_backgroundImageSource;
    // Both ways of paging stay hidden until the page number and page count are known.
    bool m_previousVisible = false;
    bool m_nextVisible = false;
    // Off until the owner allows it, so a page starts out with its buttons fixed and in its normal
    // mode.
    bool m_dragAllowed = false;
    bool m_editMode = false;
};
