/*
 * Shows the setup dialog or the wizard modally on a copy of page options and copies the result
 * back only on acceptance, and builds the caption suffix that names the unit. Each dialog is held
 * in a QPointer so that one destroyed while exec runs is noticed before its options are read;
 * deleting a null QPointer does nothing. RunLabelSetup also skips the copy when nothing was
 * edited.
 */
#include "design/dialogs/stock/label_setup_run.h"

#include "app/language/language.h"
#include "design/dialogs/stock/label_setup_dialog.h"
#include "design/dialogs/stock/label_setup_wizard.h"
#include "model/document.h"
#include "layout/page_options.h"

#include <QPointer>

namespace strellis::design {

// Pt and Pixel use fixed untranslated names; Inch and any other unit value fall to the translated
// inch name.
QString UnitCaptionSuffix(const TLanguage& language, TUnitType unit) {
    QString name;
    switch (unit) {
    case Millimeter:
        name = language.Property(proUnitMm);
        break;
    case Centimeter:
        name = language.Property(proUnitCm);
        break;
    case Pt:
        name = QStringLiteral("pt");
        break;
    case Pixel:
        name = QStringLiteral("px");
        break;
    case Inch:
    default:
        name = language.Property(proUnitInch);
        break;
    }
    // With a unit caption "Unit" and a millimetre name "mm" this gives " (Unit: mm)".
    return QStringLiteral(" (%1: %2)").arg(language.Property(proUnitName), name);
}

QString WithUnitSuffix(const QString& caption, const TLanguage& language, TUnitType unit) {
    QString base = caption;
    // Only a last " (" that is followed by a closing ")" at the very end is cut: "Label Setup
    // (Unit: mm)" becomes "Label Setup" before the new suffix; a caption with no such tail keeps
    // all its text.
    const qsizetype open = base.lastIndexOf(QLatin1String(" ("));
    if (open >= 0 && base.endsWith(QLatin1Char(')')))
        base.truncate(open);
    return base + UnitCaptionSuffix(language, unit);
}

bool RunLabelSetup(QWidget* parent, TLanguage& language, TDocument& document,
                   const std::function<void()>& beforeApply, TAdvPrinter* printer) {
    TPageOptions* options = document.PageOptions();
    // A document without page options shows nothing and reports no change.
    if (!options)
        return false;
    QPointer<TForm_LabelSetup> dialog = new TForm_LabelSetup(language, parent, printer);
    dialog->setWindowTitle(WithUnitSuffix(dialog->windowTitle(), language, options->UnitType()));
    dialog->SetPageOptions(*options, false);
    // Clearing the flag after loading means only edits made in the dialog count, so OK with no
    // change returns false and never runs beforeApply.
    dialog->PageOptions().SetModified(false);
    const bool ok = dialog->exec() == QDialog::Accepted;
    bool applied = false;
    // The dialog is checked again because exec may have let it be destroyed.
    if (dialog && ok && dialog->PageOptions().Modified()) {
        if (beforeApply)
            beforeApply();
        options->Assign(dialog->PageOptions());
        applied = true;
    }
    delete dialog;
    return applied;
}

bool RunNewLabelSetup(QWidget* parent, TLanguage& language, bool wizard, TPageOptions& layout,
                      TAdvPrinter* printer) {
    bool ok = false;
    if (wizard) {
        QPointer<TForm_LabSetupWizard> dialog = new TForm_LabSetupWizard(language, parent, printer);
        // Unlike RunLabelSetup, the suffix is only appended when the title has no "(" at all,
        // never replaced.
        if (!dialog->windowTitle().contains(QLatin1Char('(')))
            dialog->setWindowTitle(dialog->windowTitle() +
                                   UnitCaptionSuffix(language, layout.UnitType()));
        // The wizard starts with the label made as large as fits; the plain dialog below keeps the
        // given label size.
        dialog->SetPageOptions(layout, true);
        ok = dialog->exec() == QDialog::Accepted && dialog;
        if (ok)
            layout.Assign(dialog->PageOptions());
        delete dialog;
    } else {
        QPointer<TForm_LabelSetup> dialog = new TForm_LabelSetup(language, parent, printer);
        if (!dialog->windowTitle().contains(QLatin1Char('(')))
            dialog->setWindowTitle(dialog->windowTitle() +
                                   UnitCaptionSuffix(language, layout.UnitType()));
        dialog->SetPageOptions(layout, false);
        ok = dialog->exec() == QDialog::Accepted && dialog;
        if (ok)
            layout.Assign(dialog->PageOptions());
        delete dialog;
    }
    return ok;
}

} // namespace strellis::design
