#include "design/widgets/label_set_group.h"

#include "design/widgets/controls.h"

#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QRadioButton>
#include <QSpinBox>

namespace strellis::design {

namespace {

// Focusing an edit chooses the set it belongs to.
class TFocusChooses : public QObject {
public:
    TFocusChooses(QRadioButton* choice, QObject* parent) : QObject(parent), FChoice(choice) {}
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::FocusIn && FChoice->isEnabled())
            FChoice->setChecked(true);
        return false;
    }

private:
    QRadioButton* FChoice;
};

} // namespace

TLabelSetGroup::TLabelSetGroup(QWidget* parent) : QGroupBox(QStringLiteral("Labels"), parent) {
    auto* layout = new QGridLayout(this);
    FDupe = Radio("RBtn_DupeCopies", QStringLiteral("Identical copies of current displayed label"),
                  this);
    FDupe->setChecked(true);
    FQuantity = SpinEdit("SEdit_Quantity", 1, 65536, this);
    FAll = Radio("RBtn_AllRows", QStringLiteral("All variable label from the data table"), this);
    FRange = Radio("RBtn_RowRange", QStringLiteral("Variable label from the data table"), this);
    FFrom = SpinEdit("SEdit_From", 1, 65536, this);
    FTo = SpinEdit("SEdit_To", 1, 65536, this);
    layout->addWidget(FDupe, 0, 0);
    layout->addWidget(FQuantity, 0, 1, 1, 3);
    layout->addWidget(FAll, 1, 0, 1, 4);
    layout->addWidget(FRange, 2, 0);
    layout->addWidget(FFrom, 2, 1);
    layout->addWidget(new QLabel(QStringLiteral("-"), this), 2, 2);
    layout->addWidget(FTo, 2, 3);
}

void TLabelSetGroup::SetLimits(int maxCopies, int lastRow) {
    FQuantity->setMaximum(maxCopies);
    FFrom->setMaximum(lastRow);
    FTo->setMaximum(lastRow);
}

void TLabelSetGroup::SetRangeEnd(int row) {
    FTo->setValue(row);
}

void TLabelSetGroup::SetChoices(bool hasData, bool locked) {
    FDupe->setEnabled(!locked);
    FQuantity->setEnabled(!locked);
    for (QWidget* w : std::initializer_list<QWidget*>{FAll, FRange, FFrom, FTo})
        w->setEnabled(hasData && !locked);
    if (!hasData)
        FDupe->setChecked(true);
}

void TLabelSetGroup::ChooseByFocus() {
    FQuantity->installEventFilter(new TFocusChooses(FDupe, this));
    FFrom->installEventFilter(new TFocusChooses(FRange, this));
    FTo->installEventFilter(new TFocusChooses(FRange, this));
}

output::OutputRequest TLabelSetGroup::Request() const {
    output::OutputRequest request;
    request.Mode = FAll->isChecked()     ? output::OutputMode::AllRows
                   : FRange->isChecked() ? output::OutputMode::RowRange
                                         : output::OutputMode::IdenticalCopies;
    request.Quantity = FQuantity->value();
    request.From = FFrom->value();
    request.To = FTo->value();
    return request;
}

} // namespace strellis::design
