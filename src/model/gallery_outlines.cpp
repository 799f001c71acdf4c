// Vertex lists of the procedural gallery shapes in the unit square.
#include "model/gallery.h"

#include <QHash>

#include <cmath>

namespace strellis {

namespace {

using Figure = std::vector<TGPPointF>;
using Outline = std::vector<Figure>;

constexpr double kPi = 3.14159265358979323846;

// Keeps at most four significant digits, within the unit square.
float Round4(double v) {
    v = std::clamp(v, 0.0, 1.0);
    if (v == 0)
        return 0;
    const int digits = 4 - 1 - int(std::floor(std::log10(std::fabs(v))));
    const double scale = std::pow(10.0, digits);
    return float(std::round(v * scale) / scale);
}

Figure Fig(std::initializer_list<std::pair<double, double>> points) {
    Figure f;
    for (const auto& [x, y] : points)
        f.emplace_back(float(x), float(y));
    return f;
}

// Builds a figure from corners and curve samples.
struct Builder {
    Figure f;
    Builder& P(double x, double y) {
        f.emplace_back(float(x), float(y));
        return *this;
    }
    // k points along an elliptic arc from angle a0 to a1 (degrees, y down), ends included
    // when k >= 2.
    Builder& Arc(double cx, double cy, double rx, double ry, double a0, double a1, int k) {
        for (int i = 0; i < k; ++i) {
            const double t = k == 1 ? 0.5 : double(i) / (k - 1);
            const double a = (a0 + (a1 - a0) * t) * kPi / 180;
            P(cx + rx * std::cos(a), cy + ry * std::sin(a));
        }
        return *this;
    }
    // k points strictly inside the arc (ends left out).
    Builder& ArcIn(double cx, double cy, double rx, double ry, double a0, double a1, int k) {
        for (int i = 1; i <= k; ++i) {
            const double a = (a0 + (a1 - a0) * double(i) / (k + 1)) * kPi / 180;
            P(cx + rx * std::cos(a), cy + ry * std::sin(a));
        }
        return *this;
    }
    Builder& Rect(double l, double t, double r, double b) {
        return P(l, t).P(r, t).P(r, b).P(l, b);
    }
    // The figure with exactly n vertices: the longest edges are split until n is reached.
    Figure Take(size_t n) {
        Figure g = f;
        while (g.size() < n) {
            size_t best = 0;
            double bestLen = -1;
            for (size_t i = 0; i < g.size(); ++i) {
                const TGPPointF& a = g[i];
                const TGPPointF& b = g[(i + 1) % g.size()];
                const double len = std::hypot(double(b.X - a.X), double(b.Y - a.Y));
                if (len > bestLen + 1e-9) {
                    bestLen = len;
                    best = i;
                }
            }
            const TGPPointF& a = g[best];
            const TGPPointF& b = g[(best + 1) % g.size()];
            g.insert(g.begin() + long(best) + 1, TGPPointF((a.X + b.X) / 2, (a.Y + b.Y) / 2));
        }
        for (TGPPointF& p : g)
            p = TGPPointF(Round4(p.X), Round4(p.Y));
        return g;
    }
};

Figure Ellipse(double cx, double cy, double rx, double ry, int n) {
    Builder b;
    for (int i = 0; i < n; ++i) {
        const double a = 2 * kPi * i / n - kPi / 2;
        b.P(cx + rx * std::cos(a), cy + ry * std::sin(a));
    }
    return b.Take(size_t(n));
}

// A straight arrow from p to q: shaft and head, seven corners.
Builder Arrow(double px, double py, double qx, double qy) {
    const double dx = qx - px, dy = qy - py, len = std::hypot(dx, dy);
    const double ux = dx / len, uy = dy / len, nx = -uy, ny = ux;
    const double s = 0.05, hw = 0.11, hl = 0.16;
    const double sx = px + ux * 0.1, sy = py + uy * 0.1;
    const double ex = qx - ux * 0.1, ey = qy - uy * 0.1;
    const double hx = ex - ux * hl, hy = ey - uy * hl;
    Builder b;
    b.P(sx + nx * s, sy + ny * s).P(hx + nx * s, hy + ny * s).P(hx + nx * hw, hy + ny * hw);
    b.P(ex, ey)
        .P(hx - nx * hw, hy - ny * hw)
        .P(hx - nx * s, hy - ny * s)
        .P(sx - nx * s, sy - ny * s);
    return b;
}

// Rounded rectangle with k points per corner.
Builder RoundRect(double l, double t, double r, double b, double rad, int k) {
    Builder f;
    f.Arc(r - rad, t + rad, rad, rad, 270, 360, k);
    f.Arc(r - rad, b - rad, rad, rad, 0, 90, k);
    f.Arc(l + rad, b - rad, rad, rad, 90, 180, k);
    f.Arc(l + rad, t + rad, rad, rad, 180, 270, k);
    return f;
}

QHash<QString, Outline> MakeOutlines() {
    QHash<QString, Outline> o;
    // Outlines given exactly.
    o["ArrowHead"] = {Fig({{0, 1}, {0.5, 0}, {1, 1}, {0.5, 0.677}})};
    o["Arrow2"] = {Fig({{0.392, 0.21},
                        {0, 0.435},
                        {0, 0.282},
                        {0.497, 0},
                        {1, 0.286},
                        {1, 0.435},
                        {0.608, 0.21},
                        {0.608, 0.79},
                        {1, 0.565},
                        {1, 0.714},
                        {0.497, 1},
                        {0, 0.718},
                        {0, 0.565},
                        {0.392, 0.79}})};
    o["ThinArrow"] = {
        Fig({{0, 0.5}, {0.5, 0}, {1, 0.5}, {0.6, 0.5}, {0.6, 1}, {0.4, 1}, {0.4, 0.5}})};
    o["BigArrow"] = {
        Fig({{0, 0.4}, {0.5, 0}, {1, 0.4}, {0.8, 0.4}, {0.8, 1}, {0.2, 1}, {0.2, 0.4}})};
    o["Arrow5"] = {Fig({{0, 0.5},
                        {0.42, 0},
                        {0.666, 0},
                        {0.334, 0.391},
                        {1, 0.391},
                        {1, 0.609},
                        {0.334, 0.609},
                        {0.666, 1},
                        {0.42, 1}})};
    o["Pentagon"] = {Fig({{0, 0.382}, {0.498, 0}, {1, 0.382}, {0.81, 1}, {0.19, 1}})};
    o["Hexagon"] = {Fig({{0, 0.5}, {0.249, 0}, {0.751, 0}, {1, 0.5}, {0.751, 1}, {0.249, 1}})};
    o["Heptagon"] = {Fig({{0, 0.5},
                          {0.145, 0.145},
                          {0.498, 0},
                          {0.855, 0.149},
                          {1, 0.5},
                          {0.855, 0.855},
                          {0.498, 1},
                          {0.145, 0.855}})};
    o["Cross"] = {Fig({{0.323, 0.325},
                       {0.323, 0},
                       {0.677, 0},
                       {0.677, 0.325},
                       {1, 0.325},
                       {1, 0.675},
                       {0.673, 0.675},
                       {0.673, 1},
                       {0.323, 1},
                       {0.323, 0.675},
                       {0, 0.675},
                       {0, 0.325}})};
    o["LineStar"] = {Fig({{0, 0.469},
                          {0.0637, 0.255},
                          {0.39, 0.368},
                          {0.39, 0},
                          {0.61, 0},
                          {0.61, 0.368},
                          {0.936, 0.255},
                          {1, 0.464},
                          {0.669, 0.577},
                          {0.873, 0.87},
                          {0.701, 1},
                          {0.498, 0.703},
                          {0.299, 1},
                          {0.127, 0.87},
                          {0.331, 0.577}})};
    o["ThreeStar"] = {
        Fig({{0, 1}, {0.313, 0.54}, {0.502, 0}, {0.687, 0.54}, {1, 1}, {0.498, 0.904}})};
    o["FourStar"] = {Fig({{0, 0.5},
                          {0.317, 0.319},
                          {0.498, 0},
                          {0.683, 0.319},
                          {1, 0.5},
                          {0.683, 0.681},
                          {0.498, 1},
                          {0.317, 0.681}})};
    o["FiveStar"] = {Fig({{0, 0.378},
                          {0.338, 0.324},
                          {0.498, 0},
                          {0.658, 0.324},
                          {1, 0.378},
                          {0.755, 0.64},
                          {0.814, 1},
                          {0.498, 0.836},
                          {0.186, 1},
                          {0.241, 0.64}})};
    o["EightStar"] = {Fig({{0.141, 0.141},
                           {0.349, 0.141},
                           {0.498, 0},
                           {0.647, 0.141},
                           {0.859, 0.141},
                           {0.859, 0.355},
                           {1, 0.5},
                           {0.859, 0.645},
                           {0.859, 0.859},
                           {0.647, 0.859},
                           {0.498, 1},
                           {0.349, 0.859},
                           {0.141, 0.859},
                           {0.141, 0.649},
                           {0, 0.5},
                           {0.141, 0.351}})};
    o["BigStar"] = {
        Fig({{0.498, 0},      {0.57, 0.246},   {0.759, 0.0645}, {0.691, 0.31},  {0.936, 0.246},
             {0.759, 0.427},  {1, 0.5},        {0.759, 0.573},  {0.936, 0.758}, {0.691, 0.69},
             {0.759, 0.935},  {0.57, 0.758},   {0.498, 1},      {0.426, 0.758}, {0.245, 0.935},
             {0.309, 0.69},   {0.0643, 0.758}, {0.245, 0.573},  {0, 0.5},       {0.245, 0.427},
             {0.0643, 0.246}, {0.309, 0.31},   {0.245, 0.0645}, {0.426, 0.246}})};
    o["ChartData"] = {Fig({{0, 1}, {0.164, 0}, {1, 0}, {0.836, 1}})};
    o["ChartManualInput"] = {Fig({{1, 0}, {1, 1}, {0, 1}, {0, 0.311}})};
    o["ChartManualOperation"] = {Fig({{0, 0}, {1, 0}, {0.757, 1}, {0.243, 1}})};
    o["ChartOffPageRef"] = {Fig({{0, 0}, {1, 0}, {1, 0.606}, {0.5, 1}, {0, 0.606}})};
    o["ChartPreparation"] = {
        Fig({{0.167, 1}, {0, 0.5}, {0.167, 0}, {0.833, 0}, {1, 0.5}, {0.833, 1}})};
    o["ChartCard"] = {Fig({{0.0909, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0.178}})};
    o["Paper"] = {Fig({{0.649, 0.0924}, {0.649, 0.353}, {0.903, 0.353}}),
                  Fig({{1, 0.364}, {1, 1}, {0, 1}, {0, 0}, {0.638, 0}}),
                  Fig({{0.568, 0.429},
                       {0.568, 0.0761},
                       {0.0811, 0.0761},
                       {0.0811, 0.924},
                       {0.919, 0.924},
                       {0.919, 0.429}})};
    o["Cube"] = {Fig({{1, 0.75},
                      {0.987, 0.758},
                      {0.515, 0.992},
                      {0.511, 0.996},
                      {0.498, 1},
                      {0.384, 0.938},
                      {0.258, 0.873},
                      {0, 0.75},
                      {0, 0.25},
                      {0.253, 0.127},
                      {0.323, 0.0923},
                      {0.384, 0.0615},
                      {0.445, 0.0308},
                      {0.498, 0},
                      {0.52, 0.00769},
                      {0.983, 0.242},
                      {0.991, 0.246},
                      {1, 0.25}}),
                 Fig({{0.913, 0.262}, {0.502, 0.0577}, {0.0917, 0.262}, {0.502, 0.465}}),
                 Fig({{0.472, 0.931}, {0.472, 0.515}, {0.0699, 0.3}, {0.0699, 0.719}})};

    // Outlines of our own, with the stated figure and segment counts.
    {
        Builder b;
        b.P(0, 0.7).P(0.3, 0.4).P(0.3, 0.58).Arc(0.62, 0.48, 0.1, 0.1, 90, 0, 8).P(0.72, 0);
        b.P(1, 0).Arc(0.7, 0.5, 0.3, 0.32, 0, 90, 14).P(0.3, 0.82).P(0.3, 1);
        o["CarriageReturn"] = {b.Take(29)};
    }
    o["HalfCircle"] = {Builder().Arc(1, 0.5, 1, 0.5, 90, 270, 26).Take(26)};
    {
        Builder b;
        // Each side is a circular arc about a point beyond the box corner, so the four points
        // keep an angle of about 30 degrees.
        const double r = std::sqrt(0.53), a = 164.0546, c = 105.9454;
        b.P(0.5, 0).ArcIn(1.2, -0.2, r, r, a, c, 17).P(1, 0.5);
        b.ArcIn(1.2, 1.2, r, r, 360 - c, 360 - a, 16).P(0.5, 1);
        b.ArcIn(-0.2, 1.2, r, r, 180 + a, 180 + c, 16).P(0, 0.5);
        b.ArcIn(-0.2, -0.2, r, r, 180 - c, 180 - a, 16);
        o["RoundStar"] = {b.Take(69)};
    }
    o["Pyramid"] = {Builder().P(0.5, 0).P(1, 0.8).P(0.6, 1).P(0, 0.85).Take(39),
                    Builder().P(0.5, 0).P(0.6, 1).P(0, 0.85).Take(3)};
    o["Ladder"] = {Builder().Rect(0.1, 0, 0.9, 1).Take(67),
                   Builder().Rect(0.22, 0.05, 0.78, 0.3).Take(4),
                   Builder().Rect(0.22, 0.38, 0.78, 0.62).Take(4),
                   Builder().Rect(0.22, 0.7, 0.78, 0.95).Take(13)};
    o["Hex3D"] = {
        Builder()
            .P(0, 0.12)
            .P(0.25, 0)
            .P(0.75, 0)
            .P(1, 0.12)
            .P(1, 0.88)
            .P(0.75, 1)
            .P(0.25, 1)
            .P(0, 0.88)
            .Take(47),
        Builder().P(0.25, 0.24).P(0.75, 0.24).P(0.75, 1).P(0.25, 1).Take(4),
        Builder().P(0, 0.12).P(0.25, 0.24).P(0.25, 1).P(0, 0.88).Take(4),
        Builder().P(0, 0.12).P(0.25, 0).P(0.75, 0).P(1, 0.12).P(0.75, 0.24).P(0.25, 0.24).Take(8)};
    {
        Builder body;
        body.P(0.45, 1).P(0.55, 1).P(0.55, 0.6).P(0.9, 0.6).P(0.9, 0.25);
        body.ArcIn(0.5, 0.25, 0.4, 0.22, 360, 180, 20).P(0.1, 0.25).P(0.1, 0.6).P(0.45, 0.6);
        Builder door;
        door.P(0.2, 0.52).P(0.2, 0.3).ArcIn(0.5, 0.3, 0.3, 0.14, 180, 360, 15).P(0.8, 0.3);
        door.P(0.8, 0.52);
        o["Mailbox"] = {body.Take(36), door.Take(22)};
    }
    o["Triangle3D"] = {Builder().P(0, 1).P(0.35, 0.25).P(0.65, 0).P(1, 0.75).P(0.7, 1).Take(68),
                       Builder().P(0, 1).P(0.35, 0.25).P(0.7, 1).Take(4)};
    {
        Builder side;
        side.P(0.45, 0.4).P(0.9, 0.4).P(0.9, 0.6).ArcIn(0.45, 0.6, 0.45, 0.3, 0, 180, 20);
        side.P(0, 0.6).P(0, 0.4).ArcIn(0.45, 0.4, 0.45, 0.3, 180, 270, 8).P(0.45, 0.1);
        Builder top;
        top.P(0.45, 0.4).P(0.9, 0.4).ArcIn(0.45, 0.4, 0.45, 0.3, 0, 180, 6).P(0, 0.4);
        top.ArcIn(0.45, 0.4, 0.45, 0.3, 180, 270, 3).P(0.45, 0.1);
        o["Sector3D"] = {side.Take(42), top.Take(14), Builder().Rect(0.45, 0.4, 0.9, 0.6).Take(4)};
    }
    o["Torus"] = {Ellipse(0.5, 0.5, 0.5, 0.5, 45), Ellipse(0.5, 0.5, 0.22, 0.2, 39)};
    o["Cylinder"] = {Builder()
                         .Arc(0.5, 0.12, 0.5, 0.12, 180, 360, 25)
                         .Arc(0.5, 0.88, 0.5, 0.12, 0, 180, 25)
                         .Take(50),
                     Ellipse(0.5, 0.12, 0.5, 0.12, 33), Ellipse(0.5, 0.12, 0.44, 0.09, 33),
                     Builder().Rect(0.14, 0.32, 0.22, 0.86).Take(25)};
    {
        Builder s;
        s.Arc(0.5, 0.08, 0.08, 0.08, 180, 360, 9).P(0.58, 0.5).P(0.65, 0.5).P(0.65, 0.65);
        s.P(0.72, 0.95).P(0.66, 1).P(0.6, 0.94).P(0.55, 1).P(0.5, 0.94).P(0.45, 1).P(0.4, 0.94);
        s.P(0.34, 1).P(0.28, 0.95).P(0.35, 0.65).P(0.35, 0.5).P(0.42, 0.5);
        o["Brush"] = {s.Take(52), Builder().Rect(0.35, 0.5, 0.65, 0.65).Take(33),
                      Ellipse(0.5, 0.12, 0.03, 0.03, 6)};
    }
    o["Pen"] = {
        Builder()
            .P(0.4, 0)
            .P(0.6, 0)
            .P(0.62, 0.55)
            .P(0.58, 0.62)
            .P(0.5, 1)
            .P(0.42, 0.62)
            .P(0.38, 0.55)
            .Take(15),
        Builder().P(0.6, 0.05).P(0.66, 0.05).P(0.66, 0.35).P(0.63, 0.4).P(0.6, 0.35).Take(10),
        Builder().P(0.42, 0.62).P(0.58, 0.62).P(0.5, 0.95).Take(20),
        Builder().Rect(0.39, 0.45, 0.61, 0.5).Take(10)};
    o["Shears"] = {Builder().P(0.18, 0).P(0.26, 0).P(0.62, 0.64).P(0.54, 0.64).Take(88),
                   Builder().P(0.82, 0).P(0.74, 0).P(0.38, 0.64).P(0.46, 0.64).Take(39),
                   Ellipse(0.3, 0.8, 0.2, 0.18, 46),
                   Ellipse(0.5, 0.45, 0.03, 0.03, 8),
                   Ellipse(0.3, 0.8, 0.12, 0.1, 30),
                   Ellipse(0.7, 0.8, 0.2, 0.18, 25),
                   Ellipse(0.7, 0.8, 0.12, 0.1, 22),
                   Ellipse(0.42, 0.6, 0.03, 0.03, 19),
                   Ellipse(0.58, 0.6, 0.03, 0.03, 17)};
    {
        Builder handset;
        handset.Arc(0.5, 0.35, 0.5, 0.33, 190, 350, 30).P(1, 0.32).P(0.8, 0.32);
        handset.Arc(0.5, 0.35, 0.32, 0.2, 340, 200, 25).P(0.2, 0.32).P(0, 0.32);
        Outline phone = {handset.Take(69),
                         Builder().P(0.15, 0.45).P(0.85, 0.45).P(1, 1).P(0, 1).Take(24),
                         Builder().Rect(0.3, 0.56, 0.7, 0.96).Take(43),
                         Builder().Rect(0.15, 0.32, 0.3, 0.45).Take(22),
                         Builder().Rect(0.7, 0.32, 0.85, 0.45).Take(21),
                         Ellipse(0.5, 0.51, 0.12, 0.03, 28)};
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c) {
                const double l = 0.34 + c * 0.115, t = 0.6 + r * 0.115;
                phone.push_back(Builder().Rect(l, t, l + 0.09, t + 0.09).Take(4));
            }
        o["Phone"] = phone;
    }
    o["Recycled"] = {Arrow(0.5, 0.03, 0.97, 0.9).Take(42), Arrow(0.97, 0.9, 0.03, 0.9).Take(29),
                     Arrow(0.03, 0.9, 0.5, 0.03).Take(31),
                     Builder().P(0.5, 0.45).P(0.62, 0.68).P(0.38, 0.68).Take(43)};
    o["Mouse"] = {
        Builder().Arc(0.5, 0.6, 0.35, 0.4, 274, 626, 104).P(0.48, 0.02).P(0.52, 0.02).Take(112),
        Builder().Arc(0.5, 0.6, 0.35, 0.4, 180, 360, 35).Take(37),
        Builder().Rect(0.49, 0.2, 0.51, 0.6).Take(4)};
    o["Printer"] = {RoundRect(0, 0.35, 1, 0.8, 0.06, 9).Take(40),
                    Builder().Rect(0.2, 0, 0.8, 0.35).Take(4),
                    Builder()
                        .P(0.2, 0.7)
                        .P(0.8, 0.7)
                        .P(0.8, 0.95)
                        .Arc(0.75, 0.95, 0.05, 0.05, 0, 90, 6)
                        .P(0.2, 1)
                        .Take(31),
                    Builder().Rect(0.75, 0.45, 0.8, 0.5).Take(4),
                    Builder().Rect(0.85, 0.45, 0.9, 0.5).Take(4),
                    Builder().Rect(0.1, 0.45, 0.35, 0.55).Take(4),
                    Ellipse(0.65, 0.48, 0.025, 0.025, 21)};
    {
        Builder h;
        h.P(0.32, 1).P(0.72, 1).P(0.88, 0.62);
        h.Arc(0.82, 0.41, 0.06, 0.06, 360, 180, 13).P(0.755, 0.5);
        h.Arc(0.685, 0.215, 0.065, 0.065, 360, 180, 13).P(0.615, 0.48);
        h.Arc(0.53, 0.145, 0.065, 0.065, 360, 180, 13).P(0.465, 0.48);
        h.Arc(0.38, 0.225, 0.065, 0.065, 360, 180, 13).P(0.315, 0.55);
        h.Arc(0.1, 0.45, 0.07, 0.07, 300, 130, 10).P(0.3, 0.78);
        o["Hand"] = {h.Take(85), Builder().Rect(0.28, 0.9, 0.76, 1).Take(77)};
    }
    {
        Builder cable;
        for (int i = 0; i < 18; ++i) {
            const double t = double(i) / 17;
            cable.P(0.48 + 0.06 * std::sin(t * kPi * 2) + 0.1 * t, 0.25 - 0.25 * t);
        }
        for (int i = 17; i >= 0; --i) {
            const double t = double(i) / 17;
            cable.P(0.52 + 0.06 * std::sin(t * kPi * 2) + 0.1 * t, 0.25 - 0.25 * t);
        }
        o["Keyboard"] = {RoundRect(0, 0.25, 1, 0.85, 0.05, 20).Take(89),
                         cable.Take(37),
                         Builder().Rect(0.05, 0.32, 0.95, 0.78).Take(52),
                         Builder().Rect(0.08, 0.35, 0.92, 0.42).Take(4),
                         Builder().Rect(0.08, 0.45, 0.92, 0.52).Take(4),
                         Builder().Rect(0.08, 0.55, 0.92, 0.62).Take(4),
                         Builder().Rect(0.08, 0.65, 0.3, 0.75).Take(4),
                         Builder().Rect(0.32, 0.65, 0.7, 0.75).Take(4)};
    }
    {
        Builder tower;
        tower.Arc(0.97, 0.13, 0.03, 0.03, 270, 360, 10).P(1, 0.9).P(0.8, 0.9);
        tower.Arc(0.83, 0.13, 0.03, 0.03, 180, 270, 10);
        o["Computer"] = {Builder().Rect(0.05, 0, 0.75, 0.55).Take(4),
                         Builder().Rect(0.1, 0.05, 0.7, 0.48).Take(14),
                         Builder().Rect(0.35, 0.55, 0.45, 0.62).Take(4),
                         Builder().P(0.2, 0.62).P(0.6, 0.62).P(0.65, 0.68).P(0.15, 0.68).Take(10),
                         Builder().P(0.03, 0.75).P(0.6, 0.75).P(0.62, 0.9).P(0, 0.9).Take(29),
                         tower.Take(44),
                         Builder().Rect(0.83, 0.18, 0.97, 0.22).Take(4),
                         Builder().Rect(0.83, 0.26, 0.97, 0.3).Take(4),
                         Builder().Rect(0.88, 0.75, 0.92, 0.79).Take(4),
                         Ellipse(0.7, 0.92, 0.05, 0.06, 37)};
    }
    {
        Builder d;
        d.P(0, 0).P(1, 0);
        for (int i = 0; i <= 16; ++i) {
            const double t = double(i) / 16;
            d.P(1 - t, 0.85 + 0.1 * std::sin(2 * kPi * t));
        }
        o["ChartDocument"] = {d.Take(19)};
    }
    o["ChartDirectData"] = {Builder()
                                .Arc(0.1, 0.5, 0.1, 0.5, 90, 270, 11)
                                .Arc(0.9, 0.5, 0.1, 0.5, 270, 450, 12)
                                .Take(23)};
    o["ChartSequentialData"] = {
        Builder().Arc(0.5, 0.5, 0.5, 0.5, 30, -270, 32).P(1, 1).P(1, 0.85).Take(34)};
    o["ChartDisplay"] = {Builder()
                             .P(0, 0.5)
                             .P(0.2, 0)
                             .P(0.8, 0)
                             .ArcIn(0.8, 0.5, 0.2, 0.5, -90, 90, 22)
                             .P(0.8, 1)
                             .P(0.2, 1)
                             .Take(27)};
    o["ChartStoredData"] = {Builder()
                                .P(0.15, 0)
                                .P(1, 0)
                                .ArcIn(1, 0.5, 0.15, 0.5, 270, 90, 13)
                                .P(1, 1)
                                .P(0.15, 1)
                                .ArcIn(0.15, 0.5, 0.15, 0.5, 90, 270, 14)
                                .Take(31)};
    {
        Builder t;
        for (int i = 0; i < 14; ++i) {
            const double s = double(i) / 13;
            t.P(s, 0.1 + 0.1 * std::sin(2 * kPi * s));
        }
        for (int i = 0; i < 14; ++i) {
            const double s = double(i) / 13;
            t.P(1 - s, 0.9 - 0.1 * std::sin(2 * kPi * s));
        }
        o["ChartPaperTape"] = {t.Take(28)};
    }
    o["ChartTerminator"] = {Builder()
                                .Arc(0.2, 0.5, 0.2, 0.5, 90, 270, 13)
                                .Arc(0.8, 0.5, 0.2, 0.5, 270, 450, 14)
                                .Take(27)};
    return o;
}

} // namespace

const std::vector<std::vector<TGPPointF>>& GalleryOutline(const QString& className) {
    static const QHash<QString, Outline> outlines = MakeOutlines();
    static const Outline empty;
    auto it = outlines.constFind(className);
    return it == outlines.constEnd() ? empty : *it;
}

} // namespace strellis
