/*
 * Shows the result of the check before output in a modal dialog: a summary line, a table with one
 * row per finding, and buttons chosen by proceedText. accept means output anyway and reject means
 * cancel or close. ConfirmLabels in the output commands proceeds only when exec returns Accepted.
 * The report is kept as a copy so ListText can rebuild the list for the clipboard.
 */
#include "design/dialogs/output/findings_dialog.h"

#include <QApplication>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace strellis::design {

TForm_Findings::TForm_Findings(const output::PreflightReport& report, const QString& proceedText,
                               QWidget* parent)
    : QDialog(parent), FReport(report) {
    setObjectName(QStringLiteral("Form_Findings"));
    setWindowTitle(QStringLiteral("Check labels"));
    auto* layout = new QVBoxLayout(this);

    // Singular or plural: 1 gives "1 record", 12 gives "12 records"; the problem count below
    // follows the same rule.
    const QString records = report.RowsChecked == 1
                                ? QStringLiteral("1 record")
                                : QStringLiteral("%1 records").arg(report.RowsChecked);
    const QString summary =
        report.Clean()
            ? QStringLiteral("Checked %1: every label matches its record.").arg(records)
            : QStringLiteral("%1 found in %2. These labels would not carry what their records "
                             "say, or might not scan. Correct the data or the label, or output "
                             "them anyway.")
                  .arg(report.Total() == 1 ? QStringLiteral("1 problem")
                                           : QStringLiteral("%1 problems").arg(report.Total()),
                       records);
    auto* text = new QLabel(summary, this);
    text->setObjectName(QStringLiteral("Summary"));
    text->setWordWrap(true);
    layout->addWidget(text);

    FList = new QTreeWidget(this);
    FList->setObjectName(QStringLiteral("Findings"));
    FList->setRootIsDecorated(false);
    FList->setAlternatingRowColors(true);
    FList->setWordWrap(true);
    FList->setHeaderLabels({QStringLiteral("Record"), QStringLiteral("Element"),
                            QStringLiteral("Value"), QStringLiteral("Problem")});
    for (const output::PreflightFinding& f : report.Findings) {
        auto* item = new QTreeWidgetItem(FList);
        // A row of 0 or less marks a finding that belongs to no single record and is shown as
        // "all".
        item->setText(0, f.Row > 0 ? QString::number(f.Row) : QStringLiteral("all"));
        item->setText(1, f.Element);
        item->setText(2, f.Value);
        item->setText(3, f.Reason);
        item->setToolTip(3, f.Reason);
    }
    // Findings beyond those listed are counted in Uncounted and shown as one last row without a
    // record, element or value.
    if (report.Uncounted > 0) {
        auto* item = new QTreeWidgetItem(FList);
        item->setText(3, QStringLiteral("... and %1 more").arg(report.Uncounted));
    }
    FList->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    FList->header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    FList->header()->setSectionResizeMode(2, QHeaderView::Interactive);
    FList->header()->setStretchLastSection(true);
    // A clean report has no table, only the summary.
    FList->setVisible(!report.Clean());
    layout->addWidget(FList, 1);

    auto* buttons = new QDialogButtonBox(this);
    if (!report.Clean()) {
        QPushButton* copy =
            buttons->addButton(QStringLiteral("Copy list"), QDialogButtonBox::ActionRole);
        copy->setObjectName(QStringLiteral("Copy"));
        connect(copy, &QPushButton::clicked, this,
                [this] { QApplication::clipboard()->setText(ListText()); });
    }
    // With no proceed text there is only Close, which rejects. Otherwise Cancel is the default
    // button, so pressing Enter does not output anything.
    if (proceedText.isEmpty()) {
        QPushButton* close = buttons->addButton(QDialogButtonBox::Close);
        close->setObjectName(QStringLiteral("Close"));
        connect(close, &QPushButton::clicked, this, &QDialog::reject);
    } else {
        QPushButton* proceed = buttons->addButton(proceedText, QDialogButtonBox::AcceptRole);
        proceed->setObjectName(QStringLiteral("Proceed"));
        QPushButton* cancel = buttons->addButton(QDialogButtonBox::Cancel);
        cancel->setObjectName(QStringLiteral("Cancel"));
        cancel->setDefault(true);
        connect(proceed, &QPushButton::clicked, this, &QDialog::accept);
        connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    }
    layout->addWidget(buttons);
    // A clean check is a short message, a list of findings a wide table.
    if (report.Clean()) {
        layout->setStretchFactor(FList, 0);
        setMinimumWidth(420);
        adjustSize();
    } else {
        resize(760, 360);
    }
}

// Builds the text from the stored report rather than the tree, so the copy does not depend on how
// the table is sorted or sized.
QString TForm_Findings::ListText() const {
    QStringList lines;
    for (const output::PreflightFinding& f : FReport.Findings)
        lines.append(output::FindingText(f));
    if (FReport.Uncounted > 0)
        lines.append(QStringLiteral("... and %1 more").arg(FReport.Uncounted));
    // Ends with a newline: two findings give "a\nb\n"; a report with no findings and none
    // uncounted gives "\n".
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

} // namespace strellis::design
