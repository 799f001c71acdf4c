#include "design/widgets/prompts.h"

#include "design/properties/input_dialog.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QInputDialog>
#include <QMessageBox>
#include <QWidget>

namespace strellis::design {

namespace {
// The property of a widget that holds its prompts.
constexpr char kPromptsProperty[] = "strellisPrompts";
} // namespace

QString TPrompts::ChooseOpenFile(QWidget* parent, const QString& title, const QString& start,
                                 const QString& filter) {
    return QFileDialog::getOpenFileName(parent, title, start, filter);
}

QString TPrompts::ChooseSaveFile(QWidget* parent, const QString& title, const QString& start,
                                 const QString& filter) {
    return QFileDialog::getSaveFileName(parent, title, start, filter);
}

QString TPrompts::ChooseSaveFileWithOption(QWidget* parent, const QString& title,
                                           const QString& start, const QString& filter,
                                           const QString& option, bool& checked) {
    // Qt's own dialog, so that the check box can sit below the file name.
    QFileDialog dialog(parent, title, start, filter);
    dialog.setObjectName(QStringLiteral("SaveFileWithOption"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    auto* box = new QCheckBox(option, &dialog);
    box->setObjectName(QStringLiteral("PromptOption"));
    box->setChecked(checked);
    if (auto* grid = qobject_cast<QGridLayout*>(dialog.layout()))
        grid->addWidget(box, grid->rowCount(), 0, 1, grid->columnCount());
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    checked = box->isChecked();
    return dialog.selectedFiles().first();
}

QString TPrompts::ChooseFolder(QWidget* parent, const QString& title, const QString& start) {
    return QFileDialog::getExistingDirectory(parent, title, start);
}

bool TPrompts::Ask(QWidget* parent, const QString& title, const QString& question) {
    return QMessageBox::question(parent, title, question) == QMessageBox::Yes;
}

bool TPrompts::Confirm(QWidget* parent, const QString& title, const QString& question) {
    return QMessageBox::warning(parent, title, question, QMessageBox::Yes | QMessageBox::Cancel,
                                QMessageBox::Cancel) == QMessageBox::Yes;
}

std::optional<QString> TPrompts::AskText(QWidget* parent, const QString& title,
                                         const QString& label, const QString& current) {
    bool ok = false;
    const QString text =
        QInputDialog::getText(parent, title, label, QLineEdit::Normal, current, &ok);
    return ok ? std::optional<QString>(text) : std::nullopt;
}

std::optional<QString> TPrompts::EditText(QWidget* parent, const QString& title,
                                          const QString& current) {
    TDlg_Input dialog(parent);
    if (!title.isEmpty())
        dialog.setWindowTitle(title);
    dialog.SetText(current);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.Text();
}

void TPrompts::ShowError(QWidget* parent, const QString& title, const QString& text) {
    QMessageBox::critical(parent, title, text);
}

void TPrompts::ShowMessage(QWidget* parent, const QString& title, const QString& text) {
    QMessageBox::information(parent, title, text);
}

TPrompts& DialogPrompts() {
    static TPrompts prompts;
    return prompts;
}

void SetPrompts(QWidget* widget, TPrompts* prompts) {
    widget->setProperty(kPromptsProperty,
                        prompts ? QVariant::fromValue(static_cast<void*>(prompts)) : QVariant());
}

TPrompts& PromptsFor(const QWidget* widget) {
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        const QVariant held = w->property(kPromptsProperty);
        if (held.isValid())
            return *static_cast<TPrompts*>(held.value<void*>());
    }
    return DialogPrompts();
}

} // namespace strellis::design
