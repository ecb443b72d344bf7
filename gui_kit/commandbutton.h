#pragma once

#include <QPushButton>
#include <QString>

// A large push button: a bold title with a wrapped description line under it.
class CommandButton : public QPushButton
{
public:
    explicit CommandButton(QWidget *parent = nullptr);

    QString description() const { return m_description; }
    // Neither repaints nor relayouts: set it before the button is laid out.
    void setDescription(const QString &description);

    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QFont titleFont() const;
    int descriptionHeight(int width) const;
    int textFlags() const;

    QString m_description;
};
