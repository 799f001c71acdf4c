#include "model/element_kinds.h"

#include "model/adv_grid.h"
#include "model/barcode_graph.h"
#include "model/image_graph.h"
#include "model/shapes.h"
#include "model/text_graph.h"

#include <algorithm>

namespace strellis {

namespace {

template <typename T> TGraphFactory Make() {
    return [] { return static_cast<TGraph*>(new T()); };
}

using R = TElementRows;

// Rows of an outlined shape: its box, angle, outline and fill; a line has no fill.
std::vector<TElementRows> ShapeRows() {
    return {R::Bounds, R::Rotation, R::BorderColor, R::BorderLine, R::Fill};
}
std::vector<TElementRows> LineRows() {
    return {R::Bounds, R::Rotation, R::BorderColor, R::BorderLine};
}

std::vector<TElementKind> StandardKinds() {
    const auto kind = [](const char* cls, TGraphInsertType type, const char* command,
                         const char* english, TGraphFactory factory, std::vector<TElementRows> rows,
                         int angleStep = 10) {
        TElementKind k;
        k.ClassName = QString::fromLatin1(cls);
        k.InsertType = type;
        k.Command = QString::fromLatin1(command);
        k.CaptionKey = k.Command;
        k.English = QString::fromLatin1(english);
        k.Factory = std::move(factory);
        k.Rows = std::move(rows);
        k.AngleStep = angleStep;
        return k;
    };
    return {
        // With insert commands, in the ribbon's order.
        kind("TLine", gtInsertLine, "Act_AddLine", "Line", Make<TLine>(), LineRows()),
        kind("TRectangle", gtInsertRect, "Act_AddRect", "Rectangle", Make<TRectangle>(),
             ShapeRows()),
        kind("TRoundRect", gtInsertRoundRect, "Act_AddRoundRect", "Round Rect", Make<TRoundRect>(),
             ShapeRows()),
        kind("TEllipse", gtInsertEllipse, "Act_AddEllipse", "Ellipse", Make<TEllipse>(),
             ShapeRows()),
        kind("TRegularPolygon", gtInsertRegularPolygon, "Act_AddPolygon", "Polygon",
             Make<TRegularPolygon>(),
             {R::Bounds, R::Rotation, R::BorderColor, R::BorderLine, R::Fill, R::Polygon}),
        kind("TAdvGrid", gtInsertGrid, "Act_AddGrid", "Grid", Make<TAdvGrid>(),
             {R::Bounds, R::BorderColor, R::BorderLine, R::Fill, R::Table}),
        kind("TTextGraph", gtInsertText, "Act_AddText", "Text", Make<TTextGraph>(),
             {R::Bounds, R::Rotation, R::BorderColor, R::BorderLine, R::Fill, R::Text, R::Data}),
        kind("TImageGraph", gtInsertImage, "Act_AddImage", "Image", Make<TImageGraph>(),
             {R::Bounds, R::Rotation, R::Picture, R::Data}),
        kind("TBarcodeGraph", gtInsertBarcode, "Act_AddBarcode", "Barcode", Make<TBarcodeGraph>(),
             {R::Bounds, R::Rotation, R::BorderColor, R::Barcode, R::Data}, 90),
        // Drawn point by point; no command of their own.
        kind("TPolygon", gtInsertPolygon, "", "", Make<TPolygon>(), ShapeRows()),
        kind("TPolyline", gtInsertPolyline, "", "", Make<TPolyline>(), ShapeRows()),
        kind("TSpline", gtInsertSpline, "", "", Make<TSpline>(), ShapeRows()),
        kind("TFillSpline", gtInsertFillSpline, "", "", Make<TFillSpline>(), ShapeRows()),
        kind("TBezier", gtInsertBezier, "", "", Make<TBezier>(), ShapeRows()),
        kind("TFillBezier", gtInsertFillBezier, "", "", Make<TFillBezier>(), ShapeRows()),
        // A plain group: its box and angle only.
        kind("TGraph", gtInsertGraphClass, "", "", [] { return new TGraph(); },
             {R::Bounds, R::Rotation}),
    };
}

std::vector<TElementKind>& Kinds() {
    static std::vector<TElementKind> kinds = StandardKinds();
    return kinds;
}

} // namespace

bool TElementKind::Shows(TElementRows rows) const {
    return std::find(Rows.begin(), Rows.end(), rows) != Rows.end();
}

void RegisterElementKind(TElementKind kind) {
    RegisterGraphClass(kind.ClassName, kind.Factory);
    std::vector<TElementKind>& kinds = Kinds();
    const auto same = [&kind](const TElementKind& k) {
        return k.ClassName.compare(kind.ClassName, Qt::CaseInsensitive) == 0;
    };
    if (const auto it = std::find_if(kinds.begin(), kinds.end(), same); it != kinds.end())
        *it = std::move(kind);
    else
        kinds.push_back(std::move(kind));
}

const std::vector<TElementKind>& ElementKinds() {
    return Kinds();
}

const TElementKind* FindElementKind(const QString& className) {
    for (const TElementKind& k : Kinds())
        if (k.ClassName.compare(className, Qt::CaseInsensitive) == 0)
            return &k;
    return nullptr;
}

const TElementKind* ElementKindInsertedBy(TGraphInsertType insertType) {
    if (insertType == gtSelect || insertType == gtInsertGraphClass ||
        insertType == gtInsertSnapPoint)
        return nullptr;
    for (const TElementKind& k : Kinds())
        if (k.InsertType == insertType)
            return &k;
    return nullptr;
}

const TElementKind& ElementKindOf(const TGraph& graph) {
    if (const TElementKind* kind = FindElementKind(graph.ClassName()))
        return *kind;
    static const TElementKind shape = [] {
        TElementKind k;
        k.Rows = ShapeRows();
        return k;
    }();
    return shape;
}

} // namespace strellis
