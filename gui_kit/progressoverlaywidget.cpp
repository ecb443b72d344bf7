/*
 * Covers its parent with a box that reports a long operation, fed by calls to setText and
 * setProgress. The two counts given to setProgress drive the bar and also decide whether the
 * overlay is shown or hidden. Showing passes through setVisible, which first closes popups that
 * belong to the covered widget. Pressing Cancel only emits a signal; ending the work is up to the
 * receiver.
 */
#include "gui_kit/progressoverlaywidget.h"

#include "gui_kit/dialogoverlay.h"
#include "gui_kit/screenscaling.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QResizeEvent>
#include <QVBoxLayout>

#include <limits>

namespace {

// The bar takes ints: larger counts are halved together until both fit, keeping their ratio.
void scaleToInt(quint64 &value, quint64 &maximum)
{
    const quint64 limit = static_cast<quint64>(std::numeric_limits<int>::max());
    // 3,000,000,000 of 4,000,000,000 is halved once, to 1,500,000,000 of 2,000,000,000, and then
    // fits.
    while (value > limit || maximum > limit) {
        value >>= 1;
        maximum >>= 1;
    }
}

bool hasAncestor(const QWidget *widget, const QWidget *ancestor)
{
    // The walk starts at the widget itself and goes on through windows, since a popup keeps its
    // parent widget although it is a top-level window.
    for (; widget; widget = widget->parentWidget()) {
        if (widget == ancestor)
            return true;
    }
    return false;
}

} // namespace

ProgressOverlayWidget::ProgressOverlayWidget(QWidget *parent)
    : QWidget(parent)
    , titleLabel(new QLabel(tr("Please wait..."), this))
    , textLabel(new QLabel(this))
    , progressBar(new QProgressBar(this))
    , cancelButton(new QPushButton(tr("Cancel"), this))
    , boxLayout(new QVBoxLayout)
{
    titleLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    QFont titleFont = titleLabel->font();
    // A font sized in pixels reports a point size of -1 and is left as it is.
    if (titleFont.pointSize() > 0)
        titleFont.setPointSize(static_cast<int>(titleFont.pointSize() * 1.5));
    titleLabel->setFont(titleFont);
    textLabel->setAlignment(Qt::AlignCenter);
    progressBar->setMinimumWidth(static_cast<int>(dpiScaled(200)));
    // An empty range makes the bar show a busy indicator until the first real maximum arrives.
    progressBar->setRange(0, 0);
    connect(cancelButton, &QPushButton::clicked, this, &ProgressOverlayWidget::canceled);

    boxLayout->setSpacing(12);
    boxLayout->addWidget(titleLabel);
    boxLayout->addWidget(textLabel);
    boxLayout->addWidget(progressBar);
    boxLayout->addWidget(cancelButton, 0, Qt::AlignRight);

    setUpDialogOverlay(*this, boxLayout);
}

void ProgressOverlayWidget::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange) {
        // A title set through setText belongs to the caller and cannot be translated again here.
        if (m_defaultTitle)
            titleLabel->setText(tr("Please wait..."));
        cancelButton->setText(tr("Cancel"));
    }
    QWidget::changeEvent(event);
}

void ProgressOverlayWidget::setText(const QString &title, const QString &text)
{
    m_defaultTitle = false;
    titleLabel->setText(title);
    textLabel->setText(text);
    titleLabel->repaint();
    textLabel->repaint();
}

void ProgressOverlayWidget::setProgress(quint64 value, quint64 maximum)
{
    quint64 barValue = value;
    quint64 barMaximum = maximum;
    scaleToInt(barValue, barMaximum);
    // The maximum goes first, because QProgressBar ignores a value outside its current range: 50
    // would be lost while the maximum is still 10.
    if (progressBar->maximum() != static_cast<int>(barMaximum))
        progressBar->setMaximum(static_cast<int>(barMaximum));
    progressBar->setValue(static_cast<int>(barValue));

    // The unscaled counts decide, as halving can make different counts equal: 4294967294 of
    // 4294967295 both become 2147483647, yet the work is not finished.
    if ((value == 0 && maximum == 0) || value < maximum) {
        if (isHidden()) {
            show();
            raise();
            // Draws at once, for callers that do not return to the event loop while they work.
            repaint();
        }
    } else if (value == maximum) {
        // Also while its window is hidden, or the overlay would show up with the window later.
        if (!isHidden())
            hide();
    }
}

void ProgressOverlayWidget::setCancelVisible(bool visible)
{
    cancelButton->setVisible(visible);
}

void ProgressOverlayWidget::setVisible(bool visible)
{
    if (visible)
        closeCoveredPopups();
    QWidget::setVisible(visible);
}

void ProgressOverlayWidget::closeCoveredPopups()
{
    QWidget *covered = parentWidget();
    if (!covered)
        return;
    const QWidgetList topLevels = QApplication::topLevelWidgets();
    for (QWidget *widget : topLevels) {
        // Raising the overlay only orders it among its siblings; an open popup is a window of its
        // own and would stay above it.
        if (widget->windowType() == Qt::Popup && widget->isVisible() && hasAncestor(widget, covered))
            widget->hide();
    }
}

bool ProgressOverlayWidget::eventFilter(QObject *watched, QEvent *event)
{
    // The resize is only observed and goes on to the base filter, so the parent still handles it.
    if (watched == parent() && event->type() == QEvent::Resize)
        resize(static_cast<QResizeEvent *>(event)->size());
    return QWidget::eventFilter(watched, event);
}

void ProgressOverlayWidget::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paintDialogOverlay(painter, *this, boxLayout->geometry(), static_cast<int>(dpiScaled(36)));
}
