#pragma once
// The findings of the check before output, shown before anything is printed or written: a
// list the user can read and copy, with "... anyway" and Cancel.

#include "output/preflight.h"

#include <QDialog>

class QTreeWidget;

namespace strellis::design {

class TForm_Findings : public QDialog {
    Q_OBJECT
public:
    // `proceedText` names the button that outputs anyway ("Print anyway"); empty shows only a
    // Close button (the Check labels command).
    TForm_Findings(const output::PreflightReport& report, const QString& proceedText,
                   QWidget* parent = nullptr);

    // The list as text, one finding a line, as Copy puts it on the clipboard.
    QString ListText() const;
    QTreeWidget* List() const { return FList; }

private:
    output::PreflightReport FReport;
    QTreeWidget* FList;
};

} // namespace strellis::design
