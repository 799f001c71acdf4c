// Drawing layer: units and transforms, paths and splines, pens, brushes, text and images.
#include "graphics/gp.h"

#include <QBuffer>
#include <gtest/gtest.h>

#include <cmath>
#include <set>

using namespace strellis;

namespace {

QImage White(int w, int h) {
    QImage img(w, h, QImage::Format_ARGB32);
    img.fill(Qt::white);
    return img;
}

bool Dark(const QImage& img, int x, int y) {
    return qGray(img.pixel(x, y)) < 128;
}

int CountDark(const QImage& img) {
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            n += Dark(img, x, y);
    return n;
}

} // namespace

TEST(Colour, ColourReferenceAndAlphaMakeArgb) {
    EXPECT_EQ(MakeARGB(0x00112233u, 0x80), 0x80332211u);
    // The top byte of a colour reference is ignored.
    EXPECT_EQ(MakeARGB(0xFF0000FFu, 0xFF), 0xFFFF0000u);
    EXPECT_EQ(ArgbToQColor(0x80332211u), QColor(0x33, 0x22, 0x11, 0x80));
}

TEST(Units, ConversionFactors) {
    EXPECT_NEAR(ConvertUnit(Inch, Millimeter, 1), 25.4f, 1e-5);
    EXPECT_NEAR(ConvertUnit(Inch, Pt, 1), 72.0f, 1e-5);
    EXPECT_NEAR(ConvertUnit(Inch, Pixel, 1), 96.0f, 1e-5);
    EXPECT_FLOAT_EQ(ConvertUnit(Centimeter, Millimeter, 10), 10);
    EXPECT_FLOAT_EQ(ConvertUnit(Pt, Pt, 3.3f), 3.3f);
    EXPECT_EQ(GdiPageUnit(Centimeter), UnitMillimeter);
    EXPECT_EQ(GdiPageUnit(Pixel), UnitDisplay);
    EXPECT_EQ(GdiPageUnit(TUnitType(9)), UnitInch);
}

TEST(Graphics, PageUnitAndScaleMapLengthsToDevicePixels) {
    struct Case {
        TGPUnit unit;
        float scale;
        float size;
        int expectedPixels;
    } cases[] = {{UnitInch, 1, 1, 96},
                 {UnitMillimeter, 1, 25.4f, 96},
                 {UnitPoint, 1, 36, 48},
                 {UnitDisplay, 1, 40, 40},
                 {UnitInch, 0.5f, 1, 48}};
    for (const Case& c : cases) {
        QImage img = White(120, 120);
        {
            TGPGraphics g(&img);
            g.SetPageUnit(c.unit);
            g.SetPageScale(c.scale);
            g.FillRectangle(TGPBrush::Solid(0xFF000000), TGPRectF(0, 0, c.size, c.size));
        }
        EXPECT_NEAR(CountDark(img), c.expectedPixels * c.expectedPixels, 2 * c.expectedPixels)
            << "unit " << c.unit;
    }
}

TEST(Graphics, SaveRestoreAndContainersKeepTransforms) {
    QImage img = White(100, 100);
    TGPGraphics g(&img);
    g.SetPageUnit(UnitPixel);
    g.TranslateTransform(10, 20);
    const TGraphicsState s = g.Save();
    g.RotateTransform(90);
    std::vector<TGPPointF> p{{1, 0}};
    g.TransformPoints(CoordinateSpaceDevice, CoordinateSpaceWorld, p);
    EXPECT_NEAR(p[0].X, 10, 1e-4); // rotated: +x goes to +y (clockwise on screen)
    EXPECT_NEAR(p[0].Y, 21, 1e-4);
    g.Restore(s);
    p = {{1, 0}};
    g.TransformPoints(CoordinateSpaceDevice, CoordinateSpaceWorld, p);
    EXPECT_NEAR(p[0].X, 11, 1e-4);
    EXPECT_NEAR(p[0].Y, 20, 1e-4);

    // Inside a container the world transform starts fresh but draws through the outer one.
    const TGraphicsContainer c = g.BeginContainer();
    EXPECT_TRUE(g.GetTransform().ToQ().isIdentity());
    g.TranslateTransform(5, 5);
    p = {{0, 0}};
    g.TransformPoints(CoordinateSpaceDevice, CoordinateSpaceWorld, p);
    EXPECT_NEAR(p[0].X, 15, 1e-4);
    EXPECT_NEAR(p[0].Y, 25, 1e-4);
    g.EndContainer(c);
    p = {{0, 0}};
    g.TransformPoints(CoordinateSpaceDevice, CoordinateSpaceWorld, p);
    EXPECT_NEAR(p[0].X, 10, 1e-4);
    EXPECT_NEAR(p[0].Y, 20, 1e-4);
}

TEST(Graphics, ClipLimitsDrawing) {
    QImage img = White(50, 50);
    {
        TGPGraphics g(&img);
        g.SetPageUnit(UnitPixel);
        g.SetClip(TGPRectF(0, 0, 10, 50));
        g.FillRectangle(TGPBrush::Solid(0xFF000000), TGPRectF(0, 0, 50, 50));
    }
    EXPECT_TRUE(Dark(img, 5, 25));
    EXPECT_FALSE(Dark(img, 20, 25));
}

TEST(Path, CardinalSplinePassesThroughPointsAndTensionZeroIsStraight) {
    const std::vector<TGPPointF> pts{{0, 0}, {10, 10}, {20, 0}, {30, 10}};
    const auto bz = CardinalToBezier(pts, 0.5f, false);
    ASSERT_EQ(bz.size(), 10u);
    for (size_t i = 0; i < pts.size(); ++i)
        EXPECT_EQ(bz[i * 3], pts[i]);
    const auto straight = CardinalToBezier(pts, 0, false);
    EXPECT_EQ(straight[1], pts[0]);
    EXPECT_EQ(straight[2], pts[1]);
    const auto closed = CardinalToBezier(pts, 0.5f, true);
    ASSERT_EQ(closed.size(), 13u);
    EXPECT_EQ(closed.back(), pts.front());
    // The closed curve is smooth at the first point: its two tangents are opposite.
    const float ax = closed[1].X - pts[0].X, ay = closed[1].Y - pts[0].Y;
    const float bx = closed[11].X - pts[0].X, by = closed[11].Y - pts[0].Y;
    EXPECT_NEAR(ax * by - ay * bx, 0, 1e-3);
}

TEST(Path, AlternateFillLeavesStarCentreEmptyWindingFillsIt) {
    std::vector<TGPPointF> star;
    for (int i = 0; i < 5; ++i) {
        const double a = (i * 144 - 90) * M_PI / 180;
        star.emplace_back(float(50 + 40 * std::cos(a)), float(50 + 40 * std::sin(a)));
    }
    TGPPath alt;
    alt.AddPolygon(star);
    EXPECT_FALSE(alt.IsVisible(50, 50));
    EXPECT_TRUE(alt.IsVisible(50, 15));
    TGPPath winding(FillModeWinding);
    winding.AddPolygon(star);
    EXPECT_TRUE(winding.IsVisible(50, 50));
}

TEST(Path, OutlineTestUsesPenWidth) {
    TGPPath p;
    p.AddLine(0, 0, 100, 0);
    TGPPen thin(0xFF000000, 2), wide(0xFF000000, 10);
    EXPECT_TRUE(p.IsOutlineVisible(50, 0.9f, thin));
    EXPECT_FALSE(p.IsOutlineVisible(50, 3, thin));
    EXPECT_TRUE(p.IsOutlineVisible(50, 4.9f, wide));
    EXPECT_FALSE(p.IsOutlineVisible(50, 5.5f, wide));
    // Lines join the open figure; StartFigure begins a new one.
    TGPPath joined;
    joined.AddLine(0, 0, 10, 0);
    joined.AddLine(10, 10, 20, 10);
    EXPECT_TRUE(joined.IsOutlineVisible(10, 5, thin));
    TGPPath split;
    split.AddLine(0, 0, 10, 0);
    split.StartFigure();
    split.AddLine(10, 10, 20, 10);
    EXPECT_FALSE(split.IsOutlineVisible(10, 5, thin));
}

TEST(Pen, DashStylesLeaveGapsAndTriangleCapsReachFurther) {
    auto draw = [](TDashStyle style, TLineCapType cap) {
        QImage img = White(200, 40);
        TGPGraphics g(&img);
        g.SetPageUnit(UnitPixel);
        TGPPen pen(0xFF000000, 6);
        pen.DashStyle = style;
        pen.SetLineCap(cap, cap);
        g.DrawLine(pen, 20, 20, 180, 20);
        return img;
    };
    const int solid = CountDark(draw(DashStyleSolid, CapFlat));
    int previous = solid;
    for (TDashStyle s : {DashStyleDash, DashStyleDashDot, DashStyleDashDotDot, DashStyleDot}) {
        const int n = CountDark(draw(s, CapFlat));
        EXPECT_LT(n, solid) << s;
        EXPECT_GT(n, solid / 3) << s;
        (void)previous;
    }
    const QImage tri = draw(DashStyleSolid, CapTriangle);
    EXPECT_TRUE(Dark(tri, 181, 20)); // apex beyond the end
    EXPECT_FALSE(Dark(draw(DashStyleSolid, CapFlat), 181, 20));
    EXPECT_TRUE(Dark(draw(DashStyleSolid, CapSquare), 182, 20));
}

TEST(Pen, InsetAlignmentDrawsInsideTheShape) {
    QImage img = White(100, 100);
    {
        TGPGraphics g(&img);
        g.SetPageUnit(UnitPixel);
        TGPPen pen(0xFF000000, 8);
        pen.Alignment = PenAlignmentInset;
        g.DrawRectangle(pen, TGPRectF(20, 20, 60, 60));
    }
    EXPECT_TRUE(Dark(img, 24, 50));
    EXPECT_FALSE(Dark(img, 17, 50));
}

TEST(Brush, HatchStylesAreDistinctAndLookLikeTheirNames) {
    std::set<std::vector<uint8_t>> seen;
    for (int s = 0; s < HatchStyleCount; ++s) {
        const uint8_t* p = HatchPattern(s);
        seen.insert(std::vector<uint8_t>(p, p + 8));
    }
    EXPECT_EQ(seen.size(), size_t(HatchStyleCount));
    auto bits = [](int style) {
        int n = 0;
        for (int i = 0; i < 8; ++i)
            n += __builtin_popcount(HatchPattern(style)[i]);
        return n;
    };
    EXPECT_EQ(bits(HatchStyle50Percent), 32);
    EXPECT_LT(bits(HatchStyle05Percent), bits(HatchStyle25Percent));
    EXPECT_LT(bits(HatchStyle75Percent), bits(HatchStyle90Percent));
    EXPECT_EQ(HatchPattern(HatchStyleHorizontal)[0], 0xFF);
    EXPECT_EQ(HatchPattern(HatchStyleHorizontal)[1], 0x00);
    const QImage tile = HatchTile(HatchStyleVertical, 0xFFFF0000, 0xFF00FF00);
    EXPECT_EQ(tile.pixel(0, 3), 0xFFFF0000u);
    EXPECT_EQ(tile.pixel(1, 3), 0xFF00FF00u);
}

TEST(Brush, HatchKeepsDevicePixelsUnderScaling) {
    QImage img = White(64, 64);
    {
        TGPGraphics g(&img);
        g.SetPageUnit(UnitInch);
        g.FillRectangle(TGPBrush::Hatch(HatchStyleHorizontal, 0xFF000000, 0xFFFFFFFF),
                        TGPRectF(0, 0, 1, 1));
    }
    // One dark row every 8 device pixels, whatever the page unit.
    int darkRows = 0;
    for (int y = 0; y < 64; ++y)
        darkRows += Dark(img, 30, y);
    EXPECT_EQ(darkRows, 8);
}

TEST(Brush, LinearGradientFollowsItsAngle) {
    for (float angle : {0.f, 90.f}) {
        QImage img = White(100, 100);
        {
            TGPGraphics g(&img);
            g.SetPageUnit(UnitPixel);
            const TGPRectF r(0, 0, 100, 100);
            g.FillRectangle(TGPBrush::LinearGradient(r, 0xFF000000, 0xFFFFFFFF, angle), r);
        }
        const QPoint a = angle == 0 ? QPoint(5, 50) : QPoint(50, 5);
        const QPoint b = angle == 0 ? QPoint(95, 50) : QPoint(50, 95);
        EXPECT_LT(qGray(img.pixel(a)), 40) << angle;
        EXPECT_GT(qGray(img.pixel(b)), 215) << angle;
    }
}

TEST(Text, MissingFamilyFallsBackAndStringsMeasure) {
    EXPECT_FALSE(TGPFontFamily::Exists(QStringLiteral("No Such Family 123")));
    const TGPFont font(QStringLiteral("No Such Family 123"), 12, FontStyleBold, UnitPoint);
    EXPECT_EQ(font.ActualFamily(), TGPFontFamily::GenericSansSerif());
    auto g = TGPGraphics::ScreenCompatible();
    g->SetPageUnit(UnitPoint);
    TGPStringFormat fmt;
    const TGPRectF one = g->MeasureString(QStringLiteral("Label"), font, TGPRectF(), fmt);
    const TGPRectF two = g->MeasureString(QStringLiteral("Label Label"), font, TGPRectF(), fmt);
    EXPECT_GT(one.Width, 10);
    EXPECT_GT(two.Width, one.Width * 1.8);
    EXPECT_NEAR(one.Height, 12 * 1.1, 12 * 0.3);

    // Wrapping inside a narrow box makes two lines; no-wrap keeps one.
    int lines = 0;
    g->MeasureString(QStringLiteral("Label Label"), font, TGPRectF(0, 0, one.Width * 1.3f, 0), fmt,
                     nullptr, &lines);
    EXPECT_EQ(lines, 2);
    fmt.FormatFlags = StringFormatFlagsNoWrap;
    g->MeasureString(QStringLiteral("Label Label"), font, TGPRectF(0, 0, one.Width * 1.3f, 0), fmt,
                     nullptr, &lines);
    EXPECT_EQ(lines, 1);

    TGPStringFormat ranges;
    ranges.MeasurableCharacterRanges = {{0, 1}, {1, 1}, {2, 3}};
    const auto boxes = g->MeasureCharacterRanges(QStringLiteral("Label"), font, TGPRectF(), ranges);
    ASSERT_EQ(boxes.size(), 3u);
    EXPECT_LT(boxes[0].X, boxes[1].X);
    EXPECT_LT(boxes[1].X, boxes[2].X);
    EXPECT_NEAR(boxes[2].X + boxes[2].Width, one.X + one.Width, 0.5);
}

TEST(Text, DrawStringHonoursAlignment) {
    auto inkCentre = [](TStringAlignment align) {
        QImage img = White(300, 60);
        {
            TGPGraphics g(&img);
            g.SetPageUnit(UnitPixel);
            TGPStringFormat fmt;
            fmt.Alignment = align;
            g.DrawString(QStringLiteral("IIII"),
                         TGPFont(QStringLiteral("DejaVu Sans"), 20, FontStyleBold, UnitPixel),
                         TGPRectF(0, 0, 300, 60), fmt, TGPBrush::Solid(0xFF000000));
        }
        double sum = 0;
        int n = 0;
        for (int y = 0; y < 60; ++y)
            for (int x = 0; x < 300; ++x)
                if (Dark(img, x, y)) {
                    sum += x;
                    ++n;
                }
        return n ? sum / n : -1;
    };
    const double near = inkCentre(StringAlignmentNear), centre = inkCentre(StringAlignmentCenter),
                 far = inkCentre(StringAlignmentFar);
    EXPECT_GT(near, 0);
    EXPECT_LT(near, 60);
    EXPECT_NEAR(centre, 150, 10);
    EXPECT_GT(far, 240);
}

TEST(Text, StringOutlineFillsLikeText) {
    TGPPath p;
    TGPStringFormat fmt;
    p.AddString(QStringLiteral("H"), TGPFontFamily(QStringLiteral("DejaVu Sans")), 0, 100,
                TGPRectF(0, 0, 0, 0), fmt);
    const TGPRectF b = p.GetBounds();
    EXPECT_GT(b.Height, 60);
    EXPECT_LT(b.Height, 100);
    EXPECT_GT(b.Width, 40);
}

TEST(Image, DecodesBytesDrawsIntoRectAndReportsBadData) {
    QImage src(4, 2, QImage::Format_ARGB32);
    src.fill(Qt::black);
    QByteArray bytes;
    ASSERT_TRUE(TGPImage(src).Encode(QStringLiteral("image/png"), bytes));
    const TGPImage img = TGPImage::FromBytes(bytes);
    ASSERT_FALSE(img.IsNull());
    EXPECT_EQ(img.Width(), 4);
    EXPECT_EQ(img.Height(), 2);

    QImage canvas = White(100, 100);
    {
        TGPGraphics g(&canvas);
        g.SetPageUnit(UnitPixel);
        g.DrawImage(img, TGPRectF(10, 10, 40, 20));
    }
    EXPECT_TRUE(Dark(canvas, 45, 25));
    EXPECT_FALSE(Dark(canvas, 55, 25));

    QString error;
    EXPECT_TRUE(TGPImage::FromBytes(QByteArray("not a picture"), &error).IsNull());
    EXPECT_FALSE(error.isEmpty());
    QByteArray out;
    EXPECT_FALSE(TGPImage(src).Encode(QStringLiteral("image/x-unknown"), out, &error));
}
