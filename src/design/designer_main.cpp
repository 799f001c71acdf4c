// strellis-designer: the label designer's window. An optional argument names a project to open.
#include "app/settings/app_settings.h"
#include "design/datapage/data_page.h"
#include "design/dialogs/output/output_commands.h"
#include "design/dialogs/stock/label_setup_run.h"
#include "design/mainwindow/about_dialog.h"
#include "design/mainwindow/command_icons.h"
#include "design/mainwindow/main_window.h"
#include "printing/system_print_service.h"

#include <QApplication>
#include <QSettings>
#include <QTimer>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Strellis"));
    QApplication::setApplicationDisplayName(QStringLiteral("Strellis"));
    QApplication::setOrganizationName(QStringLiteral("Tavik Strellis"));
    QApplication::setApplicationVersion(QStringLiteral(STRELLIS_VERSION));
    QApplication::setDesktopFileName(QStringLiteral("strellis-designer"));
    QApplication::setWindowIcon(strellis::design::ApplicationIcon());
    strellis::UseSystemPrintService();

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
