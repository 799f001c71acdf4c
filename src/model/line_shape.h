#pragma once
// Straight line between its "start" and "end" handles; both ends dock to snap points.

#include "model/graph.h"

namespace strellis {

class TLine : public TGraph {
public:
    TLine();
    QString ClassName() const override { return QStringLiteral("TLine"); }
    TGraph* NewInstance() const override { return new TLine(); }
    void DrawGraph(TGPGraphics& g) override;
    void DrawGraphToPath(TGPPath& path) override;
    bool PtOnGraph(double x, double y) override;
};

} // namespace strellis
