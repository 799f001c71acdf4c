#pragma once
// Chooser of the sheet of a workbook or the table of a database to read.

#include <QDialog>

class QComboBox;

namespace strellis::design {

class TForm_ChooseAccessTable : public QDialog {
    Q_OBJECT
public:
    explicit TForm_ChooseAccessTable(const QStringList& names, QWidget* parent = nullptr);
    QString Chosen() const;

private:
    QComboBox* FTables = nullptr;
};

} // namespace strellis::design
