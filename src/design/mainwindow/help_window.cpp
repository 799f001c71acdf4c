/*
 * Builds the help dialog: Markdown read from the Qt resource bundle is shown in a text browser
 * above a Close button. If the resource cannot be opened, a short fallback text takes its place,
 * so the window always has something to show.
 */
#include "design/mainwindow/help_window.h"

#include <QDialogButtonBox>
#include <QFile>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace strellis::design {

QString BundledHelpText() {
    QFile file(QStringLiteral(":/help/help.md"));
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("# Strellis help\n\nThe help text is missing from this build.");
    return QString::fromUtf8(file.readAll());
}

TForm_Help::TForm_Help(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("Form_Help"));
    setWindowTitle(QStringLiteral("Strellis help"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    auto* column = new QVBoxLayout(this);
    FBrowser = new QTextBrowser(this);
    FBrowser->setObjectName(QStringLiteral("Browser_Help"));
    // Links in the help open in the system's handler rather than replacing the help text.
    FBrowser->setOpenExternalLinks(true);
    FBrowser->setMarkdown(BundledHelpText());
    column->addWidget(FBrowser);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    // The Close button has the reject role, so it is rejected that closes the window.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::close);
    column->addWidget(buttons);
    // Wide enough for the tables, in text widths so it scales with the font.
    const int em = fontMetrics().horizontalAdvance(QLatin1Char('M'));
    // With an 'M' 10 px wide, for example, the window opens at 480 × 360 px.
    resize(48 * em, 36 * em);
}

} // namespace strellis::design
