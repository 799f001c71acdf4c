/*
 * Modal dialog that lists the given names in a combo box with OK and Cancel buttons, so the user
 * can pick one sheet or table; Chosen reads the pick after the dialog closes.
 */
#include "design/datapage/choose_table_dialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace strellis::design {

TForm_ChooseAccessTable::TForm_ChooseAccessTable(const QStringList& names, QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("Form_ChooseAccessTable"));
    setWindowTitle(QStringLiteral("Tables"));
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    auto* label = new QLabel(QStringLiteral("Please Select a Table to Import:"), this);
    label->setObjectName(QStringLiteral("Label1"));
    layout->addWidget(label);
    FTables = new QComboBox(this);
    FTables->setObjectName(QStringLiteral("CBox_Tables"));
    FTables->addItems(names);
    // With an empty list the index is -1, so Chosen returns empty text.
    FTables->setCurrentIndex(names.isEmpty() ? -1 : 0);
    layout->addWidget(FTables);
    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("Btn_OK"));
    buttons->addButton(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("Btn_Cancel"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

// Returns the combo's current text, so a caller reads it only after the dialog has been accepted.
QString TForm_ChooseAccessTable::Chosen() const {
    return FTables->currentText();
}

} // namespace strellis::design
