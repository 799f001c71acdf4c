/*
 * Builds the memo dialog: a plain-text editor filling the window above a row of Load, Save To and
 * Clear buttons and the OK/Cancel box. Text and SetText read and replace the editor's whole
 * contents. Load and Save go through a file dialog filtered to .txt files and read and write the
 * text as UTF-8. A failure shows a warning box titled like the window and leaves the editor as it
 * was.
 */
#include "design/properties/input_dialog.h"

#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace strellis::design {

namespace {
const char* const kTextFilter = "Text File (*.txt)";
}

TDlg_Input::TDlg_Input(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("Dlg_Input"));
    setWindowTitle(QStringLiteral("Input"));
    FMemo = new QPlainTextEdit(this);
    FMemo->setObjectName(QStringLiteral("Memo"));
    auto* load = new QPushButton(QStringLiteral("Load ..."), this);
    load->setObjectName(QStringLiteral("Btn_Load"));
    auto* save = new QPushButton(QStringLiteral("Save To"), this);
    save->setObjectName(QStringLiteral("Btn_Save"));
    auto* clear = new QPushButton(QStringLiteral("Clear"), this);
    clear->setObjectName(QStringLiteral("Btn_Clear"));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    // OK and Cancel only close the dialog; the text stays in the editor for Text() to read
    // afterwards.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(load, &QPushButton::clicked, this, &TDlg_Input::LoadFile);
    connect(save, &QPushButton::clicked, this, &TDlg_Input::SaveFile);
    connect(clear, &QPushButton::clicked, FMemo, &QPlainTextEdit::clear);

    auto* row = new QHBoxLayout;
    row->addWidget(load);
    row->addWidget(save);
    row->addWidget(clear);
    row->addStretch(1);
    row->addWidget(buttons);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(FMemo, 1);
    layout->addLayout(row);
    resize(460, 300);
}

QString TDlg_Input::Text() const {
    return FMemo->toPlainText();
}

void TDlg_Input::SetText(const QString& text) {
    FMemo->setPlainText(text);
}

void TDlg_Input::LoadFile() {
    const QString path = QFileDialog::getOpenFileName(this, QString(), QString(),
                                                      QString::fromLatin1(kTextFilter));
    // An empty path means the file dialog was cancelled, so nothing changes.
    if (path.isEmpty())
        return;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        QMessageBox::warning(this, windowTitle(),
                             QStringLiteral("Cannot read %1: %2").arg(path, file.errorString()));
        return;
    }
    // The whole file replaces the editor's text, with its bytes decoded as UTF-8.
    FMemo->setPlainText(QString::fromUtf8(file.readAll()));
}

void TDlg_Input::SaveFile() {
    const QString path = QFileDialog::getSaveFileName(this, QString(), QString(),
                                                      QString::fromLatin1(kTextFilter));
    if (path.isEmpty())
        return;
    QFile file(path);
    // Truncate drops any longer old contents. If open fails, the short-circuit skips the write and
    // the same warning reports the open error.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(FMemo->toPlainText().toUtf8()) < 0) {
        QMessageBox::warning(this, windowTitle(),
                             QStringLiteral("Cannot write %1: %2").arg(path, file.errorString()));
    }
}

} // namespace strellis::design
