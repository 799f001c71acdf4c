// Writes the example projects into a folder: strellis_make_examples [FOLDER]
// The shipped examples in this folder were made with it.
#include "app/examples/example_projects.h"
#include "app/project/label_project.h"

#include <QDir>
#include <QGuiApplication>

#include <cstdio>
#include <exception>

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    const QString dataFolder = QStringLiteral(STRELLIS_EXAMPLES_DIR);
    QDir().mkpath(folder);
    strellis::app::TLabelProject project;
    for (const QString& name : strellis::app::ExampleNames()) {
        try {
            strellis::app::BuildExample(name, project, dataFolder);
            const QString path = QDir(folder).filePath(name + QStringLiteral(".kzt7"));
            project.SaveProjectToFile(path);
            std::printf("%s\n", qPrintable(path));
        } catch (const std::exception& error) {
            std::fprintf(stderr, "%s: %s\n", qPrintable(name), error.what());
            return 1;
        }
    }
    return 0;
}
