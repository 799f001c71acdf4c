#include "graphics/gp.h"

#include <QLinearGradient>

#include <array>
#include <cmath>

namespace strellis {

namespace {

using Tile = std::array<uint8_t, 8>;

// Classic 8 x 8 ordered-dither matrix; a percentage style sets the pixels whose rank is below
// its share of 64, which spreads the dots evenly.
constexpr int kBayer[8][8] = {{0, 32, 8, 40, 2, 34, 10, 42},  {48, 16, 56, 24, 50, 18, 58, 26},
                              {12, 44, 4, 36, 14, 46, 6, 38}, {60, 28, 52, 20, 62, 30, 54, 22},
                              {3, 35, 11, 43, 1, 33, 9, 41},  {51, 19, 59, 27, 49, 17, 57, 25},
                              {15, 47, 7, 39, 13, 45, 5, 37}, {63, 31, 55, 23, 61, 29, 53, 21}};

Tile Percent(int percent) {
    const int count = int(std::lround(percent * 64 / 100.0));
    Tile t{};
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            if (kBayer[y][x] < count)
                t[y] |= uint8_t(0x80 >> x);
    return t;
}

// Diagonal lines `spacing` pixels apart and `thickness` pixels wide; `down` runs from the top
// left to the bottom right.
Tile Diagonal(int spacing, int thickness, bool down) {
    Tile t{};
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            const int d = down ? (x - y + 64) % spacing : (x + y) % spacing;
            if (d < thickness)
                t[y] |= uint8_t(0x80 >> x);
        }
    return t;
}

std::array<Tile, HatchStyleCount> BuildTiles() {
    std::array<Tile, HatchStyleCount> p{};
    p[HatchStyleHorizontal] = {0xFF, 0, 0, 0, 0, 0, 0, 0};
    p[HatchStyleVertical] = {0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80};
    p[HatchStyleForwardDiagonal] = Diagonal(8, 1, true);
    p[HatchStyleBackwardDiagonal] = Diagonal(8, 1, false);
    p[HatchStyleCross] = {0xFF, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80};
    for (int i = 0; i < 8; ++i)
        p[HatchStyleDiagonalCross][i] =
            p[HatchStyleForwardDiagonal][i] | p[HatchStyleBackwardDiagonal][i];
    const int percents[] = {5, 10, 20, 25, 30, 40, 50, 60, 70, 75, 80, 90};
    for (int i = 0; i < 12; ++i)
        p[HatchStyle05Percent + i] = Percent(percents[i]);
    p[HatchStyleLightDownwardDiagonal] = Diagonal(4, 1, true);
    p[HatchStyleLightUpwardDiagonal] = Diagonal(4, 1, false);
    p[HatchStyleDarkDownwardDiagonal] = Diagonal(4, 2, true);
    p[HatchStyleDarkUpwardDiagonal] = Diagonal(4, 2, false);
    p[HatchStyleWideDownwardDiagonal] = Diagonal(8, 3, true);
    p[HatchStyleWideUpwardDiagonal] = Diagonal(8, 3, false);
    p[HatchStyleLightVertical] = {0x88, 0x88, 0x88, 0x88, 0x88, 0x88, 0x88, 0x88};
    p[HatchStyleLightHorizontal] = {0xFF, 0, 0, 0, 0xFF, 0, 0, 0};
    p[HatchStyleNarrowVertical] = {0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA};
    p[HatchStyleNarrowHorizontal] = {0xFF, 0, 0xFF, 0, 0xFF, 0, 0xFF, 0};
    p[HatchStyleDarkVertical] = {0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC};
    p[HatchStyleDarkHorizontal] = {0xFF, 0xFF, 0, 0, 0xFF, 0xFF, 0, 0};
    p[HatchStyleDashedDownwardDiagonal] = {0, 0, 0, 0, 0x88, 0x44, 0x22, 0x11};
    p[HatchStyleDashedUpwardDiagonal] = {0, 0, 0, 0, 0x11, 0x22, 0x44, 0x88};
    p[HatchStyleDashedHorizontal] = {0xF0, 0, 0, 0, 0x0F, 0, 0, 0};
    p[HatchStyleDashedVertical] = {0x80, 0x80, 0x80, 0x80, 0x08, 0x08, 0x08, 0x08};
    p[HatchStyleSmallConfetti] = {0x80, 0x08, 0x40, 0x02, 0x10, 0x01, 0x20, 0x04};
    p[HatchStyleLargeConfetti] = {0xB1, 0x30, 0x03, 0x1B, 0xD8, 0xC0, 0x0C, 0x8D};
    p[HatchStyleZigZag] = {0x81, 0x42, 0x24, 0x18, 0x81, 0x42, 0x24, 0x18};
    p[HatchStyleWave] = {0, 0x18, 0xA4, 0x03, 0, 0x18, 0xA4, 0x03};
    p[HatchStyleDiagonalBrick] = {0x01, 0x02, 0x04, 0x08, 0x18, 0x24, 0x42, 0x81};
    p[HatchStyleHorizontalBrick] = {0xFF, 0x80, 0x80, 0x80, 0xFF, 0x08, 0x08, 0x08};
    p[HatchStyleWeave] = {0x88, 0x54, 0x22, 0x45, 0x88, 0x14, 0x22, 0x51};
    p[HatchStylePlaid] = {0xAA, 0x55, 0xAA, 0x55, 0xF0, 0xF0, 0xF0, 0xF0};
    p[HatchStyleDivot] = {0, 0x20, 0x10, 0x20, 0, 0x02, 0x01, 0x02};
    p[HatchStyleDottedGrid] = {0xAA, 0, 0x80, 0, 0x80, 0, 0x80, 0};
    p[HatchStyleDottedDiamond] = {0x80, 0, 0x22, 0, 0x08, 0, 0x22, 0};
    p[HatchStyleShingle] = {0x03, 0x84, 0x48, 0x30, 0x0C, 0x02, 0x01, 0x01};
    p[HatchStyleTrellis] = {0xFF, 0x66, 0xFF, 0x99, 0xFF, 0x66, 0xFF, 0x99};
    p[HatchStyleSphere] = {0x77, 0x89, 0x8F, 0x8F, 0x77, 0x98, 0xF8, 0xF8};
    p[HatchStyleSmallGrid] = {0xFF, 0x88, 0x88, 0x88, 0xFF, 0x88, 0x88, 0x88};
    p[HatchStyleSmallCheckerBoard] = {0xCC, 0xCC, 0x33, 0x33, 0xCC, 0xCC, 0x33, 0x33};
    p[HatchStyleLargeCheckerBoard] = {0xF0, 0xF0, 0xF0, 0xF0, 0x0F, 0x0F, 0x0F, 0x0F};
    p[HatchStyleOutlinedDiamond] = {0x41, 0x22, 0x14, 0x08, 0x14, 0x22, 0x41, 0x80};
    p[HatchStyleSolidDiamond] = {0x10, 0x38, 0x7C, 0xFE, 0x7C, 0x38, 0x10, 0x00};
    return p;
}

const std::array<Tile, HatchStyleCount>& Tiles() {
    static const auto tiles = BuildTiles();
    return tiles;
}

} // namespace

const uint8_t* HatchPattern(int style) {
    static const Tile empty{};
    if (style < 0 || style >= HatchStyleCount)
        return empty.data();
    return Tiles()[size_t(style)].data();
}

QImage HatchTile(int style, TARGB fore, TARGB back) {
    QImage tile(8, 8, QImage::Format_ARGB32);
    const uint8_t* rows = HatchPattern(style);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            tile.setPixel(x, y, (rows[y] & (0x80 >> x)) ? fore : back);
    return tile;
}

// ---------------------------------------------------------------------------------------------

TGPBrush TGPBrush::Solid(TARGB color) {
    TGPBrush b;
    b.Kind = BrushSolid;
    b.Color = color;
    return b;
}

TGPBrush TGPBrush::Hatch(int style, TARGB fore, TARGB back) {
    TGPBrush b;
    b.Kind = BrushHatch;
    b.HatchStyle = style;
    b.Color = fore;
    b.Color2 = back;
    return b;
}

TGPBrush TGPBrush::LinearGradient(const TGPRectF& rect, TARGB color1, TARGB color2, float angle) {
    TGPBrush b;
    b.Kind = BrushLinearGradient;
    b.Rect = rect;
    b.Color = color1;
    b.Color2 = color2;
    b.Angle = angle;
    return b;
}

TGPBrush TGPBrush::Texture(const QImage& image) {
    TGPBrush b;
    b.Kind = BrushTexture;
    b.Image = image;
    return b;
}

QBrush TGPBrush::ToQBrush(const QTransform& deviceFromWorld, double dpi) const {
    switch (Kind) {
    case BrushHatch: {
        QBrush brush(HatchTile(HatchStyle, Color, Color2));
        // Hatches keep their pixel size whatever the transform; on fine devices a pattern pixel
        // is one screen pixel wide so the pattern stays visible.
        const double k = dpi > 150 ? dpi / ScreenPixelsPerInch() : 1.0;
        brush.setTransform(QTransform::fromScale(k, k) * deviceFromWorld.inverted());
        return brush;
    }
    case BrushLinearGradient: {
        // The gradient runs through the rectangle's centre in the direction of the angle and
        // spans the rectangle's extent along that direction.
        const double a = qDegreesToRadians(double(Angle));
        const QPointF dir(std::cos(a), std::sin(a));
        const QPointF c(Rect.X + Rect.Width / 2.0, Rect.Y + Rect.Height / 2.0);
        const double half = (std::abs(dir.x()) * Rect.Width + std::abs(dir.y()) * Rect.Height) / 2;
        QLinearGradient g(c - dir * half, c + dir * half);
        g.setColorAt(0, ArgbToQColor(Color));
        g.setColorAt(1, ArgbToQColor(Color2));
        g.setSpread(QGradient::RepeatSpread);
        return QBrush(g);
    }
    case BrushTexture:
        return Image.isNull() ? QBrush(Qt::NoBrush) : QBrush(Image);
    case BrushSolid:
    default:
        return QBrush(ArgbToQColor(Color));
    }
}

} // namespace strellis
