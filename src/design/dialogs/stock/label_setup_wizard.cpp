/*
 * Builds the label setup wizard over its own page options: a mode page branches either to the
 * template list or through paper type and shape, printer and paper, margins and layout, to label
 * size. All control groups come from one TLabelSetupControls, and the sheet miniature is the side
 * widget. nextId decides the branch; validateCurrentPage records the chosen mode and applies the
 * paper when the paper page is left; initializePage fits disc rows and columns on entering the
 * margins page and refreshes every control on each page entered. The mode is kept in a static for
 * the next wizard shown in the same process.
 */
#include "design/dialogs/stock/label_setup_wizard.h"

#include "app/language/language.h"
#include "design/dialogs/stock/label_setup_controls.h"
#include "design/widgets/controls.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>
#include <QWizardPage>

#include <algorithm>

namespace strellis::design {

namespace {

// The mode chosen in the last wizard of this run: the next one opens on it.
bool& LastModeWasTemplates() {
    // A function-local static, so it lives for the whole process; true makes the first wizard open
    // on the template branch.
    static bool templates = true;
    return templates;
}

} // namespace

TForm_LabSetupWizard::TForm_LabSetupWizard(TLanguage& language, QWidget* parent,
                                           TAdvPrinter* printer)
    : QWizard(parent), FLanguage(language) {
    setObjectName(QStringLiteral("Form_LabSetupWizard"));
    setWindowTitle(QStringLiteral("Label Setup Wizard"));
    setWizardStyle(QWizard::ModernStyle);
    setOption(QWizard::NoBackButtonOnStartPage, true);
    setOption(QWizard::HaveFinishButtonOnEarlyPages, false);
    FControls = new TLabelSetupControls(FPageOptions, language, this, printer);

    const auto page = [this](int id, const char* name, const char* title, const char* subtitle) {
        auto* p = new QWizardPage(this);
        p->setObjectName(QString::fromLatin1(name));
        p->setTitle(PlainCaption(QString::fromUtf8(title)));
        p->setSubTitle(QString::fromUtf8(subtitle));
        setPage(id, p);
        return p;
    };

    QWizardPage* mode = page(WPage_SetupMode, "WPage_SetupMode", "Label Setup",
                             "You can setup a custom size label or choose an existing label "
                             "template from the list");
    auto* modeLayout = new QVBoxLayout(mode);
    QRadioButton* custom =
        Radio("RBtn_CustomSize", QStringLiteral("Setup a custom size label"), mode);
    QRadioButton* templates =
        Radio("RBtn_Templates", QStringLiteral("Existing label templates"), mode);
    (LastModeWasTemplates() ? templates : custom)->setChecked(true);
    modeLayout->addWidget(custom);
    modeLayout->addWidget(templates);
    modeLayout->addStretch();

    QWizardPage* type = page(WPage_LabelType, "WPage_LabelType", "Paper type",
                             "Please set the label paper type and the label shape");
    auto* typeLayout = new QVBoxLayout(type);
    QRadioButton* plain = Radio("RBtn_PlainPaper", QStringLiteral("Normal plain paper "), type);
    QRadioButton* roll = Radio("RBtn_RollPaper", QStringLiteral("Roll paper"), type);
    // The group keeps plain and roll exclusive of each other on their own, apart from the shape
    // radios that BuildShape adds to the same page.
    auto* paperGroup = new QButtonGroup(type);
    paperGroup->addButton(plain);
    paperGroup->addButton(roll);
    typeLayout->addWidget(plain);
    typeLayout->addWidget(roll);
    FControls->BuildShape(type);
    typeLayout->addStretch();
    // Only roll's toggle is handled; since the group makes the two exclusive, choosing plain also
    // toggles roll. The Updating guard skips toggles made while the controls are being refilled,
    // and UpdateAll then shows what the new paper kind changes.
    connect(roll, &QRadioButton::toggled, this, [this, roll](bool) {
        if (FControls->Updating())
            return;
        FPageOptions.SetIsPaperRoll(roll->isChecked());
        FControls->UpdateAll();
    });

    QWizardPage* paper = page(WPage_Paper, "WPage_Paper", "Select Printer && Paper",
                              "Please select the printer that you want to print. And then set "
                              "the paper size.");
    // With false the wizard's paper page has no output order or marks; the marks are offered on
    // the margins page through BuildLayout(margins, true).
    FControls->BuildPrinter(paper, false);

    QWizardPage* margins = page(WPage_Margins, "WPage_Margins", "Margins and Layout",
                                "Please set the page margins, page layout and other settings");
    auto* marginsLayout = new QVBoxLayout(margins);
    FControls->BuildMargins(margins);
    FControls->BuildLayout(margins, true);
    marginsLayout->addStretch();

    QWizardPage* size = page(WPage_LabelSize, "WPage_LabelSize", "Label Size",
                             "Please input the label size and gaps between the labels.");
    auto* sizeLayout = new QVBoxLayout(size);
    FControls->BuildLabelSize(size);
    sizeLayout->addStretch();

    QWizardPage* list = page(WPage_Templates, "WPage_Templates", "Choose Template",
                             "Please choose an existing label template in the list. ");
    FControls->BuildTemplate(list, false);

    // As side widget the miniature stays beside every page.
    setSideWidget(FControls->BuildPreview(this));
    setStartId(WPage_SetupMode);
    Translate();
    FControls->Reset(false);
    // Every page as wide as the widest, so the wizard keeps one width from page to page.
    int width = 0;
    // Widths are measured after Translate and Reset, so translated captions and filled values
    // count in the size hints.
    for (int id : pageIds())
        width = std::max(width, QWizard::page(id)->sizeHint().width());
    for (int id : pageIds())
        QWizard::page(id)->setMinimumWidth(width);
    // The paper type radios follow the options when they are set.
    connect(this, &QWizard::currentIdChanged, this, [this, plain, roll](int) {
        plain->setChecked(!FPageOptions.IsPaperRoll());
        roll->setChecked(FPageOptions.IsPaperRoll());
    });
}

TForm_LabSetupWizard::~TForm_LabSetupWizard() = default;

void TForm_LabSetupWizard::SetPageOptions(const TPageOptions& options, bool recalcLabelSize) {
    FPageOptions.Assign(options);
    FControls->Reset(recalcLabelSize);
}

int TForm_LabSetupWizard::nextId() const {
    switch (currentId()) {
    case WPage_SetupMode: {
        const auto* templates = findChild<QRadioButton*>(QStringLiteral("RBtn_Templates"));
        // The templates radio is found by object name; if it is missing the wizard goes on to the
        // paper type page.
        return templates && templates->isChecked() ? WPage_Templates : WPage_LabelType;
    }
    case WPage_LabelType:
        return WPage_Paper;
    case WPage_Paper:
        return WPage_Margins;
    case WPage_Margins:
        return WPage_LabelSize;
    default:
        // -1 makes the current page the last one, so the wizard shows Finish there.
        return -1; // label size and templates finish
    }
}

bool TForm_LabSetupWizard::validateCurrentPage() {
    if (currentId() == WPage_SetupMode) {
        const auto* templates = findChild<QRadioButton*>(QStringLiteral("RBtn_Templates"));
        // Recorded only when the mode page passes validation, i.e. on Next; cancelling on the
        // first page leaves the earlier choice.
        LastModeWasTemplates() = templates && templates->isChecked();
    }
    // Leaving the paper page applies the paper: margins that leave no room are reset and the
    // label made as large as fits.
    if (currentId() == WPage_Paper) {
        // The paper is applied before the wizard moves on, so the margins page opens on the new
        // paper; the base validation result is still returned.
        FControls->ApplySelectedPaper();
        FControls->UpdateAll();
    }
    return QWizard::validateCurrentPage();
}

void TForm_LabSetupWizard::initializePage(int id) {
    QWizard::initializePage(id);
    // Entering the margins page makes disc rows and columns as many as fit; every page entered
    // then refreshes all controls.
    if (id == WPage_Margins)
        FControls->FitDiscLayout();
    FControls->UpdateAll();
}

void TForm_LabSetupWizard::Translate() {
    FLanguage.TranslateWindow(this);
    // Page subtitles are the hints of the page captions; wizard buttons have their own keys.
    for (int id : pageIds()) {
        QWizardPage* p = page(id);
        QString caption, hint;
        // Pages are looked up by the wizard's object name and the page's; an empty hint leaves the
        // English subtitle, and the tooltip is cleared so the hint shows only as the subtitle.
        if (FLanguage.ControlText(objectName(), p->objectName(), caption, hint)) {
            p->setTitle(PlainCaption(caption));
            if (!hint.isEmpty())
                p->setSubTitle(hint);
            p->setToolTip(QString());
        }
    }
    const std::pair<WizardButton, const char*> buttons[] = {{BackButton, "Btn_Back"},
                                                            {NextButton, "Btn_Next"},
                                                            {FinishButton, "Btn_Finish"},
                                                            {CancelButton, "Btn_Cancel"}};
    for (const auto& [which, name] : buttons) {
        QString caption, hint;
        if (FLanguage.ControlText(objectName(), QString::fromLatin1(name), caption, hint))
            setButtonText(which, caption);
        // QWizard creates its buttons without these names; they are set whether or not a
        // translation was found, so each button can be found by name.
        button(which)->setObjectName(QString::fromLatin1(name));
    }
}

} // namespace strellis::design
