// strellis-designer: the label designer's window.
#include <QApplication>
#include <QLabel>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Strellis"));
    QApplication::setOrganizationName(QStringLiteral("Tavik Strellis"));
    QApplication::setApplicationVersion(QStringLiteral(STRELLIS_VERSION));
    QLabel placeholder(QStringLiteral("Strellis"));
    placeholder.show();
    return app.exec();
}
