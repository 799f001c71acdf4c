#pragma once
// Gallery shapes: ready-made outlines (arrows, stars, solids, office pictograms, flowchart
// symbols), each an element class of its own whose outline is stretched over its box, filled
// with the fill (alternate rule, so overlapping figures leave faces open) and outlined with the
// border.

#include "model/graph.h"

#include <QStringList>

#include <vector>

namespace strellis {

// Adds the outline's figures, scaled to W x H, to a path.
using TDrawingProc = void (*)(TGPPath& path, float w, float h);

// The triangle classes draw through handles of the standard set.
class Triangle : public TGraph {
public:
    Triangle();
    QString ClassName() const override { return QStringLiteral("Triangle"); }
    TGraph* NewInstance() const override { return new Triangle(); }
    void DrawGraph(TGPGraphics& g) override;
};

class RightTriangle : public TGraph {
public:
    RightTriangle();
    QString ClassName() const override { return QStringLiteral("RightTriangle"); }
    TGraph* NewInstance() const override { return new RightTriangle(); }
    void DrawGraph(TGPGraphics& g) override;
};

class Diamond : public TGraph {
public:
    Diamond();
    QString ClassName() const override { return QStringLiteral("Diamond"); }
    TGraph* NewInstance() const override { return new Diamond(); }
    void DrawGraph(TGPGraphics& g) override;
};

// A shape whose outline comes from a procedure set by the derived class.
class TProceduredGraph : public TGraph {
public:
    TProceduredGraph();
    QString ClassName() const override { return QStringLiteral("TProceduredGraph"); }
    TGraph* NewInstance() const override { return new TProceduredGraph(); }
    void DrawGraph(TGPGraphics& g) override;
    TDrawingProc DrawProc() const { return FDrawProc; }

protected:
    TDrawingProc FDrawProc = nullptr;
};

// The outline of a procedural gallery class in the unit square: figures of (fx, fy) vertices,
// each figure closed back to its first vertex. Empty for an unknown class name.
const std::vector<std::vector<TGPPointF>>& GalleryOutline(const QString& className);

// Class names in their five registration groups.
const std::vector<QStringList>& GalleryRegistrationGroups();
// Registers every gallery class with the element class registry.
void RegisterGalleryClasses();

#define STRELLIS_GALLERY_CLASS(Name)                                                               \
    class Name : public TProceduredGraph {                                                         \
    public:                                                                                        \
        Name();                                                                                    \
        QString ClassName() const override { return QStringLiteral(#Name); }                       \
        TGraph* NewInstance() const override { return new Name(); }                                \
    };

STRELLIS_GALLERY_CLASS(ArrowHead)
STRELLIS_GALLERY_CLASS(Arrow2)
STRELLIS_GALLERY_CLASS(ThinArrow)
STRELLIS_GALLERY_CLASS(BigArrow)
STRELLIS_GALLERY_CLASS(Arrow5)
STRELLIS_GALLERY_CLASS(CarriageReturn)
STRELLIS_GALLERY_CLASS(HalfCircle)
STRELLIS_GALLERY_CLASS(Pentagon)
STRELLIS_GALLERY_CLASS(Hexagon)
STRELLIS_GALLERY_CLASS(Heptagon)
STRELLIS_GALLERY_CLASS(Cross)
STRELLIS_GALLERY_CLASS(LineStar)
STRELLIS_GALLERY_CLASS(ThreeStar)
STRELLIS_GALLERY_CLASS(FourStar)
STRELLIS_GALLERY_CLASS(FiveStar)
STRELLIS_GALLERY_CLASS(EightStar)
STRELLIS_GALLERY_CLASS(BigStar)
STRELLIS_GALLERY_CLASS(RoundStar)
STRELLIS_GALLERY_CLASS(Pyramid)
STRELLIS_GALLERY_CLASS(Ladder)
STRELLIS_GALLERY_CLASS(Hex3D)
STRELLIS_GALLERY_CLASS(Mailbox)
STRELLIS_GALLERY_CLASS(Triangle3D)
STRELLIS_GALLERY_CLASS(Sector3D)
STRELLIS_GALLERY_CLASS(Cube)
STRELLIS_GALLERY_CLASS(Torus)
STRELLIS_GALLERY_CLASS(Cylinder)
STRELLIS_GALLERY_CLASS(Brush)
STRELLIS_GALLERY_CLASS(Pen)
STRELLIS_GALLERY_CLASS(Shears)
STRELLIS_GALLERY_CLASS(Phone)
STRELLIS_GALLERY_CLASS(Paper)
STRELLIS_GALLERY_CLASS(Recycled)
STRELLIS_GALLERY_CLASS(Mouse)
STRELLIS_GALLERY_CLASS(Printer)
STRELLIS_GALLERY_CLASS(Hand)
STRELLIS_GALLERY_CLASS(Keyboard)
STRELLIS_GALLERY_CLASS(Computer)
STRELLIS_GALLERY_CLASS(ChartDocument)
STRELLIS_GALLERY_CLASS(ChartData)
STRELLIS_GALLERY_CLASS(ChartDirectData)
STRELLIS_GALLERY_CLASS(ChartSequentialData)
STRELLIS_GALLERY_CLASS(ChartManualInput)
STRELLIS_GALLERY_CLASS(ChartManualOperation)
STRELLIS_GALLERY_CLASS(ChartOffPageRef)
STRELLIS_GALLERY_CLASS(ChartDisplay)
STRELLIS_GALLERY_CLASS(ChartStoredData)
STRELLIS_GALLERY_CLASS(ChartPaperTape)
STRELLIS_GALLERY_CLASS(ChartPreparation)
STRELLIS_GALLERY_CLASS(ChartCard)
STRELLIS_GALLERY_CLASS(ChartTerminator)

#undef STRELLIS_GALLERY_CLASS

} // namespace strellis
