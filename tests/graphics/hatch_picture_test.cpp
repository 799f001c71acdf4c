// Draws every hatch style in a labelled swatch for a person to compare with the GDI+ styles.
#include "graphics/gp.h"
#include <QDir>
#include <gtest/gtest.h>

using namespace strellis;

TEST(HatchPicture, AllStylesInOrder) {
    const int cols = 6, cellW = 150, cellH = 70;
    const int rows = (HatchStyleCount + cols - 1) / cols;
    QImage img(cols * cellW, rows * cellH, QImage::Format_ARGB32);
    img.fill(Qt::white);
    {
        TGPGraphics g(&img);
        g.SetPageUnit(UnitPixel);
        g.SetTextRenderingHint(TextRenderingHintAntiAlias);
        const TGPFont font(QStringLiteral("DejaVu Sans"), 10, FontStyleRegular, UnitPixel);
        for (int s = 0; s < HatchStyleCount; ++s) {
            const float x = float(s % cols * cellW + 5), y = float(s / cols * cellH + 5);
            const TGPRectF swatch(x, y, cellW - 10, 40);
            g.FillRectangle(TGPBrush::Hatch(s, 0xFF000080, 0xFFFFFFE0), swatch);
            g.DrawRectangle(TGPPen(0xFF000000, 1), swatch);
            g.DrawString(QString::number(s), font, TGPRectF(x, y + 44, cellW - 10, 16),
                         TGPStringFormat(), TGPBrush::Solid(0xFF000000));
        }
    }
    // Every swatch carries both colours.
    for (int s = 0; s < HatchStyleCount; ++s) {
        const int x0 = s % cols * cellW + 10, y0 = s / cols * cellH + 10;
        bool fore = false, back = false;
        for (int y = y0; y < y0 + 16; ++y)
            for (int x = x0; x < x0 + 16; ++x) {
                fore |= img.pixel(x, y) == 0xFF000080u;
                back |= img.pixel(x, y) == 0xFFFFFFE0u;
            }
        EXPECT_TRUE(fore && back) << "style " << s;
    }
    QDir().mkpath(QStringLiteral(STRELLIS_TEST_ARTIFACTS));
    const QString path = QStringLiteral(STRELLIS_TEST_ARTIFACTS "/hatch_styles.png");
    ASSERT_TRUE(img.save(path));
    EXPECT_FALSE(QImage(path).isNull());
}
