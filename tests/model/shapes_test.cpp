// Basic shapes: their handles, setter rules, geometry, and hit tests that agree with drawing.
#include "model_fixture.h"

#include "layout/page_options.h"

#include <QDir>

#include <functional>

using namespace strellis;
using namespace strellis::testing;

namespace {

constexpr double kScale = 50; // device pixels per document unit in the hit/draw comparisons

QImage Render(TDocument& doc, int w, int h) {
    QImage img(w, h, QImage::Format_ARGB32);
    img.fill(Qt::white);
    TGPGraphics g(&img);
    g.SetPageUnit(UnitPixel);
    g.ScaleTransform(float(kScale), float(kScale));
    doc.Draw(g);
    return img;
}

bool Painted(const QImage& img, int x, int y) {
    return img.valid(x, y) && qGray(img.pixel(x, y)) < 160;
}

// The pixel and its eight neighbours are painted: clear of the drawing's edge.
bool PaintedAround(const QImage& img, int x, int y) {
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            if (!Painted(img, x + dx, y + dy))
                return false;
    return true;
}

bool PaintedNear(const QImage& img, int x, int y, int radius) {
    for (int dy = -radius; dy <= radius; ++dy)
        for (int dx = -radius; dx <= radius; ++dx)
            if (Painted(img, x + dx, y + dy))
                return true;
    return false;
}

TGraph* MakeShape(const QString& cls) {
    TGraph* g = CreateGraphByClassName(cls);
    if (auto* p = dynamic_cast<TPointListGraph*>(g)) {
        // A concave outline of seven points (a whole number of Bezier segments).
        p->CtrlHandles().Clear();
        const double pts[][2] = {{0, 0}, {1.5, 1.2}, {3, 0},    {3.8, 1.5},
                                 {3, 3}, {1.5, 1.8}, {0.2, 2.8}};
        for (const auto& q : pts)
            p->AddVertex(q[0], q[1]);
    }
    return g;
}

} // namespace

TEST_F(ModelTest, ShapesCarryTheirHandles) {
    const struct {
        const char* cls;
        int handles;
    } cases[] = {{"TRectangle", 19},  {"TRoundRect", 20},     {"TEllipse", 19},
                 {"TLine", 3},        {"TPolygon", 15},       {"TPolyline", 15},
                 {"TSpline", 15},     {"TFillSpline", 15},    {"TBezier", 15},
                 {"TFillBezier", 15}, {"TRegularPolygon", 14}};
    for (const auto& c : cases) {
        std::unique_ptr<TGraph> g(CreateGraphByClassName(QString::fromLatin1(c.cls)));
        ASSERT_TRUE(g);
        EXPECT_EQ(g->CtrlHandles().Count(), c.handles) << c.cls;
    }
    TRectangle rect;
    const double snaps[][2] = {{0, 0.5}, {0.5, 0}, {1, 0.5}, {0.5, 1}, {0.5, 0.5}};
    for (int i = 0; i < 5; ++i) {
        const TCtrlHandle* h = rect.CtrlHandles()[14 + i];
        EXPECT_EQ(h->Kind, i < 4 ? pkSnapHandle : pkGraphSnapHandle);
        EXPECT_DOUBLE_EQ(h->X, snaps[i][0]);
        EXPECT_DOUBLE_EQ(h->Y, snaps[i][1]);
    }
    TRoundRect round;
    const TCtrlHandle* rad = round.CtrlHandles()[14];
    EXPECT_EQ(rad->Name, QStringLiteral("radpoint"));
    EXPECT_EQ(rad->Kind, pkCtrlHandle);
    EXPECT_EQ(rad->MoveStyle, msHorizontal);

    TLine line;
    EXPECT_EQ(line.HandleByName("start")->Kind, pkLeftRotate);
    EXPECT_EQ(line.HandleByName("end")->Align, paRight);
    EXPECT_TRUE(line.HandleByName("end")->Style.Contains(psConnect));
    EXPECT_EQ(line.HandleByName("end")->CenterHandle(), line.HandleByName("start"));
    EXPECT_EQ(line.HandleByName("top")->MoveStyle, msVertical);

    TPolygon poly;
    EXPECT_TRUE(poly.HasState(dsCanEditSegment));
    TCtrlHandle* v = poly.AddVertex(0.2, 0.3);
    EXPECT_EQ(v->Name, QStringLiteral("vertex16"));
    EXPECT_EQ(v->Kind, pkFreeHandle);
    EXPECT_TRUE(v->Style.Contains(psConnect));
    EXPECT_EQ(poly.Points().size(), 1u);
}

TEST_F(ModelTest, RoundRectCornerFollowsTheRadiusHandle) {
    TRoundRect* r = Add<TRoundRect>(0, 0, 4, 2);
    EXPECT_DOUBLE_EQ(r->HandleX("radpoint"), 1);
    EXPECT_DOUBLE_EQ(r->CornerSize(), 1); // 0.25 * 4, limited to half the height
    r->MoveHandle(r->HandleByName("radpoint"), 3.5, 2);
    EXPECT_DOUBLE_EQ(r->CornerSize(), 0.5);             // measured from the right side
    r->MoveHandle(r->HandleByName("radpoint"), 4.5, 2); // outside the box: not taken
    EXPECT_DOUBLE_EQ(r->HandleX("radpoint"), 3.5);
    // The rounded corner is not hit; the middle of the edge is.
    EXPECT_FALSE(r->PtOnGraph(3.95, 0.05));
    EXPECT_TRUE(r->PtOnGraph(2, 0.01));
}

TEST_F(ModelTest, RegularPolygonSettersAndFigure) {
    TRegularPolygon* p = Add<TRegularPolygon>(0, 0, 2, 2);
    EXPECT_EQ(p->Vertices(), 5);
    EXPECT_FLOAT_EQ(p->Radius(), 0.5f);
    p->SetVertices(2);
    EXPECT_EQ(p->Vertices(), 5);
    p->SetRadius(1.5f);
    EXPECT_FLOAT_EQ(p->Radius(), 0.5f);
    p->SetRadius(-0.1f);
    EXPECT_FLOAT_EQ(p->Radius(), 0.5f);

    TGPPath star;
    p->DrawGraphToPath(star);
    EXPECT_EQ(star.GetBounds().Width, 2); // fitted to the box
    EXPECT_EQ(star.GetBounds().Height, 2);
    EXPECT_TRUE(p->PtOnGraph(1, 0.05));   // the point straight up
    EXPECT_FALSE(p->PtOnGraph(0.3, 0.2)); // between two points

    p->SetVertices(3);
    EXPECT_EQ(p->Vertices(), 3);
    TGPPath tri;
    p->DrawGraphToPath(tri);
    EXPECT_EQ(tri.PointCount(), 4);       // three corners and the closing point
    EXPECT_TRUE(p->PtOnGraph(1, 0.1));    // apex up
    EXPECT_TRUE(p->PtOnGraph(0.1, 1.95)); // base corners down
    EXPECT_FALSE(p->PtOnGraph(0.1, 0.2));

    TRegularPolygon copy;
    root->AddGraph(&copy);
    copy.CopyFrom(p);
    EXPECT_EQ(copy.Vertices(), 3);
    root->RemoveGraph(&copy);
}

TEST_F(ModelTest, HitTestsAgreeWithWhatIsDrawn) {
    auto isOutline = [](const char* cls) {
        const QString c = QString::fromLatin1(cls);
        return c == QLatin1String("TLine") || c == QLatin1String("TPolyline") ||
               c == QLatin1String("TSpline") || c == QLatin1String("TBezier");
    };
    SetPixelSize(1 / kScale);
    for (const char* cls :
         {"TRectangle", "TRoundRect", "TEllipse", "TLine", "TPolygon", "TPolyline", "TSpline",
          "TFillSpline", "TBezier", "TFillBezier", "TRegularPolygon"}) {
        doc.Clear();
        root = doc.GraphRoot();
        TGraph* g = MakeShape(QString::fromLatin1(cls));
        root->AddGraph(g);
        if (g->CtrlHandles().Count() > 0 && dynamic_cast<TPointListGraph*>(g)) {
            g->FitToHandles();
            g->SetGraphBounds(false, 1, 1, g->Width(), g->Height(), 0);
        } else {
            g->SetGraphBounds(false, 1, 1, 4, 3, 0);
        }
        g->SetGraphBounds(false, g->Left(), g->Top(), g->Width(), g->Height(), 20);
        g->Fill().Color = 0x000000;
        // Outline-only shapes get a pen wide enough to have an inside of its own.
        g->Border().Width = isOutline(cls) ? 0.1 : 0.04;
        const QImage img = Render(doc, 350, 300);

        const TFloatRect box = g->GetAbsoluteBounds();
        const bool outlineOnly = isOutline(cls);
        int paintedHits = 0, misses = 0, strays = 0;
        for (double y = box.Top; y <= box.Bottom; y += 0.04)
            for (double x = box.Left; x <= box.Right; x += 0.04) {
                const TGPPointF local = g->ToGraphCoord(x, y);
                // Stay clear of the box edges, where the box test cuts the outline off.
                // A line lies on the top edge of its box: only the half inside can be hit.
                const double m = 3 / kScale;
                const bool isLine = g->ClassName() == QLatin1String("TLine");
                if (local.X < m || local.X > g->Width() - m || local.Y > g->Height() - m ||
                    (isLine ? local.Y < 0 : local.Y < m))
                    continue;
                const int px = int(std::floor(x * kScale)), py = int(std::floor(y * kScale));
                const bool hit = root->GraphByPoint(x, y) == g;
                if (PaintedAround(img, px, py)) {
                    ++paintedHits;
                    misses += !hit;
                } else if (hit) {
                    // A hit may only be off the drawing by the hit tolerance.
                    const int tolerance = outlineOnly ? 8 : 4;
                    strays += !PaintedNear(img, px, py, tolerance);
                }
            }
        EXPECT_GT(paintedHits, isOutline(cls) ? 10 : 200) << cls;
        EXPECT_EQ(misses, 0) << cls;
        EXPECT_EQ(strays, 0) << cls;
    }
}

TEST_F(ModelTest, VertexOutsideTheBoxIsDrawnButNotHit) {
    SetPixelSize(1 / kScale);
    TPolygon* p = Add<TPolygon>(1, 1, 2, 2);
    p->CtrlHandles().Clear();
    p->AddVertex(0, 0);
    p->AddVertex(2, 0);
    p->AddVertex(2, 2);
    p->AddVertex(0, 2);
    p->Fill().Color = 0;
    p->MoveHandle(p->CtrlHandles()[2], 3, 2); // pulls the figure out to x = 4
    const QImage img = Render(doc, 300, 200);
    EXPECT_TRUE(Painted(img, int(3.5 * kScale), int(2.9 * kScale)));
    EXPECT_NE(root->GraphByPoint(3.5, 2.9), p);
    EXPECT_EQ(root->GraphByPoint(2.5, 2.5), p);
}

TEST_F(ModelTest, LineToleranceGrowsWithTheZoom) {
    TLine* line = Add<TLine>(1, 1, 3, 1);
    SetPixelSize(0.005);
    EXPECT_FALSE(line->PtOnGraph(1.5, 0.05)); // 0.01 / 2 + 10 * 0.005 / 2 = 0.03
    EXPECT_TRUE(line->PtOnGraph(1.5, 0.025));
    SetPixelSize(0.02);
    EXPECT_TRUE(line->PtOnGraph(1.5, 0.05)); // 0.01 / 2 + 10 * 0.02 / 2 = 0.105
}

TEST_F(ModelTest, PictureOfEveryShape) {
    SetPixelSize(1 / 96.0);
    root->SetDesignState(root->DesignState() + TDesignStates{dsDesignMode});
    root->OnDrawCtrlHandle = [](TRootGraph*, TGPGraphics* g, bool, TCtrlHandle*, double x, double y,
                                TGraph*) {
        const float s = float(3 / 96.0);
        g->FillRectangle(TGPBrush::Solid(0xFF00FF00),
                         TGPRectF(float(x) - s, float(y) - s, 2 * s, 2 * s));
        g->DrawRectangle(TGPPen(0xFF000000, 0), TGPRectF(float(x) - s, float(y) - s, 2 * s, 2 * s));
    };
    const char* classes[] = {"TRectangle", "TRoundRect",  "TEllipse",       "TLine",
                             "TPolygon",   "TPolyline",   "TSpline",        "TFillSpline",
                             "TBezier",    "TFillBezier", "TRegularPolygon"};
    const uint32_t colours[] = {0x3060E0, 0x40B040, 0xE06030, 0,        0xC040C0, 0,
                                0,        0x30C0C0, 0,        0x808000, 0x2090F0};
    int i = 0;
    for (const char* cls : classes) {
        TGraph* g = MakeShape(QString::fromLatin1(cls));
        root->AddGraph(g);
        if (dynamic_cast<TPointListGraph*>(g))
            g->FitToHandles();
        const double x = 0.2 + (i % 4) * 2.0, y = 0.3 + (i / 4) * 1.7;
        g->SetGraphBounds(false, x, y, 1.6, 1.2, 0);
        g->Fill().Color = colours[i];
        g->Border().Width = 0.03;
        switch (i % 4) {
        case 1:
            g->Fill().Style = FillPattern;
            g->Fill().Pattern = TFillPatternType(i * 4 % FillPatternCount);
            g->Fill().PatternColor = 0x000000;
            break;
        case 2:
            g->Fill().Style = FillGradient;
            g->Fill().GradientColor = 0xFFFFFF;
            g->Fill().GradientAngle = 45;
            break;
        case 3:
            g->Border().Pattern = TDashStyle(1 + i % 4);
            g->Border().Cap = CapRound;
            break;
        default:
            break;
        }
        if (i % 3 == 0)
            g->SetGraphBounds(false, x, y, 1.6, 1.2, 15);
        ++i;
    }
    TRectangle* focused = static_cast<TRectangle*>(root->Graphs()[0]);
    focused->SetDesignState(focused->DesignState() + TDesignStates{dsFocused});
    doc.PageOptions()->SetLabelWidth(8);
    doc.PageOptions()->SetLabelHeight(5.4);
    QImage img(8 * 96, int(5.4 * 96), QImage::Format_ARGB32);
    img.fill(Qt::white);
    {
        TGPGraphics g(&img);
        g.SetSmoothingMode(SmoothingModeAntiAlias);
        g.SetPageUnit(UnitInch);
        doc.Draw(g);
    }
    // The solid-filled rectangle shows its colour; the focused one shows green handles.
    EXPECT_EQ(QColor(img.pixel(int(0.6 * 96), int(0.9 * 96))).name(), QStringLiteral("#e06030"));
    bool green = false;
    for (int y = 0; y < img.height() && !green; ++y)
        for (int x = 0; x < img.width() && !green; ++x)
            green = img.pixel(x, y) == 0xFF00FF00u;
    EXPECT_TRUE(green);
    QDir().mkpath(QStringLiteral(STRELLIS_TEST_ARTIFACTS));
    EXPECT_TRUE(img.save(QStringLiteral(STRELLIS_TEST_ARTIFACTS "/basic_shapes.png")));
}
