#pragma once
// The printer profile dialog: every correction and setting kept for one printer (a queue or a
// raw address), stored in the settings file on OK, and the calibration label printed with the
// values as they stand, to read what is left to correct.

#include "layout/printer_profile.h"

#include <QDialog>
#include <QSizeF>

class QComboBox;
class QDoubleSpinBox;
class QLineEdit;
class QSpinBox;

namespace strellis {
class TPageOptions;
}

namespace strellis::design {

class TForm_PrinterProfile : public QDialog {
    Q_OBJECT
public:
    // Opens on the stored profile of `printer` (a new one when it has none), kept in the
    // settings file `settingsPath`.
    TForm_PrinterProfile(const QString& settingsPath, const QString& printer,
                         QWidget* parent = nullptr);

    // The profile as the fields hold it.
    TPrinterProfile Profile() const;
    void SetProfile(const TPrinterProfile& profile);
    // The calibration label's size: the page a label of `page` is printed on.
    void SetCalibrationSize(const TPageOptions& page);
    QSizeF CalibrationSize() const;

    // Shows the dialog over `parent` for `printer`, with the calibration label the size of
    // `page` when given; the settings file is that of the main window around `parent`.
    static void Run(QWidget* parent, const QString& printer, const TPageOptions* page);

private:
    void LoadStored(const QString& printer);
    void OnOK();
    void OnRemove();
    void PrintCalibration();
    void ShowError(const QString& text);

    QString FSettingsPath;
    QComboBox* FPrinter;
    QDoubleSpinBox* FOffsetX;
    QDoubleSpinBox* FOffsetY;
    QDoubleSpinBox* FScaleX;
    QDoubleSpinBox* FScaleY;
    QSpinBox* FDpi;
    QSpinBox* FDarkness;
    QSpinBox* FSpeed;
    QSpinBox* FBarReduction;
    QComboBox* FMedia;
    QComboBox* FLanguage;
    QLineEdit* FStock;
    QDoubleSpinBox* FCalWidth;
    QDoubleSpinBox* FCalHeight;
};

} // namespace strellis::design
