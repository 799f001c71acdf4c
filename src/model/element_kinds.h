#pragma once
// One description per kind of label element: its class, how the design surface inserts it, the
// command that inserts it and that command's caption, how to make one, and which groups of
// property rows it shows, from which its capabilities follow. The stream, the surface, the
// ribbon and the property panel all read these; a new element kind is one class and one
// description.

#include "model/graph.h"
#include "model/graph_defines.h"

#include <QString>

#include <vector>

namespace strellis {

// Groups of property rows, in the order an element shows them.
enum class TElementRows {
    Bounds,      // left, top, width, height
    Rotation,    // angle
    BorderColor, // outline colour and opacity
    BorderLine,  // outline width and dash style
    Fill,        // fill style and colours
    Polygon,     // vertices and corner radius of a regular polygon
    Table,       // rows, columns and outer borders of a table
    Barcode,     // symbology, bar sizes, the human-readable text and the symbology's options
    Text,        // font, layout, alignment and wrapping of a text
    Picture,     // size and embedding of a picture
    Data,        // where the value comes from (constant, data column, script) and the value
};

struct TElementKind {
    QString ClassName;                                // as the document stream names it
    TGraphInsertType InsertType = gtInsertGraphClass; // how the surface inserts one
    QString Command;    // the insert command ("Act_AddRect"); empty: none of its own
    QString CaptionKey; // language key of its caption; empty: the Group command's
    QString English;    // its caption where the language tables have none
    TGraphFactory Factory;
    std::vector<TElementRows> Rows;
    int AngleStep = 10; // step of the angle row's arrows

    bool Shows(TElementRows rows) const;
    bool CanFill() const { return Shows(TElementRows::Fill); }
    bool CanBorder() const { return Shows(TElementRows::BorderColor); }
    bool CanFont() const { return Shows(TElementRows::Text) || Shows(TElementRows::Barcode); }
    bool CanData() const { return Shows(TElementRows::Data); }
};

// Adds (or replaces, by class name) an element kind; its class becomes known to the document
// stream through its factory. Kinds are registered at start-up: a registration may move the
// descriptions, so pointers to them are not kept across one.
void RegisterElementKind(TElementKind kind);
// Every element kind, the standard ones first, in the ribbon's order.
const std::vector<TElementKind>& ElementKinds();
// The kind of a class name (any case), or null.
const TElementKind* FindElementKind(const QString& className);
// The kind the surface inserts in a mode, or null (selection, registered classes).
const TElementKind* ElementKindInsertedBy(TGraphInsertType insertType);
// The kind of an element: its class's description; a plain group's; for other classes (the
// gallery shapes) the description of an outlined, filled shape.
const TElementKind& ElementKindOf(const TGraph& graph);

} // namespace strellis
