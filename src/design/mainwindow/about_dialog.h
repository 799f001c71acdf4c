#pragma once
// The About window, also shown as the splash screen while the designer starts.

#include <QDialog>

class QLabel;

namespace strellis::design {

class TForm_About : public QDialog {
    Q_OBJECT
public:
    explicit TForm_About(QWidget* parent = nullptr);
    // "Version: " and the program version; set again after the language changes.
    void UpdateRelease();

private:
    QLabel* FRelease;
    QLabel* FReleaseNumber;
};

} // namespace strellis::design
