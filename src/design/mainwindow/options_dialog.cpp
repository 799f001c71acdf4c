/*
 * The Options dialog builds all its controls once in the constructor; Load then fills them from a
 * TValues, and Values reads them back into a new TValues. The unit combo is refilled on every Load
 * from the language's unit names, so its items follow the interface language. The printer
 * corrections are stored in millimetres but shown in the unit given to Load, and FShownUnit keeps
 * that unit so Values converts back with it. The crop-mark button stays disabled until
 * SetCropMarkHandler gives a non-null handler.
 */
#include "design/mainwindow/options_dialog.h"

#include "app/language/language.h"
#include "design/widgets/controls.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace strellis::design {

TForm_Options::TForm_Options(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("Form_Options"));
    setWindowTitle(QStringLiteral("Options"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    auto* column = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    column->addLayout(form);

    FLanguage = Named(new QComboBox(this), "CBox_Language");
    // Item index i is the TLanguageType ordinal, so Load's setCurrentIndex(v.Language) and Values'
    // currentIndex map straight to the language without a lookup.
    for (int i = 0; i < kLanguageCount; ++i) {
        // Each language by its own name, so a user who cannot read the current one finds theirs.
        FLanguage->addItem(LanguageDisplayName(TLanguageType(i)));
        // The tooltip carries LanguageName of the same type, a second name beside the displayed
        // LanguageDisplayName.
        FLanguage->setItemData(i, LanguageName(TLanguageType(i)), Qt::ToolTipRole);
    }
    form->addRow(Named(new QLabel(QStringLiteral("Language:"), this), "Lab_Language"), FLanguage);

    FUnit = Named(new QComboBox(this), "CBox_Unit");
    form->addRow(Named(new QLabel(QStringLiteral("Unit:"), this), "Lab_Unit"), FUnit);

    auto* modes = new QHBoxLayout;
    FWizard = Named(new QRadioButton(QStringLiteral("Wizard"), this), "RBtn_Wizard");
    FExpert = Named(new QRadioButton(QStringLiteral("Expert"), this), "RBtn_Expert");
    modes->addWidget(FWizard);
    modes->addWidget(FExpert);
    modes->addStretch(1);
    form->addRow(Named(new QLabel(QStringLiteral("New Label Mode:"), this), "Lab_NewMode"), modes);

    FSplash = Named(new QCheckBox(QStringLiteral("Enabled"), this), "CKBox_Splash");
    form->addRow(Named(new QLabel(QStringLiteral("Splash Screen"), this), "Lab_Splash"), FSplash);

    FRecent = Named(new QSpinBox(this), "SEdt_RecentFiles");
    // QSpinBox clamps into its range, so a stored count above kMaxRecentFiles is shown, and later
    // returned by Values, as kMaxRecentFiles.
    FRecent->setRange(0, app::kMaxRecentFiles);
    form->addRow(Named(new QLabel(QStringLiteral("Recent files:"), this), "Lab_RecentFiles"),
                 FRecent);

    FDpi = Named(new QSpinBox(this), "SEdt_ExportDPI");
    // Likewise an export DPI outside the allowed range is clamped when Load sets it.
    FDpi->setRange(app::kMinExportDPI, app::kMaxExportDPI);
    form->addRow(Named(new QLabel(QStringLiteral("Export Image DPI"), this), "Lab_ExportDPI"),
                 FDpi);

    auto* adjust =
        Named(new QGroupBox(QStringLiteral("Adjust print position"), this), "Grp_AdjustPrinter");
    auto* adjustRow = new QHBoxLayout(adjust);
    // Both correction boxes are built the same way: three decimals, steps of 0.1 and a range wide
    // enough for any of the three units.
    const auto spin = [this](const char* name) {
        auto* box = Named(new QDoubleSpinBox(this), name);
        box->setDecimals(3);
        box->setSingleStep(0.1);
        box->setRange(-1e6, 1e6);
        return box;
    };
    FLeft = spin("Sedt_left");
    FTop = spin("SEdt_Top");
    adjustRow->addWidget(Named(new QLabel(QStringLiteral("Left:"), adjust), "Lab_Left"));
    adjustRow->addWidget(FLeft, 1);
    adjustRow->addWidget(Named(new QLabel(QStringLiteral("Top:"), adjust), "Lab_Top"));
    adjustRow->addWidget(FTop, 1);
    column->addWidget(adjust);

    FCropMark =
        Named(new QPushButton(QStringLiteral("Print 1 x 1 Crop Mark"), this), "Btn_CropMark");
    // Stays disabled until SetCropMarkHandler supplies a handler.
    FCropMark->setEnabled(false);
    connect(FCropMark, &QPushButton::clicked, this, [this] {
        // Checked again on click, as the handler can be set back to null after the button was
        // enabled.
        if (FCropMarkHandler)
            FCropMarkHandler();
    });
    column->addWidget(FCropMark, 0, Qt::AlignLeft);

    auto* buttons = new QDialogButtonBox(this);
    auto* ok =
        Named(buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole), "Btn_OK");
    Named(buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole), "Btn_Cancel");
    ok->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    column->addWidget(buttons);
    // The dialog takes its layout's size hint as a fixed size and cannot be resized.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
}

void TForm_Options::Load(const TValues& v, const TLanguage& language) {
    FLanguage->setCurrentIndex(v.Language);
    // Cleared first so repeated Loads do not pile up items; the three names are added in ordinal
    // order 0 Inch, 1 Millimeter, 2 Centimeter.
    FUnit->clear();
    FUnit->addItems({language.Property(proUnitInch), language.Property(proUnitMm),
                     language.Property(proUnitCm)});
    // An out-of-range unit falls back to Centimeter: v.Unit = 5 shows index 2.
    FUnit->setCurrentIndex(v.Unit >= 0 && v.Unit <= 2 ? v.Unit : 2);
    (v.NewDocMode == app::ndmExpert ? FExpert : FWizard)->setChecked(true);
    FSplash->setChecked(v.ShowSplash);
    FRecent->setValue(v.RecentFileCount);
    FDpi->setValue(v.ExportDPI);
    // Remembered so Values converts the corrections back with the unit they were displayed in.
    FShownUnit = v.Unit;
    FLeft->setValue(app::MillimetresToUnit(v.AdjustPrinterX, v.Unit));
    FTop->setValue(app::MillimetresToUnit(v.AdjustPrinterY, v.Unit));
}

TForm_Options::TValues TForm_Options::Values() const {
    TValues v;
    v.Language = FLanguage->currentIndex();
    v.Unit = FUnit->currentIndex();
    v.NewDocMode = FExpert->isChecked() ? app::ndmExpert : app::ndmWizard;
    v.ShowSplash = FSplash->isChecked();
    v.RecentFileCount = FRecent->value();
    v.ExportDPI = FDpi->value();
    // Uses FShownUnit, not the unit combo's current index: with 1.5 shown in millimetres and the
    // combo then switched to Inch, the result is still 1.5 mm.
    v.AdjustPrinterX = app::UnitToMillimetres(FLeft->value(), FShownUnit);
    v.AdjustPrinterY = app::UnitToMillimetres(FTop->value(), FShownUnit);
    return v;
}

void TForm_Options::SetCropMarkHandler(std::function<void()> handler) {
    FCropMarkHandler = std::move(handler);
    // A null handler disables the button.
    FCropMark->setEnabled(bool(FCropMarkHandler));
}

} // namespace strellis::design
