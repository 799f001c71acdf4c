#include "model/gallery.h"

namespace strellis {

namespace {

void DrawOutline(TGraph& graph, TGPGraphics& g, const TGPPath& path) {
    const double l = graph.HandleX(QStringLiteral("lefttop"));
    const double t = graph.HandleY(QStringLiteral("lefttop"));
    const double r = graph.HandleX(QStringLiteral("rightbottom"));
    const double b = graph.HandleY(QStringLiteral("rightbottom"));
    const TGPRectF box(float(l), float(t), float(r - l), float(b - t));
    g.FillPath(graph.Fill().GetBrush(box), path);
    g.DrawPath(graph.Border().GetPen(), path);
}

// One closed figure through the named handles.
void DrawThroughHandles(TGraph& graph, TGPGraphics& g, std::initializer_list<const char*> names) {
    std::vector<TGPPointF> points;
    for (const char* name : names) {
        const QString n = QString::fromLatin1(name);
        points.emplace_back(float(graph.HandleX(n)), float(graph.HandleY(n)));
    }
    TGPPath path(FillModeAlternate);
    path.AddPolygon(points);
    DrawOutline(graph, g, path);
}

void AddSnap(TCtrlHandles& handles, THandleKind kind, double x, double y) {
    TCtrlHandle* h = handles.Add();
    h->Kind = kind;
    h->X = x;
    h->Y = y;
}

// The outline procedure of one class: its unit-square figures scaled to W x H.
template <const char* Name> void OutlineProc(TGPPath& path, float w, float h) {
    static const auto& figures = GalleryOutline(QString::fromLatin1(Name));
    for (const auto& figure : figures) {
        path.StartFigure();
        std::vector<TGPPointF> points;
        points.reserve(figure.size());
        for (const TGPPointF& p : figure)
            points.emplace_back(p.X * w, p.Y * h);
        path.AddLines(points);
        path.CloseFigure();
    }
}

} // namespace

Triangle::Triangle() {
    FGraphName = QStringLiteral("Triangle");
    AddSnap(FCtrlHandles, pkSnapHandle, 0, 1);
    AddSnap(FCtrlHandles, pkSnapHandle, 0.5, 0);
    AddSnap(FCtrlHandles, pkSnapHandle, 1, 1);
    AddSnap(FCtrlHandles, pkGraphSnapHandle, 0.5, 0.5);
}

void Triangle::DrawGraph(TGPGraphics& g) {
    DrawThroughHandles(*this, g, {"top", "rightbottom", "leftbottom"});
}

RightTriangle::RightTriangle() {
    FGraphName = QStringLiteral("RightTriangle");
    AddSnap(FCtrlHandles, pkSnapHandle, 0, 0);
    AddSnap(FCtrlHandles, pkSnapHandle, 1, 1);
    AddSnap(FCtrlHandles, pkSnapHandle, 0, 1);
    AddSnap(FCtrlHandles, pkGraphSnapHandle, 0.5, 0.5);
}

void RightTriangle::DrawGraph(TGPGraphics& g) {
    DrawThroughHandles(*this, g, {"lefttop", "rightbottom", "leftbottom"});
}

Diamond::Diamond() {
    FGraphName = QStringLiteral("Diamond");
    AddSnap(FCtrlHandles, pkSnapHandle, 0.5, 0);
    AddSnap(FCtrlHandles, pkSnapHandle, 1, 0.5);
    AddSnap(FCtrlHandles, pkSnapHandle, 0.5, 1);
    AddSnap(FCtrlHandles, pkSnapHandle, 0, 0.5);
    AddSnap(FCtrlHandles, pkGraphSnapHandle, 0.5, 0.5);
}

void Diamond::DrawGraph(TGPGraphics& g) {
    DrawThroughHandles(*this, g, {"top", "right", "bottom", "left"});
}

TProceduredGraph::TProceduredGraph() {
    FGraphName = QStringLiteral("TProceduredGraph");
    AddSnap(FCtrlHandles, pkGraphSnapHandle, 0.5, 0.5);
}

void TProceduredGraph::DrawGraph(TGPGraphics& g) {
    TGPPath path(FillModeAlternate);
    if (FDrawProc)
        FDrawProc(path, float(FWidth), float(FHeight));
    if (path.IsEmpty())
        return;
    DrawOutline(*this, g, path);
}

#define STRELLIS_GALLERY_IMPL(Name)                                                                \
    namespace {                                                                                    \
    constexpr char kName_##Name[] = #Name;                                                         \
    }                                                                                              \
    Name::Name() {                                                                                 \
        FGraphName = QStringLiteral(#Name);                                                        \
        FDrawProc = &OutlineProc<kName_##Name>;                                                    \
    }

STRELLIS_GALLERY_IMPL(ArrowHead)
STRELLIS_GALLERY_IMPL(Arrow2)
STRELLIS_GALLERY_IMPL(ThinArrow)
STRELLIS_GALLERY_IMPL(BigArrow)
STRELLIS_GALLERY_IMPL(Arrow5)
STRELLIS_GALLERY_IMPL(CarriageReturn)
STRELLIS_GALLERY_IMPL(HalfCircle)
STRELLIS_GALLERY_IMPL(Pentagon)
STRELLIS_GALLERY_IMPL(Hexagon)
STRELLIS_GALLERY_IMPL(Heptagon)
STRELLIS_GALLERY_IMPL(Cross)
STRELLIS_GALLERY_IMPL(LineStar)
STRELLIS_GALLERY_IMPL(ThreeStar)
STRELLIS_GALLERY_IMPL(FourStar)
STRELLIS_GALLERY_IMPL(FiveStar)
STRELLIS_GALLERY_IMPL(EightStar)
STRELLIS_GALLERY_IMPL(BigStar)
STRELLIS_GALLERY_IMPL(RoundStar)
STRELLIS_GALLERY_IMPL(Pyramid)
STRELLIS_GALLERY_IMPL(Ladder)
STRELLIS_GALLERY_IMPL(Hex3D)
STRELLIS_GALLERY_IMPL(Mailbox)
STRELLIS_GALLERY_IMPL(Triangle3D)
STRELLIS_GALLERY_IMPL(Sector3D)
STRELLIS_GALLERY_IMPL(Cube)
STRELLIS_GALLERY_IMPL(Torus)
STRELLIS_GALLERY_IMPL(Cylinder)
STRELLIS_GALLERY_IMPL(Brush)
STRELLIS_GALLERY_IMPL(Pen)
STRELLIS_GALLERY_IMPL(Shears)
STRELLIS_GALLERY_IMPL(Phone)
STRELLIS_GALLERY_IMPL(Paper)
STRELLIS_GALLERY_IMPL(Recycled)
STRELLIS_GALLERY_IMPL(Mouse)
STRELLIS_GALLERY_IMPL(Printer)
STRELLIS_GALLERY_IMPL(Hand)
STRELLIS_GALLERY_IMPL(Keyboard)
STRELLIS_GALLERY_IMPL(Computer)
STRELLIS_GALLERY_IMPL(ChartDocument)
STRELLIS_GALLERY_IMPL(ChartData)
STRELLIS_GALLERY_IMPL(ChartDirectData)
STRELLIS_GALLERY_IMPL(ChartSequentialData)
STRELLIS_GALLERY_IMPL(ChartManualInput)
STRELLIS_GALLERY_IMPL(ChartManualOperation)
STRELLIS_GALLERY_IMPL(ChartOffPageRef)
STRELLIS_GALLERY_IMPL(ChartDisplay)
STRELLIS_GALLERY_IMPL(ChartStoredData)
STRELLIS_GALLERY_IMPL(ChartPaperTape)
STRELLIS_GALLERY_IMPL(ChartPreparation)
STRELLIS_GALLERY_IMPL(ChartCard)
STRELLIS_GALLERY_IMPL(ChartTerminator)

#undef STRELLIS_GALLERY_IMPL

const std::vector<QStringList>& GalleryRegistrationGroups() {
    static const std::vector<QStringList> groups = {
        {"ArrowHead", "Arrow2", "ThinArrow", "BigArrow", "Arrow5", "CarriageReturn"},
        {"Triangle", "RightTriangle", "Diamond", "HalfCircle", "Pentagon", "Hexagon", "Heptagon",
         "Cross", "LineStar", "ThreeStar", "FourStar", "FiveStar", "EightStar", "BigStar",
         "RoundStar"},
        {"Pyramid", "Ladder", "Hex3D", "Mailbox", "Triangle3D", "Sector3D", "Cube", "Torus",
         "Cylinder"},
        {"Brush", "Pen", "Shears", "Phone", "Paper", "Recycled", "Mouse", "Printer", "Hand",
         "Keyboard", "Computer"},
        {"ChartDocument", "ChartData", "ChartDirectData", "ChartSequentialData", "ChartManualInput",
         "ChartManualOperation", "ChartOffPageRef", "ChartDisplay", "ChartStoredData",
         "ChartPaperTape", "ChartPreparation", "ChartCard", "ChartTerminator"},
    };
    return groups;
}

namespace {

template <typename T> TGraphFactory Factory() {
    return [] { return static_cast<TGraph*>(new T()); };
}

TGraphFactory GalleryFactory(const QString& name) {
#define STRELLIS_GALLERY_CASE(Name)                                                                \
    if (name == QLatin1String(#Name))                                                              \
        return Factory<Name>();
    STRELLIS_GALLERY_CASE(Triangle)
    STRELLIS_GALLERY_CASE(RightTriangle)
    STRELLIS_GALLERY_CASE(Diamond)
    STRELLIS_GALLERY_CASE(ArrowHead)
    STRELLIS_GALLERY_CASE(Arrow2)
    STRELLIS_GALLERY_CASE(ThinArrow)
    STRELLIS_GALLERY_CASE(BigArrow)
    STRELLIS_GALLERY_CASE(Arrow5)
    STRELLIS_GALLERY_CASE(CarriageReturn)
    STRELLIS_GALLERY_CASE(HalfCircle)
    STRELLIS_GALLERY_CASE(Pentagon)
    STRELLIS_GALLERY_CASE(Hexagon)
    STRELLIS_GALLERY_CASE(Heptagon)
    STRELLIS_GALLERY_CASE(Cross)
    STRELLIS_GALLERY_CASE(LineStar)
    STRELLIS_GALLERY_CASE(ThreeStar)
    STRELLIS_GALLERY_CASE(FourStar)
    STRELLIS_GALLERY_CASE(FiveStar)
    STRELLIS_GALLERY_CASE(EightStar)
    STRELLIS_GALLERY_CASE(BigStar)
    STRELLIS_GALLERY_CASE(RoundStar)
    STRELLIS_GALLERY_CASE(Pyramid)
    STRELLIS_GALLERY_CASE(Ladder)
    STRELLIS_GALLERY_CASE(Hex3D)
    STRELLIS_GALLERY_CASE(Mailbox)
    STRELLIS_GALLERY_CASE(Triangle3D)
    STRELLIS_GALLERY_CASE(Sector3D)
    STRELLIS_GALLERY_CASE(Cube)
    STRELLIS_GALLERY_CASE(Torus)
    STRELLIS_GALLERY_CASE(Cylinder)
    STRELLIS_GALLERY_CASE(Brush)
    STRELLIS_GALLERY_CASE(Pen)
    STRELLIS_GALLERY_CASE(Shears)
    STRELLIS_GALLERY_CASE(Phone)
    STRELLIS_GALLERY_CASE(Paper)
    STRELLIS_GALLERY_CASE(Recycled)
    STRELLIS_GALLERY_CASE(Mouse)
    STRELLIS_GALLERY_CASE(Printer)
    STRELLIS_GALLERY_CASE(Hand)
    STRELLIS_GALLERY_CASE(Keyboard)
    STRELLIS_GALLERY_CASE(Computer)
    STRELLIS_GALLERY_CASE(ChartDocument)
    STRELLIS_GALLERY_CASE(ChartData)
    STRELLIS_GALLERY_CASE(ChartDirectData)
    STRELLIS_GALLERY_CASE(ChartSequentialData)
    STRELLIS_GALLERY_CASE(ChartManualInput)
    STRELLIS_GALLERY_CASE(ChartManualOperation)
    STRELLIS_GALLERY_CASE(ChartOffPageRef)
    STRELLIS_GALLERY_CASE(ChartDisplay)
    STRELLIS_GALLERY_CASE(ChartStoredData)
    STRELLIS_GALLERY_CASE(ChartPaperTape)
    STRELLIS_GALLERY_CASE(ChartPreparation)
    STRELLIS_GALLERY_CASE(ChartCard)
    STRELLIS_GALLERY_CASE(ChartTerminator)
#undef STRELLIS_GALLERY_CASE
    return {};
}

} // namespace

void RegisterGalleryClasses() {
    for (const QStringList& group : GalleryRegistrationGroups())
        for (const QString& name : group)
            RegisterGraphClass(name, GalleryFactory(name));
}

} // namespace strellis
