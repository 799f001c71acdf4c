// Gallery shapes: registration groups, handles, exact outlines where they are fixed, figure and
// segment counts of the others, drawing and hit testing.
#include "model/gallery.h"

#include "elements_fixture.h"
#include "support/barcode_check.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using namespace strellis;
using namespace strellis::testing;

namespace {

std::vector<std::vector<TGPPointF>> Figures(const QString& className, float w, float h) {
    std::unique_ptr<TGraph> g(CreateGraphByClassName(className));
    auto* proc = dynamic_cast<TProceduredGraph*>(g.get());
    if (!proc || !proc->DrawProc())
        return {};
    TGPPath path;
    proc->DrawProc()(path, w, h);
    std::vector<std::vector<TGPPointF>> figures;
    const QPainterPath& p = path.ToQ();
    for (int i = 0; i < p.elementCount(); ++i) {
        const auto e = p.elementAt(i);
        if (e.isMoveTo())
            figures.emplace_back();
        figures.back().emplace_back(float(e.x), float(e.y));
    }
    // A closed figure repeats its first point at the end.
    for (auto& f : figures)
        if (f.size() > 1 && f.front() == f.back())
            f.pop_back();
    return figures;
}

TEST(GalleryTest, FiftyFourClassesInFiveGroups) {
    const auto& groups = GalleryRegistrationGroups();
    ASSERT_EQ(groups.size(), 5u);
    const int sizes[] = {6, 15, 9, 11, 13};
    int total = 0;
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(groups[size_t(i)].size(), sizes[i]);
        total += int(groups[size_t(i)].size());
        for (const QString& name : groups[size_t(i)]) {
            std::unique_ptr<TGraph> g(CreateGraphByClassName(name));
            ASSERT_TRUE(g) << name.toStdString();
            EXPECT_EQ(g->ClassName(), name);
            EXPECT_EQ(g->GraphName(), name);
            EXPECT_DOUBLE_EQ(g->Width(), 1);
        }
    }
    EXPECT_EQ(total, 54);
    EXPECT_FALSE(IsGraphClassRegistered("TProceduredGraph"));
}

TEST(GalleryTest, AppendedHandles) {
    struct Case {
        const char* name;
        std::vector<std::tuple<THandleKind, double, double>> handles;
    };
    const Case cases[] = {
        {"Triangle",
         {{pkSnapHandle, 0, 1},
          {pkSnapHandle, 0.5, 0},
          {pkSnapHandle, 1, 1},
          {pkGraphSnapHandle, 0.5, 0.5}}},
        {"RightTriangle",
         {{pkSnapHandle, 0, 0},
          {pkSnapHandle, 1, 1},
          {pkSnapHandle, 0, 1},
          {pkGraphSnapHandle, 0.5, 0.5}}},
        {"Diamond",
         {{pkSnapHandle, 0.5, 0},
          {pkSnapHandle, 1, 0.5},
          {pkSnapHandle, 0.5, 1},
          {pkSnapHandle, 0, 0.5},
          {pkGraphSnapHandle, 0.5, 0.5}}},
        {"Keyboard", {{pkGraphSnapHandle, 0.5, 0.5}}},
        {"ChartTerminator", {{pkGraphSnapHandle, 0.5, 0.5}}},
    };
    for (const Case& c : cases) {
        std::unique_ptr<TGraph> g(CreateGraphByClassName(c.name));
        ASSERT_EQ(g->CtrlHandles().Count(), int(14 + c.handles.size())) << c.name;
        for (size_t i = 0; i < c.handles.size(); ++i) {
            const TCtrlHandle* h = g->CtrlHandles()[int(14 + i)];
            EXPECT_EQ(h->Kind, std::get<0>(c.handles[i])) << c.name;
            EXPECT_DOUBLE_EQ(h->X, std::get<1>(c.handles[i])) << c.name;
            EXPECT_DOUBLE_EQ(h->Y, std::get<2>(c.handles[i])) << c.name;
            EXPECT_EQ(h->Align, paScale);
        }
    }
}

TEST(GalleryTest, ArrowHeadOutlineScaled) {
    const auto f = Figures("ArrowHead", 10, 10);
    ASSERT_EQ(f.size(), 1u);
    const std::vector<TGPPointF> expected = {{0, 10}, {5, 0}, {10, 10}, {5, 6.77f}};
    ASSERT_EQ(f[0].size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_FLOAT_EQ(f[0][i].X, expected[i].X);
        EXPECT_FLOAT_EQ(f[0][i].Y, expected[i].Y);
    }
}

TEST(GalleryTest, FixedOutlinesKeepTheirNearSymmetricVertices) {
    const auto cross = Figures("Cross", 1000, 1000);
    ASSERT_EQ(cross.size(), 1u);
    ASSERT_EQ(cross[0].size(), 12u);
    EXPECT_FLOAT_EQ(cross[0][2].X, 677); // upper arm
    EXPECT_FLOAT_EQ(cross[0][6].X, 673); // lower arm
    EXPECT_EQ(Figures("Heptagon", 1, 1)[0].size(), 8u);
    const auto cube = Figures("Cube", 1, 1);
    ASSERT_EQ(cube.size(), 3u);
    EXPECT_EQ(cube[0].size(), 18u);
    EXPECT_FLOAT_EQ(cube[1][1].Y, 0.0577f);
    const auto paper = Figures("Paper", 1, 1);
    ASSERT_EQ(paper.size(), 3u);
    EXPECT_EQ(paper[1].size(), 5u);
    EXPECT_FLOAT_EQ(paper[2][3].X, 0.0811f);
    const std::pair<const char*, size_t> single[] = {
        {"Arrow2", 14},         {"ThinArrow", 7},        {"BigArrow", 7},
        {"Arrow5", 9},          {"Pentagon", 5},         {"Hexagon", 6},
        {"LineStar", 15},       {"ThreeStar", 6},        {"FourStar", 8},
        {"FiveStar", 10},       {"EightStar", 16},       {"BigStar", 24},
        {"ChartData", 4},       {"ChartManualInput", 4}, {"ChartManualOperation", 4},
        {"ChartOffPageRef", 5}, {"ChartPreparation", 6}, {"ChartCard", 5}};
    for (auto [name, n] : single) {
        const auto f = Figures(name, 1, 1);
        ASSERT_EQ(f.size(), 1u) << name;
        EXPECT_EQ(f[0].size(), n) << name;
    }
    EXPECT_FLOAT_EQ(Figures("BigStar", 1, 1)[0][16].X, 0.0643f);
    EXPECT_FLOAT_EQ(Figures("LineStar", 1, 1)[0][1].X, 0.0637f);
}

TEST(GalleryTest, OwnOutlinesHaveTheStatedFiguresAndSegments) {
    const std::pair<const char*, std::vector<size_t>> cases[] = {
        {"CarriageReturn", {29}},
        {"HalfCircle", {26}},
        {"RoundStar", {69}},
        {"Pyramid", {39, 3}},
        {"Ladder", {67, 4, 4, 13}},
        {"Hex3D", {47, 4, 4, 8}},
        {"Mailbox", {36, 22}},
        {"Triangle3D", {68, 4}},
        {"Sector3D", {42, 14, 4}},
        {"Torus", {45, 39}},
        {"Cylinder", {50, 33, 33, 25}},
        {"Brush", {52, 33, 6}},
        {"Pen", {15, 10, 20, 10}},
        {"Shears", {88, 39, 46, 8, 30, 25, 22, 19, 17}},
        {"Phone", {69, 24, 43, 22, 21, 28, 4, 4, 4, 4, 4, 4, 4, 4, 4}},
        {"Recycled", {42, 29, 31, 43}},
        {"Mouse", {112, 37, 4}},
        {"Printer", {40, 4, 31, 4, 4, 4, 21}},
        {"Hand", {85, 77}},
        {"Keyboard", {89, 37, 52, 4, 4, 4, 4, 4}},
        {"Computer", {4, 14, 4, 10, 29, 44, 4, 4, 4, 37}},
        {"ChartDocument", {19}},
        {"ChartDirectData", {23}},
        {"ChartSequentialData", {34}},
        {"ChartDisplay", {27}},
        {"ChartStoredData", {31}},
        {"ChartPaperTape", {28}},
        {"ChartTerminator", {27}},
    };
    for (const auto& [name, counts] : cases) {
        const auto& outline = GalleryOutline(name);
        ASSERT_EQ(outline.size(), counts.size()) << name;
        for (size_t i = 0; i < counts.size(); ++i) {
            EXPECT_EQ(outline[i].size(), counts[i]) << name << " figure " << i;
            for (const TGPPointF& p : outline[i]) {
                // Fractions of the box with at most four significant digits.
                for (float v : {p.X, p.Y}) {
                    EXPECT_GE(v, 0.0f) << name;
                    EXPECT_LE(v, 1.0f) << name;
                    if (v > 0) {
                        const int digits = 4 - 1 - int(std::floor(std::log10(v)));
                        const double scaled = v * std::pow(10.0, digits);
                        EXPECT_NEAR(scaled, std::round(scaled), 1e-3) << name;
                    }
                }
            }
        }
        // The drawn path has the same figures as the outline.
        EXPECT_EQ(Figures(name, 3, 2).size(), counts.size()) << name;
    }
}

TEST(GalleryTest, TriangleApexFollowsTheTopHandle) {
    TDocument doc;
    auto* t = new Triangle();
    doc.AddGraph(t);
    t->SetGraphBounds(true, 0, 0, 40, 20, 0);
    EXPECT_DOUBLE_EQ(t->HandleX("top"), 20);
    EXPECT_DOUBLE_EQ(t->HandleY("top"), 0);
    EXPECT_DOUBLE_EQ(t->HandleX("leftbottom"), 0);
    EXPECT_DOUBLE_EQ(t->HandleY("rightbottom"), 20);
    // Dragging the top handle up grows the box; the apex stays mid-top.
    SetPixelSize(0.01);
    t->MoveHandle(t->HandleByName("top"), 20, -10);
    EXPECT_DOUBLE_EQ(t->Height(), 30);
    EXPECT_DOUBLE_EQ(t->HandleX("top"), t->Width() / 2);
    EXPECT_DOUBLE_EQ(t->HandleY("top"), 0);
}

TEST(GalleryTest, AlternateFillLeavesTheCubeFacesOpen) {
    SetScreenPixelsPerInch(96);
    TDocument doc;
    auto* cube = new Cube();
    doc.AddGraph(cube);
    cube->SetGraphBounds(true, 0, 0, 2, 2, 0);
    cube->Fill().Color = 0; // black fill
    const QImage image = RenderDocument(doc, 2, 2);
    // Inside the top face: open (white); on the right face: filled.
    EXPECT_EQ(qGray(image.pixel(int(0.5 * 192), int(0.26 * 192))), 255);
    EXPECT_LT(qGray(image.pixel(int(0.8 * 192), int(0.6 * 192))), 64);
    SaveArtifact(image, "gallery_cube.png");
}

TEST(GalleryTest, BareProceduredGraphDrawsNothing) {
    TDocument doc;
    auto* g = new TProceduredGraph();
    doc.AddGraph(g);
    g->SetGraphBounds(true, 0.1, 0.1, 1, 1, 0);
    g->Fill().Color = 0;
    EXPECT_FALSE(g->DrawProc());
    EXPECT_FALSE(InkBounds(RenderDocument(doc, 2, 2)));
}

TEST(GalleryTest, HitAnywhereInsideTheBox) {
    TDocument doc;
    auto* d = new Diamond();
    doc.AddGraph(d);
    d->SetGraphBounds(true, 1, 1, 2, 2, 0);
    EXPECT_EQ(doc.GraphRoot()->GraphByPoint(1.05, 1.05), d); // transparent corner
    EXPECT_EQ(doc.GraphRoot()->GraphByPoint(0.9, 1.05), nullptr);
}

} // namespace
