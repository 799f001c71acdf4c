#pragma once
// The label setup wizard: a custom sheet step by step (paper type and shape, printer and
// paper, margins and layout, label size) or a sheet from the catalogue, over a private copy of
// page options. Used when a new document is made in wizard mode.

#include "layout/page_options.h"

#include <QWizard>

namespace strellis {
class TAdvPrinter;
class TLanguage;
} // namespace strellis

namespace strellis::design {

class TLabelSetupControls;

class TForm_LabSetupWizard : public QWizard {
    Q_OBJECT
public:
    enum TPageId {
        WPage_SetupMode,
        WPage_LabelType,
        WPage_Paper,
        WPage_Margins,
        WPage_LabelSize,
        WPage_Templates
    };

    explicit TForm_LabSetupWizard(TLanguage& language, QWidget* parent = nullptr,
                                  TAdvPrinter* printer = nullptr);
    ~TForm_LabSetupWizard() override;

    void SetPageOptions(const TPageOptions& options, bool recalcLabelSize);
    TPageOptions& PageOptions() { return FPageOptions; }
    TLabelSetupControls& Controls() { return *FControls; }

    int nextId() const override;
    bool validateCurrentPage() override;

protected:
    void initializePage(int id) override;

private:
    void Translate();

    TLanguage& FLanguage;
    TPageOptions FPageOptions;
    TLabelSetupControls* FControls = nullptr;
};

} // namespace strellis::design
