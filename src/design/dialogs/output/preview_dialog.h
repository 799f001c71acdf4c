#pragma once
// The print preview: one page of the job at a time, drawn when it is shown, at a chosen zoom.

#include "design/dialogs/output/preview_page.h"

#include <QDialog>

#include <functional>

class QComboBox;
class QFrame;
class QLabel;
class QScrollArea;
class QSpinBox;

namespace strellis::design {

class TForm_Preview : public QDialog {
    Q_OBJECT
public:
    explicit TForm_Preview(TPreviewJob job, QWidget* parent = nullptr);

    // Zoom of the CBox_Scale entry (fit entries measured on the scroll box).
    double GetVewScale() const;
    // Draws page `index` (from 1) at `scale` into the image.
    void PreviewPage(int index, double scale);
    int Pages() const { return FJob.Pages(); }
    int PageShown() const { return FPage; }
    int LabelsShown() const { return FLabels; }
    int PagesRendered() const { return FRendered; }
    QImage PageImage() const { return FImage; }

    // Print asks for the print dialog through this; the preview closes once something was
    // printed and stays open when the print was cancelled. Unset: Print just closes it.
    std::function<bool()> PrintRequested;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void ViewPageCenter();
    void Refresh();

    TPreviewJob FJob;
    QSpinBox* FPageIndex;
    QLabel* FPagesLabel;
    QComboBox* FScale;
    QScrollArea* FScroll;
    QWidget* FCanvas;
    QLabel* FImageLabel;
    QFrame* FShadow;
    QImage FImage;
    int FPage = 1;
    int FLabels = 0;
    int FRendered = 0;
};

} // namespace strellis::design
