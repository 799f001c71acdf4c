#pragma once
// The Options dialog: interface language, surface unit, how New sets up a label, splash
// screen, recent-file count, export resolution and the printer position correction.

#include "app/settings/app_settings.h"

#include <QDialog>

#include <functional>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QPushButton;
class QRadioButton;
class QSpinBox;

namespace strellis {
class TLanguage;
}

namespace strellis::design {

class TForm_Options : public QDialog {
    Q_OBJECT
public:
    explicit TForm_Options(QWidget* parent = nullptr);

    // What the dialog edits; `unit` is the surface unit (Inch, Millimeter, Centimeter) in which
    // the corrections are shown.
    struct TValues {
        int Language = 0;
        int Unit = 2;
        int NewDocMode = app::ndmWizard;
        bool ShowSplash = true;
        int RecentFileCount = 10;
        int ExportDPI = 96;
        double AdjustPrinterX = 0; // millimetres
        double AdjustPrinterY = 0;
    };
    // Fills the controls; the unit names come from the current language.
    void Load(const TValues& values, const TLanguage& language);
    // The values as edited; corrections converted back to millimetres from the unit they were
    // shown in.
    TValues Values() const;

    // Prints the crop-mark test page; null disables its button.
    void SetCropMarkHandler(std::function<void()> handler);

private:
    QComboBox* FLanguage;
    QComboBox* FUnit;
    QRadioButton* FWizard;
    QRadioButton* FExpert;
    QCheckBox* FSplash;
    QSpinBox* FRecent;
    QSpinBox* FDpi;
    QDoubleSpinBox* FLeft;
    QDoubleSpinBox* FTop;
    QPushButton* FCropMark;
    int FShownUnit = 2;
    std::function<void()> FCropMarkHandler;
};

} // namespace strellis::design
