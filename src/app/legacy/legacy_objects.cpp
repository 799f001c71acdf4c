// The object blocks of a legacy label description: one element per block, its property lines
// applied in file order.
#include "app/legacy/legacy_reader.h"

#include "graphics/gp.h"
#include "model/barcode_graph.h"
#include "model/document.h"
#include "model/image_graph.h"
#include "model/line_shape.h"
#include "model/rect_shapes.h"
#include "model/text_graph.h"

#include <cmath>
#include <optional>

namespace strellis::app::legacy {

namespace {

enum class Kind { None, Text, Barcode, Picture, Line, Rectangle, Ellipse };

Kind KindByName(const QString& name) {
    static const struct {
        const char* name;
        Kind kind;
    } kKinds[] = {{"Text", Kind::Text}, {"Barcode", Kind::Barcode},     {"Picture", Kind::Picture},
                  {"Line", Kind::Line}, {"Rectangle", Kind::Rectangle}, {"Ellipse", Kind::Ellipse}};
    for (const auto& entry : kKinds)
        if (name == QLatin1String(entry.name))
            return entry.kind;
    return Kind::None;
}

bool IsObjectLine(const QString& text) {
    QString key, value;
    SplitHeaderLine(text, key, value);
    return key.compare(QLatin1String("OBJECT"), Qt::CaseInsensitive) == 0;
}

constexpr int kMaxFontPoints = 1000;
constexpr int kMaxPenPoints = 1000;
constexpr int kMaxModuleDots = 10000;
constexpr int kMaxBarRatio = 10;

// One object block being read.
class TBlock {
public:
    TBlock(TImportState& state, Kind kind, TGraph* graph) : S(state), K(kind), G(graph) {}

    void Apply(const TTextLine& line, const QString& key, const QString& value);
    void Finish();

private:
    bool HasFont() const { return K == Kind::Text || K == Kind::Barcode; }
    bool HasData() const { return K == Kind::Text || K == Kind::Barcode || K == Kind::Picture; }
    TTextGraph* Text() const { return static_cast<TTextGraph*>(G); }
    TBarcodeGraph* Barcode() const { return static_cast<TBarcodeGraph*>(G); }
    TImageGraph* Image() const { return static_cast<TImageGraph*>(G); }
    TDataGraph* DataGraph() const { return static_cast<TDataGraph*>(G); }

    int Integer(const TTextLine& line, const QString& key, const QString& value) const {
        return ToInteger(line, key, value);
    }
    // A coordinate in points, or nullopt (with a warning) when out of range.
    bool Coordinate(const TTextLine& line, const QString& key, const QString& value, int& out);
    void ApplyBox();
    void ApplyFont(const TTextLine& line, const QString& key, const QString& value);
    QFont CurrentFont() const;
    void SetCurrentFont(const QFont& font);
    void ApplyBarcode(const TTextLine& line, const QString& key, const QString& value);
    void SetBarType(const TTextLine& line, int type);

    TImportState& S;
    Kind K;
    TGraph* G;
    bool FPenHidden = false;
};

bool TBlock::Coordinate(const TTextLine& line, const QString& key, const QString& value, int& out) {
    const int points = Integer(line, key, value);
    if (points < -kMaxPoints || points > kMaxPoints) {
        S.Warn(line, QStringLiteral("%1 points is outside the label's reach (%2 to %3); the line "
                                    "is skipped.")
                         .arg(points)
                         .arg(-kMaxPoints)
                         .arg(kMaxPoints));
        return false;
    }
    out = points;
    return true;
}

void TBlock::ApplyBox() {
    const int l = std::min(S.X1, S.X2), t = std::min(S.Y1, S.Y2);
    const int r = std::max(S.X1, S.X2), b = std::max(S.Y1, S.Y2);
    G->SetLeft(PointsToMm(l));
    G->SetTop(PointsToMm(t));
    G->SetWidth(PointsToMm(r - l));
    G->SetHeight(PointsToMm(b - t) * (K == Kind::Text ? 0.86 : 1.0));
    if (K != Kind::Line || G->CtrlHandles().Count() < 2)
        return;
    TCtrlHandle* first = G->CtrlHandles()[0];
    TCtrlHandle* second = G->CtrlHandles()[1];
    const bool falls = (S.X1 < S.X2 && S.Y1 < S.Y2) || (S.X1 > S.X2 && S.Y1 > S.Y2);
    if (falls) {
        const TGPPointF end = G->ToGraphCoord(PointsToMm(r), PointsToMm(b));
        first->X = 0;
        first->Y = 0;
        second->X = end.X;
        second->Y = end.Y;
    } else {
        first->X = 0;
        first->Y = G->ToGraphCoord(0, PointsToMm(b)).Y;
        second->X = G->ToGraphCoord(PointsToMm(r), 0).X;
        second->Y = 0;
    }
}

QFont TBlock::CurrentFont() const {
    return K == Kind::Text ? Text()->Font() : Barcode()->BarCode().CodeFont();
}

void TBlock::SetCurrentFont(const QFont& font) {
    if (K == Kind::Text)
        Text()->SetFont(font);
    else
        Barcode()->BarCode().SetCodeFont(font);
}

void TBlock::ApplyFont(const TTextLine& line, const QString& key, const QString& value) {
    QFont font = CurrentFont();
    if (key == QLatin1String("FontName")) {
        font.setFamily(TGPFontFamily::Exists(value) ? value : QStringLiteral("Times New Roman"));
    } else if (key == QLatin1String("FontCharSet")) {
        // Fonts hold every script; the character set is checked and not kept.
        Integer(line, key, value);
        return;
    } else if (key == QLatin1String("FontSize")) {
        const int points = Integer(line, key, value);
        if (points < 1 || points > kMaxFontPoints) {
            S.Warn(line, QStringLiteral("a font of %1 points is not possible; the line is "
                                        "skipped.")
                             .arg(points));
            return;
        }
        font.setPointSize(points);
    } else if (key == QLatin1String("FontColor")) {
        const std::uint32_t colour = ToColour(value);
        if (K == Kind::Text) {
            G->Fill().Color = colour;
            G->Fill().Alpha = 255;
        } else {
            // The human-readable line of a barcode takes the font colour; its background
            // stays as it is.
            Barcode()->BarCode().SetForeColor(MakeARGB(colour, 255));
        }
        return;
    } else if (key == QLatin1String("Style")) {
        if (value.contains(QLatin1Char('I')))
            font.setItalic(true);
        if (value.contains(QLatin1Char('B')))
            font.setBold(true);
        if (value.contains(QLatin1Char('U')))
            font.setUnderline(true);
        if (value.contains(QLatin1Char('S')))
            font.setStrikeOut(true);
    } else {
        return;
    }
    SetCurrentFont(font);
}

void TBlock::SetBarType(const TTextLine& line, int type) {
    using namespace barcode;
    barcode::TBarcodeX& code = Barcode()->BarCode();
    const int legacy = type & 0xFF;
    TBarcodeSymbology symbology;
    // Code 39 and Code 93 are plain unless the legacy type is their full-ASCII form.
    bool extended = false;
    TCode128CodeSet codeSet = c128Auto;
    switch (legacy) {
    case 0:
        symbology = bsInterleaved2of5;
        break;
    case 1:
        symbology = bsIndustrial2of5;
        break;
    case 2:
        symbology = bsMatrix2of5;
        break;
    case 3:
        symbology = bsCode39;
        break;
    case 4:
        symbology = bsCode39;
        extended = true;
        break;
    case 5:
        symbology = bsCode128;
        codeSet = c128CodeA;
        break;
    case 6:
        symbology = bsCode128;
        codeSet = c128CodeB;
        break;
    case 7:
        symbology = bsCode128;
        codeSet = c128CodeC;
        break;
    case 8:
        symbology = bsCode93;
        break;
    case 9:
        symbology = bsCode93;
        extended = true;
        break;
    case 10:
        symbology = bsMsi;
        break;
    case 11:
        symbology = bsPostnet;
        break;
    case 12:
        symbology = bsCodabar;
        break;
    case 13:
        symbology = bsEan8;
        break;
    case 14:
        symbology = bsEan13;
        break;
    case 15:
        symbology = bsUpcA;
        break;
    case 16:
    case 17:
        symbology = bsUpcE;
        break;
    case 18:
    case 19:
        symbology = bsUpcA;
        break;
    case 20:
    case 21:
    case 22:
    case 24:
        symbology = bsUccEan128;
        break;
    case 23:
        symbology = bsCode128;
        break;
    default:
        S.Warn(line, QStringLiteral("bar type %1 has no counterpart; the barcode keeps its "
                                    "symbology.")
                         .arg(type));
        return;
    }
    code.SetSymbology(symbology);
    code.SetCode128CharSet(codeSet);
    code.SetExtended(extended);
}

void TBlock::ApplyBarcode(const TTextLine& line, const QString& key, const QString& value) {
    barcode::TBarcodeX& code = Barcode()->BarCode();
    if (key == QLatin1String("BarType")) {
        SetBarType(line, Integer(line, key, value));
    } else if (key == QLatin1String("Modul")) {
        const int dots = Integer(line, key, value);
        if (dots < 1 || dots > kMaxModuleDots) {
            S.Warn(line, QStringLiteral("a module of %1 printer dots is not possible; the line "
                                        "is skipped.")
                             .arg(dots));
            return;
        }
        const double inches = double(dots) / S.PrinterResolution();
        code.SetBarWidth(inches / code.Options().ToInch(1.0));
    } else if (key == QLatin1String("BarHeight")) {
        // The bars fill the element's box; the height of the old file is not needed.
    } else if (key == QLatin1String("BarRatio")) {
        const int ratio = Integer(line, key, value);
        if (ratio < 1 || ratio > kMaxBarRatio) {
            S.Warn(line, QStringLiteral("a bar ratio of %1 is outside 1 to %2; the line is "
                                        "skipped.")
                             .arg(ratio)
                             .arg(kMaxBarRatio));
            return;
        }
        code.SetBarRatio(ratio);
    } else if (key == QLatin1String("ShowText")) {
        if (value == QLatin1String("1")) {
            code.SetDisplayCode(true);
            return;
        }
        code.SetDisplayCode(false);
        // The box loses the height of the text line: 1.38 times the font's pixel height.
        const QFont font = code.CodeFont();
        const double points = font.pointSizeF() > 0 ? font.pointSizeF() : 10.0;
        const double pixels = std::round(points * ScreenPixelsPerInch() / 72.0);
        const double t = std::nearbyint(1.38 * pixels);
        const double height = G->Height() - PointsToMm(t);
        if (height > 0)
            G->SetHeight(height);
    } else if (key == QLatin1String("CheckSum")) {
        code.SetAddChecksum(value == QLatin1String("-1"));
    } else if (key == QLatin1String("Align")) {
        switch (Integer(line, key, value)) {
        case 0:
        case 1:
        case 2:
        case 5:
            code.SetCodeAlignment(barcode::taBelowCenter);
            break;
        case 3:
            code.SetCodeAlignment(barcode::taBelowLeft);
            break;
        case 4:
            code.SetCodeAlignment(barcode::taBelowRight);
            break;
        default:
            break;
        }
    }
}

void TBlock::Apply(const TTextLine& line, const QString& key, const QString& value) {
    int points = 0;
    if (key == QLatin1String("X1") && Coordinate(line, key, value, points))
        S.X1 = points;
    if (key == QLatin1String("Y1") && Coordinate(line, key, value, points))
        S.Y1 = points;
    if (key == QLatin1String("X2") && Coordinate(line, key, value, points))
        S.X2 = points;
    if (key == QLatin1String("Y2") && Coordinate(line, key, value, points)) {
        S.Y2 = points;
        ApplyBox();
    }
    if (key == QLatin1String("Angle"))
        G->SetAngle(Integer(line, key, value) % 360);
    if (key == QLatin1String("PenColor")) {
        G->Border().Color = ToColour(value);
        G->Border().Alpha = K == Kind::Text ? 0 : 255;
    }
    if (key == QLatin1String("PenStyle")) {
        const int style = Integer(line, key, value);
        if (style >= DashStyleSolid && style <= DashStyleDashDotDot)
            G->Border().Pattern = static_cast<TDashStyle>(style);
        else if (style == 5) // no pen
            FPenHidden = true;
        else if (style == 6) // solid, drawn inside the frame
            G->Border().Pattern = DashStyleSolid;
        else
            S.Warn(line,
                   QStringLiteral("pen style %1 does not exist; the line is skipped.").arg(style));
    }
    if (key == QLatin1String("PenWidth")) {
        const int width = Integer(line, key, value);
        if (width < 0 || width > kMaxPenPoints)
            S.Warn(line, QStringLiteral("a pen of %1 points is not possible; the line is "
                                        "skipped.")
                             .arg(width));
        else
            G->Border().Width = PointsToMm(width);
    }
    // A text's fill is the colour of its letters, which the font colour gives.
    if (key == QLatin1String("BrushColor") && K != Kind::Text) {
        G->Fill().Color = ToColour(value);
        G->Fill().Alpha = K == Kind::Barcode ? 0 : 255;
    }
    if (key == QLatin1String("ReadOnly"))
        G->SetLocked(ToBoolean(line, key, value));
    if (HasData()) {
        if (key == QLatin1String("DataOrigin")) {
            const int origin = Integer(line, key, value);
            if (origin >= dtConstant && origin <= dtScript)
                DataGraph()->SetDataType(static_cast<TGraphDataType>(origin));
            else
                S.Warn(line, QStringLiteral("data origin %1 does not exist; the line is "
                                            "skipped.")
                                 .arg(origin));
        }
        if (key == QLatin1String("DataExpression"))
            DataGraph()->SetDataExpression(value);
        if (key == QLatin1String("DataValue")) {
            if (K == Kind::Picture) {
                Image()->SetDataValue(FindReferencedFile(value, S.FileName));
            } else if (K == Kind::Barcode) {
                // The barcode keeps the box of its corners instead of its natural width.
                G->SetLoading(true);
                DataGraph()->SetDataValue(value);
                G->SetLoading(false);
            } else {
                DataGraph()->SetDataValue(value);
            }
        }
    }
    if (HasFont())
        ApplyFont(line, key, value);
    if (K == Kind::Text) {
        if (key == QLatin1String("AutoFill") && value == QLatin1String("0"))
            Text()->SetDrawStyle(ttParagraph);
        if (key == QLatin1String("FormatText"))
            Text()->SetDataExpression(value);
        if (key == QLatin1String("Alignment")) {
            Text()->SetTextAlignH(value == QLatin1String("Left")    ? TextAlignLeft
                                  : value == QLatin1String("Right") ? TextAlignRight
                                                                    : TextAlignHCenter);
            Text()->SetTextAlignV(TextAlignVCenter);
        }
    }
    if (K == Kind::Barcode)
        ApplyBarcode(line, key, value);
    if (K == Kind::Picture && key == QLatin1String("Graphic")) {
        // Two hexadecimal digits a byte; a pair that is not one gives 0, a last single digit
        // stands alone.
        QByteArray bytes;
        bytes.reserve((value.size() + 1) / 2);
        for (qsizetype i = 0; i < value.size(); i += 2) {
            bool ok = false;
            const int byte = value.mid(i, 2).toInt(&ok, 16);
            bytes.append(static_cast<char>(ok ? byte : 0));
        }
        Image()->ReadEmbeddedPicture(bytes);
        if (!bytes.isEmpty() && !Image()->PictureError().isEmpty())
            S.Warn(line, QStringLiteral("%1 The picture stays empty; insert it again in the "
                                        "label.")
                             .arg(Image()->PictureError()));
    }
}

void TBlock::Finish() {
    if (FPenHidden)
        G->Border().Alpha = 0;
}

TGraph* NewElement(Kind kind) {
    switch (kind) {
    case Kind::Text:
        return new TTextGraph();
    case Kind::Barcode:
        return new TBarcodeGraph();
    case Kind::Picture: {
        auto* image = new TImageGraph();
        image->SetEmbedPicture(true);
        return image;
    }
    case Kind::Line:
        return new TLine();
    case Kind::Rectangle:
        return new TRectangle();
    case Kind::Ellipse:
        return new TEllipse();
    case Kind::None:
        break;
    }
    return nullptr;
}

} // namespace

void ReadObjects(TImportState& state, const QVector<TTextLine>& lines) {
    std::optional<TBlock> block;
    bool inBlock = false;
    int blockStart = 0;
    bool limitReported = false;
    const auto endBlock = [&] {
        if (block)
            block->Finish();
        block.reset();
        inBlock = false;
    };
    for (const TTextLine& line : lines) {
        if (line.Text == QLatin1String("End")) {
            if (inBlock)
                endBlock();
            else
                state.Warn(line, QStringLiteral("\"End\" outside an object; the line is "
                                                "skipped."));
            continue;
        }
        if (IsObjectLine(line.Text)) {
            if (inBlock) {
                state.Warn(line, QStringLiteral("the object that begins on line %1 has no "
                                                "\"End\" line; it ends here.")
                                     .arg(blockStart));
                endBlock();
            }
            inBlock = true;
            blockStart = line.Number;
            QString word, kindName;
            SplitHeaderLine(line.Text, word, kindName);
            const Kind kind = KindByName(kindName);
            if (kind == Kind::None) {
                state.Warn(line, QStringLiteral("objects of the kind \"%1\" are not known; the "
                                                "object is skipped.")
                                     .arg(kindName));
                continue;
            }
            if (state.Report.Elements >= kMaxElements) {
                if (!limitReported)
                    state.Warn(line, QStringLiteral("the label has more than %1 objects; this "
                                                    "and the following objects are skipped.")
                                         .arg(kMaxElements));
                limitReported = true;
                continue;
            }
            TGraph* graph = NewElement(kind);
            state.Document.AddGraph(graph);
            ++state.Report.Elements;
            block.emplace(state, kind, graph);
            continue;
        }
        if (!inBlock) {
            state.Warn(line, QStringLiteral("the line is not part of an object; it is skipped."));
            continue;
        }
        if (!block)
            continue; // a line of a skipped object
        QString key, value;
        if (!SplitPropertyLine(line.Text, key, value)) {
            state.Warn(line, QStringLiteral("the line has no \"=\"; it is skipped."));
            continue;
        }
        block->Apply(line, key, value);
    }
    if (inBlock) {
        state.Warn(QStringLiteral("The object that begins on line %1 has no \"End\" line.")
                       .arg(blockStart));
        endBlock();
    }
}

} // namespace strellis::app::legacy
