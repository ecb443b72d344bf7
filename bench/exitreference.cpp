// The least a Qt widgets program takes to quit: one window of the main program's default size
// with a Quit action (Ctrl+Q) that ends the event loop, nothing else. bench_exit quits it as it
// quits the main program.
#include <QAction>
#include <QApplication>
#include <QKeySequence>
#include <QWidget>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Exit reference"));
    window.resize(1024, 768);
    QAction quit(&window);
    quit.setShortcut(QKeySequence::Quit);
    QObject::connect(&quit, &QAction::triggered, &app, &QCoreApplication::quit);
    window.addAction(&quit);
    window.show();
    return app.exec();
}
