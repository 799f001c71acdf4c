#pragma once
// The dialog that collects the parameters of a generated run of numbered texts.

#include "data/data_table.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QSpinBox;

namespace strellis::design {

class TForm_SequenceData : public QDialog {
    Q_OBJECT
public:
    explicit TForm_SequenceData(QWidget* parent = nullptr);
    // The values as entered; ToText is the To field as typed (its length pads the numbers).
    data::SequenceParameters Parameters() const;

private:
    void UpdatePreview();

    QSpinBox* FFrom = nullptr;
    QSpinBox* FTo = nullptr;
    QSpinBox* FStep = nullptr;
    QSpinBox* FRepeat = nullptr;
    QLineEdit* FPrefix = nullptr;
    QLineEdit* FSuffix = nullptr;
    QSpinBox* FWidth = nullptr;
    QLabel* FPreview = nullptr;
    QString FTypedTo; // the To text as last typed, before the spin box tidies it
};

} // namespace strellis::design
