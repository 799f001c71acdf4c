// The element classes a document stream can name. A new element class adds one line here.
#include "model/graph.h"
#include "model/root_graph.h"
#include "model/shapes.h"
#include "model/stream/element_properties.h"

namespace strellis {

template <typename T> static void Register() {
    RegisterGraphClass(T().ClassName(), [] { return static_cast<TGraph*>(new T()); });
}

void RegisterStandardGraphClasses() {
    RegisterGraphClass(QStringLiteral("TGraph"), [] { return new TGraph(); });
    Register<TRootGraph>();
    Register<TRectangle>();
    Register<TRoundRect>();
    Register<TEllipse>();
    Register<TLine>();
    Register<TPolygon>();
    Register<TRegularPolygon>();
    Register<TPolyline>();
    Register<TSpline>();
    Register<TFillSpline>();
    Register<TBezier>();
    Register<TFillBezier>();
    RegisterElementClasses(); // text, image, barcode, table and gallery elements
}

} // namespace strellis
