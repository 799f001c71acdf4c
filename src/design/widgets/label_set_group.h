#pragma once
// The "Labels" group of the print and export dialogs: identical copies of the label shown, all
// records of the data table, or a range of records.

#include "output/output_plan.h"

#include <QGroupBox>

class QRadioButton;
class QSpinBox;

namespace strellis::design {

class TLabelSetGroup : public QGroupBox {
    Q_OBJECT
public:
    explicit TLabelSetGroup(QWidget* parent = nullptr);

    // Upper limits: copies, and the last record for the range.
    void SetLimits(int maxCopies, int lastRow);
    // The range ends at `row` (a first showing offers all records).
    void SetRangeEnd(int row);
    // Record choices only with data elements on the label; `locked` (a run going on) leaves
    // nothing to change. Without data, identical copies are chosen.
    void SetChoices(bool hasData, bool locked);
    // Moving into a count or a range edit chooses its kind of set.
    void ChooseByFocus();

    // The set chosen (mode, copies, range); the caller adds the rest.
    output::OutputRequest Request() const;

private:
    QRadioButton* FDupe;
    QRadioButton* FAll;
    QRadioButton* FRange;
    QSpinBox* FQuantity;
    QSpinBox* FFrom;
    QSpinBox* FTo;
};

} // namespace strellis::design
