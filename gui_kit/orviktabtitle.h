#pragma once

#include <QWidget>

// A single tab-shaped caption in the look of the tab bar, for a page that is not switchable.
class OrvikTabTitle : public QWidget
{
    Q_OBJECT

public:
    explicit OrvikTabTitle(QWidget *parent = nullptr);
    explicit OrvikTabTitle(const QString &text, QWidget *parent = nullptr);

    void setText(const QString &text);
    QString text() const { return m_text; }
    int titleWidth() const { return m_titleWidth; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_text;
    int m_titleWidth = 0;
    int m_titleHeight = 0;
};
