// strellis-designer: the label designer's window. An optional argument names a project to open.
#include "app/settings/app_settings.h"
#include "design/datapage/data_page.h"
#include "design/dialogs/output/output_commands.h"
#include "design/dialogs/stock/label_setup_run.h"
#include "design/mainwindow/about_dialog.h"
#include "design/mainwindow/command_icons.h"
#include "design/mainwindow/main_window.h"
#include "printing/raw_socket_sender.h"
#include "printing/system_print_service.h"

#include <QApplication>
#include <QSettings>
#include <QTimer>

#include <cstdio>
#include <cstring>

namespace {

const char kUsage[] =
    "Usage: strellis-designer [PROJECT]\n"
    "\n"
    "Opens the Strellis label designer, with PROJECT (a .kzt7 project, or an older .kzt or .kzq\n"
    "label to import) when one is given.\n"
    "\n"
    "Options:\n"
    "  -h, --help     show this text and exit\n"
    "  -v, --version  show the version and exit\n"
    "\n"
    "Batch output without a window: strellis --help\n";

// Options answered before a window (or a display) is needed; -1 when the designer should start.
int AnswerOptions(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        if (std::strcmp(arg, "-h") == 0 || std::strcmp(arg, "--help") == 0) {
            std::fputs(kUsage, stdout);
            return 0;
        }
        if (std::strcmp(arg, "-v") == 0 || std::strcmp(arg, "--version") == 0) {
            std::printf("strellis-designer %s\n", STRELLIS_VERSION);
            return 0;
        }
    }
    return -1;
}

} // namespace

int main(int argc, char** argv) {
    if (const int status = AnswerOptions(argc, argv); status >= 0)
        return status;
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Strellis"));
    QApplication::setApplicationDisplayName(QStringLiteral("Strellis"));
    QApplication::setOrganizationName(QStringLiteral("Tavik Strellis"));
    QApplication::setApplicationVersion(QStringLiteral(STRELLIS_VERSION));
    QApplication::setDesktopFileName(QStringLiteral("strellis-designer"));
    QApplication::setWindowIcon(strellis::design::ApplicationIcon());
    strellis::UseSystemPrintService();
    strellis::printing::UseRawSocketLinks();

    // The splash screen, when the settings ask for it (absent means on).
    std::unique_ptr<strellis::design::TForm_About> splash;
    {
        QSettings store(strellis::app::DefaultSettingsPath(), QSettings::IniFormat);
        if (strellis::app::LoadAppSettings(store).ShowSplash) {
            splash = std::make_unique<strellis::design::TForm_About>();
            splash->setWindowFlags(Qt::SplashScreen | Qt::FramelessWindowHint);
            splash->show();
            QApplication::processEvents();
        }
    }

    strellis::design::TForm_Main window;
    strellis::design::InstallLabelSetup(window);    // Setup command and the setup of New
    strellis::design::InstallDataPage(window);      // the data page and its commands
    strellis::design::InstallOutputDialogs(window); // Print, Preview and Export
    window.LoadAppConfig();
    if (splash)
        splash->close();
    const QStringList args = QApplication::arguments();
    if (args.size() > 1)
        window.OpenFile(args.at(1), true); // a failure here starts with an empty label
    window.show();
    QTimer::singleShot(0, &window, [&window] { window.OfferRecovery(); });
    return app.exec();
}
