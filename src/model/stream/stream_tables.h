#pragma once
// Property tables of the streamed classes: the document, its page options, fonts, fill,
// border, texture, control handles and the elements.
//
// Element tables: every element writes ElementTable()'s properties; a class with properties of
// its own registers a table that starts with ElementTable() (or DataElementTable() for data
// elements) and appends them:
//
//     static const TPropertyTable table = [] {
//         TPropertyTable t(ElementTable());
//         TTableBuilder<TGraph, TMyGraph>(t).Integer("Count", get, set);
//         return t;
//     }();
//     RegisterElementTable("TMyGraph", &table);
//
// Classes without an entry use ElementTable().

#include "model/stream/property_table.h"

#include <QFont>
#include <QImage>

namespace strellis {
class TGraph;
}

namespace strellis::stream {

const TPropertyTable& DocumentTable();    // TDocument
const TPropertyTable& PageOptionsTable(); // TPageOptions
const TPropertyTable& FontTable();        // QFont
const TPropertyTable& FillTable();        // TFillStyle
const TPropertyTable& BorderTable();      // TBorderStyle
const TPropertyTable& TextureTable();     // QImage: the binary property "Data"
const TPropertyTable& HandleTable();      // TCtrlHandle
const TPropertyTable& ElementTable();     // TGraph: what every element writes

// Registers (or replaces) the table of an element class, by its stored class name.
void RegisterElementTable(const QString& className, const TPropertyTable* table);
// The table an element is written and read with.
const TPropertyTable& ElementTableFor(const TGraph& graph);

// The texture as stored in "Fill.Texture.Data": a 4-byte length, then a 24-bit BMP file.
QByteArray TextureData(const QImage& texture);
// Raises EStreamError ("Invalid property value") when the bytes are not such a bitmap.
QImage TextureFromData(const QByteArray& data);

// Font height as stored: negative pixels of character height at 96 pixels per inch.
int FontHeight(const QFont& font);

} // namespace strellis::stream
