#pragma once
// The controls and editing rules shared by the label setup dialog and the label setup wizard:
// template choice, printer and paper, margins and layout, label shape and size, and the
// miniature page. Each group of controls is built on request into a page of its owner; the
// rules then keep the owner's private page options and every built control in step.

#include "layout/page_options.h"
#include "layout/printer_types.h"

#include <QDoubleSpinBox>
#include <QHash>
#include <QObject>
#include <QPointer>

#include <functional>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QWidget;

namespace strellis {
class TAdvPrinter;
class TLanguage;
} // namespace strellis

namespace strellis::design {

// Real-valued spin edit of the setup dialogs: "." as decimal separator, rounded to RealDigit
// (the power of ten: -2 keeps hundredths); with Real false a whole-number field.
class TAdvanceSpinEdit : public QDoubleSpinBox {
    Q_OBJECT
public:
    explicit TAdvanceSpinEdit(QWidget* parent = nullptr);
    bool Real() const { return FReal; }
    void SetReal(bool value);
    int RealDigit() const { return -decimals(); }
    void SetRealDigit(int digit) { setDecimals(digit < 0 ? -digit : 0); }
    double RealValue() const { return value(); }
    void SetRealValue(double v) { setValue(v); }
    void SetRealIncrement(double v) { setSingleStep(v); }
    void SetMinRealValue(double v) { setMinimum(v); }
    void SetMaxRealValue(double v) { setMaximum(v); }

private:
    bool FReal = true;
};

class TLabelSetupControls : public QObject {
    Q_OBJECT
public:
    // options is the owner's private copy; printer the printer object to list printers and
    // papers from (the shared one when null).
    TLabelSetupControls(TPageOptions& options, TLanguage& language, QWidget* owner,
                        TAdvPrinter* printer = nullptr);
    ~TLabelSetupControls() override;

    // Groups of controls; each is built once, into the given parent.
    void BuildTemplate(QWidget* parent, bool withSaveDelete);
    void BuildPrinter(QWidget* parent, bool withOrderAndMarks);
    void BuildMargins(QWidget* parent);
    void BuildLayout(QWidget* parent, bool withMarks);
    void BuildHeaderFooter(QWidget* parent);
    void BuildShape(QWidget* parent);
    void BuildLabelSize(QWidget* parent);
    QLabel* BuildPreview(QWidget* parent);

    // Unit divisor and step for the options' unit; optionally the label made as large as fits;
    // then every built control refilled.
    void Reset(bool recalcLabelSize);
    void UpdateAll();
    void UpdatePreview(TPreviewHints hints = 0);

    // Applying a paper: size, portrait, margins that leave no room made 10 % of the paper, and
    // the label made as large as fits.
    void ApplyPaper(const TPaperInfo& paper);
    // The printer's paper selected in the paper list, applied.
    void ApplySelectedPaper();
    // Refits after a change of the margins, the layout or the gaps.
    void RefitWidth();
    void RefitHeight();
    // Discs: rows and columns made as many as fit.
    void FitDiscLayout();
    // Template selection becomes Custom / Custom.
    void SwitchToCustom();

    const TPaperList& PaperList() const { return FPaperList; }
    int UnitDiv() const { return FUnitDiv; }
    double Increment() const { return FIncrement; }
    bool Updating() const { return FUpdating > 0; }

signals:
    // The options were edited through a control.
    void Edited();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Questions and errors, through the prompts of the dialog.
    void ShowError(const QString& message);
    bool Confirm(const QString& question);
    bool AskTemplateName(QString& name);
    TAdvanceSpinEdit* LengthEdit(QWidget* parent, const char* name, TPreviewHint hint);
    QLabel* Caption(QWidget* parent, const char* name, const char* english);
    QString UnitName() const;
    QString Shown(double value) const;
    double Display(double stored) const { return stored / FUnitDiv; }
    double Stored(double shown) const { return shown * FUnitDiv; }
    double MmToUnit(double mm) const;

    void FillTemplateList();
    void ClearSearch();
    void TemplateSearchEdited();
    void FillPrinters();
    void LoadPapers();
    void SelectPaperOfOptions();
    void UpdateTemplate();
    // The chosen stock's label size, labels per sheet and margins under the template list.
    void UpdateTemplateInfo();
    void UpdatePrinter();
    void UpdatePage();
    void UpdateLabel();
    void GeometryEdited(TPreviewHint hint);

    void TemplateCategoryChosen();
    void TemplateChosen();
    void SaveTemplate();
    void DeleteTemplate();
    void PrinterChosen();
    void PaperChosen();
    void PrinterSetup();
    void OrientationChosen(bool landscape);
    void MarginEdited(TPreviewHint which);
    void RowsColsEdited(bool rows);
    void HeaderFooterChecked(bool header, bool checked);
    void HeaderFooterFont(bool header);
    void ShapeChosen(TLabelShape shape);
    void LabelWidthEdited();
    void LabelHeightEdited();
    void ThirdValueEdited();
    void GapEdited(bool horizontal);

    TPageOptions& FOptions;
    TLanguage& FLanguage;
    QWidget* FOwner;
    TAdvPrinter* FPrinter;
    TPaperList FPaperList;
    int FUpdating = 0;
    int FUnitDiv = 1;
    double FIncrement = 0.1;
    QHash<QObject*, TPreviewHint> FHints;

    // Template
    QComboBox* CBox_TmpltCat = nullptr;
    QLineEdit* Edt_TmpltSearch = nullptr;
    QListWidget* Lst_Tmplt = nullptr;
    QLabel* Lab_TmpltInfo = nullptr;
    QPushButton* Btn_SaveTmplt = nullptr;
    QPushButton* Btn_DelTmplt = nullptr;
    // Printer
    QComboBox* CBox_Printers = nullptr;
    QComboBox* CBox_Paper = nullptr;
    QLabel* Lab_PaperSizeValue = nullptr;
    QRadioButton* RBtn_Portrait = nullptr;
    QRadioButton* RBtn_Landscape = nullptr;
    QPushButton* Btn_PrinterSetup = nullptr;
    QCheckBox* CKBox_CropMark = nullptr;
    QCheckBox* CKBox_LabelOutline = nullptr;
    QComboBox* CBox_OutputOrder = nullptr;
    // Page
    TAdvanceSpinEdit* SpEdt_MarginLeft = nullptr;
    TAdvanceSpinEdit* SpEdt_MarginTop = nullptr;
    TAdvanceSpinEdit* SpEdt_MarginRight = nullptr;
    TAdvanceSpinEdit* SpEdt_MarginBottom = nullptr;
    TAdvanceSpinEdit* SpEdt_Rows = nullptr;
    TAdvanceSpinEdit* SpEdt_Cols = nullptr;
    QCheckBox* CKBox_Header = nullptr;
    QLineEdit* Edt_Header = nullptr;
    QPushButton* Btn_HeaderFont = nullptr;
    QCheckBox* CKBox_Footer = nullptr;
    QLineEdit* Edt_Footer = nullptr;
    QPushButton* Btn_FooterFont = nullptr;
    // Label
    QRadioButton* RBtn_Rectangle = nullptr;
    QRadioButton* RBtn_RoundRect = nullptr;
    QRadioButton* RBtn_Ellipse = nullptr;
    QRadioButton* RBtn_Disc = nullptr;
    QLabel* Lab_LabelWidth = nullptr;
    QLabel* Lab_Diameter = nullptr;
    QLabel* Lab_LabelHeight = nullptr;
    QLabel* Lab_Radius = nullptr;
    QLabel* Lab_Hole = nullptr;
    TAdvanceSpinEdit* SpEdt_LabelWidth = nullptr;
    TAdvanceSpinEdit* SpEdt_LabelHeight = nullptr;
    QLabel* Lab_LabelSizeLimit = nullptr;
    TAdvanceSpinEdit* SpEdt_Radius = nullptr;
    TAdvanceSpinEdit* SpEdt_HorizGap = nullptr;
    TAdvanceSpinEdit* SpEdt_VertGap = nullptr;
    QLabel* Lab_LabelSizeValue = nullptr;
    // Preview
    QLabel* Img_Preview = nullptr;
    TPreviewHints FLastHints = 0;
};

} // namespace strellis::design
