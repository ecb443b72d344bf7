#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QVariant>

// The tabs of a themed tab bar, kept apart from the widget so that subclasses decide what
// selecting, closing, moving and renaming a tab mean. The bar only shows the model.
class OrvikTabBarModel : public QObject
{
    Q_OBJECT

public:
    explicit OrvikTabBarModel(QObject *parent = nullptr);

    virtual void removeTab(int index);
    virtual void removeOtherTabs(int index);
    virtual void moveTab(int from, int to);
    virtual void removeAllTabs();
    // With *isPlaceholder set, a rename editor shows the text as a hint rather than as its text.
    virtual QString tabText(int index, bool *isPlaceholder = nullptr) const;
    virtual void setTabText(int index, const QString &text);
    virtual void setCurrentIndex(int index);
    virtual bool canRenameTab(int index) const;

    int addTab(const QString &text, const QVariant &data = QVariant());
    int count() const;
    int currentIndex() const;
    QVariant tabData(int index) const;
    int indexOfData(const QVariant &data) const;
    bool isTabEnabled(int index) const;
    void setTabEnabled(int index, bool enabled);

    bool closable = false;
    bool movable = false;
    bool renamable = false;
    // Shown by the bar as a pseudo tab while there are no tabs.
    QString placeholderText;

Q_SIGNALS:
    void currentChanged(int index);
    void tabCountChanged();
    void tabMoved(int from, int to);
    void tabTextChanged(int index, const QString &text);

private:
    struct Tab
    {
        QString text;
        bool enabled;
        QVariant data;
    };

    bool inRange(int index) const { return index >= 0 && index < m_tabs.size(); }

    QList<Tab> m_tabs;
    int m_currentIndex = -1;
};
