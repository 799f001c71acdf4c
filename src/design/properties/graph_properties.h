#pragma once
// What the property list shows for a label element (or, with nothing focused, for the label
// stock) and how a committed row is applied to the element, through the same setters the
// document stream and the command line use. Also the status bar texts. No widgets here.

#include "app/language/language.h"
#include "design/properties/property_fields.h"
#include "graphics/units.h"

#include <QString>
#include <QStringList>

#include <stdexcept>

namespace strellis {
class TGraph;
class TPageOptions;
} // namespace strellis

namespace strellis::design {

// A value the element refused; the message is the one to show.
class EPropertyRefused : public std::runtime_error {
public:
    explicit EPropertyRefused(const QString& message)
        : std::runtime_error(message.toStdString()), Message(message) {}
    QString Message;
};

struct TPropertyContext {
    const TLanguage* Language = nullptr;
    TUnitType Unit = Millimeter;
    QStringList DataColumns; // header texts of the data table's columns
    const TPageOptions* PageOptions = nullptr;
    bool HasPrinters = false;
};

// What a caller does after applying a row.
struct TApplyEffect {
    bool Rebuild = false;     // the rows shown depend on the new value
    bool RefreshData = false; // data-bound elements reload the current data row
};

// Caption of a row: the current language's text for the key (the barcode alignment's caption
// is among the fixed texts, as no property key names it).
QString PropertyCaption(const TLanguage& language, TGraphProperties id);

// Kind caption of an element: the caption of the command inserting its class; the Group
// command's caption for other classes; "Graph" for none.
QString GraphKindCaption(const TLanguage& language, const TGraph* graph);

// Unit name as the status bar shows it ("mm", "cm", "inch"; empty for others).
QString TranslatedUnitName(const TLanguage& language, TUnitType unit);

// The three status bar panels.
struct TStatusTexts {
    QString MousePos;     // " Mouse Position: " (the pointer position follows)
    QString Unit;         // "Unit: mm"
    QString FocusedGraph; // " Current Activated Element: Text"
};
TStatusTexts StatusBarTexts(const TLanguage& language, TUnitType unit, const TGraph* focused);
// Pointer position as appended to the first panel ("12.34, 5.60"); a centimetre document
// holds millimetres and shows centimetres.
QString MousePositionText(TUnitType unit, double x, double y);

// Fills `fields` for the focused element, or with the label summary when `focused` is null.
void FillGraphProperties(TPropertyFields& fields, const TGraph* focused,
                         const TPropertyContext& context);

// Applies one committed row to the element. Raises EPropertyRefused when the element refuses
// the value (the element keeps its value).
TApplyEffect ApplyGraphProperty(TGraph* graph, const TField& field,
                                const TPropertyContext& context);

// Checks a row before it is applied, without changing anything; raises EPropertyRefused.
void CheckGraphProperty(const TGraph* graph, const TField& field, const TPropertyContext& context);

} // namespace strellis::design
