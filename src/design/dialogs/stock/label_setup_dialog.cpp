/*
 * Builds the label setup dialog as four tabs (Template, Printer, Page, Label) whose controls all
 * come from one TLabelSetupControls working on the dialog's own FPageOptions, with the sheet
 * miniature beside the tabs and OK, Cancel and Printer profile buttons below. The constructor
 * builds every group, translates the window, then calls Reset(false) so the controls show the
 * options. SetPageOptions copies new options in and resets the controls again; callers read
 * PageOptions() once exec has returned.
 */
#include "design/dialogs/stock/label_setup_dialog.h"

#include "app/language/language.h"
#include "design/dialogs/output/printer_profile_dialog.h"
#include "design/dialogs/stock/label_setup_controls.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace strellis::design {

TForm_LabelSetup::TForm_LabelSetup(TLanguage& language, QWidget* parent, TAdvPrinter* printer)
    : QDialog(parent), FLanguage(language) {
    setObjectName(QStringLiteral("Form_LabelSetup"));
    setWindowTitle(QStringLiteral("Label Setup"));
    // The controls keep a reference to FPageOptions, a member of this dialog, so every edit lands
    // in the dialog's copy and never in the caller's options.
    FControls = new TLabelSetupControls(FPageOptions, language, this, printer);

    FTabs = new QTabWidget(this);
    FTabs->setObjectName(QStringLiteral("PageControl"));
    const auto page = [this](const char* name, const char* caption) {
        auto* widget = new QWidget(FTabs);
        widget->setObjectName(QString::fromLatin1(name));
        FTabs->addTab(widget, QString::fromLatin1(caption));
        return widget;
    };
    QWidget* tmplt = page("Tab_Template", "Template");
    QWidget* print = page("Tab_Print", "Printer");
    QWidget* pageTab = page("Tab_Page", "Page");
    QWidget* label = page("Tab_Label", "Label");

    FControls->BuildTemplate(tmplt, true);
    FControls->BuildPrinter(print, true);
    // The page's vertical layout is made before its groups are built; the stretch added after them
    // leaves the spare height below the groups.
    auto* pageLayout = new QVBoxLayout(pageTab);
    FControls->BuildMargins(pageTab);
    // With false the Page tab's layout group has no marks option; the Printer tab was built with
    // true and carries the output order and marks instead.
    FControls->BuildLayout(pageTab, false);
    FControls->BuildHeaderFooter(pageTab);
    pageLayout->addStretch();
    auto* labelLayout = new QVBoxLayout(label);
    FControls->BuildShape(label);
    FControls->BuildLabelSize(label);
    labelLayout->addStretch();

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("Btn_OK"));
    ok->setDefault(true);
    QPushButton* cancel =
        buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("Btn_Cancel"));
    // The profile of the printer the label is set up for (offsets, scale, label printer
    // settings) and its calibration label.
    QPushButton* profile =
        buttons->addButton(QStringLiteral("Printer profile..."), QDialogButtonBox::ActionRole);
    profile->setObjectName(QStringLiteral("Btn_PrinterProfile"));
    connect(profile, &QPushButton::clicked, this, [this] {
        // A printer named "None" in any letter case, after trimming, is passed to the profile
        // dialog as an empty name; the profile dialog also gets the dialog's copy of the options,
        // not the document's.
        const QString printer = FPageOptions.CurPrinterName().trimmed();
        TForm_PrinterProfile::Run(
            this,
            printer.compare(QLatin1String("None"), Qt::CaseInsensitive) == 0 ? QString() : printer,
            &FPageOptions);
    });
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* body = new QHBoxLayout;
    body->addWidget(FTabs, 1);
    // Stretch factor 0 and top alignment keep the miniature at its own size, so the tabs take all
    // extra width.
    body->addWidget(FControls->BuildPreview(this), 0, Qt::AlignTop);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(body);
    layout->addWidget(buttons);

    Translate();
    // Fills every control from the options as they stand without resizing the label.
    FControls->Reset(false);
}

TForm_LabelSetup::~TForm_LabelSetup() = default;

void TForm_LabelSetup::SetPageOptions(const TPageOptions& options, bool recalcLabelSize) {
    // Reset refills the controls from the new copy; with recalcLabelSize true the label is first
    // made as large as fits.
    FPageOptions.Assign(options);
    FControls->Reset(recalcLabelSize);
}

void TForm_LabelSetup::Translate() {
    FLanguage.TranslateWindow(this);
    // Tab captions live on the tab bar, not on the pages.
    for (int i = 0; i < FTabs->count(); ++i) {
        QString caption, hint;
        if (FLanguage.ControlText(objectName(), FTabs->widget(i)->objectName(), caption, hint))
            FTabs->setTabText(i, caption);
    }
}

} // namespace strellis::design
