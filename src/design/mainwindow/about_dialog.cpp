/*
 * Builds a fixed About window: the drawn application icon at 96 pixels beside the program name, a
 * one-line description and a version row, with a single OK button that accepts the dialog. The
 * version shown is QCoreApplication's application version, so it stays empty until the program
 * sets one. Object names on the caption label and the OK button let other code find them.
 */
#include "design/mainwindow/about_dialog.h"

#include "design/mainwindow/command_icons.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace strellis::design {

TForm_About::TForm_About(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("Form_About"));
    setWindowTitle(QStringLiteral("About Strellis"));
    auto* column = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    auto* picture = new QLabel(this);
    picture->setPixmap(ApplicationIcon().pixmap(96, 96));
    top->addWidget(picture);
    auto* texts = new QVBoxLayout;
    auto* name = new QLabel(QStringLiteral("<b style='font-size:18pt'>Strellis</b>"), this);
    texts->addWidget(name);
    texts->addWidget(new QLabel(QStringLiteral("Barcode label designer"), this));
    auto* release = new QHBoxLayout;
    FRelease = new QLabel(QStringLiteral("Version:"), this);
    FRelease->setObjectName(QStringLiteral("Lab_Release"));
    FReleaseNumber = new QLabel(QCoreApplication::applicationVersion(), this);
    release->addWidget(FRelease);
    release->addWidget(FReleaseNumber);
    release->addStretch(1);
    texts->addLayout(release);
    texts->addStretch(1);
    top->addLayout(texts, 1);
    column->addLayout(top);
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("Btn_OK"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    column->addWidget(buttons);
    setMinimumWidth(360);
}

// Refreshes only the number; the caption label FRelease is not changed here.
void TForm_About::UpdateRelease() {
    FReleaseNumber->setText(QCoreApplication::applicationVersion());
}

} // namespace strellis::design
