// The program's entry: builds the window, puts a name it was started with into In, shows it and
// runs the event loop.
#include <QApplication>

#include "vok_window.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    vok::Vok window;
    window.StartWith(QCoreApplication::arguments());  // Qt's own options removed
    window.show();
    return QApplication::exec();
}
