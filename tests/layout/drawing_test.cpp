// Label outlines, page header and footer, and the setup preview, checked on rendered pixels.

#include "layout/page_options.h"
#include "layout/paper_list.h"
#include "layout/printers.h"
#include "support/barcode_check.h"
#include "support/fake_printers.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include <memory>

namespace strellis {
namespace {

// Every test in this fixture runs with the fake print system installed, and TearDown installs none
// again, so no backend carries over from one test into the next.
class LayoutDrawingTest : public ::testing::Test {
protected:
    void SetUp() override { SetPrinterBackend(std::make_unique<testing::TFakePrinters>()); }
    void TearDown() override { SetPrinterBackend(nullptr); }
};

// A white image of 96 pixels per inch.
QImage Blank(int w, int h) {
    // The fill is opaque white, so InkBox's comparison with qRgb(255, 255, 255), whose alpha is
    // 255, counts every untouched pixel as white.
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(Qt::white);
    // 96 / 0.0254 is 3779.5 dots per metre, rounded to 3780, which the image reports as 96 dots
    // per inch; Qt sizes point fonts on an image from this, so a 10 pt font draws about 13 pixels
    // tall.
    image.setDotsPerMeterX(qRound(96 / 0.0254));
    image.setDotsPerMeterY(qRound(96 / 0.0254));
    return image;
}

// Bounding box of the pixels that are not white.
QRect InkBox(const QImage& image) {
    // The box starts null and each non-white pixel is united into it; an all-white image leaves it
    // empty, which the tests use to mean nothing was drawn.
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != qRgb(255, 255, 255))
                box |= QRect(x, y, 1, 1);
    return box;
}

// One outline case in page units: the shape, the corner fraction given to SetLabelCornerRadius,
// and two points each that must lie inside and outside the label drawn at (1, 1).
struct ShapeCase {
    TLabelShape shape;
    double corner;
    QPointF inside[2];
    QPointF outside[2];
};

TEST_F(LayoutDrawingTest, LabelOutlineOfEveryShape) {
    // A 4 x 2 label at (1, 1); a disc takes the width for both sides.
    const ShapeCase cases[] = {
        {lsRectangle, 0.2, {{1.01, 1.01}, {4.99, 2.99}}, {{0.99, 1.5}, {5.01, 2.0}}},
        // Corner box 0.4 (radius 0.2): the very corner is cut, a point near it is not.
        {lsRoundRect, 0.2, {{1.1, 1.1}, {4.9, 2.9}}, {{1.02, 1.02}, {4.98, 2.98}}},
        // Fraction 0 gives the plain rectangle.
        {lsRoundRect, 0.0, {{1.01, 1.01}, {4.99, 2.99}}, {{0.99, 1.5}, {5.01, 2.0}}},
        // Fraction 1: the short ends are half circles of radius 1.
        {lsRoundRect, 1.0, {{1.5, 2.0}, {3.0, 1.02}}, {{1.2, 1.2}, {4.8, 2.8}}},
        {lsEllipse, 0.2, {{3.0, 1.05}, {1.05, 2.0}}, {{1.1, 1.1}, {4.9, 2.9}}},
        // Disc of diameter 4 with a hole of 0.9: the centre is see-through.
        {lsDisc, 0.2, {{3.0, 1.2}, {3.0 + 0.6, 3.0}}, {{3.0, 3.0}, {3.0 + 0.4, 3.0}}},
    };
    for (const ShapeCase& tc : cases) {
        // Both traces are needed because the same shape appears with different corner fractions.
        SCOPED_TRACE(int(tc.shape));
        SCOPED_TRACE(tc.corner);
        TPageOptions o;
        o.SetLabelShape(tc.shape);
        o.SetLabelWidth(4);
        // On a disc the two sides follow each other, so SetLabelHeight(2) would also shrink the
        // width to 2; the disc keeps the width of 4 as its diameter.
        if (tc.shape != lsDisc)
            o.SetLabelHeight(2);
        // For the rounded rectangle at 0.2 on a 4 x 2 label, the radius is 0.2 and its corner
        // centre is (1.2, 1.2): (1.1, 1.1) lies 0.14 from it and is inside, while (1.02, 1.02)
        // lies 0.25 away and is cut off.
        o.SetLabelCornerRadius(tc.corner);
        // For the disc the centre is (3, 3) and the default hole of 0.9 has radius 0.45, so 3.4
        // falls in the hole and 3.6 in the ring.
        const QPainterPath path = o.GetPaperPath(1, 1);
        for (const QPointF& p : tc.inside)
            EXPECT_TRUE(path.contains(p)) << p.x() << "," << p.y();
        for (const QPointF& p : tc.outside)
            EXPECT_FALSE(path.contains(p)) << p.x() << "," << p.y();
        const QRectF bounds = path.boundingRect();
        EXPECT_NEAR(bounds.left(), 1, 1e-6);
        EXPECT_NEAR(bounds.top(), 1, 1e-6);
        EXPECT_NEAR(bounds.width(), 4, 1e-6);
        // A disc's bounds are square, 4 by 4, because its height is taken from the width.
        EXPECT_NEAR(bounds.height(), tc.shape == lsDisc ? 4 : 2, 1e-6);
    }
}

TEST_F(LayoutDrawingTest, PictureOfTheLabelShapes) {
    // Four labels side by side, filled, at 50 pixels per unit.
    constexpr double ppu = 50;
    // Each label gets a slot 2.5 units wide, so the image is 500 by 125 pixels; the labels start
    // 0.25 into their slot.
    QImage image = Blank(int(4 * 2.5 * ppu), int(2.5 * ppu));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // After the scale, paths are drawn in label units, and the 0.02 pen below is one pixel wide.
    painter.scale(ppu, ppu);
    const TLabelShape shapes[] = {lsRectangle, lsRoundRect, lsEllipse, lsDisc};
    for (int i = 0; i < 4; ++i) {
        TPageOptions o;
        // With a fraction of 0.5 on a 2 x 1.2 rounded label, the radius is 0.3. The corner centre
        // sits 0.3 in from the corner at (2.75, 0.25), and the probe at (2.78, 0.28) lies 0.38
        // from it, so it stays white.
        o.SetLabelCornerRadius(0.5);
        o.SetLabelShape(shapes[i]);
        o.SetLabelWidth(2);
        o.SetLabelHeight(shapes[i] == lsDisc ? 2 : 1.2);
        o.SetLabelHoleDiameter(0.6);
        QPen pen(Qt::black);
        pen.setWidthF(0.02);
        painter.setPen(pen);
        painter.setBrush(QColor(120, 170, 230));
        painter.drawPath(o.GetPaperPath(float(0.25 + i * 2.5), 0.25f));
    }
    // Painting has to end before the pixels are read below.
    painter.end();
    testing::SaveArtifact(image, "layout_label_shapes.png");

    const QRgb fill = qRgb(120, 170, 230);
    // Units are turned into pixels by truncation, so each probe is the pixel that holds that
    // point.
    const auto at = [&](double x, double y) { return image.pixel(int(x * ppu), int(y * ppu)); };
    EXPECT_EQ(at(0.3, 0.3), fill);                        // rectangle corner is filled
    EXPECT_EQ(at(2.5 + 0.28, 0.28), qRgb(255, 255, 255)); // rounded corner is not
    EXPECT_EQ(at(2.5 + 1.25, 0.85), fill);                // rounded rectangle middle
    EXPECT_EQ(at(5.0 + 0.3, 0.3), qRgb(255, 255, 255));   // ellipse corner
    EXPECT_EQ(at(5.0 + 1.25, 0.85), fill);                // ellipse middle
    // The disc's centre is 0.25 + 1 = 1.25 in both directions within its slot, and the 0.6 hole
    // leaves a radius of 0.3 unfilled around it.
    EXPECT_EQ(at(7.5 + 1.25, 1.25), qRgb(255, 255, 255)); // disc hole shows the paper
    EXPECT_EQ(at(7.5 + 1.25, 0.5), fill);                 // disc ring
}

TEST_F(LayoutDrawingTest, HeaderAndFooterSitCentredInTheirMargins) {
    // At 96 pixels per inch the margin is 75.6 pixels, and the page centre is about x = 397.
    TPageOptions o; // inches: 8.268 x 11.693, margins 0.7874
    o.SetPrintPageHeader(true);
    o.SetPrintPageFooter(true);
    // 794 by 1123 is A4 at 96 pixels per inch: 8.268 x 96 = 793.7 and 11.693 x 96 = 1122.5.
    QImage image = Blank(794, 1123);
    {
        QPainter painter(&image);
        o.PaintPageHeader(painter, SubstitutePageNumber(o.PageHeader(), 1), QPointF(0, 0), 1,
                          qRgba(0, 0, 0, 255));
    }
    const QRect header = InkBox(image);
    ASSERT_FALSE(header.isEmpty());
    EXPECT_NEAR(header.center().x(), 397, 4);
    // The header is centred in the top margin, at 75.6 / 2 = 37.8 pixels.
    EXPECT_NEAR(header.center().y(), 0.7874 * 96 / 2, 5);
    EXPECT_GT(header.left(), 0.7874 * 96);
    EXPECT_LT(header.right(), (8.268 - 0.7874) * 96);
    EXPECT_GT(header.height(), 5);
    EXPECT_LT(header.height(), 20); // a 10 pt font at 96 pixels per inch

    image = Blank(794, 1123);
    {
        QPainter painter(&image);
        o.PaintPageFooter(painter, SubstitutePageNumber(o.PageFooter(), 12), QPointF(0, 0), 1,
                          qRgba(0, 0, 0, 255));
    }
    const QRect footer = InkBox(image);
    ASSERT_FALSE(footer.isEmpty());
    EXPECT_NEAR(footer.center().x(), 397, 4);
    EXPECT_NEAR(footer.center().y(), (11.693 - 0.7874 / 2) * 96, 5);
    // The footer "%P%" becomes "12", so its ink must be narrower than the header's.
    EXPECT_LT(footer.width(), header.width()) << "\"12\" is narrower than \"Strellis 7\"";

    // Half scale at an offset of one inch: half the size, moved.
    image = Blank(794, 1123);
    {
        QPainter painter(&image);
        // The offset is in inches and the scale shrinks the whole page: the centre moves to 96 +
        // 397 / 2 across and 96 + 37.8 / 2 down.
        o.PaintPageHeader(painter, o.PageHeader(), QPointF(1, 1), 0.5, qRgba(0, 0, 0, 255));
    }
    const QRect half = InkBox(image);
    ASSERT_FALSE(half.isEmpty());
    EXPECT_NEAR(half.center().x(), 96 + 397 / 2.0, 4);
    EXPECT_NEAR(half.center().y(), 96 + 0.7874 * 96 / 4, 4);
    EXPECT_NEAR(half.width(), header.width() / 2.0, 4);

    // Switched off: nothing is drawn.
    o.SetPrintPageHeader(false);
    image = Blank(794, 200);
    {
        QPainter painter(&image);
        o.PaintPageHeader(painter, o.PageHeader(), QPointF(0, 0), 1, qRgba(0, 0, 0, 255));
    }
    EXPECT_TRUE(InkBox(image).isEmpty());
}

TEST_F(LayoutDrawingTest, HeaderTooWideForTheBoxIsCut) {
    TPageOptions o;
    o.SetPrintPageHeader(true);
    // 300 W's at 10 pt are far wider than the 7.48 inches between the margins, so the cut is what
    // keeps the ink inside.
    QImage image = Blank(794, 200);
    {
        QPainter painter(&image);
        o.PaintPageHeader(painter, QString(300, QChar('W')), QPointF(0, 0), 1, qRgba(0, 0, 0, 255));
    }
    const QRect box = InkBox(image);
    ASSERT_FALSE(box.isEmpty());
    // The one-pixel allowance on both sides covers antialiasing at the edges of the box, which run
    // from int(75.6) = 75 to int(718.1) = 718.
    EXPECT_GE(box.left(), int(0.7874 * 96) - 1);
    EXPECT_LE(box.right(), int((8.268 - 0.7874) * 96) + 1);
}

TEST_F(LayoutDrawingTest, PageNumberPlaceholder) {
    // One number is given, so both %p% and %P% become 3.
    EXPECT_EQ(SubstitutePageNumber("Page %p% / %P%", 3), "Page 3 / 3");
    EXPECT_EQ(SubstitutePageNumber("no number", 3), "no number");
}

struct PreviewCount {
    int red = 0, lightRed = 0, grey = 0, white = 0;
};

// A pixel can land in several counts: red is a range that includes antialiased edges, while light
// red, grey and white must match exactly. Light red (255, 128, 128) has green above 100, so it
// never counts as red.
PreviewCount CountPreview(const QImage& image) {
    PreviewCount n;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.red() > 200 && c.green() < 100 && c.blue() < 100)
                ++n.red;
            if (c == QColor(255, 128, 128))
                ++n.lightRed;
            if (c == QColor(128, 128, 128))
                ++n.grey;
            if (c == Qt::white)
                ++n.white;
        }
    return n;
}

TEST_F(LayoutDrawingTest, SetupPreviewShowsPaperCellsAndHints) {
    TPageOptions o;
    o.SetPrintCropMark(true);
    o.SetPrintPageFooter(true);
    QImage plain = Blank(300, 300);
    // The last argument is the set of hints; 0 asks for none, so no red should appear.
    PaintPreviewToImage(o, plain, QColor(240, 240, 240), true, 0);
    QImage hinted = Blank(300, 300);
    // Hints are bit flags joined with |.
    PaintPreviewToImage(o, hinted, QColor(240, 240, 240), true,
                        PreviewHint(phMarginLeft) | PreviewHint(phOutputOrder) |
                            PreviewHint(phFooter));
    testing::SaveArtifact(hinted, "layout_setup_preview.png");

    const PreviewCount p = CountPreview(plain);
    const PreviewCount h = CountPreview(hinted);
    EXPECT_EQ(p.red, 0);
    EXPECT_EQ(p.lightRed, 0);
    EXPECT_GT(h.red, 5) << "margin arrows and the footer";
    EXPECT_GT(h.lightRed, 10) << "fill numbers";
    EXPECT_GT(p.grey, 100) << "shadow and label outlines";
    EXPECT_GT(p.white, 10000) << "the paper";
    // The page is centred: its height is 90 % of the image.
    EXPECT_EQ(plain.pixelColor(150, 10), QColor(240, 240, 240));
    EXPECT_EQ(plain.pixelColor(150, 20), Qt::white);
}

} // namespace
} // namespace strellis
