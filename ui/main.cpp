// The program's entry: builds the window, shows it and runs the event loop.
#include <QApplication>

#include "vok_window.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    vok::Vok window;
    window.show();
    return QApplication::exec();
}
