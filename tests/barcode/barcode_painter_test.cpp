// The painter: measured size with text above and below, rotations, the error sign, justified
// text, EAN/UPC digit groups, bearer bars and the MaxiCode shapes.
#include "barcode/barcode_painter.h"
#include "barcode/barcode_x.h"
#include "support/barcode_check.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace strellis::barcode;
using strellis::testing::RenderComponent;

namespace {

constexpr double kDpi = 200;

QImage Blank(double widthInches, double heightInches) {
    QImage image(static_cast<int>(widthInches * kDpi), static_cast<int>(heightInches * kDpi),
                 QImage::Format_RGB32);
    image.fill(Qt::white);
    image.setDotsPerMeterX(static_cast<int>(std::lround(kDpi / 0.0254)));
    image.setDotsPerMeterY(static_cast<int>(std::lround(kDpi / 0.0254)));
    return image;
}

// Paints the option record's symbol with the painter alone, at `pos` inches.
void Paint(TBarcodeFactory& f, QImage& image, QPointF pos) {
    QPainter painter(&image);
    painter.scale(kDpi, kDpi);
    TBarcodePainter().PaintBarcode(&f, &painter, pos, QSizeF(0, 0));
}

QColor At(const QImage& image, double x, double y) {
    return image.pixelColor(static_cast<int>(x * kDpi), static_cast<int>(y * kDpi));
}

bool Dark(const QImage& image, double x, double y) {
    return qGray(image.pixel(static_cast<int>(x * kDpi), static_cast<int>(y * kDpi))) < 100;
}

// Share of pixels with the same darkness, at the best offset of up to two pixels (rotations
// round edges differently).
double Similarity(const QImage& a, const QImage& b) {
    if (a.size() != b.size())
        return 0;
    double best = 0;
    for (int dy = -2; dy <= 2; ++dy)
        for (int dx = -2; dx <= 2; ++dx) {
            qint64 same = 0;
            for (int y = 2; y < a.height() - 2; ++y)
                for (int x = 2; x < a.width() - 2; ++x)
                    same += (qGray(a.pixel(x, y)) < 128) == (qGray(b.pixel(x + dx, y + dy)) < 128);
            best = std::max(best, double(same) / (qint64(a.width() - 4) * (a.height() - 4)));
        }
    return best;
}

} // namespace

TEST(Painter, SizeWithCaptionAboveAndLineBelow) {
    TBarcodeFactory f;
    f.SetBarcodeSymbology(bsCode128);
    f.SetCode(QStringLiteral("PAINTER"));
    f.SetText(QStringLiteral("Caption"));
    f.SetTopMargin(0.05);
    f.SetBottomMargin(0.03);
    f.Update();
    TBarcodePainter painter;
    const TGPSizeF bars = f.Bars.BarsSize();
    const QSizeF caption =
        TBarcodePainter::MeasureStringSize(f.Text, TBarcodePainter::GetTextFont(&f));
    ASSERT_GT(caption.height(), 0);
    const QSizeF size = painter.GetBarcodeSize(&f, 1.0, QSizeF(0, 0));
    EXPECT_NEAR(size.width(), bars.Width, 1e-6);
    // The taller of caption and data line plus TopMargin above, only BottomMargin below.
    const QSizeF line = TBarcodePainter::MeasureStringSize(f.DefaultHumanReadableText,
                                                           TBarcodePainter::GetCodeFont(&f));
    EXPECT_NEAR(size.height(),
                bars.Height + std::max(caption.height(), line.height()) + 0.05 + 0.03, 1e-6);
    f.SetDisplayCode(false);
    f.Update();
    EXPECT_NEAR(painter.GetBarcodeSize(&f, 1.0, QSizeF(0, 0)).height(),
                bars.Height + caption.height() + 0.05, 1e-6);
    f.SetDisplayCode(true);
    f.Update();
    const QSizeF twice = painter.GetBarcodeSize(&f, 2.0, QSizeF(0, 0));
    EXPECT_NEAR(twice.height(), 2 * size.height(), 1e-6);
    EXPECT_NEAR(painter.GetHeightBelow(&f),
                TBarcodePainter::MeasureStringSize(f.DefaultHumanReadableText,
                                                   TBarcodePainter::GetCodeFont(&f))
                    .height(),
                1e-9);

    // No bars: nothing to measure.
    TBarcodeFactory empty;
    EXPECT_EQ(painter.GetBarcodeSize(&empty, 1.0, QSizeF(0, 0)), QSizeF(0, 0));
}

TEST(Painter, RotationsTurnTheDrawingClockwise) {
    TBarcodeX b;
    b.SetSymbology(bsCode128);
    b.SetCode(QStringLiteral("Rotate 90"));
    b.SetBarWidth(0.01);
    b.SetText(QStringLiteral("above"));
    b.SetMargin(TMargin(0.05, 0.05, 0.05, 0.05));
    const QImage upright = RenderComponent(b, kDpi, 0.1);
    for (auto [rotation, angle] :
         {std::pair{rdDegree90, 90}, {rdDegree180, 180}, {rdDegree270, 270}}) {
        b.SetRotate(rotation);
        const QImage turned = RenderComponent(b, kDpi, 0.1);
        const QImage expected = upright.transformed(QTransform().rotate(angle));
        EXPECT_GT(Similarity(turned, expected), 0.97) << angle;
    }
}

TEST(Painter, ErrorSignGreysTheBars) {
    TBarcodeX b;
    b.SetSymbology(bsEan13);
    b.SetCode(QStringLiteral("4006381333932")); // wrong check digit
    b.SetBarHeight(0.6);
    b.SetDisplayCode(false);
    EXPECT_FALSE(b.IsCodeValid());
    QImage image = Blank(2, 1);
    {
        QPainter painter(&image);
        b.DrawOnCanvas(&painter, QPointF(0.2, 0.2));
    }
    const double x0 = 0.2 + b.Options().QuietZoneForText;
    EXPECT_EQ(At(image, x0 + 0.2, 0.2 + 0.03), QColor(255, 0, 0));    // disc
    EXPECT_EQ(At(image, x0 + 0.2, 0.2 + 0.2), QColor(255, 255, 255)); // cross
    // Bars beyond the disc are light grey, never black.
    int grey = 0, black = 0;
    for (int x = static_cast<int>((x0 + 0.45) * kDpi); x < image.width(); ++x) {
        const QColor c = image.pixelColor(x, static_cast<int>(0.5 * kDpi));
        grey += c == QColor(0xC0, 0xC0, 0xC0);
        black += c == QColor(Qt::black);
    }
    EXPECT_GT(grey, 10);
    EXPECT_EQ(black, 0);
}

TEST(Painter, JustifiedSingleCharacterIsCentred) {
    const QFont font = TBarcodePainter::GetCodeFont(nullptr).family().isEmpty()
                           ? TBarcodePainter::GetTextFont(nullptr)
                           : QFont();
    TBarcodeFactory f;
    const QFont code = TBarcodePainter::GetCodeFont(&f);
    auto extent = [&](TTextAlignment alignment) {
        QImage image = Blank(2, 0.5);
        {
            QPainter painter(&image);
            painter.scale(kDpi, kDpi);
            TBarcodePainter::DrawTextItem(&painter, QStringLiteral("W"), alignment, 0xFF000000u,
                                          code, QPointF(0.5, 0.1), QSizeF(1, 0.2), false);
        }
        int left = image.width(), right = -1;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (qGray(image.pixel(x, y)) < 128) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
        return (left + right) / 2.0;
    };
    Q_UNUSED(font);
    EXPECT_NEAR(extent(taBelowJustify), 1.0 * kDpi, 3);
    EXPECT_NEAR(extent(taBelowCenter), 1.0 * kDpi, 3);
    EXPECT_LT(extent(taBelowLeft), 0.7 * kDpi);
    EXPECT_GT(extent(taBelowRight), 1.3 * kDpi);
}

TEST(Painter, Ean13DigitGroupsAndAboveLine) {
    TBarcodeX b;
    b.SetSymbology(bsEan13);
    b.SetCode(QStringLiteral("400638133393"));
    b.SetBarWidth(0.013);
    b.SetBarHeight(0.6);
    b.SetGuardBarHeight(0.05);
    const QImage image = RenderComponent(b, kDpi, 0.25);
    strellis::testing::SaveArtifact(image, QStringLiteral("painter_ean13.png"));
    EXPECT_TRUE(b.Options().UseQuietZoneForText);
    const double q = b.Options().QuietZoneForText;
    EXPECT_GT(q, 0);
    // The first digit sits in the slot left of the bars, in the row of the other digits.
    const double rowTop = 0.25 + 0.6;
    bool digitLeft = false;
    for (double x = 0.25; x < 0.25 + q; x += 1 / kDpi)
        for (double y = rowTop; y < rowTop + 0.12; y += 1 / kDpi)
            digitLeft = digitLeft || Dark(image, x, y);
    EXPECT_TRUE(digitLeft);
    // Nothing right of the bars without the light-margin indicator.
    const double barsRight = 0.25 + q + b.GetBarsSize().Width;
    bool right = false;
    for (double x = barsRight + 0.01; x < image.width() / kDpi; x += 1 / kDpi)
        for (double y = rowTop; y < rowTop + 0.12; y += 1 / kDpi)
            right = right || Dark(image, x, y);
    EXPECT_FALSE(right);
    const auto decoded = strellis::testing::DecodeImage(image, "EAN-13");
    ASSERT_TRUE(decoded.ok);
    EXPECT_EQ(decoded.text, "4006381333931");

    // With the line above, the guard extension is dropped.
    b.SetCodeAlignment(taAboveCenter);
    RenderComponent(b, kDpi, 0.25);
    EXPECT_EQ(b.GuardBarHeight(), 0);
}

TEST(Painter, BearerRulesAndFrame) {
    TBarcodeFactory f;
    f.SetBarcodeSymbology(bsCode128);
    f.SetCode(QStringLiteral("BEARER"));
    f.SetBarWidth(0.01);
    f.SetBarHeight(0.5);
    f.SetDisplayCode(false);
    f.SetBearerBarStyle(bbsHorizontalRules);
    f.SetBearerBarWidth(0.04);
    f.Update();
    ASSERT_TRUE(f.HasBearerBar);
    QImage image = Blank(2, 1);
    Paint(f, image, QPointF(0.2, 0.2));
    const double width = f.Bars.BarsSize().Width;
    // Rules are dark along their whole length, top and bottom, also over the spaces.
    for (double x = 0.21; x < 0.2 + width - 0.01; x += 0.005) {
        EXPECT_TRUE(Dark(image, x, 0.2 + 0.02)) << x;
        EXPECT_TRUE(Dark(image, x, 0.2 + 0.5 - 0.02)) << x;
    }
    EXPECT_FALSE(Dark(image, 0.2 + width / 2, 0.2 + 0.5 + 0.02));

    f.SetBearerBarStyle(bbsFrame);
    f.SetQuietZoneWidth(0.1);
    f.Update();
    QImage framed = Blank(2, 1);
    Paint(f, framed, QPointF(0.2, 0.2));
    // The frame's left side lies outside the quiet zone, left of the bars.
    EXPECT_TRUE(Dark(framed, 0.2 + 0.02, 0.45));
    EXPECT_FALSE(Dark(framed, 0.2 + 0.04 + 0.05, 0.45));
}

TEST(Painter, MaxiCodeHexagonsAndBullseye) {
    TBarcodeFactory f;
    f.BarcodeSymbology = bsMaxiCode;
    f.Bars.BarList.append(TBar::Create(0, 0, 0.03, 0.03));
    f.DisplayCode = false;
    QImage image = Blank(1.5, 1.5);
    Paint(f, image, QPointF(0.2, 0.2));
    const double cx = 0.2 + 0.5023622, cy = 0.2 + 0.5240157;
    EXPECT_TRUE(Dark(image, 0.2 + 0.016, 0.2 + 0.019)); // inside the hexagon
    EXPECT_TRUE(Dark(image, cx + 0.139, cy));           // outer ring
    EXPECT_FALSE(Dark(image, cx + 0.118, cy));          // between outer and middle ring
    EXPECT_TRUE(Dark(image, cx + 0.086, cy));           // middle ring
    EXPECT_TRUE(Dark(image, cx + 0.033, cy));           // inner ring
    EXPECT_FALSE(Dark(image, cx, cy));                  // centre
}

TEST(Painter, TextSlotsBesideEanUpc) {
    struct Case {
        TBarcodeSymbology symbology;
        const char* code;
        bool indicator;
        bool left, right; // something drawn in the left / right slot
    };
    for (const Case& c :
         {Case{bsUpcA, "01234567890", false, true, true},
          Case{bsEan8, "1234567", false, false, false}, Case{bsEan8, "1234567", true, true, true},
          Case{bsEan13, "400638133393", true, true, true}}) {
        TBarcodeX b;
        b.SetSymbology(c.symbology);
        b.SetCode(QString::fromLatin1(c.code));
        b.SetBarWidth(0.013);
        b.SetBarHeight(0.6);
        b.SetDisplayLightMarginIndicator(c.indicator);
        const QImage image = RenderComponent(b, kDpi, 0.25);
        const double q = b.Options().QuietZoneForText;
        const double barsLeft = 0.25 + (b.Options().UseQuietZoneForText ? q : 0);
        const double barsRight = barsLeft + b.GetBarsSize().Width;
        auto inked = [&](double from, double to) {
            for (double x = from; x < to; x += 1 / kDpi)
                for (double y = 0.25 + 0.6; y < 0.25 + 0.75; y += 1 / kDpi)
                    if (Dark(image, x, y))
                        return true;
            return false;
        };
        EXPECT_EQ(inked(0.2, barsLeft - 0.005), c.left) << c.symbology << " " << c.indicator;
        EXPECT_EQ(inked(barsRight + 0.005, image.width() / kDpi - 0.01), c.right)
            << c.symbology << " " << c.indicator;
    }
}

// A symbol's bars are drawn as one call with touching runs joined: at 300 dpi the picture is the
// one a rectangle per bar gives, and matrix rows shrink to a few rectangles.
TEST(Painter, JoinedBarsDrawTheSamePicture) {
    const struct {
        TBarcodeSymbology symbology;
        const char* code;
    } cases[] = {{bsCode128, "JOINED-0123"},
                 {bsQRCode, "https://example.com/a/joined/run"},
                 {bsDataMatrix, "DATAMATRIX 0123456789"},
                 {bsPdf417, "PDF417 rows"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        TBarcodeFactory f;
        f.SetBarcodeSymbology(c.symbology);
        f.SetCode(QString::fromLatin1(c.code));
        f.SetBarWidth(0.0133); // 3.99 pixels: edges fall between pixels
        f.Update();
        ASSERT_FALSE(f.Bars.BarList.empty());
        int black = 0;
        for (const TBar& bar : f.Bars.BarList)
            black += bar.FIsBlackBar;
        const QList<QRectF> joined = MergedBarRects(f.Bars.BarList);
        EXPECT_LE(joined.size(), black);
        if (c.symbology == bsQRCode || c.symbology == bsDataMatrix) {
            EXPECT_LT(joined.size(), black) << "matrix rows have touching modules";
        }
        for (bool antialias : {false, true}) {
            const TGPSizeF size = f.Bars.BarsSize();
            QImage expected(int(size.Width * 300) + 4, int(size.Height * 300) + 4,
                            QImage::Format_RGB32);
            expected.fill(Qt::white);
            QImage drawn = expected;
            {
                QPainter p(&expected);
                p.setRenderHint(QPainter::Antialiasing, antialias);
                p.scale(300, 300);
                for (const TBar& bar : f.Bars.BarList)
                    if (bar.FIsBlackBar)
                        p.fillRect(
                            QRectF(bar.FOffsetX, bar.FOffsetY, bar.FBarWidth, bar.FBarHeight),
                            Qt::black);
            }
            {
                QPainter p(&drawn);
                p.setRenderHint(QPainter::Antialiasing, antialias);
                p.scale(300, 300);
                p.setPen(Qt::NoPen);
                p.setBrush(Qt::black);
                p.drawRects(joined.constData(), int(joined.size()));
            }
            // Aliased, the same pixels; antialiased, the joined runs only close the pale seams
            // where two separately filled bars met between pixels.
            int differing = 0;
            for (int y = 0; y < drawn.height(); ++y)
                for (int x = 0; x < drawn.width(); ++x) {
                    const int now = qGray(drawn.pixel(x, y)), before = qGray(expected.pixel(x, y));
                    differing += antialias ? now > before + 8 : qAbs(now - before) > 8;
                }
            EXPECT_EQ(differing, 0) << "antialias " << antialias;
        }
    }
}
