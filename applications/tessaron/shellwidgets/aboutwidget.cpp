/*
 * Fills a read-only browser with an HTML page made from a template and two text files. The
 * constructor only sets up the browser; the first show event runs build, which swaps the $
 * placeholders by plain text replacement, in an order that matters, and hands the result over.
 * Later shows find m_built set and stop there, so a new eulaPath or licensesPath has no effect by
 * then.
 */
#include "shellwidgets/aboutwidget.h"

#include "streams/productconstants.h"
#include "streams/softwareversion.h"

#include <QApplication>
#include <QFile>
#include <QTextBrowser>
#include <QTextDocument>
#include <QUrl>
#include <QVBoxLayout>

// Q_INIT_RESOURCE declares a function and so cannot sit in a namespace.
static void initAboutResources()
{
    // Registers the compiled-in resource file by hand, which Qt requires when it sits in a static
    // library; without it the ":/" paths may not open.
    Q_INIT_RESOURCE(dialogs);
}

namespace {

const char StyleSheet[] = "DIV { margin-bottom: 10px; } PRE { white-space: pre-wrap } H3 { color: $H3_COLOUR }"
                          "BODY { color: $BODY_COLOUR }";

// The href must stay equal to the name under which build registers the style sheet.
const char Page[] = "<html><head><link rel='stylesheet' type='text/css' href='format.css'></head><body>"
                    "<h3>$FULLNAME</h3>"
                    "<div>Version $VERSION</div>"
                    "<div>Built on $DATE $TIME</div>"
                    "<div>Developed by Velmora. Copyright $COPYRIGHT 2009-20$YEAR Velmora. All rights reserved.</div>"
                    "<h3>Licence agreement</h3>"
                    "<div>$EULA</div>"
                    "<h3>Other licenses</h3>"
                    "<div>Portions of the software are covered under the following licenses:</div>"
                    "<pre>$LICENSE</pre></body></html>";

// The resource's text with its Windows line ends as line breaks; empty when it cannot be read.
QString resourceText(const QString &path, bool *found)
{
    QFile file(path);
    *found = file.open(QIODevice::ReadOnly);
    if (!*found)
        return QString();
    QString text = QString::fromUtf8(file.readAll());
    // "a\r\nb" becomes "a<br>b"; a lone "\n" is kept, which breaks the line inside PRE but counts
    // as a space in a DIV.
    return text.replace(QStringLiteral("\r\n"), QStringLiteral("<br>"));
}

} // namespace

AboutWidget::AboutWidget(const QString &fullName, QWidget *parent)
    : QWidget(parent), m_browser(new QTextBrowser(this)), m_fullName(fullName)
{
    initAboutResources();
    m_browser->setReadOnly(true);
    m_browser->setFrameShape(QFrame::NoFrame);
    m_browser->setAccessibleName(tr("About %1").arg(fullName));
    QPalette palette = m_browser->palette();
    // All three groups are set so that the text keeps its look when the window loses the focus or
    // is disabled.
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        palette.setColor(group, QPalette::Base, Qt::transparent);
        palette.setColor(group, QPalette::Text, Qt::white);
    }
    m_browser->setPalette(palette);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_browser, 1);
}

AboutWidget::~AboutWidget() = default;

QString AboutWidget::yearDigits(const QString &buildDate)
{
    return buildDate.right(2);
}

void AboutWidget::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_built)
        return;
    // Override cursors stack, so this one must be matched by the restore below.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    build();
    m_built = true;
    QApplication::restoreOverrideCursor();
}

void AboutWidget::build()
{
    ++m_buildCount;
    QString style = QString::fromLatin1(StyleSheet);
    style.replace(QStringLiteral("$H3_COLOUR"), palette().color(QPalette::Link).name());
    // palette() is this widget's own, not the one given to the browser in the constructor.
    style.replace(QStringLiteral("$BODY_COLOUR"), palette().color(QPalette::Text).name());
    // Must come before setHtml, which looks the sheet up while it parses the page.
    m_browser->document()->addResource(QTextDocument::StyleSheetResource, QUrl(QStringLiteral("format.css")), style);

    // For "Jun 15 2020" this is "20", and the template's "2009-20$YEAR" reads "2009-2020".
    const QString year = yearDigits(buildDate());
    const QString copyright = QString(QChar(0x00A9));
    const auto fill = [&](QString text) {
        text.replace(QStringLiteral("$YEAR"), year);
        text.replace(QStringLiteral("$COPYRIGHT"), copyright);
        return text;
    };
    QString page = QString::fromLatin1(Page);
    page.replace(QStringLiteral("$FULLNAME"), m_fullName);
    page.replace(QStringLiteral("$VERSION"),
                 SoftwareVersion::current().toString() + QStringLiteral(" (Revision %1)").arg(buildNumber()));
    page.replace(QStringLiteral("$DATE"), buildDate());
    page.replace(QStringLiteral("$TIME"), buildTime());
    // The page is filled before the agreement goes in, so the agreement gets its own fill below;
    // the licences are inserted with their text unfilled.
    page = fill(page);

    bool found = false;
    const QString eula = resourceText(eulaPath, &found);
    if (found)
        page.replace(QStringLiteral("$EULA"), fill(eula));
    const QString licenses = resourceText(licensesPath, &found);
    if (found)
        page.replace(QStringLiteral("$LICENSE"), licenses);
    m_page = page;
    m_browser->setHtml(page);
}
