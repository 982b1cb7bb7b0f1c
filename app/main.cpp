#include "app/frmmain.h"
#include "core/appstate.h"

#include <QApplication>
#include <QStyleFactory>

#include <cstdio>

int main(int argc, char* argv[]) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY") &&
        qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) {
        std::fputs("tarvo: no display: TARVO is a desktop program and needs DISPLAY or "
                   "WAYLAND_DISPLAY set.\n",
                   stderr);
        return 1;
    }
    QApplication app(argc, argv);
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QApplication::setApplicationName(QStringLiteral("tarvo"));
    QApplication::setDesktopFileName(QStringLiteral("tarvo"));

    platform::QtPrompts prompts;
    platform::QtFileChooser files;
    platform::QtColorChooser colors;
    platform::QtPrintService printer;
    Services services{prompts, files, colors, printer};
    AppState state;

    frmMain window(state, services);
    window.Form_Load();
    window.show();
    window.activateWindow();
    return QApplication::exec();
}
