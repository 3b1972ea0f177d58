// The Zephyrum editor.
#include "app/ui/ZephyrumApp.h"

#include <QApplication>

#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

using namespace zephyrum;

int main(int argc, char **argv)
{
    // --help and --version answer without a display.
    for (int i = 1; i < argc && std::strcmp(argv[i], "--") != 0; ++i) {
        if (!strcasecmp(argv[i], "--help") || !strcasecmp(argv[i], "-help") || !strcasecmp(argv[i], "--version") ||
            !strcasecmp(argv[i], "-version")) {
            QCoreApplication core(argc, argv);
            zephyrum::CZephyrumApp app;
            app.startup(std::vector<std::string>(argv + 1, argv + argc));
            return app.exitCode();
        }
    }
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") &&
        qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        std::fputs("zephyrum: there is no display to open a window on (neither DISPLAY nor WAYLAND_DISPLAY is set).\n"
                   "Run it on a desktop, or under a virtual display:\n"
                   "  xvfb-run -a -s \"-screen 0 1280x800x24\" zephyrum [FILE...]\n",
                   stderr);
        return 2;
    }
    QApplication qapp(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Zephyrum"));
    QApplication::setOrganizationName(QStringLiteral("Quintelle"));
    QApplication::setApplicationVersion(QStringLiteral(ZEPHYRUM_VERSION));
    QApplication::setDesktopFileName(QStringLiteral("zephyrum"));
    int code = 0;
    {
        zephyrum::CZephyrumApp app;
        // The words as the system gave them (QApplication has taken out its own options): a file
        // name that is not UTF-8 must reach the document unchanged.
        if (!app.startup(std::vector<std::string>(argv + 1, argv + argc)))
            return app.exitCode();
        QObject::connect(&qapp, &QApplication::lastWindowClosed, &qapp, &QApplication::quit);
        code = QApplication::exec();
        app.exit();
    }
    return code;
}
