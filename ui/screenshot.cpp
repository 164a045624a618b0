// vok-screenshot: renders the window, as the program shows it, into a picture for the docs.
//
//   vok-screenshot OUTPUT.png [WIDTH HEIGHT]
//
// WIDTH and HEIGHT are the client area in pixels (the design size when left out). Runs without a
// display: unless told otherwise, Qt draws offscreen.
#include <cstdio>

#include <QApplication>
#include <QPixmap>
#include <QString>
#include <QStringList>

#include "vok_window.h"

namespace {

int Usage() {
    std::fprintf(stderr, "usage: vok-screenshot OUTPUT.png [WIDTH HEIGHT]  (pixels, above 0)\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();  // Qt's own options removed
    if (arguments.size() != 2 && arguments.size() != 4) return Usage();
    const QString output = arguments[1];

    vok::Vok window;
    window.show();
    QApplication::processEvents();
    if (arguments.size() == 4) {
        bool widthOk = false;
        bool heightOk = false;
        const int width = arguments[2].toInt(&widthOk);
        const int height = arguments[3].toInt(&heightOk);
        if (!widthOk || !heightOk || width < 1 || height < 1) return Usage();
        window.resize(width, height);
        QApplication::processEvents();
    }

    if (!window.grab().save(output, "PNG")) {
        std::fprintf(stderr, "vok-screenshot: cannot write %s\n", qPrintable(output));
        return 1;
    }
    return 0;
}
