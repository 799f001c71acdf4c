/*
 * Shows a print preview, one page of a TPreviewJob at a time, in a scroll box with a shadow behind
 * the page. Changing the page number or the zoom entry calls Refresh. Refresh takes the zoom from
 * GetVewScale and passes it to PreviewPage, which renders through the job, sizes the image and
 * shadow, and centres them with ViewPageCenter. Resizing the dialog only recentres the page and
 * does not render it again.
 */
#include "design/dialogs/output/preview_dialog.h"

#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QVBoxLayout>

#include <cmath>

namespace strellis::design {

TForm_Preview::TForm_Preview(TPreviewJob job, QWidget* parent)
    : QDialog(parent), FJob(std::move(job)) {
    setObjectName(QStringLiteral("Form_Preview"));
    setWindowTitle(QStringLiteral("Preview"));
    auto* layout = new QVBoxLayout(this);
    auto* bar = new QHBoxLayout;
    auto* print = new QPushButton(QStringLiteral("Print"), this);
    print->setObjectName(QStringLiteral("Btn_Print"));
    FPageIndex = new QSpinBox(this);
    FPageIndex->setObjectName(QStringLiteral("SEdt_PageIndex"));
    FPageIndex->setRange(1, 9999);
    FPagesLabel = new QLabel(this);
    FPagesLabel->setObjectName(QStringLiteral("Lab_Pages"));
    FScale = new QComboBox(this);
    FScale->setObjectName(QStringLiteral("CBox_Scale"));
    FScale->addItems({QStringLiteral("50%"), QStringLiteral("75%"), QStringLiteral("Actual Size"),
                      QStringLiteral("125%"), QStringLiteral("150%"),
                      QStringLiteral("Fit to Window Width"),
                      QStringLiteral("Fit to Window Height")});
    // Index 2, Actual Size, matches the zoom of 1.0 that the constructor draws the first page
    // with.
    FScale->setCurrentIndex(2);
    auto* exit = new QPushButton(QStringLiteral("Close"), this);
    exit->setObjectName(QStringLiteral("Btn_Exit"));
    bar->addWidget(print);
    bar->addSpacing(12);
    bar->addWidget(new QLabel(QStringLiteral("Page:"), this));
    bar->addWidget(FPageIndex);
    bar->addWidget(FPagesLabel);
    bar->addSpacing(12);
    bar->addWidget(new QLabel(QStringLiteral("Zoom:"), this));
    bar->addWidget(FScale);
    bar->addStretch();
    bar->addWidget(exit);
    layout->addLayout(bar);

    FScroll = new QScrollArea(this);
    FScroll->setObjectName(QStringLiteral("ScrollBox_Preview"));
    FScroll->setBackgroundRole(QPalette::Dark);
    FScroll->setWidgetResizable(false);
    FCanvas = new QWidget;
    FShadow = new QFrame(FCanvas);
    FShadow->setObjectName(QStringLiteral("Shape_Shadow"));
    FShadow->setStyleSheet(QStringLiteral("background: #505050;"));
    FImageLabel = new QLabel(FCanvas);
    FImageLabel->setObjectName(QStringLiteral("Img_Preview"));
    FImageLabel->setScaledContents(true);
    FScroll->setWidget(FCanvas);
    layout->addWidget(FScroll, 1);
    resize(900, 700);

    connect(print, &QPushButton::clicked, this, [this] {
        if (!PrintRequested || PrintRequested())
            accept();
    });
    connect(exit, &QPushButton::clicked, this, &QDialog::reject);
    connect(FPageIndex, &QSpinBox::valueChanged, this, [this] { Refresh(); });
    connect(FScale, &QComboBox::currentIndexChanged, this, [this] { Refresh(); });
    // Drawn directly, because the combo's index was set before its signal was connected, so no
    // Refresh has run yet.
    PreviewPage(1, 1.0);
}

double TForm_Preview::GetVewScale() const {
    const int item = FScale->currentIndex();
    const QSizeF paper = FJob.PaperPixels();
    // Fit entries leave 100 pixels of room and never go below 0.05: a scroll box 900 wide and
    // paper 800 pixels wide give (900 - 100) / 800 = 1.0.
    if (item == 5 && paper.width() > 0)
        return std::max(0.05, (FScroll->width() - 100) / paper.width());
    if (item == 6 && paper.height() > 0)
        return std::max(0.05, (FScroll->height() - 100) / paper.height());
    // Fixed entries step by a quarter from one half: index 0 gives 0.5, 2 gives 1.0 and 4 gives
    // 1.5, and no selection (-1) counts as 0.
    return (std::max(item, 0) + 2) * 0.25;
}

void TForm_Preview::PreviewPage(int index, double scale) {
    const int pages = FJob.Pages();
    FPagesLabel->setText(QStringLiteral("/ %1").arg(pages));
    // Blocked so that changing the maximum and the value does not call Refresh and render the page
    // again from inside this call.
    FPageIndex->blockSignals(true);
    FPageIndex->setMaximum(std::max(pages, 1));
    FPageIndex->setEnabled(pages != 1);
    // A page number beyond the job is clamped, so 7 on a 5-page job shows page 5.
    FPage = std::clamp(index, 1, std::max(pages, 1));
    FPageIndex->setValue(FPage);
    FPageIndex->blockSignals(false);
    FImage = FJob.Render(FPage, scale, &FLabels);
    ++FRendered;
    FImageLabel->setPixmap(QPixmap::fromImage(FImage));
    FImageLabel->resize(FImage.size());
    FShadow->resize(FImage.size());
    ViewPageCenter();
}

void TForm_Preview::Refresh() {
    PreviewPage(FPageIndex->value(), GetVewScale());
}

void TForm_Preview::ViewPageCenter() {
    const QSize box = FScroll->viewport()->size();
    const QSize image = FImageLabel->size();
    // The page is centred when it fits with 36 pixels to spare, otherwise it is placed 30 pixels
    // in. With a viewport of 800x600 and an image of 500x700, x = 150 and y = 30, and the canvas
    // becomes 800x766 so the scroll bars can reach the page and its shadow.
    const int x = image.width() + 36 < box.width() ? (box.width() - image.width()) / 2 : 30;
    const int y = image.height() + 36 < box.height() ? (box.height() - image.height()) / 2 : 30;
    FCanvas->resize(std::max(box.width(), x + image.width() + 36),
                    std::max(box.height(), y + image.height() + 36));
    FImageLabel->move(x, y);
    FShadow->move(x + 6, y + 6);
}

void TForm_Preview::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    ViewPageCenter();
}

} // namespace strellis::design
