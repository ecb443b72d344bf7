#pragma once

// Acting on modal dialogs that the code under test runs with exec(): onNextModal<T>(f) calls f
// with the next modal T to open (above `before`, the modal widget of the moment), from inside
// its event loop. A handler that makes another dialog open schedules the next handler before
// it clicks. The wait is bounded by a number of event-loop turns, never by time; on a miss the
// handler is dropped and `missed` counts it, so the test fails instead of hanging on exec().

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>

namespace ModalDialogs {

inline int &missed()
{
    static int count = 0;
    return count;
}

template <typename T>
void onNextModal(std::function<void(T *)> handler, int turns = 2000)
{
    QWidget *before = QApplication::activeModalWidget();
    auto *timer = new QTimer;
    auto remaining = std::make_shared<int>(turns);
    timer->setInterval(0);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, before, remaining, handler] {
        auto *dialog = qobject_cast<T *>(QApplication::activeModalWidget());
        if (dialog && dialog != before && dialog->isVisible()) {
            timer->stop();
            timer->deleteLater();
            handler(dialog);
            return;
        }
        if (--*remaining <= 0) {
            timer->stop();
            timer->deleteLater();
            ++missed();
            // Closes whatever waits in exec() so that the test can report instead of hanging.
            if (QWidget *stuck = QApplication::activeModalWidget())
                stuck->close();
        }
    });
    timer->start();
}

} // namespace ModalDialogs
