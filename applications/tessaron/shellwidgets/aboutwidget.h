#pragma once

#include <QString>
#include <QWidget>

class QTextBrowser;

// The about text: product name, version and build, the licence agreement, the licences of the
// libraries linked and the copyright. The page is built from its template when the widget is
// first shown, not before, and only once.
class AboutWidget : public QWidget
{
    Q_OBJECT

public:
    explicit AboutWidget(const QString &fullName, QWidget *parent = nullptr);
    ~AboutWidget() override;

    QTextBrowser *browser() const { return m_browser; }
    bool isBuilt() const { return m_built; }
    int buildCount() const { return m_buildCount; }
    // The page as built, before the browser's own rewriting.
    const QString &pageText() const { return m_page; }

    // The agreement and the included licences; set before the first showing.
    QString eulaPath = QStringLiteral(":/eula.txt");
    QString licensesPath = QStringLiteral(":/source_licenses.txt");

    // The replacements of a build date ("Jun 15 2020"): its last two characters.
    static QString yearDigits(const QString &buildDate);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void build();

    QTextBrowser *m_browser;
    bool m_built = false;
    int m_buildCount = 0;
    QString m_fullName;
    QString m_page;
};
