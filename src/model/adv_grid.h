#pragma once
// The table element: a ruled grid with a switchable outer frame and inner row and column lines
// whose positions live in control handles.

#include "model/graph.h"

namespace strellis {

class TAdvGrid : public TGraph {
public:
    TAdvGrid();
    QString ClassName() const override { return QStringLiteral("TAdvGrid"); }
    TGraph* NewInstance() const override { return new TAdvGrid(); }

    // Sets the counts (2 rows, 3 columns for values <= 0), turns every border on and replaces
    // the handles by the evenly spaced set of a new table.
    void InitializeGrid(int rows, int cols);

    int Rows() const { return FRows; }
    int Cols() const { return FCols; }
    void SetRows(int value);
    void SetCols(int value);
    // Stored counts, taken as they are (the stored handles carry the lines).
    void SetRowsDirect(int value) { FRows = value; }
    void SetColsDirect(int value) { FCols = value; }

    bool LeftBorder() const { return FLeftBorder; }
    void SetLeftBorder(bool v) { FLeftBorder = v; }
    bool TopBorder() const { return FTopBorder; }
    void SetTopBorder(bool v) { FTopBorder = v; }
    bool RightBorder() const { return FRightBorder; }
    void SetRightBorder(bool v) { FRightBorder = v; }
    bool BottomBorder() const { return FBottomBorder; }
    void SetBottomBorder(bool v) { FBottomBorder = v; }

    static QString RowHandleName(int i) { return QStringLiteral("RowHeight_%1").arg(i); }
    static QString ColHandleName(int i) { return QStringLiteral("ColWidth_%1").arg(i); }

    void DrawGraphToPath(TGPPath& path) override;
    void DrawGraph(TGPGraphics& g) override;

private:
    void CreateGridHandles();
    // The step by which added lines are spaced: 0.3937 inch, else 10 of the document unit.
    double LineStep() const;

    int FRows = 2;
    int FCols = 3;
    bool FLeftBorder = true;
    bool FTopBorder = true;
    bool FRightBorder = true;
    bool FBottomBorder = true;
};

} // namespace strellis
