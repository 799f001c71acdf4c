#pragma once
// The check every output runs before it draws: for each record it will print and each data
// element, what would make a label differ from its record or fail to scan. Nothing is
// repaired here; each problem is a finding the caller shows before anything is output.

#include "output/output_job.h"
#include "output/output_plan.h"

#include <QList>
#include <QString>

#include <vector>

namespace strellis {
class TDocument;
class TGraph;
namespace data {
class TDataTable;
}
} // namespace strellis

namespace strellis::output {

struct PreflightFinding {
    int Row = 0;     // the record (1-based); 0 when it concerns every label
    QString Element; // the element's name
    QString Value;   // the value concerned (a cell, a file name, a column name)
    QString Reason;  // what is wrong, as a sentence without a final full stop
};

struct PreflightOptions {
    // Dots per inch of the printer or picture, when known: a module thinner than one dot is a
    // finding. 0 = not known.
    double DotsPerInch = 0;
    // The output lays every module on whole dots of DotsPerInch (label printers): a module
    // whose printed width differs much from its designed one is a finding.
    bool WholeDotModules = false;
    // Findings kept; the rest are only counted.
    int MaxFindings = 1000;
    // Off when the user chose to print the label's own values for missing columns.
    bool ReportMissingColumns = true;
};

struct PreflightReport {
    std::vector<PreflightFinding> Findings;
    int Uncounted = 0; // findings beyond MaxFindings
    int RowsChecked = 0;
    bool Clean() const { return Findings.empty(); }
    int Total() const { return static_cast<int>(Findings.size()) + Uncounted; }
};

// The distinct records a plan draws, in order (the current row for identical copies).
QList<int> RowsOfPlan(const OutputPlan& plan, int currentRow);

// Checks the labels of `rows`: `loadRecord` is called for each (as copy "1") and the document
// is left holding the last of them, so the caller loads the record it wants afterwards.
PreflightReport CheckLabels(TDocument& document, const data::TDataTable& table,
                            const QList<int>& rows, const RecordLoader& loadRecord,
                            const PreflightOptions& options = {});

// One line for a finding: "record 3, element Barcode1, value "…": reason".
QString FindingText(const PreflightFinding& finding);

// The name a finding gives an element: its own name, or its generated one.
QString ElementName(const TGraph& element);

} // namespace strellis::output
