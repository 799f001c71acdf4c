// The element classes a document stream can name: the element kinds' classes (a new kind is
// one description in element_kinds.cpp), the root, and the gallery shapes.
#include "model/element_kinds.h"
#include "model/graph.h"
#include "model/root_graph.h"
#include "model/shapes.h"
#include "model/stream/element_properties.h"

namespace strellis {

namespace {

// Each handle made takes the next number of one running count, and saved files carry the
// handle names made from it. The registry has always made one root and one of each plain shape
// when it starts; it still does, so that files come out byte for byte as they did.
template <typename... T> void MakeOneOfEach() {
    (static_cast<void>(T()), ...);
}

} // namespace

void RegisterStandardGraphClasses() {
    MakeOneOfEach<TRootGraph, TRectangle, TRoundRect, TEllipse, TLine, TPolygon, TRegularPolygon,
                  TPolyline, TSpline, TFillSpline, TBezier, TFillBezier>();
    for (const TElementKind& kind : ElementKinds())
        RegisterGraphClass(kind.ClassName, kind.Factory);
    RegisterGraphClass(QStringLiteral("TRootGraph"),
                       [] { return static_cast<TGraph*>(new TRootGraph()); });
    RegisterElementClasses(); // gallery elements and the stream tables
}

} // namespace strellis
