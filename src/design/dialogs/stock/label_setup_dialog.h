#pragma once
// The label setup dialog: template, printer, page and label pages over a private copy of a
// document's page options, with a miniature of the sheet. Nothing reaches the document until
// the caller takes PageOptions() after OK.

#include "layout/page_options.h"

#include <QDialog>

class QTabWidget;

namespace strellis {
class TAdvPrinter;
class TLanguage;
} // namespace strellis

namespace strellis::design {

class TLabelSetupControls;

class TForm_LabelSetup : public QDialog {
    Q_OBJECT
public:
    // printer lists printers and papers (the shared printer object when null).
    explicit TForm_LabelSetup(TLanguage& language, QWidget* parent = nullptr,
                              TAdvPrinter* printer = nullptr);
    ~TForm_LabelSetup() override;

    // Copies options into the dialog; recalcLabelSize makes the label as large as fits.
    void SetPageOptions(const TPageOptions& options, bool recalcLabelSize);
    // The edited copy.
    TPageOptions& PageOptions() { return FPageOptions; }
    TLabelSetupControls& Controls() { return *FControls; }
    QTabWidget* Tabs() const { return FTabs; }

private:
    void Translate();

    TLanguage& FLanguage;
    TPageOptions FPageOptions;
    TLabelSetupControls* FControls = nullptr;
    QTabWidget* FTabs = nullptr;
};

} // namespace strellis::design
