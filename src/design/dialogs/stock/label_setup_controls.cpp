/*
 * Builds the sections of a label setup page (template, printer, margins, layout, header and
 * footer, shape, label size, preview) onto widgets the owner supplies, and keeps them in step with
 * one TPageOptions. Each Build function is optional, and the update functions check for the
 * controls of sections that were not built. An edit runs from a control's signal to a handler that
 * writes FOptions; GeometryEdited then switches the layout to the custom template, refills every
 * control through UpdateAll and redraws the preview before emitting Edited. Refills raise
 * FUpdating through TUpdateGuard, and handlers return while Updating() holds, so values set by
 * code never come back as edits. Reset loads the unit step, printers and values into the built
 * controls.
 */
#include "design/dialogs/stock/label_setup_controls.h"

#include "app/language/language.h"
#include "catalogue/label_catalogue.h"
#include "design/dialogs/output/printer_setup_dialog.h"
#include "design/widgets/controls.h"
#include "design/widgets/prompts.h"
#include "layout/paper_list.h"
#include "layout/printers.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFontDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <algorithm>

namespace strellis::design {

namespace {

// The widest row of labels and the longest label a roll page takes, in millimetres.
constexpr double kMaxRollMm = 1000;

// The category last chosen by hand in this run, offered first when a layout names none.
QString& LastCategory() {
    // A function-local static, shared by every instance for the life of the process and set only
    // in TemplateCategoryChosen.
    static QString category;
    return category;
}

// The category to list when the layout's own has no templates: the last chosen one, else the
// first with templates in it, so that the list is never shown empty when there is a choice.
int ListedCategory(const QComboBox* categories) {
    // The remembered category wins whenever it is still in the box.
    const int last = categories->findText(LastCategory());
    if (last >= 0)
        return last;
    // Categories are scanned in box order, listing each one's templates; index 0 is returned when
    // none has any.
    for (int i = 0; i < categories->count(); ++i) {
        QStringList names;
        ListTemplates(categories->itemText(i), names);
        if (!names.isEmpty())
            return i;
    }
    return 0;
}

// Suppresses the controls' own edit handling while they are refilled.
class TUpdateGuard {
public:
    // Counting rather than a flag lets guards nest: UpdateAll guards, UpdateTemplate and
    // FillTemplateList guard again, and handlers stay silent until the outermost guard ends.
    explicit TUpdateGuard(int& counter) : FCounter(counter) { ++FCounter; }
    ~TUpdateGuard() { --FCounter; }
    TUpdateGuard(const TUpdateGuard&) = delete;
    TUpdateGuard& operator=(const TUpdateGuard&) = delete;

private:
    int& FCounter;
};

// Upper bound of lengths and gaps as shown, used for the edits' maximum and for the gap ranges in
// UpdateLabel.
constexpr double kMaxRealValue = 999;
// Logical size of the preview; UpdatePreview multiplies it by the device pixel ratio for the
// image.
const QSize kPreviewSize(300, 300);

// Category and name of a template list entry (its text may add the maker).
constexpr int kCategoryRole = Qt::UserRole;
// Search results read "Name (Category)", so loading and deleting use these roles instead of the
// item text.
constexpr int kNameRole = Qt::UserRole + 1;

// Only the user's own templates can be deleted, never the pseudo-entry.
bool IsDeletable(const QListWidgetItem* item) {
    // A null item is never deletable, which covers an empty list.
    return item && item->data(kCategoryRole).toString() == CustomCategory() &&
           item->data(kNameRole).toString() != CustomCategory();
}

// Signals are blocked while range and value change, so refills never reach the edit handlers even
// outside a guard. A maximum below the minimum is lifted to it: a margin limit of -5 gives a range
// of 0..0, and the value is then shown as 0.
void SetSpin(QDoubleSpinBox* edit, double minimum, double maximum, double value) {
    if (!edit)
        return;
    const QSignalBlocker block(edit);
    edit->setRange(minimum, std::max(minimum, maximum));
    edit->setValue(value);
}

} // namespace

// --- TAdvanceSpinEdit ----------------------------------------------------------------------

TAdvanceSpinEdit::TAdvanceSpinEdit(QWidget* parent) : QDoubleSpinBox(parent) {
    // The C locale fixes the decimal point whatever the system language. Without keyboard
    // tracking, valueChanged fires when typing ends with Enter or focus loss rather than at each
    // keystroke, so half-typed numbers never reach FOptions.
    setLocale(QLocale::c());
    setDecimals(3);
    setSingleStep(0.1);
    // The range stays 0..0 until a refill sets it through SetSpin or the caller sets it.
    setRange(0, 0);
    setKeyboardTracking(false);
    setAlignment(Qt::AlignRight);
}

// Whole-number edits get no decimals and steps of 1; Reset later applies the unit step only to
// edits still marked real.
void TAdvanceSpinEdit::SetReal(bool value) {
    FReal = value;
    if (!value) {
        setDecimals(0);
        setSingleStep(1);
    }
}

// --- TLabelSetupControls -------------------------------------------------------------------

TLabelSetupControls::TLabelSetupControls(TPageOptions& options, TLanguage& language, QWidget* owner,
                                         TAdvPrinter* printer)
    : QObject(owner), FOptions(options), FLanguage(language), FOwner(owner),
      FPrinter(printer ? printer : &Printer()) {}

// Messages take the owner's window title as their caption.
void TLabelSetupControls::ShowError(const QString& message) {
    PromptsFor(FOwner).ShowError(FOwner, FOwner->windowTitle(), message);
}

bool TLabelSetupControls::Confirm(const QString& question) {
    return PromptsFor(FOwner).Confirm(FOwner, FOwner->windowTitle(), question);
}

// Returns false when the prompt is cancelled, with `name` cleared; the text is neither checked nor
// trimmed here.
bool TLabelSetupControls::AskTemplateName(QString& name) {
    const std::optional<QString> answer =
        PromptsFor(FOwner).AskText(FOwner, FLanguage.Message(pmInfo_Input),
                                   FLanguage.Message(pmInfo_InputTemplateName), QString());
    name = answer.value_or(QString());
    return answer.has_value();
}

TLabelSetupControls::~TLabelSetupControls() = default;

QLabel* TLabelSetupControls::Caption(QWidget* parent, const char* name, const char* english) {
    return Named(new QLabel(QString::fromUtf8(english), parent), name);
}

// Each length edit is registered in FHints with its preview hint and filtered here, so focusing it
// highlights its part of the preview.
TAdvanceSpinEdit* TLabelSetupControls::LengthEdit(QWidget* parent, const char* name,
                                                  TPreviewHint hint) {
    auto* edit = Named(new TAdvanceSpinEdit(parent), name);
    edit->SetRealDigit(-2);
    edit->SetMaxRealValue(kMaxRealValue);
    edit->setMinimumWidth(90);
    FHints.insert(edit, hint);
    edit->installEventFilter(this);
    return edit;
}

// Only FocusIn on registered widgets acts; the event then goes on to the widget, so focus handling
// itself is unchanged.
bool TLabelSetupControls::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusIn && FHints.contains(watched))
        UpdatePreview(PreviewHint(FHints.value(watched)));
    return QObject::eventFilter(watched, event);
}

// --- building --------------------------------------------------------------------------------

void TLabelSetupControls::BuildTemplate(QWidget* parent, bool withSaveDelete) {
    // The grid becomes the parent's own layout, so `parent` must not have one yet.
    auto* grid = new QGridLayout(parent);
    grid->addWidget(Caption(parent, "Lab_TmpltCat", "Category:"), 0, 0);
    CBox_TmpltCat = new QComboBox(parent);
    CBox_TmpltCat->setObjectName(QStringLiteral("CBox_TmpltCat"));
    CBox_TmpltCat->setMaxVisibleItems(20);
    grid->addWidget(CBox_TmpltCat, 0, 1);
    grid->addWidget(Caption(parent, "Lab_TmpltSearch", "Search:"), 1, 0);
    Edt_TmpltSearch = new QLineEdit(parent);
    Edt_TmpltSearch->setObjectName(QStringLiteral("Edt_TmpltSearch"));
    Edt_TmpltSearch->setPlaceholderText(
        FLanguage.FixedText(QStringLiteral("Maker or product, e.g. 5160")));
    Edt_TmpltSearch->setClearButtonEnabled(true);
    grid->addWidget(Edt_TmpltSearch, 1, 1);
    grid->addWidget(Caption(parent, "Lab_Tmplt", "Templates:"), 2, 0, 1, 2);
    Lst_Tmplt = new QListWidget(parent);
    Lst_Tmplt->setObjectName(QStringLiteral("Lst_Tmplt"));
    Lst_Tmplt->setMinimumHeight(220);
    grid->addWidget(Lst_Tmplt, 3, 0, 1, 2);
    Lab_TmpltInfo = new QLabel(parent);
    Lab_TmpltInfo->setObjectName(QStringLiteral("Lab_TmpltInfo"));
    Lab_TmpltInfo->setWordWrap(true);
    Lab_TmpltInfo->setTextInteractionFlags(Qt::TextSelectableByMouse);
    grid->addWidget(Lab_TmpltInfo, 4, 0, 1, 2);
    grid->setColumnStretch(1, 1);
    // The buttons exist only when asked for; UpdateTemplate takes their absence to mean the
    // controls only pick a stock.
    if (withSaveDelete) {
        auto* buttons = new QHBoxLayout;
        Btn_SaveTmplt = new QPushButton(QStringLiteral("Save..."), parent);
        Btn_SaveTmplt->setObjectName(QStringLiteral("Btn_SaveTmplt"));
        Btn_DelTmplt = new QPushButton(QStringLiteral("Delete"), parent);
        Btn_DelTmplt->setObjectName(QStringLiteral("Btn_DelTmplt"));
        buttons->addStretch();
        buttons->addWidget(Btn_SaveTmplt);
        buttons->addWidget(Btn_DelTmplt);
        grid->addLayout(buttons, 5, 0, 1, 2);
        connect(Btn_SaveTmplt, &QPushButton::clicked, this, &TLabelSetupControls::SaveTemplate);
        connect(Btn_DelTmplt, &QPushButton::clicked, this, &TLabelSetupControls::DeleteTemplate);
    }
    // Categories are added before the signals are connected, so the first selection calls no
    // handler.
    QStringList categories;
    ListTemplateCategories(categories);
    {
        TUpdateGuard guard(FUpdating);
        CBox_TmpltCat->addItems(categories);
    }
    connect(CBox_TmpltCat, &QComboBox::currentIndexChanged, this,
            &TLabelSetupControls::TemplateCategoryChosen);
    connect(Lst_Tmplt, &QListWidget::currentRowChanged, this, &TLabelSetupControls::TemplateChosen);
    connect(Edt_TmpltSearch, &QLineEdit::textEdited, this,
            &TLabelSetupControls::TemplateSearchEdited);
}

void TLabelSetupControls::BuildPrinter(QWidget* parent, bool withOrderAndMarks) {
    // As with the template section, this grid becomes the parent's own layout.
    auto* grid = new QGridLayout(parent);
    grid->addWidget(Caption(parent, "Lab_Printers", "Printer:"), 0, 0);
    CBox_Printers = new QComboBox(parent);
    CBox_Printers->setObjectName(QStringLiteral("CBox_Printers"));
    grid->addWidget(CBox_Printers, 0, 1);
    Btn_PrinterSetup = new QPushButton(QStringLiteral("Setup..."), parent);
    Btn_PrinterSetup->setObjectName(QStringLiteral("Btn_PrinterSetup"));
    grid->addWidget(Btn_PrinterSetup, 0, 2);
    grid->addWidget(Caption(parent, "Lab_Paper", "Paper:"), 1, 0);
    CBox_Paper = new QComboBox(parent);
    CBox_Paper->setObjectName(QStringLiteral("CBox_Paper"));
    grid->addWidget(CBox_Paper, 1, 1, 1, 2);
    grid->addWidget(Caption(parent, "Lab_PaperSize", "Paper Size:"), 2, 0);
    Lab_PaperSizeValue = new QLabel(parent);
    Lab_PaperSizeValue->setObjectName(QStringLiteral("Lab_PaperSizeValue"));
    grid->addWidget(Lab_PaperSizeValue, 2, 1, 1, 2);

    // The two radio buttons share a parent, so Qt keeps them exclusive; only Landscape's toggled
    // is connected below, and it fires for a change either way.
    auto* orientation = new QGroupBox(QStringLiteral("Orientation"), parent);
    orientation->setObjectName(QStringLiteral("Grp_Orientation"));
    auto* orientationLayout = new QHBoxLayout(orientation);
    RBtn_Portrait = new QRadioButton(QStringLiteral("Portrait"), orientation);
    RBtn_Portrait->setObjectName(QStringLiteral("RBtn_Portrait"));
    RBtn_Landscape = new QRadioButton(QStringLiteral("Landscape"), orientation);
    RBtn_Landscape->setObjectName(QStringLiteral("RBtn_Landscape"));
    orientationLayout->addWidget(RBtn_Portrait);
    orientationLayout->addWidget(RBtn_Landscape);
    orientationLayout->addStretch();
    grid->addWidget(orientation, 3, 0, 1, 3);
    int row = 4;
    // BuildLayout can also create these checkboxes; whichever builder runs last owns the members.
    if (withOrderAndMarks) {
        CKBox_CropMark = new QCheckBox(QStringLiteral("Print crop mark"), parent);
        CKBox_CropMark->setObjectName(QStringLiteral("CKBox_CropMark"));
        CKBox_LabelOutline = new QCheckBox(QStringLiteral("Print label outline"), parent);
        CKBox_LabelOutline->setObjectName(QStringLiteral("CKBox_LabelOutline"));
        grid->addWidget(CKBox_CropMark, row++, 0, 1, 3);
        grid->addWidget(CKBox_LabelOutline, row++, 0, 1, 3);
        grid->addWidget(Caption(parent, "Lab_OutputOrder", "Output order:"), row, 0);
        CBox_OutputOrder = new QComboBox(parent);
        CBox_OutputOrder->setObjectName(QStringLiteral("CBox_OutputOrder"));
        CBox_OutputOrder->addItems(FLanguage.OutputOrderTexts());
        grid->addWidget(CBox_OutputOrder, row++, 1, 1, 2);
        // Registered with the output-order hint so that focusing the box highlights the order in
        // the preview.
        FHints.insert(CBox_OutputOrder, phOutputOrder);
        CBox_OutputOrder->installEventFilter(this);
        connect(CKBox_CropMark, &QCheckBox::toggled, this, [this](bool on) {
            if (Updating())
                return;
            FOptions.SetPrintCropMark(on);
            UpdatePreview(PreviewHint(phCutMarks));
            emit Edited();
        });
        connect(CKBox_LabelOutline, &QCheckBox::toggled, this, [this](bool on) {
            if (Updating())
                return;
            FOptions.SetPrintLabelOutline(on);
            emit Edited();
        });
        // The index is cast straight to TOutputOrder, so OutputOrderTexts must list the orders in
        // enum order; -1 arrives when the box is cleared and is ignored.
        connect(CBox_OutputOrder, &QComboBox::currentIndexChanged, this, [this](int index) {
            if (Updating() || index < 0)
                return;
            FOptions.SetOutputOrder(TOutputOrder(index));
            UpdatePreview(PreviewHint(phOutputOrder));
            emit Edited();
        });
    }
    // The stretch row below the last control keeps the grid at the top.
    grid->setRowStretch(row, 1);
    grid->setColumnStretch(1, 1);
    connect(CBox_Printers, &QComboBox::currentIndexChanged, this,
            &TLabelSetupControls::PrinterChosen);
    connect(CBox_Paper, &QComboBox::currentIndexChanged, this, &TLabelSetupControls::PaperChosen);
    connect(Btn_PrinterSetup, &QPushButton::clicked, this, &TLabelSetupControls::PrinterSetup);
    connect(RBtn_Landscape, &QRadioButton::toggled, this, &TLabelSetupControls::OrientationChosen);
}

void TLabelSetupControls::BuildMargins(QWidget* parent) {
    auto* group = new QGroupBox(QStringLiteral("Margins"), parent);
    group->setObjectName(QStringLiteral("Grp_Margins"));
    auto* grid = new QGridLayout(group);
    SpEdt_MarginLeft = LengthEdit(group, "SpEdt_MarginLeft", phMarginLeft);
    SpEdt_MarginTop = LengthEdit(group, "SpEdt_MarginTop", phMarginTop);
    SpEdt_MarginRight = LengthEdit(group, "SpEdt_MarginRight", phMarginRight);
    SpEdt_MarginBottom = LengthEdit(group, "SpEdt_MarginBottom", phMarginBottom);
    grid->addWidget(Caption(group, "Lab_MarginLeft", "Left:"), 0, 0);
    grid->addWidget(SpEdt_MarginLeft, 0, 1);
    grid->addWidget(Caption(group, "Lab_MarginTop", "Top:"), 0, 2);
    grid->addWidget(SpEdt_MarginTop, 0, 3);
    grid->addWidget(Caption(group, "Lab_MarginRight", "Right:"), 1, 0);
    grid->addWidget(SpEdt_MarginRight, 1, 1);
    grid->addWidget(Caption(group, "Lab_MarginBottom", "Bottom:"), 1, 2);
    grid->addWidget(SpEdt_MarginBottom, 1, 3);
    // The group is appended only when the parent already has a layout; otherwise the caller places
    // it.
    if (parent->layout())
        parent->layout()->addWidget(group);
    const std::pair<TAdvanceSpinEdit*, TPreviewHint> margins[] = {
        {SpEdt_MarginLeft, phMarginLeft},
        {SpEdt_MarginTop, phMarginTop},
        {SpEdt_MarginRight, phMarginRight},
        {SpEdt_MarginBottom, phMarginBottom}};
    // The hint is copied into each lambda, so one handler serves all four edits and tells them
    // apart.
    for (const auto& [edit, hint] : margins)
        connect(edit, &QDoubleSpinBox::valueChanged, this,
                [this, hint = hint] { MarginEdited(hint); });
}

void TLabelSetupControls::BuildLayout(QWidget* parent, bool withMarks) {
    auto* group = new QGroupBox(QStringLiteral("Layout"), parent);
    group->setObjectName(QStringLiteral("Grp_Layout"));
    auto* grid = new QGridLayout(group);
    // Rows and columns start as length edits and are then turned into whole-number edits from 1 to
    // 999.
    SpEdt_Rows = LengthEdit(group, "SpEdt_Rows", phNone);
    SpEdt_Cols = LengthEdit(group, "SpEdt_Cols", phNone);
    for (TAdvanceSpinEdit* edit : {SpEdt_Rows, SpEdt_Cols}) {
        edit->SetReal(false);
        edit->setRange(1, 999);
    }
    // Replaces phNone from LengthEdit, so focusing either count highlights the order of labels;
    // the event filter is already installed.
    FHints.insert(SpEdt_Rows, phOutputOrder);
    FHints.insert(SpEdt_Cols, phOutputOrder);
    grid->addWidget(Caption(group, "Lab_Rows", "Rows:"), 0, 0);
    grid->addWidget(SpEdt_Rows, 0, 1);
    grid->addWidget(Caption(group, "Lab_Cols", "Columns:"), 0, 2);
    grid->addWidget(SpEdt_Cols, 0, 3);
    if (withMarks) {
        CKBox_CropMark = new QCheckBox(QStringLiteral("Print crop mark"), group);
        CKBox_CropMark->setObjectName(QStringLiteral("CKBox_CropMark"));
        CKBox_LabelOutline = new QCheckBox(QStringLiteral("Print label outline"), group);
        CKBox_LabelOutline->setObjectName(QStringLiteral("CKBox_LabelOutline"));
        grid->addWidget(CKBox_CropMark, 1, 0, 1, 2);
        grid->addWidget(CKBox_LabelOutline, 1, 2, 1, 2);
        connect(CKBox_CropMark, &QCheckBox::toggled, this, [this](bool on) {
            if (Updating())
                return;
            FOptions.SetPrintCropMark(on);
            UpdatePreview(PreviewHint(phCutMarks));
            emit Edited();
        });
        connect(CKBox_LabelOutline, &QCheckBox::toggled, this, [this](bool on) {
            if (Updating())
                return;
            FOptions.SetPrintLabelOutline(on);
            emit Edited();
        });
    }
    if (parent->layout())
        parent->layout()->addWidget(group);
    // Each change sets the count and refits the label dimension it divides, in RowsColsEdited.
    connect(SpEdt_Rows, &QDoubleSpinBox::valueChanged, this, [this] { RowsColsEdited(true); });
    connect(SpEdt_Cols, &QDoubleSpinBox::valueChanged, this, [this] { RowsColsEdited(false); });
}

void TLabelSetupControls::BuildHeaderFooter(QWidget* parent) {
    // Unlike the other builders, this grid has no parent and joins the parent's existing layout;
    // only a box layout can take it.
    auto* grid = new QGridLayout;
    CKBox_Header = new QCheckBox(QStringLiteral("Page header"), parent);
    CKBox_Header->setObjectName(QStringLiteral("CKBox_Header"));
    Edt_Header = new QLineEdit(parent);
    Edt_Header->setObjectName(QStringLiteral("Edt_Header"));
    Btn_HeaderFont = new QPushButton(QStringLiteral("Font..."), parent);
    Btn_HeaderFont->setObjectName(QStringLiteral("Btn_HeaderFont"));
    CKBox_Footer = new QCheckBox(QStringLiteral("Page footer"), parent);
    CKBox_Footer->setObjectName(QStringLiteral("CKBox_Footer"));
    Edt_Footer = new QLineEdit(parent);
    Edt_Footer->setObjectName(QStringLiteral("Edt_Footer"));
    Btn_FooterFont = new QPushButton(QStringLiteral("Font..."), parent);
    Btn_FooterFont->setObjectName(QStringLiteral("Btn_FooterFont"));
    grid->addWidget(CKBox_Header, 0, 0);
    grid->addWidget(Edt_Header, 0, 1);
    grid->addWidget(Btn_HeaderFont, 0, 2);
    grid->addWidget(CKBox_Footer, 1, 0);
    grid->addWidget(Edt_Footer, 1, 1);
    grid->addWidget(Btn_FooterFont, 1, 2);
    FHints.insert(Edt_Header, phHeader);
    FHints.insert(Edt_Footer, phFooter);
    Edt_Header->installEventFilter(this);
    Edt_Footer->installEventFilter(this);
    if (auto* box = qobject_cast<QBoxLayout*>(parent->layout()))
        box->addLayout(grid);
    connect(CKBox_Header, &QCheckBox::toggled, this,
            [this](bool on) { HeaderFooterChecked(true, on); });
    connect(CKBox_Footer, &QCheckBox::toggled, this,
            [this](bool on) { HeaderFooterChecked(false, on); });
    // textEdited fires only for typing, not for the setText in UpdatePage, so these handlers need
    // no Updating() check.
    connect(Edt_Header, &QLineEdit::textEdited, this, [this](const QString& text) {
        FOptions.SetPageHeader(text);
        UpdatePreview(PreviewHint(phHeader));
        emit Edited();
    });
    connect(Edt_Footer, &QLineEdit::textEdited, this, [this](const QString& text) {
        FOptions.SetPageFooter(text);
        UpdatePreview(PreviewHint(phFooter));
        emit Edited();
    });
    connect(Btn_HeaderFont, &QPushButton::clicked, this, [this] { HeaderFooterFont(true); });
    connect(Btn_FooterFont, &QPushButton::clicked, this, [this] { HeaderFooterFont(false); });
}

void TLabelSetupControls::BuildShape(QWidget* parent) {
    auto* group = new QGroupBox(QStringLiteral("Label Shape"), parent);
    group->setObjectName(QStringLiteral("Grp_Shape"));
    auto* row = new QHBoxLayout(group);
    auto* buttons = new QButtonGroup(group);
    // Button ids 0 to 3 follow this order and are cast to TLabelShape in the handler, so the order
    // must match the enum.
    const std::pair<QRadioButton**, const char*> radios[] = {{&RBtn_Rectangle, "RBtn_Rectangle"},
                                                             {&RBtn_RoundRect, "RBtn_RoundRect"},
                                                             {&RBtn_Ellipse, "RBtn_Ellipse"},
                                                             {&RBtn_Disc, "RBtn_Disc"}};
    const char* english[] = {"Rectangle", "RoundRect", "Ellipse", "Disc"};
    int id = 0;
    for (const auto& [radio, name] : radios) {
        *radio = new QRadioButton(QString::fromLatin1(english[id]), group);
        (*radio)->setObjectName(QString::fromLatin1(name));
        buttons->addButton(*radio, id++);
        row->addWidget(*radio);
    }
    row->addStretch();
    if (parent->layout())
        parent->layout()->addWidget(group);
    // idToggled also fires for the button turned off; only the one turned on is passed on.
    connect(buttons, &QButtonGroup::idToggled, this, [this](int shape, bool on) {
        if (on)
            ShapeChosen(TLabelShape(shape));
    });
}

void TLabelSetupControls::BuildLabelSize(QWidget* parent) {
    auto* grid = new QGridLayout;
    Lab_LabelWidth = Caption(parent, "Lab_LabelWidth", "Width:");
    Lab_Diameter = Caption(parent, "Lab_Diameter", "Diameter:");
    Lab_LabelHeight = Caption(parent, "Lab_LabelHeight", "Height:");
    Lab_Radius = Caption(parent, "Lab_Radius", "Radius:");
    Lab_Hole = Caption(parent, "Lab_Hole", "Hole:");
    SpEdt_LabelWidth = LengthEdit(parent, "SpEdt_LabelWidth", phLabelWidth);
    SpEdt_LabelHeight = LengthEdit(parent, "SpEdt_LabelHeight", phLabelHeight);
    // One edit serves two values: the round rectangle's corner radius, a fraction capped at 1 here
    // and at 0.5 by UpdateLabel, and the disc's hole diameter in length units.
    SpEdt_Radius = LengthEdit(parent, "SpEdt_Radius", phLabelHole);
    SpEdt_Radius->SetMaxRealValue(1);
    SpEdt_HorizGap = LengthEdit(parent, "SpEdt_HorizGap", phHorizGap);
    SpEdt_VertGap = LengthEdit(parent, "SpEdt_VertGap", phVertGap);
    // Width and Diameter captions share a cell, as do Radius and Hole; UpdateLabel shows one of
    // each pair according to the shape.
    grid->addWidget(Lab_LabelWidth, 0, 0);
    grid->addWidget(Lab_Diameter, 0, 0);
    grid->addWidget(SpEdt_LabelWidth, 0, 1);
    grid->addWidget(Lab_LabelHeight, 1, 0);
    grid->addWidget(SpEdt_LabelHeight, 1, 1);
    grid->addWidget(Lab_Radius, 2, 0);
    grid->addWidget(Lab_Hole, 2, 0);
    grid->addWidget(SpEdt_Radius, 2, 1);
    grid->addWidget(Caption(parent, "Lab_HorizGap", "Horizontal gap:"), 3, 0);
    grid->addWidget(SpEdt_HorizGap, 3, 1);
    grid->addWidget(Caption(parent, "Lab_VertGap", "Vertical gap:"), 4, 0);
    grid->addWidget(SpEdt_VertGap, 4, 1);
    auto* sizeRow = new QHBoxLayout;
    sizeRow->addWidget(Caption(parent, "Lab_LabelSize", "Label Size:"));
    Lab_LabelSizeValue = new QLabel(parent);
    Lab_LabelSizeValue->setObjectName(QStringLiteral("Lab_LabelSizeValue"));
    sizeRow->addWidget(Lab_LabelSizeValue, 1);
    grid->addLayout(sizeRow, 5, 0, 1, 2);
    // Why a larger width or height is refused: the room the paper and margins leave.
    Lab_LabelSizeLimit = new QLabel(parent);
    Lab_LabelSizeLimit->setObjectName(QStringLiteral("Lab_LabelSizeLimit"));
    Lab_LabelSizeLimit->setWordWrap(true);
    grid->addWidget(Lab_LabelSizeLimit, 6, 0, 1, 3);
    grid->setColumnStretch(2, 1);
    if (auto* box = qobject_cast<QBoxLayout*>(parent->layout()))
        box->addLayout(grid);
    // Width and height have their own handlers because a roll page and a disc treat them
    // differently.
    connect(SpEdt_LabelWidth, &QDoubleSpinBox::valueChanged, this,
            &TLabelSetupControls::LabelWidthEdited);
    connect(SpEdt_LabelHeight, &QDoubleSpinBox::valueChanged, this,
            &TLabelSetupControls::LabelHeightEdited);
    connect(SpEdt_Radius, &QDoubleSpinBox::valueChanged, this,
            &TLabelSetupControls::ThirdValueEdited);
    connect(SpEdt_HorizGap, &QDoubleSpinBox::valueChanged, this, [this] { GapEdited(true); });
    connect(SpEdt_VertGap, &QDoubleSpinBox::valueChanged, this, [this] { GapEdited(false); });
}

// Returned for the caller to place; UpdatePreview draws only once it exists.
QLabel* TLabelSetupControls::BuildPreview(QWidget* parent) {
    Img_Preview = new QLabel(parent);
    Img_Preview->setObjectName(QStringLiteral("Img_Preview"));
    Img_Preview->setFixedSize(kPreviewSize);
    Img_Preview->setFrameShape(QFrame::StyledPanel);
    return Img_Preview;
}

// --- refilling -------------------------------------------------------------------------------

void TLabelSetupControls::Reset(bool recalcLabelSize) {
    // MmToUnit returns millimetres for centimetre layouts too, so centimetres get a divisor of 10
    // and a step of 0.1; inches step by 0.05 and millimetres by 1.
    switch (FOptions.UnitType()) {
    case Inch:
        FUnitDiv = 1;
        FIncrement = 0.05;
        break;
    case Millimeter:
        FUnitDiv = 1;
        FIncrement = 1;
        break;
    case Centimeter:
        FUnitDiv = 10;
        FIncrement = 0.1;
        break;
    default:
        break; // points and pixels keep the current step
    }
    // With recalcLabelSize the label takes the largest size the room on the page allows.
    if (recalcLabelSize) {
        FOptions.SetLabelWidth(FOptions.MaxLabWidth());
        FOptions.SetLabelHeight(FOptions.MaxLabHeight());
    }
    // Only real-valued edits get the unit step; rows and columns keep steps of 1.
    for (QObject* object : FHints.keys())
        if (auto* edit = qobject_cast<TAdvanceSpinEdit*>(object); edit && edit->Real())
            edit->SetRealIncrement(FIncrement);
    // Printers are read only when the printer section was built.
    if (CBox_Printers)
        FillPrinters();
    UpdateAll();
}

void TLabelSetupControls::UpdateAll() {
    // One guard covers the whole refill; the preview repeats the last hints so that a highlight
    // survives it.
    TUpdateGuard guard(FUpdating);
    UpdateTemplate();
    UpdatePrinter();
    UpdatePage();
    UpdateLabel();
    UpdatePreview(FLastHints);
}

QString TLabelSetupControls::UnitName() const {
    switch (FOptions.UnitType()) {
    case Millimeter:
        return FLanguage.Property(proUnitMm);
    case Centimeter:
        return FLanguage.Property(proUnitCm);
    case Pt:
        return QStringLiteral("pt");
    case Pixel:
        return QStringLiteral("px");
    case Inch:
    default:
        return FLanguage.Property(proUnitInch);
    }
}

// Always two decimals, whatever the edits' own precision.
QString TLabelSetupControls::Shown(double value) const {
    return QString::number(Display(value), 'f', 2);
}

// Millimetre and centimetre layouts get the value unchanged; 25.4 mm becomes 1 inch, 72 pt, or
// ScreenPixelsPerInch() pixels.
double TLabelSetupControls::MmToUnit(double mm) const {
    switch (FOptions.UnitType()) {
    case Millimeter:
    case Centimeter:
        return mm;
    case Pt:
        return mm / 25.4 * 72.0;
    case Pixel:
        return mm / 25.4 * ScreenPixelsPerInch();
    case Inch:
    default:
        return mm / 25.4;
    }
}

void TLabelSetupControls::UpdateTemplate() {
    if (!CBox_TmpltCat)
        return;
    TUpdateGuard guard(FUpdating);
    // The search is cleared first so that the list below is the category's, whose item texts are
    // bare names that can be compared with the layout's template name.
    ClearSearch();
    int category = -1;
    for (int i = 0; i < CBox_TmpltCat->count(); ++i)
        if (CBox_TmpltCat->itemText(i).compare(FOptions.TemplateCategory().trimmed(),
                                               Qt::CaseInsensitive) == 0) {
            category = i;
            break;
        }
    // An unknown or empty category falls back to the first.
    CBox_TmpltCat->setCurrentIndex(std::max(0, category));
    FillTemplateList();
    if (Lst_Tmplt->count() == 0 && !Btn_SaveTmplt) {
        // Only picking a stock (the wizard): an empty category gives way to one with stocks.
        CBox_TmpltCat->setCurrentIndex(ListedCategory(CBox_TmpltCat));
        FillTemplateList();
    }
    int row = -1;
    for (int i = 0; i < Lst_Tmplt->count(); ++i)
        if (Lst_Tmplt->item(i)->text().compare(FOptions.TemplateName().trimmed(),
                                               Qt::CaseInsensitive) == 0) {
            row = i;
            break;
        }
    // A name not in the list selects the first template for display only: the guard keeps
    // TemplateChosen from loading it into FOptions.
    if (row < 0 && Lst_Tmplt->count() > 0)
        row = 0;
    Lst_Tmplt->setCurrentRow(row);
    if (Lst_Tmplt->currentItem())
        Lst_Tmplt->scrollToItem(Lst_Tmplt->currentItem());
    if (Btn_DelTmplt)
        Btn_DelTmplt->setEnabled(IsDeletable(Lst_Tmplt->currentItem()));
    UpdateTemplateInfo();
}

// The text describes FOptions, not the selected item's stored template, so after edits it shows
// the layout as it now stands.
void TLabelSetupControls::UpdateTemplateInfo() {
    if (!Lab_TmpltInfo)
        return;
    if (!Lst_Tmplt->currentItem()) {
        Lab_TmpltInfo->clear();
        return;
    }
    const TPageOptions& o = FOptions;
    Lab_TmpltInfo->setText(
        FLanguage
            .FixedText(QStringLiteral("Label: %1 x %2 %3; %4 labels per sheet (%5 x %6); margins: "
                                      "left %7, top %8, right %9, bottom %10"))
            .arg(Shown(o.LabelWidth()), Shown(o.LabelHeight()), UnitName())
            .arg(o.Cols() * o.Rows())
            .arg(o.Cols())
            .arg(o.Rows())
            .arg(Shown(o.MarginLeft()), Shown(o.MarginTop()), Shown(o.MarginRight()),
                 Shown(o.MarginBottom())));
}

// The category's names, or, while a search text is typed, the matching custom templates and
// catalogue sheets of every maker. Each entry carries its category and name.
void TLabelSetupControls::FillTemplateList() {
    TUpdateGuard guard(FUpdating);
    Lst_Tmplt->clear();
    const QString search = Edt_TmpltSearch ? Edt_TmpltSearch->text().trimmed() : QString();
    const auto add = [this](const QString& category, const QString& name, const QString& text) {
        auto* item = new QListWidgetItem(text, Lst_Tmplt);
        item->setData(kCategoryRole, category);
        item->setData(kNameRole, name);
    };
    if (search.isEmpty()) {
        const QString category = CBox_TmpltCat->currentText();
        QStringList names;
        ListTemplates(category, names);
        for (const QString& name : names)
            add(category, name, name);
        return;
    }
    QStringList custom;
    ListTemplates(CustomCategory(), custom);
    // Custom templates match on their own name, or all match when the search text is part of the
    // custom category's name; the pseudo-entry named like the category is left out.
    for (const QString& name : custom)
        if (name != CustomCategory() && (name.contains(search, Qt::CaseInsensitive) ||
                                         CustomCategory().contains(search, Qt::CaseInsensitive)))
            add(CustomCategory(), name, QStringLiteral("%1 (%2)").arg(name, CustomCategory()));
    // Catalogue hits follow the custom ones, in the order Find returns them.
    for (const TTemplateRef& hit : TTemplateCatalogue::BuiltIn().Find(search))
        add(hit.Category, hit.Name, QStringLiteral("%1 (%2)").arg(hit.Name, hit.Category));
}

void TLabelSetupControls::ClearSearch() {
    if (Edt_TmpltSearch && !Edt_TmpltSearch->text().isEmpty()) {
        const QSignalBlocker block(Edt_TmpltSearch);
        Edt_TmpltSearch->clear();
    }
}

void TLabelSetupControls::TemplateSearchEdited() {
    if (Updating())
        return;
    // The refill leaves no template picked, so delete is turned off until one is picked again.
    FillTemplateList();
    if (Btn_DelTmplt)
        Btn_DelTmplt->setEnabled(false);
}

void TLabelSetupControls::FillPrinters() {
    TUpdateGuard guard(FUpdating);
    CBox_Printers->clear();
    // Refresh reads the installed printers again, so printers added since the last fill appear.
    FPrinter->Refresh();
    // With no printers the box holds one "None" entry and both paper lists are emptied;
    // PrinterChosen and PrinterSetup then return at once.
    if (!FPrinter->HasPrinters()) {
        CBox_Printers->addItem(FLanguage.FixedText(QStringLiteral("None")));
        CBox_Printers->setCurrentIndex(0);
        FPaperList.clear();
        CBox_Paper->clear();
        return;
    }
    CBox_Printers->addItems(FPrinter->Printers());
    // The layout's own printer is selected, or the first when it is not installed.
    CBox_Printers->setCurrentIndex(
        std::max(0, FPrinter->IndexOfPrinter(FOptions.CurPrinterName())));
    LoadPapers();
}

// Papers are read for the printer selected in the box, so the box must be filled first.
void TLabelSetupControls::LoadPapers() {
    TUpdateGuard guard(FUpdating);
    FPaperList.clear();
    CBox_Paper->clear();
    if (!FPrinter->HasPrinters())
        return;
    try {
        // A failing printer shows its message and leaves the paper box empty.
        LoadPrinterPapers(FPaperList, CBox_Printers->currentIndex(), *FPrinter);
    } catch (const TPrinterError& error) {
        FPaperList.clear();
        ShowError(error.text);
    }
    for (const TPaperInfo& paper : FPaperList)
        CBox_Paper->addItem(paper.PaperName);
}

void TLabelSetupControls::SelectPaperOfOptions() {
    if (!CBox_Paper || FPaperList.isEmpty())
        return;
    TUpdateGuard guard(FUpdating);
    // An own-paper entry added by an earlier call is removed first, so at most one extra entry
    // follows the printer's papers.
    while (CBox_Paper->count() > FPaperList.size())
        CBox_Paper->removeItem(CBox_Paper->count() - 1);
    const int index =
        FindPaperBySize(FPaperList, FOptions.GetPaperWidthInMM(), FOptions.GetPaperHeightInMM());
    if (index >= 0) {
        CBox_Paper->setCurrentIndex(index);
        return;
    }
    // A paper the printer does not list (a stock's own sheet) is shown as its own entry after
    // the printer's papers and kept: the list never shows a paper that is not the one used.
    const QString name = FOptions.PaperName().trimmed().isEmpty() ? QStringLiteral("Custom")
                                                                  : FOptions.PaperName().trimmed();
    // A 100 x 150 mm layout paper named "Roll" that the printer lacks shows as "Roll (100.0 x
    // 150.0 mm, the label's own paper)".
    CBox_Paper->addItem(QStringLiteral("%1 (%2 x %3 mm, the label's own paper)")
                            .arg(name, QString::number(FOptions.GetPaperWidthInMM(), 'f', 1),
                                 QString::number(FOptions.GetPaperHeightInMM(), 'f', 1)));
    // Selected under the guard, so PaperChosen does not run; its index lies past FPaperList, which
    // ApplySelectedPaper and PrinterChosen read as the label's own paper.
    CBox_Paper->setCurrentIndex(CBox_Paper->count() - 1);
}

void TLabelSetupControls::UpdatePrinter() {
    if (!CBox_Printers)
        return;
    TUpdateGuard guard(FUpdating);
    SelectPaperOfOptions();
    Lab_PaperSizeValue->setText(
        QStringLiteral("%1 x %2 %3")
            .arg(Shown(FOptions.PaperWidth()), Shown(FOptions.PaperHeight()), UnitName()));
    RBtn_Portrait->setChecked(FOptions.Orientation() == poPortrait);
    RBtn_Landscape->setChecked(FOptions.Orientation() == poLandscape);
    if (CKBox_CropMark)
        CKBox_CropMark->setChecked(FOptions.PrintCropMark());
    if (CKBox_LabelOutline)
        CKBox_LabelOutline->setChecked(FOptions.PrintLabelOutline());
    if (CBox_OutputOrder)
        CBox_OutputOrder->setCurrentIndex(int(FOptions.OutputOrder()));
}

void TLabelSetupControls::UpdatePage() {
    TUpdateGuard guard(FUpdating);
    const TPageOptions& o = FOptions;
    if (SpEdt_MarginLeft) {
        // Each margin may grow until it meets the opposite one: on paper 210 wide with a right
        // margin of 10, the left margin goes up to 200.
        SetSpin(SpEdt_MarginLeft, 0, Display(o.PaperWidth() - o.MarginRight()),
                Display(o.MarginLeft()));
        SetSpin(SpEdt_MarginRight, 0, Display(o.PaperWidth() - o.MarginLeft()),
                Display(o.MarginRight()));
        SetSpin(SpEdt_MarginTop, 0, Display(o.PaperHeight() - o.MarginBottom()),
                Display(o.MarginTop()));
        SetSpin(SpEdt_MarginBottom, 0, Display(o.PaperHeight() - o.MarginTop()),
                Display(o.MarginBottom()));
    }
    if (SpEdt_Rows) {
        SetSpin(SpEdt_Rows, 1, 999, o.Rows());
        SetSpin(SpEdt_Cols, 1, 999, o.Cols());
        // A roll's rows are not edited here, since its page is one row of labels.
        SpEdt_Rows->setReadOnly(o.IsPaperRoll());
    }
    if (CKBox_CropMark)
        CKBox_CropMark->setChecked(o.PrintCropMark());
    if (CKBox_LabelOutline)
        CKBox_LabelOutline->setChecked(o.PrintLabelOutline());
    if (CKBox_Header) {
        CKBox_Header->setChecked(o.PrintPageHeader());
        CKBox_Footer->setChecked(o.PrintPageFooter());
        // setText is skipped when nothing changed, since it would move the cursor of a field being
        // typed in to the end.
        if (Edt_Header->text() != o.PageHeader())
            Edt_Header->setText(o.PageHeader());
        if (Edt_Footer->text() != o.PageFooter())
            Edt_Footer->setText(o.PageFooter());
    }
}

void TLabelSetupControls::UpdateLabel() {
    TUpdateGuard guard(FUpdating);
    const TPageOptions& o = FOptions;
    const TLabelShape shape = o.LabelShape();
    if (RBtn_Rectangle) {
        RBtn_Rectangle->setChecked(shape == lsRectangle);
        RBtn_RoundRect->setChecked(shape == lsRoundRect);
        RBtn_Ellipse->setChecked(shape == lsEllipse);
        RBtn_Disc->setChecked(shape == lsDisc);
    }
    if (!SpEdt_LabelWidth)
        return;
    const bool disc = shape == lsDisc;
    // A roll's page follows its labels, so only the roll's own width limits them.
    const bool roll = IsRollPage(o);
    // kMaxRollMm is converted once into the layout's unit.
    const double rollMax = MmToUnit(kMaxRollMm);
    // In millimetres, a roll with 2 columns allows labels up to 1000 / 2 = 500 wide; a disc on a
    // sheet is limited by the smaller of the two room sizes.
    const double widthMax = roll   ? rollMax / std::max(1, o.Cols())
                            : disc ? std::min(o.MaxLabWidth(), o.MaxLabHeight())
                                   : o.MaxLabWidth();
    const double heightMax = roll ? rollMax : o.MaxLabHeight();
    // The maximum is never below the current value, so a layout already larger than the room is
    // shown as it is instead of being cut by setValue.
    SetSpin(SpEdt_LabelWidth, 0, Display(std::max(widthMax, o.LabelWidth())),
            Display(o.LabelWidth()));
    SetSpin(SpEdt_LabelHeight, 0, Display(std::max(heightMax, o.LabelHeight())),
            Display(o.LabelHeight()));
    const QString limit =
        roll ? QStringLiteral("The page of a roll is its row of labels: it follows the label's "
                              "size.")
        : disc
            ? QStringLiteral("A label of at most %1 %2 across fits on the paper %3 x %4 %2 "
                             "within its margins; make the margins or gaps smaller for a "
                             "larger one.")
                  .arg(Shown(widthMax), UnitName(), Shown(o.PaperWidth()), Shown(o.PaperHeight()))
            : QStringLiteral("A label of at most %1 x %2 %3 fits on the paper %4 x %5 %3 "
                             "within its margins; make the margins or gaps smaller, or use "
                             "fewer rows or columns, for a larger one.")
                  .arg(Shown(widthMax), Shown(o.MaxLabHeight()), UnitName(), Shown(o.PaperWidth()),
                       Shown(o.PaperHeight()));
    Lab_LabelSizeLimit->setText(limit);
    SpEdt_LabelWidth->setToolTip(limit);
    SpEdt_LabelHeight->setToolTip(limit);
    Lab_LabelWidth->setVisible(!disc);
    Lab_Diameter->setVisible(disc);
    Lab_LabelHeight->setVisible(!disc);
    SpEdt_LabelHeight->setVisible(!disc);
    Lab_Radius->setVisible(shape == lsRoundRect);
    Lab_Hole->setVisible(disc);
    SpEdt_Radius->setVisible(shape == lsRoundRect || disc);
    if (shape == lsRoundRect) {
        // The corner value is a fraction in every unit.
        SpEdt_Radius->SetRealIncrement(0.05);
        SetSpin(SpEdt_Radius, 0, 0.5, o.LabelCornerRadius());
    } else if (disc) {
        SpEdt_Radius->SetRealIncrement(FIncrement);
        // The hole may reach 0.9 of the disc's width.
        SetSpin(SpEdt_Radius, 0, Display(0.9 * o.LabelWidth()), Display(o.LabelHoleDiameter()));
    }
    SetSpin(SpEdt_HorizGap, 0, kMaxRealValue, Display(o.HorizGap()));
    SetSpin(SpEdt_VertGap, 0, kMaxRealValue, Display(o.VertGap()));
    // The gap across only matters between columns, so its edit is disabled for a single column.
    SpEdt_HorizGap->setEnabled(o.Cols() > 1);
    Lab_LabelSizeValue->setText(
        QStringLiteral("%1 x %2 %3")
            .arg(Shown(o.LabelWidth()), Shown(o.LabelHeight()), UnitName()));
}

void TLabelSetupControls::UpdatePreview(TPreviewHints hints) {
    // Hints are kept even with no preview built, so UpdateAll can repeat them.
    FLastHints = hints;
    if (!Img_Preview)
        return;
    // Drawn at the screen's device pixel ratio: at 2 the image is 600 x 600 pixels and shows sharp
    // in the 300 x 300 label.
    const qreal ratio = Img_Preview->devicePixelRatioF();
    QImage image(kPreviewSize * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(1);
    PaintPreviewToImage(FOptions, image, Img_Preview->palette().color(QPalette::Window), true,
                        hints);
    image.setDevicePixelRatio(ratio);
    Img_Preview->setPixmap(QPixmap::fromImage(image));
}

// --- rules -----------------------------------------------------------------------------------

void TLabelSetupControls::SwitchToCustom() {
    // Any geometry edit turns the layout into the custom pseudo-template, so both category and
    // name become the custom category.
    FOptions.SetTemplateCategory(CustomCategory());
    FOptions.SetTemplateName(CustomCategory());
    if (CBox_TmpltCat)
        UpdateTemplate();
}

// The preview is drawn twice: UpdateAll repeats the previous hints, then the edit's own hint
// replaces them and is kept for later refills.
void TLabelSetupControls::GeometryEdited(TPreviewHint hint) {
    SwitchToCustom();
    UpdateAll();
    UpdatePreview(PreviewHint(hint));
    emit Edited();
}

// A disc is sized by its width alone, so either refit sets its width to the smaller of the two
// room sizes.
void TLabelSetupControls::RefitWidth() {
    if (FOptions.LabelShape() == lsDisc)
        FOptions.SetLabelWidth(std::min(FOptions.MaxLabWidth(), FOptions.MaxLabHeight()));
    else
        FOptions.SetLabelWidth(FOptions.MaxLabWidth());
}

// A disc follows the same rule as in RefitWidth: its width is refit here too, and the height is
// left as it is.
void TLabelSetupControls::RefitHeight() {
    if (FOptions.LabelShape() == lsDisc)
        FOptions.SetLabelWidth(std::min(FOptions.MaxLabWidth(), FOptions.MaxLabHeight()));
    else
        FOptions.SetLabelHeight(FOptions.MaxLabHeight());
}

void TLabelSetupControls::FitDiscLayout() {
    if (FOptions.LabelShape() != lsDisc)
        return;
    // At least one row and one column, even when MaxRows or MaxCols gives 0.
    FOptions.SetRows(std::max(1, FOptions.MaxRows()));
    FOptions.SetCols(std::max(1, FOptions.MaxCols()));
    UpdateAll();
}

void TLabelSetupControls::ApplyPaper(const TPaperInfo& paper) {
    TPageOptions& o = FOptions;
    // The paper is applied as portrait, so the orientation is reset first; PrinterSetup sets
    // landscape again afterwards when it was chosen there.
    if (o.Orientation() != poPortrait)
        o.SetOrientation(poPortrait);
    o.SetPaperType(paper.PaperType);
    o.SetPaperName(paper.PaperName);
    o.SetPaperWidth(MmToUnit(paper.Width));
    o.SetPaperHeight(MmToUnit(paper.Height));
    // Margins that leave no width or height are reset to a tenth of the paper each: on paper 100
    // wide, margins of 60 and 50 become 10 and 10.
    if (o.MarginLeft() + o.MarginRight() >= o.PaperWidth()) {
        o.SetMarginLeft(o.PaperWidth() * 0.1);
        o.SetMarginRight(o.PaperWidth() * 0.1);
    }
    if (o.MarginTop() + o.MarginBottom() >= o.PaperHeight()) {
        o.SetMarginTop(o.PaperHeight() * 0.1);
        o.SetMarginBottom(o.PaperHeight() * 0.1);
    }
    // The label then fills the room, as RefitWidth and RefitHeight do.
    if (o.LabelShape() == lsDisc) {
        o.SetLabelWidth(std::min(o.MaxLabWidth(), o.MaxLabHeight()));
    } else {
        o.SetLabelWidth(o.MaxLabWidth());
        o.SetLabelHeight(o.MaxLabHeight());
    }
}

void TLabelSetupControls::ApplySelectedPaper() {
    if (!CBox_Paper)
        return;
    const int index = CBox_Paper->currentIndex();
    // The label's own-paper entry lies past FPaperList, so selecting it changes nothing.
    if (index < 0 || index >= FPaperList.size())
        return;
    ApplyPaper(FPaperList[index]);
}

void TLabelSetupControls::TemplateCategoryChosen() {
    if (Updating())
        return;
    // Only a choice made by hand is remembered, since changes made by code return above while the
    // guard is up.
    LastCategory() = CBox_TmpltCat->currentText();
    ClearSearch();
    FillTemplateList();
    if (Btn_DelTmplt)
        Btn_DelTmplt->setEnabled(false);
}

void TLabelSetupControls::TemplateChosen() {
    if (Updating())
        return;
    QListWidgetItem* item = Lst_Tmplt->currentItem();
    if (Btn_DelTmplt)
        Btn_DelTmplt->setEnabled(IsDeletable(item));
    if (!item)
        return;
    try {
        // Load errors are shown, and the controls are still refilled from whatever FOptions then
        // holds.
        LoadTemplate(FOptions, item->data(kCategoryRole).toString(),
                     item->data(kNameRole).toString(), *FPrinter);
    } catch (const TTemplateError& error) {
        ShowError(error.text);
    }
    {
        // UpdateTemplate is left out of this refill, since it would search the list again and
        // reselect the row.
        TUpdateGuard guard(FUpdating);
        UpdatePrinter();
        UpdatePage();
        UpdateLabel();
    }
    UpdateTemplateInfo();
    // An empty set of hints draws the preview with no part highlighted.
    UpdatePreview(0);
    emit Edited();
}

void TLabelSetupControls::SaveTemplate() {
    QString name;
    if (!AskTemplateName(name))
        return;
    // A name that fails the check or already exists among custom templates is refused with the
    // same message.
    if (!IsValidTemplateName(name) || CustomTemplateExists(name)) {
        ShowError(FLanguage.Message(pmErr_WrongColName));
        return;
    }
    try {
        SaveCustomTemplate(name.trimmed(), &FOptions);
    } catch (const TTemplateError& error) {
        ShowError(error.text);
        return;
    }
    // The guard keeps TemplateChosen from reloading the just-saved layout when it is selected.
    TUpdateGuard guard(FUpdating);
    ClearSearch();
    CBox_TmpltCat->setCurrentIndex(0); // Custom
    FillTemplateList();
    // MatchFixedString compares whole texts without case, against the trimmed name that was saved.
    const auto found = Lst_Tmplt->findItems(name.trimmed(), Qt::MatchFixedString);
    if (!found.isEmpty())
        Lst_Tmplt->setCurrentItem(found.first());
    if (Btn_DelTmplt)
        Btn_DelTmplt->setEnabled(!found.isEmpty());
}

void TLabelSetupControls::DeleteTemplate() {
    QListWidgetItem* item = Lst_Tmplt->currentItem();
    if (!IsDeletable(item))
        return;
    if (!Confirm(FLanguage.Message(pmConf_DelTemplate)))
        return;
    try {
        DeleteCustomTemplate(item->data(kNameRole).toString());
    } catch (const TTemplateError& error) {
        ShowError(error.text);
    }
    // After a deletion the first remaining row is made current under the guard, so it is not
    // loaded.
    TUpdateGuard guard(FUpdating);
    FillTemplateList();
    Lst_Tmplt->setCurrentRow(Lst_Tmplt->count() > 0 ? 0 : -1);
    Btn_DelTmplt->setEnabled(false);
}

void TLabelSetupControls::PrinterChosen() {
    if (Updating() || !FPrinter->HasPrinters())
        return;
    // An index past the printer's papers means the label's own-paper entry is selected, whose text
    // names no printer paper.
    const bool ownPaper = CBox_Paper->currentIndex() >= FPaperList.size();
    const QString previous = CBox_Paper->currentText().trimmed();
    LoadPapers();
    int keep = -1;
    for (int i = 0; !ownPaper && i < FPaperList.size(); ++i)
        if (FPaperList[i].PaperName.trimmed() == previous)
            keep = i; // the last paper of that name
    // The new printer is recorded in the layout whether or not its paper changes.
    FOptions.SetCurPrinterName(CBox_Printers->currentText());
    if (keep >= 0) {
        {
            TUpdateGuard guard(FUpdating);
            CBox_Paper->setCurrentIndex(keep);
        }
        // Applying resets orientation, margins where needed, and label size to the paper.
        ApplySelectedPaper();
    } else {
        // The new printer has no paper of that name: the label keeps its paper.
        SelectPaperOfOptions();
    }
    GeometryEdited(phNone);
}

// A paper picked by hand replaces the layout's paper and refits the label.
void TLabelSetupControls::PaperChosen() {
    if (Updating())
        return;
    ApplySelectedPaper();
    GeometryEdited(phNone);
}

void TLabelSetupControls::PrinterSetup() {
    // The printer's own setup, opened on the label's paper; the paper and orientation chosen
    // there then become the label's, and the paper list is read again.
    if (!FPrinter->HasPrinters() || CBox_Printers->currentIndex() < 0)
        return;
    TForm_PrinterSetup setup(*FPrinter, CBox_Printers->currentIndex(), FOwner);
    setup.SetPaperOf(FOptions);
    if (setup.exec() != QDialog::Accepted)
        return;
    // The paper chosen in the setup, by name, or the current paper box text when the setup had no
    // valid selection.
    const QString chosen = setup.PaperIndex() >= 0 && setup.PaperIndex() < setup.Papers().size()
                               ? setup.Papers()[setup.PaperIndex()].PaperName
                               : CBox_Paper->currentText();
    // Papers are read again, since the setup may have changed the printer's device settings.
    LoadPapers();
    // A name that no longer matches falls back to the first paper.
    int paper = 0;
    for (int i = 0; i < FPaperList.size(); ++i)
        if (FPaperList[i].PaperName == chosen) {
            paper = i;
            break;
        }
    {
        TUpdateGuard guard(FUpdating);
        CBox_Paper->setCurrentIndex(FPaperList.isEmpty() ? -1 : paper);
    }
    ApplySelectedPaper();
    // ApplyPaper has already set portrait, so only landscape needs setting; when no paper is
    // applied, a portrait choice leaves the orientation unchanged.
    if (setup.Orientation() == poLandscape)
        FOptions.SetOrientation(poLandscape);
    GeometryEdited(phNone);
}

void TLabelSetupControls::OrientationChosen(bool landscape) {
    if (Updating())
        return;
    // Called for both directions, since Portrait turning on turns Landscape off.
    FOptions.SetOrientation(landscape ? poLandscape : poPortrait);
    GeometryEdited(phNone);
}

void TLabelSetupControls::MarginEdited(TPreviewHint which) {
    if (Updating())
        return;
    // Each margin refits the label dimension it limits; hints other than the four margins change
    // nothing.
    switch (which) {
    case phMarginLeft:
        FOptions.SetMarginLeft(Stored(SpEdt_MarginLeft->value()));
        RefitWidth();
        break;
    case phMarginRight:
        FOptions.SetMarginRight(Stored(SpEdt_MarginRight->value()));
        RefitWidth();
        break;
    case phMarginTop:
        FOptions.SetMarginTop(Stored(SpEdt_MarginTop->value()));
        RefitHeight();
        break;
    case phMarginBottom:
        FOptions.SetMarginBottom(Stored(SpEdt_MarginBottom->value()));
        RefitHeight();
        break;
    default:
        return;
    }
    GeometryEdited(which);
}

void TLabelSetupControls::RowsColsEdited(bool rows) {
    if (Updating())
        return;
    if (rows) {
        // The value is truncated to int, but the edit has no decimals, so nothing is lost.
        FOptions.SetRows(int(SpEdt_Rows->value()));
        RefitHeight();
    } else {
        FOptions.SetCols(int(SpEdt_Cols->value()));
        RefitWidth();
    }
    GeometryEdited(phOutputOrder);
}

// Only turning a header or footer on is tested; turning one off always passes.
void TLabelSetupControls::HeaderFooterChecked(bool header, bool checked) {
    if (Updating())
        return;
    if (checked) {
        // A header 8 tall under a top margin of 5 is refused, and the box is unchecked again under
        // the guard so this handler is not entered again.
        const bool tooTall = header ? FOptions.GetHeaderHeight() > FOptions.MarginTop()
                                    : FOptions.GetFooterHeight() > FOptions.MarginBottom();
        if (tooTall) {
            {
                TUpdateGuard guard(FUpdating);
                (header ? CKBox_Header : CKBox_Footer)->setChecked(false);
            }
            ShowError(header ? QStringLiteral("The margin top is too short or the header font "
                                              "size is too large!")
                             : QStringLiteral("The margin bottom is too short or the footer "
                                              "font size is too large!"));
            return;
        }
    }
    if (header)
        FOptions.SetPrintPageHeader(checked);
    else
        FOptions.SetPrintPageFooter(checked);
    UpdateAll();
    UpdatePreview(PreviewHint(header ? phHeader : phFooter));
    emit Edited();
}

void TLabelSetupControls::HeaderFooterFont(bool header) {
    bool ok = false;
    // getFont sets ok to false on cancel, and nothing changes then.
    const QFont font = QFontDialog::getFont(
        &ok, header ? FOptions.PageHeaderFont() : FOptions.PageFooterFont(), FOwner);
    if (!ok)
        return;
    // A taller font may no longer fit the margin: the switch is asked again.
    if (header) {
        FOptions.SetPageHeaderFont(font);
        FOptions.SetPrintPageHeader(FOptions.PrintPageHeader());
    } else {
        FOptions.SetPageFooterFont(font);
        FOptions.SetPrintPageFooter(FOptions.PrintPageFooter());
    }
    UpdateAll();
    UpdatePreview(PreviewHint(header ? phHeader : phFooter));
    emit Edited();
}

void TLabelSetupControls::ShapeChosen(TLabelShape shape) {
    if (Updating())
        return;
    FOptions.SetLabelShape(shape);
    // A new shape refits only the width, to the smaller room size for a disc.
    if (shape == lsDisc)
        FOptions.SetLabelWidth(std::min(FOptions.MaxLabWidth(), FOptions.MaxLabHeight()));
    else
        FOptions.SetLabelWidth(FOptions.MaxLabWidth());
    GeometryEdited(phNone);
}

void TLabelSetupControls::LabelWidthEdited() {
    if (Updating())
        return;
    // A roll's page is its row of labels: it follows the label, the gap across stays.
    if (IsRollPage(FOptions)) {
        // For a roll the page is rebuilt around the new width with the same height, column count
        // and gap across.
        SetRollPage(FOptions, Stored(SpEdt_LabelWidth->value()), FOptions.LabelHeight(),
                    FOptions.Cols(), FOptions.HorizGap());
        GeometryEdited(phLabelWidth);
        return;
    }
    FOptions.SetLabelWidth(Stored(SpEdt_LabelWidth->value()));
    // On a sheet the gap across takes up the room the new width leaves, through MaxHorizGap; a
    // disc also resets its vertical gap.
    FOptions.SetHorizGap(FOptions.MaxHorizGap());
    if (FOptions.LabelShape() == lsDisc)
        FOptions.SetVertGap(FOptions.MaxVertGap());
    GeometryEdited(phLabelWidth);
}

void TLabelSetupControls::LabelHeightEdited() {
    if (Updating())
        return;
    // Continuous stock is cut at the label height: the page is as long as the label.
    if (IsRollPage(FOptions)) {
        SetRollPage(FOptions, FOptions.LabelWidth(), Stored(SpEdt_LabelHeight->value()),
                    FOptions.Cols(), FOptions.HorizGap());
        GeometryEdited(phLabelHeight);
        return;
    }
    FOptions.SetLabelHeight(Stored(SpEdt_LabelHeight->value()));
    // The vertical gap likewise takes up the room the new height leaves.
    FOptions.SetVertGap(FOptions.MaxVertGap());
    GeometryEdited(phLabelHeight);
}

void TLabelSetupControls::ThirdValueEdited() {
    if (Updating())
        return;
    // The corner radius is stored as shown, a fraction needing no unit conversion; the hole passes
    // through Stored like the other lengths.
    if (FOptions.LabelShape() == lsRoundRect)
        FOptions.SetLabelCornerRadius(SpEdt_Radius->value());
    else if (FOptions.LabelShape() == lsDisc)
        FOptions.SetLabelHoleDiameter(Stored(SpEdt_Radius->value()));
    else
        return;
    GeometryEdited(phLabelHole);
}

void TLabelSetupControls::GapEdited(bool horizontal) {
    if (Updating())
        return;
    if (horizontal) {
        // A gap changes the room, so the label dimension across that gap is refit.
        FOptions.SetHorizGap(Stored(SpEdt_HorizGap->value()));
        RefitWidth();
    } else {
        FOptions.SetVertGap(Stored(SpEdt_VertGap->value()));
        RefitHeight();
    }
    GeometryEdited(horizontal ? phHorizGap : phVertGap);
}

} // namespace strellis::design
