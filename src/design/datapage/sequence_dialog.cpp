/*
 * Builds the modal form that collects the parameters of a numbered-text run and keeps a live
 * preview of its first values. Every field edit calls UpdatePreview, which reads the fields back
 * through Parameters and asks the data layer for the preview and for a run one value longer, to
 * tell whether more values follow. The To field's text is kept as typed in FTypedTo, because its
 * leading zeros decide the padding width when Width is 0.
 */
#include "design/datapage/sequence_dialog.h"

#include "design/widgets/controls.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace strellis::design {

namespace {
// Creates the named spin box through the shared SpinEdit helper and then sets its start value;
// QSpinBox clamps a value outside low..high to the nearer bound.
QSpinBox* NewSpin(QWidget* parent, const char* name, int low, int high, int value) {
    QSpinBox* spin = SpinEdit(name, low, high, parent);
    spin->setValue(value);
    return spin;
}
} // namespace

TForm_SequenceData::TForm_SequenceData(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("Form_SequenceData"));
    setWindowTitle(QStringLiteral("Make sequence data"));
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    layout->addLayout(form);
    FFrom = NewSpin(this, "SEdt_From", 0, 88888888, 1);
    FTo = NewSpin(this, "SEdt_To", 1, 88888888, 10);
    FStep = NewSpin(this, "SEdt_Step", -8888, 88888, 1);
    FRepeat = NewSpin(this, "SEdt_Repeat", 1, 88888, 1);
    FPrefix = new QLineEdit(this);
    FPrefix->setObjectName(QStringLiteral("Edt_Prefix"));
    FSuffix = new QLineEdit(this);
    FSuffix->setObjectName(QStringLiteral("Edt_Suffix"));
    form->addRow(QStringLiteral("From:"), FFrom);
    form->addRow(QStringLiteral("To:"), FTo);
    form->addRow(QStringLiteral("Step:"), FStep);
    form->addRow(QStringLiteral("Repeat:"), FRepeat);
    // Numbers shorter than the width get zeros in front; 0 takes the width of To as typed.
    FWidth = NewSpin(this, "SEdt_Width", 0, 18, 0);
    FWidth->setSpecialValueText(QStringLiteral("As wide as To"));
    FPreview = ValueLabel("Lbl_Preview", QString(), this);
    FPreview->setWordWrap(true);
    FPreview->setMinimumWidth(220); // three values with prefix and suffix on one line
    form->addRow(QStringLiteral("Prefix:"), FPrefix);
    form->addRow(QStringLiteral("Suffix:"), FSuffix);
    form->addRow(QStringLiteral("Width (zero padding):"), FWidth);
    form->addRow(QStringLiteral("Preview:"), FPreview);
    // To is watched through textChanged rather than valueChanged, since textChanged also fires
    // when only leading zeros change while the value stays the same, and those zeros must reach
    // FTypedTo.
    connect(FTo, &QSpinBox::textChanged, this, [this](const QString& text) {
        FTypedTo = text;
        UpdatePreview();
    });
    // To is left out of this list because its textChanged handler above already refreshes the
    // preview.
    for (QSpinBox* spin : {FFrom, FStep, FRepeat, FWidth})
        connect(spin, &QSpinBox::valueChanged, this, &TForm_SequenceData::UpdatePreview);
    for (QLineEdit* edit : {FPrefix, FSuffix})
        connect(edit, &QLineEdit::textChanged, this, &TForm_SequenceData::UpdatePreview);
    // Fills the preview once for the start values, 1 to 10 in steps of 1.
    UpdatePreview();

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(QDialogButtonBox::Ok);
    ok->setObjectName(QStringLiteral("Btn_OK"));
    QPushButton* cancel = buttons->addButton(QDialogButtonBox::Cancel);
    cancel->setObjectName(QStringLiteral("Btn_Cancel"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

data::SequenceParameters TForm_SequenceData::Parameters() const {
    data::SequenceParameters p;
    p.From = FFrom->value();
    p.To = FTo->value();
    // Leading zeros typed into To set the width; the spin box may have dropped them since.
    bool ok = false;
    const int typed = FTypedTo.trimmed().toInt(&ok);
    // The typed text is used only while it still parses to the spin box's value: typed "010" with
    // value 10 keeps "010" and so its width, while text that no longer matches the value falls
    // back to the tidied cleanText.
    p.ToText = ok && typed == p.To ? FTypedTo.trimmed() : FTo->cleanText();
    p.Step = FStep->value();
    p.Repeat = FRepeat->value();
    p.Prefix = FPrefix->text();
    p.Suffix = FSuffix->text();
    p.Width = FWidth->value();
    return p;
}

void TForm_SequenceData::UpdatePreview() {
    const QStringList first = data::SequencePreview(Parameters());
    if (first.isEmpty()) {
        FPreview->setText(QStringLiteral("No values: To is below From."));
        return;
    }
    const data::SequenceParameters p = Parameters();
    // GenerateSequence is asked for one value more than the preview holds, and ", ..." is appended
    // only when more come back; for example, 3 values previewed and 4 returned means the run goes
    // on.
    const bool more = data::GenerateSequence(p, first.size() + 1).size() > first.size();
    FPreview->setText(first.join(QStringLiteral(", ")) +
                      (more ? QStringLiteral(", ...") : QString()));
}

} // namespace strellis::design
