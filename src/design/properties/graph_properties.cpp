/*
 * Turns a label element into rows of the property panel, and applies a committed row back to the
 * element. FillGraphProperties clears the fields. With no element it lists read-only page facts.
 * Otherwise the element kind's row groups each add rows through a TRowBuilder, which captions
 * every row in the current language. ApplyGraphProperty offers the committed field to the same
 * groups, barcode group first, until one claims its tag. It returns whether the panel must be
 * rebuilt or the data refreshed. Barcode options come from two static tables that name each
 * component property as text. CheckGraphProperty tries risky values on a scratch barcode before
 * the element is changed.
 */
#include "design/properties/graph_properties.h"

#include "graphics/stored_zero.h"
#include "layout/page_options.h"
#include "model/adv_grid.h"
#include "model/barcode_graph.h"
#include "model/element_kinds.h"
#include "model/image_graph.h"
#include "model/regular_polygon.h"
#include "model/text_graph.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace strellis::design {

using namespace barcode;

namespace {

// The mark on a bound column the data do not have.
const QString kMissingColumnMark = QStringLiteral(" (not in the data)");

// True for an item that ColumnItems appended for a bound column the data lack. DataRows' Apply
// leaves the binding unchanged when such an item is committed.
bool IsMissingColumnItem(const QString& item) {
    return item.endsWith(kMissingColumnMark);
}

// The columns to choose from, with the bound one selected in `index`: a bound column the data
// lack is added with its mark, so the broken binding shows.
QStringList ColumnItems(const QStringList& columns, const QString& bound, int& index) {
    QStringList items = columns;
    index = static_cast<int>(items.indexOf(bound));
    if (index < 0 && !bound.isEmpty()) {
        items.append(bound + kMissingColumnMark);
        index = static_cast<int>(items.size()) - 1;
    }
    // With no match and no binding, the first column is selected. Example: columns {A, B} with
    // bound "C" give {A, B, "C (not in the data)"} and index 2. Bound "" gives the plain list and
    // index 0, even when that list is empty.
    index = std::max(index, 0);
    return items;
}

// ---------------------------------------------------------------------------------------------
// Helpers

QStringList WithoutPrefix(const QStringList& names, int prefix) {
    // Drops the first `prefix` characters of each name. For example, prefix 4 turns the identifier
    // aztkAuto into "Auto". A prefix of 0 keeps the names as they are.
    QStringList items;
    for (const QString& n : names)
        items << n.mid(prefix);
    return items;
}

// Latin-1 is enough for these fixed English keys. Combo and Const translate them later through
// FixedText.
QStringList List(std::initializer_list<const char*> names) {
    QStringList list;
    for (const char* n : names)
        list << QString::fromLatin1(n);
    return list;
}

// Built once. Item i stands for TDateTimeFormat(i). FillDataRows matches the expression against
// these indices, and DataRows applies a chosen index back the same way, so this order and that
// enumeration must agree.
const QStringList& DateFunctionItems() {
    static const QStringList items = List(
        {"Date MM-DD-YYYY [1-26-2010]", "Date DD-MM-YYYY [26-1-2010]",
         "Date YYYY-MM-DD [2010-1-26]", "Time HH:MM:SS   [12:06:18]", "Time HH:MM      [12:06]"});
    return items;
}

bool In(TBarcodeSymbology s, std::initializer_list<TBarcodeSymbology> set) {
    return std::find(set.begin(), set.end(), s) != set.end();
}

bool IsTwoDimensional(TBarcodeSymbology s) {
    return In(s, {bsAztec, bsPdf417, bsDataMatrix, bsSemacode, bsQRCode, bsMaxiCode});
}

bool IsEanUpc(TBarcodeSymbology s) {
    return In(s, {bsUpcA, bsUpcE, bsEan8, bsEan13, bsIsbn});
}

// Lengths of the unit a document shows in one inch.
double ShownPerInch(TUnitType unit) {
    switch (unit) {
    case Millimeter:
        return 25.4;
    case Centimeter:
        return 2.54;
    case Pt:
        return 72.0;
    case Pixel:
        return double(ScreenPixelsPerInch());
    default:
        // Any other unit, inch among them, counts as 1 per inch.
        return 1.0;
    }
}

// A barcode length as the panel shows it: the component holds it in its own unit, which
// follows the document's only once the symbol is drawn.
double ShownLength(const TBarcodeX& x, double value, TUnitType unit) {
    // Converts through inches. Example: 0.5 in a component unit of 100 per inch is 0.005 inch,
    // which the panel shows in millimetres as 0.005 × 25.4 = 0.127.
    return value / UnitsPerInch(x.BarcodeUnit()) * ShownPerInch(unit);
}

double ComponentLength(const TBarcodeX& x, double shown, TUnitType unit) {
    // The inverse of ShownLength, so a shown value that is written back unchanged keeps its
    // component value, up to rounding.
    return shown / ShownPerInch(unit) * UnitsPerInch(x.BarcodeUnit());
}

// ---------------------------------------------------------------------------------------------
// Barcode options shown as rows: each names the component's published property it edits.

enum class TRowKind { Bool, Int, Real, Combo, String };

using TShownFn = std::function<bool(TBarcodeSymbology, const TBarcodeX&)>;

// One barcode option. Tag is the panel's property id, and several rows may share it. Shown
// decides, from the symbology and the component's current options, whether the row applies. This
// lets FindBarcodeRow pick the single shown row for a shared tag. Property is the published name
// handed to GetPropertyText and SetPropertyText.
struct TBarcodeRow {
    TBarcodeRow(TGraphProperties tag, const char* property, TRowKind kind, TShownFn shown,
                QStringList names = {}, int prefix = 0)
        : Tag(tag), Property(property), Kind(kind), Shown(std::move(shown)),
          Names(std::move(names)), Prefix(prefix) {}
    TGraphProperties Tag;
    const char* Property;
    TRowKind Kind;
    TShownFn Shown;
    QStringList Names; // combo: the enumeration's identifiers
    int Prefix = 0;    // combo: characters left out when shown
    // These bound the spin editor of Int and Real rows only. Int rows truncate them to whole
    // numbers.
    double Min = 0, Max = 999, Inc = 1;
    // Set when changing this option changes which rows are shown, so the caller must rebuild the
    // panel. For example, the Aztec format decides whether its error-correction row appears.
    bool Rebuild = false;
    bool KeepZero = false; // a 0 entry is stored so that it reads back as 0
    bool Length = false;   // a length: held in the component's unit, shown in the document's
};

// The symbologies are copied into a vector because an initializer_list's array does not outlive
// the call, while the returned test is stored in the static tables.
std::function<bool(TBarcodeSymbology, const TBarcodeX&)>
For(std::initializer_list<TBarcodeSymbology> set) {
    std::vector<TBarcodeSymbology> v(set);
    return [v](TBarcodeSymbology s, const TBarcodeX&) {
        return std::find(v.begin(), v.end(), s) != v.end();
    };
}

// Any symbology outside the two-dimensional list counts as linear, which is what the checksum rows
// rely on.
bool Linear(TBarcodeSymbology s, const TBarcodeX&) {
    return !IsTwoDimensional(s);
}

// Rows before "Bar Width" and those after it, in the order the list shows them.
const std::vector<TBarcodeRow>& LeadingRows() {
    // Built on first use and kept for the program's lifetime. FindBarcodeRow returns pointers into
    // these vectors, which stay valid because the vectors are never changed afterwards.
    static const std::vector<TBarcodeRow> rows = [] {
        auto ctrl = For({bsCode128, bsUccEan128, bsAztec, bsPdf417, bsDataMatrix, bsSemacode,
                         bsQRCode, bsMaxiCode});
        return std::vector<TBarcodeRow>{
            {proEncodeCtrlText, "EncodeCtrlText", TRowKind::Bool, ctrl},
            {proEncodeCtrlCode, "EncodeCtrlCode", TRowKind::Bool, ctrl},
        };
    }();
    return rows;
}

const std::vector<TBarcodeRow>& TrailingRows() {
    static const std::vector<TBarcodeRow> rows = [] {
        // Checksum rows apply to linear symbologies except the listed ones.
        const auto noChecksum = [](TBarcodeSymbology s, const TBarcodeX& b) {
            return Linear(s, b) &&
                   !In(s, {bsCode128, bsCode16k, bsCode32, bsFedExGround96, bsDeutschePostLeitcode,
                           bsDeutschePostIdentcode, bsAustraliaPost});
        };
        const auto bearer = For({bsCode128, bsCode39, bsCode93, bsItf14, bsIndustrial2of5,
                                 bsInterleaved2of5, bsMatrix2of5});
        const auto code39 = For({bsCode39, bsCode93});
        const auto ean = For({bsUpcA, bsUpcE, bsEan8, bsEan13, bsIsbn});
        std::vector<TBarcodeRow> r;
        // Prefix 4 shows the identifiers without their four-character lead. Rebuild is set because
        // the next row shows only while the format is aztkAuto.
        r.push_back({proCodeFormat, "AztecCodeFormat", TRowKind::Combo, For({bsAztec}),
                     EnumNames<TAztecCodeFormat>(), 4});
        r.back().Rebuild = true;
        // This shares proErrorCorrection with the PDF417 and QR rows. Their Shown tests each
        // require a different symbology, so at most one of the three applies at a time.
        r.push_back({proErrorCorrection, "AztecCodeErrorCorrection", TRowKind::Int,
                     [](TBarcodeSymbology s, const TBarcodeX& b) {
                         return s == bsAztec && b.AztecCodeFormat() == aztkAuto;
                     }});
        r.back().Min = 1;
        r.back().Max = 4;
        r.push_back({proPdf417Columns, "Pdf417Columns", TRowKind::Int, For({bsPdf417})});
        r.push_back({proErrorCorrection, "Pdf417ErrorCorrectionLevel", TRowKind::Combo,
                     [](TBarcodeSymbology s, const TBarcodeX& b) {
                         return s == bsPdf417 && !b.Pdf417Micro();
                     },
                     EnumNames<TPdf417ErrorCorrection>(), 5});
        // Rebuild is set because the error-correction and truncation rows hide while Micro is on.
        r.push_back({proPdf417Micro, "Pdf417Micro", TRowKind::Bool, For({bsPdf417})});
        r.back().Rebuild = true;
        r.push_back({proPdf417Truncated, "Pdf417Truncated", TRowKind::Bool,
                     [](TBarcodeSymbology s, const TBarcodeX& b) {
                         return s == bsPdf417 && !b.Pdf417Micro();
                     }});
        // This shares proCodeFormat with the Aztec row. Applying it refits the element's box,
        // which the Aztec row does not.
        r.push_back({proCodeFormat, "DataMatrixFormat", TRowKind::Combo,
                     For({bsDataMatrix, bsSemacode}), EnumNames<TDataMatrixFormat>(), 5});
        r.push_back({proDataMatrixGS1Mode, "DataMatrixGS1Mode", TRowKind::Bool,
                     For({bsDataMatrix, bsSemacode})});
        r.push_back({proEncoding, "QRCodeEncoding", TRowKind::Combo, For({bsQRCode}),
                     EnumNames<TQRCodeEncoding>(), 5});
        r.push_back({proErrorCorrection, "QRCodeErrorCorrectionLevel", TRowKind::Combo,
                     For({bsQRCode}), EnumNames<TQRCodeErrorCorrectionLevel>(), 3});
        r.push_back({proVersion, "QRCodeVersion", TRowKind::Combo, For({bsQRCode}),
                     EnumNames<TQRCodeVersion>(), 3});
        r.push_back({proParseTilde, "MaxiCodeProcessTilde", TRowKind::Bool, For({bsMaxiCode})});
        r.push_back({proMode, "MaxiCodeMode", TRowKind::Combo, For({bsMaxiCode}),
                     EnumNames<TMaxiCodeModes>(), 3});
        r.push_back({proMaxiSymbolCount, "MaxiCodeSymbolCount", TRowKind::Int, For({bsMaxiCode})});
        r.push_back({proMaxiSymbolIdx, "MaxiCodeSymbolIndex", TRowKind::Int, For({bsMaxiCode})});
        r.push_back(
            {proMaxiServiceClass, "MaxiCodeServiceClass", TRowKind::String, For({bsMaxiCode})});
        r.push_back(
            {proMaxiCountryCode, "MaxiCodeCountryCode", TRowKind::String, For({bsMaxiCode})});
        r.push_back({proMaxiZipCode, "MaxiCodeZipCode", TRowKind::String, For({bsMaxiCode})});
        // proBarHeight, Bar Align, Display Code, Code Alignment and Font come from the element
        // and are inserted by the caller before the rest of the linear rows.
        r.push_back({proChecksum, "AddChecksum", TRowKind::Bool, noChecksum});
        r.push_back({proDisplayChecksum, "DisplayChecksum", TRowKind::Bool, noChecksum});
        r.push_back({proBearerBarStyle, "BearerBarStyle", TRowKind::Combo, bearer,
                     EnumNames<TBearerBarStyle>(), 3});
        r.push_back({proBearerBarWidth, "BearerBarWidth", TRowKind::Real, bearer});
        // A length row: it is shown in the document's unit and converted back to the component's
        // unit when applied. The minimum keeps the editor above zero.
        r.back().Min = 0.001;
        r.back().Inc = 0.01;
        r.back().Length = true;
        r.push_back({proBarRatio, "BarRatio", TRowKind::Real, code39});
        r.back().Inc = 0.1;
        r.push_back({proExtended, "Extended", TRowKind::Bool, code39});
        r.push_back({proDisplayStartStopChar, "DisplayStartStopChar", TRowKind::Bool, code39});
        r.push_back({proStartChar, "CodabarStartChar", TRowKind::Combo, For({bsCodabar}),
                     EnumNames<TCodabarStartStopChar>(), 3});
        r.push_back({proStopChar, "CodabarStopChar", TRowKind::Combo, For({bsCodabar}),
                     EnumNames<TCodabarStartStopChar>(), 3});
        r.push_back({proAddStartStopChar, "Postal4StateAddStartStopChar", TRowKind::Bool,
                     For({bsRoyalMail})});
        // Prefix 0 shows the identifiers whole.
        r.push_back({proIsbt128DataStructure, "Isbt128DataStructure", TRowKind::Combo,
                     For({bsIsbt128}), EnumNames<TIsbt128DataStructure>(), 0});
        r.push_back({proGuardBar, "GuardBar", TRowKind::Bool, ean});
        r.push_back({proGuardBarHeight, "GuardBarHeight", TRowKind::Real, ean});
        r.back().Inc = 0.1;
        r.back().KeepZero = true;
        r.back().Length = true;
        r.push_back({proDisplayIndicator, "DisplayLightMarginIndicator", TRowKind::Bool, ean});
        // Besides Rebuild, applying this row also sets RefreshData. The supplement choice decides
        // whether FillDataRows lists the supplement data rows.
        r.push_back(
            {proSupplement, "EanUpcSupplement", TRowKind::Combo, ean, EnumNames<TSupplement>(), 2});
        r.back().Rebuild = true;
        r.push_back({proSupplementSeparation, "EanUpcSupplementSeparation", TRowKind::Real, ean});
        r.back().Inc = 0.1;
        r.back().KeepZero = true;
        r.back().Length = true;
        r.push_back({proSupplementTopMargin, "EanUpcSupplementTopMargin", TRowKind::Real, ean});
        r.back().Inc = 0.1;
        r.back().KeepZero = true;
        r.back().Length = true;
        r.push_back({proCode128CharSet, "Code128CharSet", TRowKind::Combo, For({bsCode128}),
                     EnumNames<TCode128CodeSet>(), 4});
        return r;
    }();
    return rows;
}

// Rows between Bar Height and the checksum rows are element rows; the trailing table is split
// there.
bool IsAfterElementRows(const TBarcodeRow& row) {
    // Lists every trailing row from proChecksum on. FillBarcodeRows inserts the element rows
    // before the first row listed here. A new row that belongs after the element rows must be
    // added to this list as well.
    return row.Tag == proChecksum || row.Tag == proDisplayChecksum ||
           row.Tag == proBearerBarStyle || row.Tag == proBearerBarWidth || row.Tag == proBarRatio ||
           row.Tag == proExtended || row.Tag == proDisplayStartStopChar ||
           row.Tag == proStartChar || row.Tag == proStopChar || row.Tag == proAddStartStopChar ||
           row.Tag == proIsbt128DataStructure || row.Tag == proGuardBar ||
           row.Tag == proGuardBarHeight || row.Tag == proDisplayIndicator ||
           row.Tag == proSupplement || row.Tag == proSupplementSeparation ||
           row.Tag == proSupplementTopMargin || row.Tag == proCode128CharSet;
}

// Searches the leading table, then the trailing one. It returns the first row with this tag that
// is shown for the current symbology and options, or null. For example, proErrorCorrection finds
// the QR row on a QR code and nothing on Code 39.
const TBarcodeRow* FindBarcodeRow(int tag, TBarcodeSymbology s, const TBarcodeX& b) {
    for (const auto* rows : {&LeadingRows(), &TrailingRows()})
        for (const TBarcodeRow& row : *rows)
            if (row.Tag == tag && row.Shown(s, b))
                return &row;
    return nullptr;
}

// Text form of a row's value for the component's published property.
QString BarcodeValueText(const TBarcodeRow& row, const QVariant& data) {
    // The reverse of TRowBuilder::Barcode: turns the panel's value into the text the component
    // property expects.
    switch (row.Kind) {
    case TRowKind::Bool:
        return data.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case TRowKind::Int:
        return QString::number(data.toInt());
    case TRowKind::Real: {
        double v = data.toDouble();
        if (row.KeepZero)
            v = stream::StoredZero(v);
        // 17 significant digits let a double survive the round trip through text.
        return QString::number(v, 'g', 17);
    }
    case TRowKind::Combo:
        // Combo data is an index into Names, so the full identifier, prefix included, is written.
        // An index out of range gives an empty string.
        return row.Names.value(data.toInt());
    case TRowKind::String:
        return data.toString();
    }
    return {};
}

// Adds rows to the given fields under the current category, each captioned by its id in the
// current language. It holds references, so it must not outlive the fields or the context it was
// built with.
class TRowBuilder {
public:
    TRowBuilder(TPropertyFields& fields, const TPropertyContext& context, QString category)
        : F(fields), C(context), Cat(std::move(category)) {}

    QString Caption(TGraphProperties id) const { return PropertyCaption(*C.Language, id); }
    TUnitType Unit() const { return C.Unit; }
    void SetCategory(const QString& category) { Cat = category; }

    void Real(TGraphProperties id, double value, double min, double max, double inc) {
        F.AddExtendedField(id, Cat, Caption(id), value, min, max, inc);
    }
    void Int(TGraphProperties id, int value, int min, int max, int inc) {
        F.AddIntField(id, Cat, Caption(id), value, min, max, inc);
    }
    void Bool(TGraphProperties id, bool value) { F.AddBooleanField(id, Cat, Caption(id), value); }
    // A fixed list, each item shown in the current language.
    void Combo(TGraphProperties id, const QStringList& items, int index) {
        QStringList shown;
        for (const QString& item : items)
            shown << C.Language->FixedText(item);
        F.AddItemsField(id, Cat, Caption(id), shown, index);
    }
    // A list of the data's column names, shown as they are.
    void ColumnCombo(TGraphProperties id, const QStringList& columns, int index) {
        F.AddItemsField(id, Cat, Caption(id), columns, index);
    }
    // A list of column names under another row's caption.
    void ComboCaptioned(TGraphProperties tag, TGraphProperties caption, const QStringList& items,
                        int index) {
        F.AddItemsField(tag, Cat, Caption(caption), items, index);
    }
    void Color(TGraphProperties id, uint32_t bgr, int alphaTag = -1, int alpha = 255) {
        F.AddColorField(id, Cat, Caption(id), bgr, alphaTag, alpha);
    }
    void Const(TGraphProperties id, const QString& text) {
        F.AddConstTextField(id, Cat, Caption(id), text);
    }
    void Text(TGraphProperties id, const QString& text) {
        F.AddStringField(id, Cat, Caption(id), text);
    }
    void Memo(TGraphProperties id, const QString& text) {
        F.AddMemoField(id, Cat, Caption(id), text);
    }
    void Font(TGraphProperties id, const QFont& font) {
        F.AddFontField(id, Cat, Caption(id), TFontInfo{font, 0});
    }

    // Reads the current value as the component's text. Booleans match "True" in any case. Length
    // rows are converted to the document's unit. A combo selects the last identifier equal to the
    // text, ignoring case, or item 0 when none matches.
    void Barcode(const TBarcodeRow& row, const TBarcodeX& b) {
        const QString text = b.GetPropertyText(QString::fromLatin1(row.Property));
        switch (row.Kind) {
        case TRowKind::Bool:
            Bool(row.Tag, text.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0);
            break;
        case TRowKind::Int:
            Int(row.Tag, text.toInt(), int(row.Min), int(row.Max), int(row.Inc));
            break;
        case TRowKind::Real:
            Real(row.Tag, row.Length ? ShownLength(b, text.toDouble(), C.Unit) : text.toDouble(),
                 row.Min, row.Max, row.Inc);
            break;
        case TRowKind::Combo: {
            int index = 0;
            for (int i = 0; i < row.Names.size(); ++i)
                if (row.Names[i].compare(text, Qt::CaseInsensitive) == 0)
                    index = i;
            Combo(row.Tag, WithoutPrefix(row.Names, row.Prefix), index);
            break;
        }
        case TRowKind::String:
            Text(row.Tag, text);
            break;
        }
    }

private:
    TPropertyFields& F;
    const TPropertyContext& C;
    QString Cat;
};

// Divides stored lengths for showing: 10 for centimetres and 1 for every other unit. So a stored
// 25 shows as 2.5 in centimetres and as 25 otherwise.
double LengthScale(TUnitType unit) {
    return unit == Centimeter ? 10.0 : 1.0;
}

// Fills rows in this order: the shown leading rows, the read-only symbology name, bar width, then
// the trailing rows. The element rows go in just before the first trailing row that
// IsAfterElementRows names, whether or not that row is shown. The flag keeps them from being added
// twice, and the closing call adds them if no such row came. Two-dimensional symbologies get no
// element rows.
void FillBarcodeRows(TRowBuilder& b, const TBarcodeGraph* g) {
    const TBarcodeX& x = g->BarCode();
    const TBarcodeSymbology s = x.Symbology();
    for (const TBarcodeRow& row : LeadingRows())
        if (row.Shown(s, x))
            b.Barcode(row, x);
    b.Const(proSymbology, SymbologyName(s).mid(2));
    b.Real(proBarWidth, ShownLength(x, x.BarWidth(), b.Unit()), 0.001, 999, 0.01);
    bool elementRowsDone = false;
    const auto elementRows = [&] {
        if (elementRowsDone || IsTwoDimensional(s))
            return;
        elementRowsDone = true;
        b.Real(proBarHeight, ShownLength(x, x.BarHeight(), b.Unit()), 0.01, 999, 0.1);
        b.Combo(proBarcodeAlign, List({"Left", "HCenter", "Right"}), int(g->BarcodeAlign()));
        b.Bool(proDisplayCode, x.DisplayCode());
        b.Combo(proCodeAlignment, WithoutPrefix(EnumNames<TTextAlignment>(), 2),
                int(x.CodeAlignment()));
        b.Font(proFont, x.CodeFont());
    };
    for (const TBarcodeRow& row : TrailingRows()) {
        if (IsAfterElementRows(row))
            elementRows();
        if (row.Shown(s, x))
            b.Barcode(row, x);
    }
    elementRows();
}

// The value row's id depends on the element. Images use image data. Text elements and
// two-dimensional barcodes use text data in a multi-line memo. Other barcodes use barcode data.
void FillDataRows(TRowBuilder& b, const TDataGraph* g, const TPropertyContext& c) {
    const bool image = dynamic_cast<const TImageGraph*>(g) != nullptr;
    const auto* bc = dynamic_cast<const TBarcodeGraph*>(g);
    const bool memo =
        dynamic_cast<const TTextGraph*>(g) || (bc && IsTwoDimensional(bc->BarCode().Symbology()));
    const TGraphProperties valueId = image ? proImageData : memo ? proTextData : proBarcodeData;
    b.SetCategory(PropertyCaption(*c.Language, catData));

    // Images offer no Script type. The combo index is the TGraphDataType value, so these names
    // must stay in that enumeration's order.
    const QStringList types =
        image ? List({"Constant", "DataTable"}) : List({"Constant", "DataTable", "Script"});
    b.Combo(proDataType, types, int(g->DataType()));
    switch (g->DataType()) {
    case dtConstant:
        break;
    case dtDataTable: {
        // Captioned "Data Column", applied as the data expression. A column the data no longer
        // have is shown by its name, marked, never as another column or a blank.
        int col = 0;
        const QStringList items = ColumnItems(c.DataColumns, g->DataExpression(), col);
        b.ComboCaptioned(proDataExpression, proDataCol, items, col);
        break;
    }
    case dtScript:
        if (!image) {
            const QString expr = g->DataExpression().trimmed().toUpper();
            // The trimmed, upper-cased expression is compared with each format's name. -1 leaves
            // the combo unselected when it names none of the five.
            int index = -1;
            for (int i = 0; i < 5; ++i)
                if (DateTimeFormatName(TDateTimeFormat(i)) == expr)
                    index = i;
            b.Combo(proDataExpression, DateFunctionItems(), index);
        }
        break;
    }
    // Constant values can be edited. Bound or scripted values are shown read-only, and an image
    // with Script type gets no value row at all.
    if (g->DataType() == dtConstant) {
        if (image)
            b.Text(valueId, g->DataValue()); // made a picture chooser by the caller
        else if (memo)
            b.Memo(valueId, g->DataValue());
        else
            b.Text(valueId, g->DataValue());
    } else if (!(image && g->DataType() == dtScript)) {
        b.Const(valueId, g->DataValue());
    }

    // The supplement rows appear only for EAN/UPC symbols that have a supplement. Index 0 stands
    // for Constant and 1 for DataTable, and any non-constant type shows as DataTable.
    if (bc && IsEanUpc(bc->BarCode().Symbology()) && bc->BarCode().EanUpcSupplement() != spNone) {
        b.Combo(proBarcodeSuppDataType, List({"Constant", "DataTable"}),
                bc->SuppDataType() == dtConstant ? 0 : 1);
        if (bc->SuppDataType() != dtConstant) {
            int col = 0;
            const QStringList items = ColumnItems(c.DataColumns, bc->SuppDataExpression(), col);
            b.ColumnCombo(proBarcodeSuppDataExpression, items, col);
            b.Const(proBarcodeSuppData, bc->SuppDataValue());
        } else {
            b.Text(proBarcodeSuppData, bc->SuppDataValue());
        }
    }
}

// Lists read-only page facts under the page category. With no page options no row is added.
// Lengths show with two decimals after LengthScale, so a width of 100 shows as "10.00" in
// centimetres. A disc shows its hole diameter in place of the height.
void FillSummary(TPropertyFields& fields, const TPropertyContext& c) {
    TRowBuilder b(fields, c, PropertyCaption(*c.Language, catPage));
    const TPageOptions* p = c.PageOptions;
    if (!p)
        return;
    const double q = LengthScale(c.Unit);
    const auto len = [q](double v) { return QString::number(v / q, 'f', 2); };
    static const QStringList shapes = List({"Rectangle", "RoundRect", "Ellipse", "Disc"});
    // A shape index outside the four gives an empty key to translate.
    b.Const(proLabelShape, c.Language->FixedText(shapes.value(int(p->LabelShape()))));
    b.Const(proLabelWidth, len(p->LabelWidth()));
    if (p->LabelShape() == lsDisc)
        b.Const(proLabelHole, len(p->LabelHoleDiameter()));
    else
        b.Const(proLabelHeight, len(p->LabelHeight()));
    b.Const(proCurrentPrinter, c.HasPrinters
                                   ? p->CurPrinterName()
                                   : c.Language->FixedText(QStringLiteral("No printers")));
    b.Const(proLableLayout, QStringLiteral("%1 x %2").arg(p->Cols()).arg(p->Rows()));
    b.Const(proPaperType, p->PaperName());
    b.Const(proPaperWidth, len(p->PaperWidth()));
    b.Const(proPaperHeight, len(p->PaperHeight()));
}

// Applies a barcode option row through the component's published property.
void ApplyBarcodeOption(TBarcodeX& x, const TBarcodeRow& row, const QVariant& data,
                        TUnitType unit) {
    // A length row is first converted from the document's unit to the component's. A property
    // error from the component is rethrown as EPropertyRefused, so callers catch a single error
    // type and the component keeps its value.
    const QVariant value = row.Length ? QVariant(ComponentLength(x, data.toDouble(), unit)) : data;
    try {
        x.SetPropertyText(QString::fromLatin1(row.Property), BarcodeValueText(row, value));
    } catch (const BarcodePropertyError& e) {
        throw EPropertyRefused(QString::fromUtf8(e.what()));
    }
}

// ---------------------------------------------------------------------------------------------
// The row groups an element kind lists: how each fills its rows and applies a committed one
// (true when the tag is one of its rows).

struct TRowGroup {
    // Fill adds the group's rows. Apply returns true once it has handled the tag, which lets
    // ApplyGraphProperty stop. Each group checks the element's type itself and does nothing for
    // other kinds.
    std::function<void(TRowBuilder&, const TGraph&, const TElementKind&, const TPropertyContext&,
                       TPropertyFields&)>
        Fill;
    std::function<bool(TGraph&, const TField&, const TPropertyContext&, TApplyEffect&)> Apply;
};

// Shown values are stored values divided by LengthScale, and they are multiplied back on apply. In
// centimetres, a left of 25 shows as 2.5, and an entry of 3 stores 30.
TRowGroup BoundsRows() {
    TRowGroup r;
    r.Fill = [](TRowBuilder& b, const TGraph& g, const TElementKind&, const TPropertyContext& c,
                TPropertyFields&) {
        const double q = LengthScale(c.Unit);
        b.Real(proX, g.Left() / q, 0, 999, 0.1);
        b.Real(proY, g.Top() / q, 0, 999, 0.1);
        b.Real(proWidth, g.Width() / q, 0, 9999, 0.1);
        b.Real(proHeight, g.Height() / q, 0, 9999, 0.1);
    };
    r.Apply = [](TGraph& g, const TField& f, const TPropertyContext& c, TApplyEffect&) {
        const double v = f.Data.toDouble() * LengthScale(c.Unit);
        switch (f.Tag) {
        case proX:
            g.SetLeft(v);
            return true;
        case proY:
            g.SetTop(v);
            return true;
        case proWidth:
            g.SetWidth(v);
            return true;
        case proHeight:
            g.SetHeight(v);
            return true;
        default:
            return false;
        }
    };
    return r;
}

TRowGroup RotationRows() {
    TRowGroup r;
    r.Fill = [](TRowBuilder& b, const TGraph& g, const TElementKind& kind, const TPropertyContext&,
                TPropertyFields&) { b.Int(proAngle, g.Angle(), 0, 360, kind.AngleStep); };
    r.Apply = [](TGraph& g, const TField& f, const TPropertyContext&, TApplyEffect&) {
        if (f.Tag != proAngle)
            return false;
        g.SetAngle(f.Data.toInt());
        if (auto* bc = dynamic_cast<TBarcodeGraph*>(&g))
            bc->AdjustAngle(); // a symbol turns in quarter turns
        return true;
    };
    return r;
}

TRowGroup BorderColorRows() {
    TRowGroup r;
    r.Fill = [](TRowBuilder& b, const TGraph& g, const TElementKind&, const TPropertyContext&,
                TPropertyFields&) {
        // The colour row also carries the alpha row's tag and value, so the colour editor can set
        // both. Apply takes the alpha from it only when AlphaTag is set.
        b.Color(proPenColor, g.Border().Color, proPenColorAlpha, g.Border().Alpha);
        b.Int(proPenColorAlpha, g.Border().Alpha, 0, 255, 10);
    };
    r.Apply = [](TGraph& g, const TField& f, const TPropertyContext&, TApplyEffect&) {
        if (f.Tag == proPenColor) {
            g.Border().Color = f.Data.toUInt();
            if (f.AlphaTag >= 0)
                g.Border().Alpha = uint8_t(f.Alpha);
            return true;
        }
        if (f.Tag == proPenColorAlpha) {
            g.Border().Alpha = uint8_t(f.Data.toInt());
            return true;
        }
        return false;
    };
    return r;
}

TRowGroup BorderLineRows() {
    TRowGroup r;
    r.Fill = [](TRowBuilder& b, const TGraph& g, const TElementKind&, const TPropertyContext& c,
                TPropertyFields&) {
        // Millimetre widths step by 0.1, other units by 0.01.
        const double step = c.Unit == Millimeter ? 0.1 : 0.01;
        b.Real(proPenWidth, g.Border().Width / LengthScale(c.Unit), 0.001, 9999, step);
        b.Combo(proPenStyle, List({"Solid", "Dash", "Dot", "DashDot", "DashDotDot", "Custom"}),
                int(g.Border().Pattern));
    };
    r.Apply = [](TGraph& g, const TField& f, const TPropertyContext& c, TApplyEffect&) {
        if (f.Tag == proPenWidth) {
            g.Border().Width = f.Data.toDouble() * LengthScale(c.Unit);
            return true;
        }
        if (f.Tag == proPenStyle) {
            g.Border().Pattern = TDashStyle(f.Data.toInt());
            return true;
        }
        return false;
    };
    return r;
}

TRowGroup FillRows() {
    TRowGroup r;
    r.Fill = [](TRowBuilder& b, const TGraph& g, const TElementKind&, const TPropertyContext&,
                TPropertyFields&) {
        // Only the rows of the current style are listed. Committing a new style sets Rebuild so
        // the panel swaps them.
        const TFillStyle& f = g.Fill();
        b.Combo(proBrushStyle, List({"Solid", "Pattern", "Gradient"}), int(f.Style));
        switch (f.Style) {
        case FillSolid:
            b.Color(proBrushColor, f.Color, proBrushColorAlpha, f.Alpha);
            b.Int(proBrushColorAlpha, f.Alpha, 0, 255, 10);
            break;
        case FillPattern: {
            QStringList patterns;
            for (int i = 0; i < FillPatternCount; ++i)
                patterns << FillPatternName(i);
            b.Combo(proBrushFillPattern, patterns, int(f.Pattern));
            // Pattern and gradient colours show only their low 24 bits. Apply keeps the stored top
            // byte: a stored 0x80000000 with an entry of 0x0000FF becomes 0x800000FF.
            b.Color(proBrushPatternColor, f.PatternColor & 0xFFFFFF);
            // In pattern style the back colour is the fill's Color, the same field that the solid
            // colour and the gradient start colour edit.
            b.Color(proBrushPatternBackColor, f.Color);
            break;
        }
        case FillGradient:
            b.Int(proBrushGradientAngle, int(std::lround(f.GradientAngle)), 0, 360, 10);
            b.Color(proBrushGradientStartColor, f.Color);
            b.Color(proBrushGradientColor, f.GradientColor & 0xFFFFFF);
            break;
        }
    };
    r.Apply = [](TGraph& g, const TField& f, const TPropertyContext&, TApplyEffect& effect) {
        const QVariant& v = f.Data;
        switch (f.Tag) {
        case proBrushStyle:
            g.Fill().Style = TFillStyleType(v.toInt());
            effect.Rebuild = true;
            return true;
        case proBrushColor:
            g.Fill().Color = v.toUInt();
            if (f.AlphaTag >= 0)
                g.Fill().Alpha = uint8_t(f.Alpha);
            return true;
        case proBrushColorAlpha:
            g.Fill().Alpha = uint8_t(v.toInt());
            return true;
        case proBrushFillPattern:
            g.Fill().Pattern = TFillPatternType(v.toInt());
            return true;
        case proBrushPatternColor:
            g.Fill().PatternColor = (g.Fill().PatternColor & 0xFF000000u) | v.toUInt();
            return true;
        case proBrushPatternBackColor:
        case proBrushGradientStartColor:
            g.Fill().Color = v.toUInt();
            return true;
        case proBrushGradientAngle:
            g.Fill().GradientAngle = v.toInt();
            return true;
        case proBrushGradientColor:
            g.Fill().GradientColor = (g.Fill().GradientColor & 0xFF000000u) | v.toUInt();
            return true;
        default:
            return false;
        }
    };
    return r;
}

TRowGroup PolygonRows() {
    TRowGroup r;
    r.Fill = [](TRowBuilder& b, const TGraph& g, const TElementKind&, const TPropertyContext&,
                TPropertyFields&) {
        // Elements that are not regular polygons add no rows here, and their Apply claims no tag.
        if (const auto* polygon = dynamic_cast<const TRegularPolygon*>(&g)) {
            b.Int(proPolygonVertices, polygon->Vertices(), 3, 99, 1);
            b.Real(proPolygonRadius, polygon->Radius(), 0, 1, 0.1);
        }
    };
    r.Apply = [](TGraph& g, const TField& f, const TPropertyContext&, TApplyEffect&) {
        auto* polygon = dynamic_cast<TRegularPolygon*>(&g);
        if (!polygon)
            return false;
        if (f.Tag == proPolygonVertices) {
            polygon->SetVertices(f.Data.toInt());
            return true;
        }
        if (f.Tag == proPolygonRadius) {
            // The radius passes through StoredZero before it is narrowed to float, the same
            // treatment KeepZero rows get.
            polygon->SetRadius(float(stream::StoredZero(f.Data.toDouble())));
            return true;
        }
        return false;
    };
    return r;
}

TRowGroup TableRows() {
    TRowGroup r;
    r.Fill = [](TRowBuilder& b, const TGraph& g, const TElementKind&, const TPropertyContext&,
                TPropertyFields&) {
        if (const auto* grid = dynamic_cast<const TAdvGrid*>(&g)) {
            // The limits of 1 to 18 rows and columns come from the editor only. Apply passes the
            // value on unchecked.
            b.Int(proGridRows, grid->Rows(), 1, 18, 1);
            b.Int(proGridCols, grid->Cols(), 1, 18, 1);
            b.Bool(proGridLeft, grid->LeftBorder());
            b.Bool(proGridTop, grid->TopBorder());
            b.Bool(proGridRight, grid->RightBorder());
            b.Bool(proGridBottom, grid->BottomBorder());
        }
    };
    r.Apply = [](TGraph& g, const TField& f, const TPropertyContext&, TApplyEffect&) {
        auto* grid = dynamic_cast<TAdvGrid*>(&g);
        if (!grid)
            return false;
        const QVariant& v = f.Data;
        switch (f.Tag) {
        case proGridRows:
            grid->SetRows(v.toInt());
            return true;
        case proGridCols:
            grid->SetCols(v.toInt());
            return true;
        case proGridLeft:
            grid->SetLeftBorder(v.toBool());
            return true;
        case proGridTop:
            grid->SetTopBorder(v.toBool());
            return true;
        case proGridRight:
            grid->SetRightBorder(v.toBool());
            return true;
        case proGridBottom:
            grid->SetBottomBorder(v.toBool());
            return true;
        default:
            return false;
        }
    };
    return r;
}

TRowGroup BarcodeRows() {
    TRowGroup r;
    r.Fill = [](TRowBuilder& b, const TGraph& g, const TElementKind&, const TPropertyContext&,
                TPropertyFields&) {
        if (const auto* bc = dynamic_cast<const TBarcodeGraph*>(&g))
            FillBarcodeRows(b, bc);
    };
    r.Apply = [](TGraph& g, const TField& f, const TPropertyContext& c, TApplyEffect& effect) {
        auto* bc = dynamic_cast<TBarcodeGraph*>(&g);
        if (!bc)
            return false;
        const QVariant& v = f.Data;
        const int tag = f.Tag;
        // Option rows (tags shared with other rows are told apart by the symbology).
        TBarcodeX& x = bc->BarCode();
        // Option rows are tried before the element tags, because a shared tag such as
        // proErrorCorrection means something only through the row shown for this symbology.
        if (const TBarcodeRow* row = FindBarcodeRow(tag, x.Symbology(), x)) {
            ApplyBarcodeOption(x, *row, v, c.Unit);
            effect.Rebuild = row->Rebuild;
            if (tag == proCodeFormat && x.Symbology() != bsAztec)
                g.SetWidth(g.Width()); // the symbol's size changed: refit the box
            if (tag == proSupplement)
                effect.RefreshData = true;
            return true;
        }
        switch (tag) {
        case proBarWidth:
            // The width is tried on a scratch barcode first, so a refused value throws before this
            // element changes.
            CheckGraphProperty(&g, f, c);
            bc->SetBarWidth(ComponentLength(x, v.toDouble(), c.Unit));
            return true;
        case proBarHeight:
            CheckGraphProperty(&g, f, c);
            bc->SetBarHeight(ComponentLength(x, v.toDouble(), c.Unit));
            return true;
        case proBarcodeAlign:
            bc->SetBarcodeAlign(TTextAlignH(v.toInt()));
            return true;
        case proDisplayCode:
            x.SetDisplayCode(v.toBool());
            return true;
        case proCodeAlignment:
            x.SetCodeAlignment(TTextAlignment(v.toInt()));
            return true;
        case proFont:
            x.SetCodeFont(v.value<TFontInfo>().Font);
            return true;
        default:
            return false;
        }
    };
    return r;
}

TRowGroup TextRows() {
    TRowGroup r;
    r.Fill = [](TRowBuilder& b, const TGraph& g, const TElementKind&, const TPropertyContext&,
                TPropertyFields&) {
        const auto* text = dynamic_cast<const TTextGraph*>(&g);
        if (!text)
            return;
        b.Font(proFont, text->Font());
        b.Combo(proTextType, List({"Paragraph", "Stretch"}), int(text->DrawStyle()));
        if (text->DrawStyle() == ttParagraph) {
            b.Combo(proTextAlignH, List({"Left", "HCenter", "Right"}), int(text->TextAlignH()));
            b.Combo(proTextAlignV, List({"Top", "VCenter", "Bottom"}), int(text->TextAlignV()));
            b.Bool(proWordWrap, text->WordWrap());
        }
    };
    r.Apply = [](TGraph& g, const TField& f, const TPropertyContext&, TApplyEffect& effect) {
        auto* text = dynamic_cast<TTextGraph*>(&g);
        if (!text)
            return false;
        const QVariant& v = f.Data;
        switch (f.Tag) {
        case proFont:
            text->SetFont(v.value<TFontInfo>().Font);
            return true;
        case proTextType:
            text->SetDrawStyle(TTextType(v.toInt()));
            effect.Rebuild = true;
            return true;
        case proTextAlignH:
            text->SetTextAlignH(TTextAlignH(v.toInt()));
            return true;
        case proTextAlignV:
            text->SetTextAlignV(TTextAlignV(v.toInt()));
            return true;
        case proWordWrap:
            text->SetWordWrap(v.toBool());
            return true;
        default:
            return false;
        }
    };
    return r;
}

TRowGroup PictureRows() {
    TRowGroup r;
    r.Fill = [](TRowBuilder& b, const TGraph& g, const TElementKind&, const TPropertyContext&,
                TPropertyFields&) {
        const auto* image = dynamic_cast<const TImageGraph*>(&g);
        if (!image)
            return;
        b.Bool(proImageOriginalSize, image->OriginalSize());
        if (!image->OriginalSize())
            b.Bool(proImageAspectRatio, image->KeepAspectRatio());
        if (image->DataType() == dtConstant)
            b.Bool(proImageEmbed, image->EmbedPicture());
    };
    r.Apply = [](TGraph& g, const TField& f, const TPropertyContext&, TApplyEffect& effect) {
        auto* image = dynamic_cast<TImageGraph*>(&g);
        if (!image)
            return false;
        switch (f.Tag) {
        case proImageOriginalSize:
            image->SetOriginalSize(f.Data.toBool());
            break;
        case proImageAspectRatio:
            image->SetKeepAspectRatio(f.Data.toBool());
            break;
        case proImageEmbed:
            image->SetEmbedPicture(f.Data.toBool());
            break;
        default:
            return false;
        }
        effect.Rebuild = true;
        return true;
    };
    return r;
}

TRowGroup DataRows() {
    TRowGroup r;
    r.Fill = [](TRowBuilder& b, const TGraph& g, const TElementKind&, const TPropertyContext& c,
                TPropertyFields& fields) {
        const auto* data = dynamic_cast<const TDataGraph*>(&g);
        if (!data)
            return;
        FillDataRows(b, data, c);
        // An image with a constant picture names its file through the picture chooser.
        if (dynamic_cast<const TImageGraph*>(&g) && data->DataType() == dtConstant) {
            const int i = fields.FieldIndexOfTag(proImageData);
            if (i >= 0)
                fields.Field(i).DataType = dtPicFileName;
        }
    };
    r.Apply = [](TGraph& g, const TField& f, const TPropertyContext& c, TApplyEffect& effect) {
        auto* data = dynamic_cast<TDataGraph*>(&g);
        if (!data)
            return false;
        auto* bc = dynamic_cast<TBarcodeGraph*>(&g);
        const QVariant& v = f.Data;
        switch (f.Tag) {
        case proDataType:
            data->SetDataType(TGraphDataType(v.toInt()));
            effect.Rebuild = effect.RefreshData = true;
            return true;
        case proDataExpression:
            // The committed value is an index into the shown items. An item marked as a missing
            // column leaves the binding unchanged. For Script, indices 0 to 4 pick a date format,
            // and -1 or any other index leaves the expression as it is.
            if (data->DataType() == dtDataTable) {
                const QString column = f.ComboItems.value(v.toInt());
                if (!IsMissingColumnItem(column))
                    data->SetDataExpression(column);
            } else if (data->DataType() == dtScript && v.toInt() >= 0 && v.toInt() < 5)
                data->SetDataExpression(DateTimeFormatName(TDateTimeFormat(v.toInt())));
            effect.Rebuild = effect.RefreshData = true;
            return true;
        case proTextData:
        case proBarcodeData:
        case proImageData:
            // Bound or scripted data have no editable value, so the commit counts as handled and
            // changes nothing.
            if (data->DataType() != dtConstant)
                return true;
            CheckGraphProperty(&g, f, c);
            if (auto* image = dynamic_cast<TImageGraph*>(&g)) {
                // A chosen picture file is loaded (and re-read when the same path is chosen
                // again).
                image->SetDataValue(QString());
                image->SetDataValue(v.toString());
            } else {
                data->SetDataValue(v.toString());
            }
            effect.RefreshData = true;
            return true;
        case proBarcodeSuppDataType:
            // Index 0 means Constant, and any other index means DataTable.
            if (bc)
                bc->SetSuppDataType(v.toInt() == 0 ? dtConstant : dtDataTable);
            effect.Rebuild = effect.RefreshData = true;
            return true;
        case proBarcodeSuppDataExpression:
            if (bc && !IsMissingColumnItem(f.ComboItems.value(v.toInt())))
                bc->SetSuppDataExpression(f.ComboItems.value(v.toInt()));
            effect.Rebuild = effect.RefreshData = true;
            return true;
        case proBarcodeSuppData:
            // On an element that is not a barcode, this tag is still claimed but nothing is
            // stored.
            if (bc) {
                CheckGraphProperty(&g, f, c);
                bc->SetSuppDataValue(v.toString());
            }
            effect.RefreshData = true;
            return true;
        default:
            return false;
        }
    };
    return r;
}

// Indexed by TElementRows, so the order of this vector must match that enumeration. at() throws
// for a value past the end.
const TRowGroup& RowGroup(TElementRows rows) {
    static const std::vector<TRowGroup> groups = {
        BoundsRows(), RotationRows(), BorderColorRows(), BorderLineRows(),
        FillRows(),   PolygonRows(),  TableRows(),       BarcodeRows(),
        TextRows(),   PictureRows(),  DataRows(),
    };
    return groups.at(size_t(rows));
}

} // namespace

// ---------------------------------------------------------------------------------------------

QString PropertyCaption(const TLanguage& language, TGraphProperties id) {
    // Bar Align has its own fixed-text key. Other ids use the language's property text and fall
    // back to the id's built-in name when that text is empty.
    if (id == proBarcodeAlign)
        return language.FixedText(QStringLiteral("Bar Align"));
    const QString text = language.Property(id);
    return text.isEmpty() ? GraphPropertyName(id) : text;
}

// A null element gives "Graph". Otherwise the caption is tried in turn: the kind's action caption
// in the language, then its English name, then the action key without its first four characters.
// "Act_Group" is used when the kind has no key, which gives "Group".
QString GraphKindCaption(const TLanguage& language, const TGraph* graph) {
    if (!graph)
        return QStringLiteral("Graph");
    const TElementKind& kind = ElementKindOf(*graph);
    const QString action =
        kind.CaptionKey.isEmpty() ? QStringLiteral("Act_Group") : kind.CaptionKey;
    QString caption, hint;
    if (language.ActionText(action, caption, hint) && !caption.isEmpty())
        return caption;
    return kind.English.isEmpty() ? action.mid(4) : kind.English;
}

// Units other than inch, millimetre and centimetre get an empty name.
QString TranslatedUnitName(const TLanguage& language, TUnitType unit) {
    switch (unit) {
    case Inch:
        return language.Property(proUnitInch);
    case Millimeter:
        return language.Property(proUnitMm);
    case Centimeter:
        return language.Property(proUnitCm);
    default:
        return {};
    }
}

TStatusTexts StatusBarTexts(const TLanguage& language, TUnitType unit, const TGraph* focused) {
    TStatusTexts t;
    t.MousePos = QStringLiteral(" ") + language.Property(proMousePos) + QStringLiteral(": ");
    t.Unit =
        language.Property(proUnitName) + QStringLiteral(": ") + TranslatedUnitName(language, unit);
    t.FocusedGraph = QStringLiteral(" ") + language.Property(proActivatedGraph) +
                     QStringLiteral(": ") + GraphKindCaption(language, focused);
    return t;
}

QString MousePositionText(TUnitType unit, double x, double y) {
    const double q = LengthScale(unit);
    // Example: x = 123.456 in centimetres shows as "12.35".
    return QStringLiteral("%1, %2").arg(x / q, 0, 'f', 2).arg(y / q, 0, 'f', 2);
}

// The fields are cleared first, so each call lists one element's rows from scratch. Rows are filed
// under the element kind's caption until a group, such as the data rows, changes the category.
void FillGraphProperties(TPropertyFields& fields, const TGraph* g, const TPropertyContext& c) {
    fields.ClearFields();
    if (!g) {
        FillSummary(fields, c);
        return;
    }
    const TElementKind& kind = ElementKindOf(*g);
    TRowBuilder b(fields, c, GraphKindCaption(*c.Language, g));
    for (TElementRows rows : kind.Rows)
        RowGroup(rows).Fill(b, *g, kind, c, fields);
}

// Throws EPropertyRefused for a value the barcode would refuse, without touching the element.
// Widths, heights, supplement codes and option rows are tried on a scratch barcode given the
// element's options. Non-empty constant data must pass IsCodeValid. Elements that are not barcodes
// accept every value.
void CheckGraphProperty(const TGraph* g, const TField& field, const TPropertyContext& c) {
    const auto* bc = dynamic_cast<const TBarcodeGraph*>(g);
    if (!bc)
        return;
    const TBarcodeX& x = bc->BarCode();
    TBarcodeX scratch;
    scratch.Factory() = x.Options();
    const int tag = field.Tag;
    try {
        if (tag == proBarWidth)
            scratch.SetBarWidth(ComponentLength(x, field.Data.toDouble(), c.Unit));
        else if (tag == proBarHeight)
            scratch.SetBarHeight(ComponentLength(x, field.Data.toDouble(), c.Unit));
    } catch (const BarcodePropertyError& e) {
        throw EPropertyRefused(QString::fromUtf8(e.what()));
    }
    if ((tag == proBarcodeData || tag == proTextData) && bc->DataType() == dtConstant) {
        const QString code = field.Data.toString();
        if (!code.isEmpty() && !x.Options().IsCodeValid(code)) {
            const QString msg = c.Language->Message(pmErr_WrongBarcodeData);
            // Falls back to English text when the language has no such message.
            throw EPropertyRefused(
                msg.isEmpty() ? QStringLiteral("The data is invalid for this type of barcode!")
                              : msg);
        }
    }
    if (tag == proBarcodeSuppData) {
        try {
            scratch.SetEanUpcSupplementCode(field.Data.toString());
        } catch (const BarcodePropertyError& e) {
            throw EPropertyRefused(QString::fromUtf8(e.what()));
        }
    }
    if (const TBarcodeRow* row = FindBarcodeRow(tag, x.Symbology(), x))
        ApplyBarcodeOption(scratch, *row, field.Data, c.Unit);
}

TApplyEffect ApplyGraphProperty(TGraph* g, const TField& field, const TPropertyContext& c) {
    TApplyEffect effect;
    // Each row belongs to one of the element's groups; the first that knows the tag applies it
    // (barcode options come before the element rows whose tags they share).
    const TElementKind& kind = ElementKindOf(*g);
    // Copied so the kind's own list keeps its order for Fill.
    std::vector<TElementRows> order = kind.Rows;
    std::stable_partition(order.begin(), order.end(),
                          [](TElementRows r) { return r == TElementRows::Barcode; });
    for (TElementRows rows : order) {
        const TRowGroup& group = RowGroup(rows);
        if (group.Apply && group.Apply(*g, field, c, effect))
            break;
    }
    // The element is repainted even when no group claims the tag. In that case the effect is
    // returned exactly as it was constructed.
    g->Repaint();
    return effect;
}

} // namespace strellis::design
