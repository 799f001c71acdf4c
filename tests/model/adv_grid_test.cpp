// Table element: its handle set, adding and removing rows and columns, the outline with
// switchable borders, and line positions kept through the stream.
#include "model/adv_grid.h"

#include "model/document.h"
#include "model/stream/document_stream.h"

#include <gtest/gtest.h>

using namespace strellis;

namespace {

TAdvGrid* AddGrid(TDocument& doc) {
    auto* grid = new TAdvGrid();
    doc.AddGraph(grid);
    return grid;
}

// The straight segments of the outline path, as (x1, y1, x2, y2).
std::vector<std::array<double, 4>> Segments(TAdvGrid& grid) {
    TGPPath path;
    grid.DrawGraphToPath(path);
    std::vector<std::array<double, 4>> lines;
    const QPainterPath& p = path.ToQ();
    for (int i = 0; i + 1 < p.elementCount(); ++i)
        if (p.elementAt(i + 1).isLineTo())
            lines.push_back(
                {p.elementAt(i).x, p.elementAt(i).y, p.elementAt(i + 1).x, p.elementAt(i + 1).y});
    return lines;
}

TEST(AdvGridTest, NewTableHandleSet) {
    TAdvGrid grid;
    EXPECT_EQ(grid.Rows(), 2);
    EXPECT_EQ(grid.Cols(), 3);
    EXPECT_EQ(grid.Fill().Alpha, 0);
    struct Row {
        const char* name;
        THandleKind kind;
        double x, y;
        THandleMoveStyle move;
        THandleAlgin align;
    };
    const Row rows[] = {
        {"lefttop", pkLeftTop, 0, 0, msFree, paScale},
        {"righttop", pkRightTop, 1, 0, msFree, paScale},
        {"right", pkRight, 1, 0.5, msFree, paScale},
        {"rightbottom", pkRightBottom, 1, 1, msFree, paScale},
        {"bottom", pkBottom, 0.5, 1, msFree, paScale},
        {"leftbottom", pkLeftBottom, 0, 1, msFree, paScale},
        {"RowHeight_1", pkCtrlHandle, 0, 0.5, msVertical, paLeft},
        {"ColWidth_1", pkCtrlHandle, 0.33333, 0, msHorizontal, paTop},
        {"ColWidth_2", pkCtrlHandle, 0.66666, 0, msHorizontal, paTop},
    };
    ASSERT_EQ(grid.CtrlHandles().Count(), 9);
    for (int i = 0; i < 9; ++i) {
        const TCtrlHandle* h = grid.CtrlHandles()[i];
        EXPECT_EQ(h->Name, rows[i].name);
        EXPECT_EQ(h->Kind, rows[i].kind) << rows[i].name;
        EXPECT_DOUBLE_EQ(h->X, rows[i].x) << rows[i].name;
        EXPECT_DOUBLE_EQ(h->Y, rows[i].y) << rows[i].name;
        EXPECT_EQ(h->MoveStyle, rows[i].move) << rows[i].name;
        EXPECT_EQ(h->Align, rows[i].align) << rows[i].name;
    }
    EXPECT_EQ(grid.HandleByName("lefttop")->CenterHandle(), grid.HandleByName("righttop"));
    EXPECT_EQ(grid.HandleByName("righttop")->CenterHandle(), grid.HandleByName("lefttop"));
    EXPECT_FALSE(grid.HandleByKind(pkRotate));
}

TEST(AdvGridTest, ColumnsAddedAndRemovedInMillimetres) {
    TDocument doc;
    doc.SetUnitType(Millimeter);
    TAdvGrid* grid = AddGrid(doc);
    grid->SetCols(5);
    EXPECT_EQ(grid->Cols(), 5);
    EXPECT_DOUBLE_EQ(grid->Width(), 21);
    EXPECT_DOUBLE_EQ(grid->HandleX("ColWidth_3"), 1);
    EXPECT_DOUBLE_EQ(grid->HandleX("ColWidth_4"), 11);
    EXPECT_EQ(grid->HandleByName("ColWidth_4")->MoveStyle, msHorizontal);
    EXPECT_DOUBLE_EQ(grid->HandleX("righttop"), 21);
    EXPECT_DOUBLE_EQ(grid->HandleX("right"), 21);
    EXPECT_DOUBLE_EQ(grid->HandleX("bottom"), 10.5);

    grid->SetCols(2);
    EXPECT_EQ(grid->Cols(), 2);
    EXPECT_NEAR(grid->Width(), 0.66666, 1e-9);
    EXPECT_NEAR(grid->HandleX("rightbottom"), 0.66666, 1e-9);
    EXPECT_TRUE(grid->HandleByName("ColWidth_1"));
    EXPECT_FALSE(grid->HandleByName("ColWidth_2"));
    EXPECT_FALSE(grid->HandleByName("ColWidth_3"));
    EXPECT_NEAR(grid->HandleX("bottom"), 0.33333, 1e-9);
}

TEST(AdvGridTest, RowsAddedInInches) {
    TDocument doc;
    TAdvGrid* grid = AddGrid(doc);
    grid->SetRows(4);
    EXPECT_EQ(grid->Rows(), 4);
    EXPECT_NEAR(grid->Height(), 1 + 2 * 0.3937, 1e-9);
    EXPECT_DOUBLE_EQ(grid->HandleY("RowHeight_2"), 1);
    EXPECT_NEAR(grid->HandleY("RowHeight_3"), 1.3937, 1e-9);
    EXPECT_EQ(grid->HandleByName("RowHeight_3")->MoveStyle, msVertical);
    EXPECT_DOUBLE_EQ(grid->HandleY("leftbottom"), grid->Height());
    EXPECT_DOUBLE_EQ(grid->HandleY("bottom"), grid->Height());
    EXPECT_DOUBLE_EQ(grid->HandleY("right"), grid->Height() / 2);
    grid->SetRows(1);
    EXPECT_EQ(grid->Rows(), 1);
    EXPECT_DOUBLE_EQ(grid->Height(), 0.5);
    EXPECT_FALSE(grid->HandleByName("RowHeight_1"));
}

TEST(AdvGridTest, InvalidOrUnchangedCountsChangeNothing) {
    TDocument doc;
    TAdvGrid* grid = AddGrid(doc);
    for (int v : {0, -3, 2}) {
        grid->SetRows(v);
        EXPECT_EQ(grid->Rows(), 2);
        EXPECT_EQ(grid->CtrlHandles().Count(), 9);
        EXPECT_DOUBLE_EQ(grid->Height(), 1);
    }
    grid->SetCols(3);
    grid->SetCols(0);
    EXPECT_EQ(grid->Cols(), 3);
    EXPECT_EQ(grid->CtrlHandles().Count(), 9);
}

TEST(AdvGridTest, InitializeGridDefaultsAndBorders) {
    TAdvGrid grid;
    grid.SetLeftBorder(false);
    grid.InitializeGrid(0, 5);
    EXPECT_EQ(grid.Rows(), 2);
    EXPECT_EQ(grid.Cols(), 5);
    EXPECT_TRUE(grid.LeftBorder());
    EXPECT_EQ(grid.CtrlHandles().Count(), 6 + 1 + 4);
}

TEST(AdvGridTest, TopBorderOffRemovesOnlyTheTopSide) {
    TDocument doc;
    TAdvGrid* grid = AddGrid(doc);
    grid->SetGraphBounds(true, 0, 0, 3, 2, 0);
    ASSERT_EQ(Segments(*grid).size(), 4u + 1 + 2);
    grid->SetTopBorder(false);
    const auto lines = Segments(*grid);
    ASSERT_EQ(lines.size(), 3u + 1 + 2);
    for (const auto& l : lines)
        EXPECT_FALSE(l[1] == 0 && l[3] == 0) << "top side still drawn";
    // Inner column lines run from edge to edge.
    bool column = false;
    for (const auto& l : lines)
        if (std::fabs(l[0] - 1) < 1e-3 && l[0] == l[2]) {
            column = true;
            EXPECT_DOUBLE_EQ(l[1], 0);
            EXPECT_DOUBLE_EQ(l[3], 2);
        }
    EXPECT_TRUE(column);
}

TEST(AdvGridTest, DraggedLineStaysInsideAndPositionsSurviveTheStream) {
    SetPixelSize(0.01);
    TDocument doc;
    TAdvGrid* grid = AddGrid(doc);
    grid->SetGraphBounds(true, 0.5, 0.5, 3, 2, 0);
    TCtrlHandle* row = grid->HandleByName("RowHeight_1");
    grid->MoveHandle(row, 2.5, 0.3);
    EXPECT_DOUBLE_EQ(row->X, 0);
    EXPECT_NEAR(row->Y, 0.3, 1e-9);
    grid->MoveHandle(grid->HandleByName("ColWidth_2"), 0.2, 1.9);
    EXPECT_NEAR(grid->HandleX("ColWidth_2"), 0.2, 1e-9);
    EXPECT_DOUBLE_EQ(grid->HandleY("ColWidth_2"), 0);
    grid->SetRightBorder(false);
    for (bool text : {false, true}) {
        TDocument loaded;
        if (text)
            LoadDocumentFromText(loaded, SaveDocumentToText(doc));
        else
            LoadDocumentFromBinary(loaded, SaveDocumentToBinary(doc));
        auto* back = dynamic_cast<TAdvGrid*>(loaded.GraphRoot()->Graphs()[0]);
        ASSERT_TRUE(back);
        EXPECT_EQ(back->Rows(), 2);
        EXPECT_EQ(back->Cols(), 3);
        EXPECT_FALSE(back->RightBorder());
        EXPECT_NEAR(back->HandleY("RowHeight_1"), 0.3, 1e-9);
        EXPECT_NEAR(back->HandleX("ColWidth_1"), 1, 1e-4);
        EXPECT_NEAR(back->HandleX("ColWidth_2"), 0.2, 1e-9);
    }
}

} // namespace
