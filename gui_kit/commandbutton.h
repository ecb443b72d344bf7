#pragma once

#include <QPushButton>

// A large push button with a bold title and a wrapped description line under it; an icon, when
// set, stands at its left at the button's icon size, and the texts move to its right.
class CommandButton : public QPushButton
{
public:
    explicit CommandButton(QWidget *parent = nullptr);

    QString description() const { return m_description; }
    // Neither repaints nor updates the geometry: set it before the button is laid out. A screen
    // reader reads it as the button's description.
    void setDescription(const QString &description)
    {
        m_description = description;
        setAccessibleDescription(description);
    }

    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    // Return presses the focused button, though it is no default: it is the list's key otherwise.
    void keyPressEvent(QKeyEvent *event) override;

private:
    QFont titleFont() const;
    // How far the texts move right for the icon; 0 without one.
    int iconRoom() const;
    int descriptionHeight(int width) const;

    QString m_description;
};
