/*
 * Gives a barcode object a text-based property interface and a set of drawing entry points. A
 * static table of named Property entries pairs a getter, which formats a value as text, with a
 * setter, which parses text and routes it through a factory setter; unknown names and unparsable
 * text throw BarcodePropertyError. Each size query and drawing call first runs UpdateBarcode,
 * which rebuilds the factory only while its changed flag is set. Drawing works in inches:
 * positions, areas and border width in barcode units are converted with ToInch, and the painter is
 * scaled by device DPI and page scale before the factory's painter draws the background, the
 * symbol and the border.
 */
#include "barcode/barcode_x.h"

#include <QLocale>
#include <QPaintDevice>
#include <QPainter>

#include <functional>

namespace strellis::barcode {

namespace {

// Every parse failure in the setters ends here. Because it is [[noreturn]], callers need nothing
// after it, and the message quotes both the rejected text and the property name.
[[noreturn]] void BadValue(const QString& name, const QString& text) {
    throw BarcodePropertyError(QStringLiteral("'%1' is not a valid value for %2.").arg(text, name));
}

// Emits the capitalised spellings that ParseBool accepts back, so reading a value and setting it
// again round-trips.
QString BoolText(bool value) {
    return value ? QStringLiteral("True") : QStringLiteral("False");
}

// After trimming, accepts True or False in any letter case, or the digits 1 or 0. Anything else,
// such as "yes" or "2", returns false and leaves value untouched.
bool ParseBool(const QString& text, bool& value) {
    const QString t = text.trimmed();
    if (t.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0 || t == QLatin1String("1")) {
        value = true;
        return true;
    }
    if (t.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0 || t == QLatin1String("0")) {
        value = false;
        return true;
    }
    return false;
}

// Up to 15 significant digits, in whichever of fixed or exponent form is shorter. So 0.1 prints as
// "0.1" and 1e-7 as "1e-07", and ParseDouble reads both back.
QString DoubleText(double value) {
    return QString::number(value, 'g', 15);
}

// The C locale makes the decimal point always '.', whatever the user's locale. Infinities and NaN
// are rejected even when the conversion itself succeeds.
bool ParseDouble(const QString& text, double& value) {
    bool ok = false;
    value = QLocale::c().toDouble(text.trimmed(), &ok);
    return ok && std::isfinite(value);
}

// Plain base-10 int after trimming. Values beyond the range of int fail.
bool ParseInt(const QString& text, int& value) {
    bool ok = false;
    value = text.trimmed().toInt(&ok);
    return ok;
}

// Colours: decimal (as stored), or hexadecimal written $AARRGGBB, 0xAARRGGBB or #AARRGGBB
// (#RRGGBB is opaque).
bool ParseColor(const QString& text, quint32& value) {
    QString t = text.trimmed();
    bool ok = false;
    // A prefix selects hexadecimal. "#FF8000" has six digits, so 0xFF000000 is ORed in, giving
    // 0xFFFF8000. "$80FF0000" is taken as written. "#8000" stays 0x00008000, because only exactly
    // six digits after '#' get the opaque alpha.
    if (t.startsWith(QLatin1Char('$')) || t.startsWith(QLatin1Char('#')) ||
        t.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)) {
        const bool hash = t.startsWith(QLatin1Char('#'));
        // Only the "0x" prefix starts with '0' and is two characters long; '$' and '#' are one
        // character.
        t = t.mid(t.startsWith(QLatin1Char('0')) ? 2 : 1);
        // More than eight hex digits cannot fit in 32 bits, and a bare prefix has no digits at
        // all.
        if (t.isEmpty() || t.size() > 8)
            return false;
        value = t.toUInt(&ok, 16);
        if (ok && hash && t.size() == 6)
            value |= 0xFF000000u;
        return ok;
    }
    // Decimal text is read as 64-bit so that both the signed and the unsigned 32-bit ranges fit. A
    // negative number such as -1 wraps to 4294967295 in the cast.
    const qlonglong number = t.toLongLong(&ok);
    if (!ok || number < -2147483648LL || number > 4294967295LL)
        return false;
    value = static_cast<quint32>(number);
    return true;
}

// Produces a bracketed, comma-separated set such as "[fsBold,fsItalic]", or "[]" for a plain font.
QString FontStyleText(const QFont& font) {
    QStringList styles;
    if (font.bold())
        styles << QStringLiteral("fsBold");
    if (font.italic())
        styles << QStringLiteral("fsItalic");
    if (font.underline())
        styles << QStringLiteral("fsUnderline");
    if (font.strikeOut())
        styles << QStringLiteral("fsStrikeOut");
    return QStringLiteral("[") + styles.join(QLatin1Char(',')) + QStringLiteral("]");
}

// The brackets are optional, names match in any letter case, and empty parts are skipped. "[]" or
// empty text clears all four styles.
bool ParseFontStyle(const QString& text, QFont& font) {
    QString t = text.trimmed();
    if (t.startsWith(QLatin1Char('[')) && t.endsWith(QLatin1Char(']')))
        t = t.mid(1, t.size() - 2);
    bool bold = false, italic = false, underline = false, strike = false;
    for (const QString& part : t.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QString p = part.trimmed();
        if (p.compare(QLatin1String("fsBold"), Qt::CaseInsensitive) == 0)
            bold = true;
        else if (p.compare(QLatin1String("fsItalic"), Qt::CaseInsensitive) == 0)
            italic = true;
        else if (p.compare(QLatin1String("fsUnderline"), Qt::CaseInsensitive) == 0)
            underline = true;
        else if (p.compare(QLatin1String("fsStrikeOut"), Qt::CaseInsensitive) == 0)
            strike = true;
        else
            return false;
    }
    // Flags are applied only after every name has been checked. An unknown name therefore returns
    // false with the font left exactly as it was.
    font.setBold(bold);
    font.setItalic(italic);
    font.setUnderline(underline);
    font.setStrikeOut(strike);
    return true;
}

// One published property: a name used for lookup and listing, a getter that formats the current
// value as text, and a setter that parses text and may throw BarcodePropertyError.
struct Property {
    QString name;
    std::function<QString(const TBarcodeX&)> get;
    std::function<void(TBarcodeX&, const QString&)> set;
};

// Pointer-to-member aliases let one builder serve any field of a given type. The getter reads
// through the field pointer, while the setter calls the setter member instead of writing the
// field.
template <typename T> using Field = T TBarcodeOptions::*;
template <typename T> using Setter = void (TBarcodeFactory::*)(T);

// Each builder captures the name by value so that its setter can quote it in the error message.
Property BoolProperty(const QString& name, Field<bool> field, Setter<bool> setter) {
    return {name, [field](const TBarcodeX& b) { return BoolText(b.Options().*field); },
            [name, setter](TBarcodeX& b, const QString& text) {
                bool v = false;
                // Parsing happens before the factory is touched, so rejected text changes nothing.
                if (!ParseBool(text, v))
                    BadValue(name, text);
                (b.Factory().*setter)(v);
            }};
}

Property IntProperty(const QString& name, Field<int> field, Setter<int> setter) {
    return {name, [field](const TBarcodeX& b) { return QString::number(b.Options().*field); },
            [name, setter](TBarcodeX& b, const QString& text) {
                int v = 0;
                if (!ParseInt(text, v))
                    BadValue(name, text);
                (b.Factory().*setter)(v);
            }};
}

Property DoubleProperty(const QString& name, Field<double> field, Setter<double> setter) {
    // Reads back through DoubleText, so the text returned can be fed straight to the setter.
    return {name, [field](const TBarcodeX& b) { return DoubleText(b.Options().*field); },
            [name, setter](TBarcodeX& b, const QString& text) {
                double v = 0;
                if (!ParseDouble(text, v))
                    BadValue(name, text);
                (b.Factory().*setter)(v);
            }};
}

// Text is passed on as given, untrimmed and unchecked, so this setter never throws here.
Property StringProperty(const QString& name, Field<QString> field, Setter<const QString&> setter) {
    return {name, [field](const TBarcodeX& b) { return b.Options().*field; },
            [setter](TBarcodeX& b, const QString& text) { (b.Factory().*setter)(text); }};
}

Property ColorProperty(const QString& name, Field<quint32> field, Setter<quint32> setter) {
    // Colours are read back in decimal. For example, "#FF8000" is read back as 4294934528
    // (0xFFFF8000).
    return {name, [field](const TBarcodeX& b) { return QString::number(b.Options().*field); },
            [name, setter](TBarcodeX& b, const QString& text) {
                quint32 v = 0;
                if (!ParseColor(text, v))
                    BadValue(name, text);
                (b.Factory().*setter)(v);
            }};
}

// Parsing and formatting of the margin text belong to TMargin's FromText and ToText. A fresh
// TMargin is filled, so a failed parse never reaches the setter.
Property MarginProperty(const QString& name, Field<TMargin> field, Setter<const TMargin&> setter) {
    return {name, [field](const TBarcodeX& b) { return (b.Options().*field).ToText(); },
            [name, setter](TBarcodeX& b, const QString& text) {
                TMargin margin;
                if (!margin.FromText(text))
                    BadValue(name, text);
                (b.Factory().*setter)(margin);
            }};
}

// The getter always writes the enum name. The setter tries the name first and, failing that, a
// non-negative ordinal below the number of names.
template <typename E> Property EnumProperty(const QString& name, Field<E> field, Setter<E> setter) {
    return {name, [field](const TBarcodeX& b) { return EnumToText(b.Options().*field); },
            [name, setter](TBarcodeX& b, const QString& text) {
                E v{};
                bool ok = EnumFromText(text, v);
                if (!ok) {
                    // The ordinal is accepted too.
                    int ordinal = -1;
                    // Example: for an enum with three names, "2" is accepted as the third value,
                    // while "3" and "-1" fail.
                    ok = ParseInt(text, ordinal) && ordinal >= 0 && ordinal < EnumNames<E>().size();
                    v = static_cast<E>(ordinal);
                }
                if (!ok)
                    BadValue(name, text);
                (b.Factory().*setter)(v);
            }};
}

// code selects CodeFont instead of TextFont. part 0 is the family, 1 the point size, and any other
// value the style set.
Property FontProperty(const QString& name, bool code, int part) {
    auto font = [code](const TBarcodeX& b) { return code ? b.CodeFont() : b.TextFont(); };
    auto store = [code](TBarcodeX& b, const QFont& f) {
        if (code)
            b.SetCodeFont(f);
        else
            b.SetTextFont(f);
    };
    return {name,
            [font, part](const TBarcodeX& b) {
                const QFont f = font(b);
                switch (part) {
                case 0:
                    return f.family();
                case 1:
                    return DoubleText(f.pointSizeF());
                default:
                    return FontStyleText(f);
                }
            },
            [name, font, store, part](TBarcodeX& b, const QString& text) {
                // The current font is read, one aspect is changed and the whole font is stored
                // back. Setting the size therefore keeps the family and the styles.
                QFont f = font(b);
                if (part == 0) {
                    // The family is only trimmed; it is not checked against the installed fonts.
                    f.setFamily(text.trimmed());
                } else if (part == 1) {
                    double size = 0;
                    // Zero and negative sizes are refused, as well as text that is not a number.
                    if (!ParseDouble(text, size) || size <= 0)
                        BadValue(name, text);
                    f.setPointSizeF(size);
                } else if (!ParseFontStyle(text, f)) {
                    BadValue(name, text);
                }
                store(b, f);
            }};
}

// Built once, on first use, as a function-local static and kept for the program's lifetime, so
// pointers returned by FindProperty stay valid. The list order is the order PublishedPropertyNames
// reports. Some published names differ from the member behind them: "Rotate" maps to RotateDegree,
// "Symbology" to BarcodeSymbology and "UspsFimPattern" to UspsFIM.
const QVector<Property>& Properties() {
    static const QVector<Property> properties = {
        BoolProperty(QStringLiteral("AddChecksum"), &TBarcodeFactory::AddChecksum,
                     &TBarcodeFactory::SetAddChecksum),
        BoolProperty(QStringLiteral("AntiAlias"), &TBarcodeFactory::AntiAlias,
                     &TBarcodeFactory::SetAntiAlias),
        IntProperty(QStringLiteral("AztecCodeErrorCorrection"),
                    &TBarcodeFactory::AztecCodeErrorCorrection,
                    &TBarcodeFactory::SetAztecCodeErrorCorrection),
        EnumProperty<TAztecCodeFormat>(QStringLiteral("AztecCodeFormat"),
                                       &TBarcodeFactory::AztecCodeFormat,
                                       &TBarcodeFactory::SetAztecCodeFormat),
        DoubleProperty(QStringLiteral("AztecCodeModuleSize"), &TBarcodeFactory::AztecCodeModuleSize,
                       &TBarcodeFactory::SetAztecCodeModuleSize),
        IntProperty(QStringLiteral("AztecCodeRune"), &TBarcodeFactory::AztecCodeRune,
                    &TBarcodeFactory::SetAztecCodeRune),
        ColorProperty(QStringLiteral("BackColor"), &TBarcodeFactory::BackColor,
                      &TBarcodeFactory::SetBackColor),
        MarginProperty(QStringLiteral("Margin"), &TBarcodeFactory::Margin,
                       &TBarcodeFactory::SetMargin),
        EnumProperty<TBarcodeUnit>(QStringLiteral("BarcodeUnit"), &TBarcodeFactory::BarcodeUnit,
                                   &TBarcodeFactory::SetBarcodeUnit),
        ColorProperty(QStringLiteral("BarColor"), &TBarcodeFactory::BarColor,
                      &TBarcodeFactory::SetBarColor),
        DoubleProperty(QStringLiteral("BarHeight"), &TBarcodeFactory::BarHeight,
                       &TBarcodeFactory::SetBarHeight),
        DoubleProperty(QStringLiteral("BarRatio"), &TBarcodeFactory::BarRatio,
                       &TBarcodeFactory::SetBarRatio),
        DoubleProperty(QStringLiteral("BarWidth"), &TBarcodeFactory::BarWidth,
                       &TBarcodeFactory::SetBarWidth),
        DoubleProperty(QStringLiteral("BarWidthAdjustment"), &TBarcodeFactory::BarWidthAdjustment,
                       &TBarcodeFactory::SetBarWidthAdjustment),
        EnumProperty<TBearerBarStyle>(QStringLiteral("BearerBarStyle"),
                                      &TBarcodeFactory::BearerBarStyle,
                                      &TBarcodeFactory::SetBearerBarStyle),
        DoubleProperty(QStringLiteral("BearerBarWidth"), &TBarcodeFactory::BearerBarWidth,
                       &TBarcodeFactory::SetBearerBarWidth),
        ColorProperty(QStringLiteral("BorderColor"), &TBarcodeFactory::BorderColor,
                      &TBarcodeFactory::SetBorderColor),
        DoubleProperty(QStringLiteral("BorderWidth"), &TBarcodeFactory::BorderWidth,
                       &TBarcodeFactory::SetBorderWidth),
        DoubleProperty(QStringLiteral("BottomMargin"), &TBarcodeFactory::BottomMargin,
                       &TBarcodeFactory::SetBottomMargin),
        EnumProperty<TCodabarStartStopChar>(QStringLiteral("CodabarStartChar"),
                                            &TBarcodeFactory::CodabarStartChar,
                                            &TBarcodeFactory::SetCodabarStartChar),
        EnumProperty<TCodabarStartStopChar>(QStringLiteral("CodabarStopChar"),
                                            &TBarcodeFactory::CodabarStopChar,
                                            &TBarcodeFactory::SetCodabarStopChar),
        StringProperty(QStringLiteral("Code"), &TBarcodeFactory::Code, &TBarcodeFactory::SetCode),
        EnumProperty<TCode128CodeSet>(QStringLiteral("Code128CharSet"),
                                      &TBarcodeFactory::Code128CharSet,
                                      &TBarcodeFactory::SetCode128CharSet),
        EnumProperty<TCode16kMode>(QStringLiteral("Code16kMode"), &TBarcodeFactory::Code16kMode,
                                   &TBarcodeFactory::SetCode16kMode),
        EnumProperty<TTextAlignment>(QStringLiteral("CodeAlignment"),
                                     &TBarcodeFactory::CodeAlignment,
                                     &TBarcodeFactory::SetCodeAlignment),
        EnumProperty<TDataMatrixEncoding>(QStringLiteral("DataMatrixEncoding"),
                                          &TBarcodeFactory::DataMatrixEncoding,
                                          &TBarcodeFactory::SetDataMatrixEncoding),
        EnumProperty<TDataMatrixFormat>(QStringLiteral("DataMatrixFormat"),
                                        &TBarcodeFactory::DataMatrixFormat,
                                        &TBarcodeFactory::SetDataMatrixFormat),
        BoolProperty(QStringLiteral("DataMatrixGS1Mode"), &TBarcodeFactory::DataMatrixGS1Mode,
                     &TBarcodeFactory::SetDataMatrixGS1Mode),
        DoubleProperty(QStringLiteral("DataMatrixModuleSize"),
                       &TBarcodeFactory::DataMatrixModuleSize,
                       &TBarcodeFactory::SetDataMatrixModuleSize),
        BoolProperty(QStringLiteral("DataMatrixProcessTilde"),
                     &TBarcodeFactory::DataMatrixProcessTilde,
                     &TBarcodeFactory::SetDataMatrixProcessTilde),
        BoolProperty(QStringLiteral("DisplayChecksum"), &TBarcodeFactory::DisplayChecksum,
                     &TBarcodeFactory::SetDisplayChecksum),
        BoolProperty(QStringLiteral("DisplayCode"), &TBarcodeFactory::DisplayCode,
                     &TBarcodeFactory::SetDisplayCode),
        BoolProperty(QStringLiteral("DisplayLightMarginIndicator"),
                     &TBarcodeFactory::DisplayLightMarginIndicator,
                     &TBarcodeFactory::SetDisplayLightMarginIndicator),
        BoolProperty(QStringLiteral("DisplayStartStopChar"), &TBarcodeFactory::DisplayStartStopChar,
                     &TBarcodeFactory::SetDisplayStartStopChar),
        EnumProperty<TSupplement>(QStringLiteral("EanUpcSupplement"),
                                  &TBarcodeFactory::EanUpcSupplement,
                                  &TBarcodeFactory::SetEanUpcSupplement),
        StringProperty(QStringLiteral("EanUpcSupplementCode"),
                       &TBarcodeFactory::EanUpcSupplementCode,
                       &TBarcodeFactory::SetEanUpcSupplementCode),
        DoubleProperty(QStringLiteral("EanUpcSupplementSeparation"),
                       &TBarcodeFactory::EanUpcSupplementSeparation,
                       &TBarcodeFactory::SetEanUpcSupplementSeparation),
        DoubleProperty(QStringLiteral("EanUpcSupplementTopMargin"),
                       &TBarcodeFactory::EanUpcSupplementTopMargin,
                       &TBarcodeFactory::SetEanUpcSupplementTopMargin),
        BoolProperty(QStringLiteral("Extended"), &TBarcodeFactory::Extended,
                     &TBarcodeFactory::SetExtended),
        ColorProperty(QStringLiteral("ForeColor"), &TBarcodeFactory::ForeColor,
                      &TBarcodeFactory::SetForeColor),
        BoolProperty(QStringLiteral("GuardBar"), &TBarcodeFactory::GuardBar,
                     &TBarcodeFactory::SetGuardBar),
        DoubleProperty(QStringLiteral("GuardBarHeight"), &TBarcodeFactory::GuardBarHeight,
                       &TBarcodeFactory::SetGuardBarHeight),
        DoubleProperty(QStringLiteral("Height"), &TBarcodeFactory::Height,
                       &TBarcodeFactory::SetHeight),
        BoolProperty(QStringLiteral("HibcFormatHumanReadableText"),
                     &TBarcodeFactory::HibcFormatHumanReadableText,
                     &TBarcodeFactory::SetHibcFormatHumanReadableText),
        StringProperty(QStringLiteral("HumanReadableText"), &TBarcodeFactory::HumanReadableText,
                       &TBarcodeFactory::SetHumanReadableText),
        EnumProperty<TIsbt128DataStructure>(QStringLiteral("Isbt128DataStructure"),
                                            &TBarcodeFactory::Isbt128DataStructure,
                                            &TBarcodeFactory::SetIsbt128DataStructure),
        EnumProperty<TMaxiCodeModes>(QStringLiteral("MaxiCodeMode"), &TBarcodeFactory::MaxiCodeMode,
                                     &TBarcodeFactory::SetMaxiCodeMode),
        BoolProperty(QStringLiteral("MaxiCodeProcessTilde"), &TBarcodeFactory::MaxiCodeProcessTilde,
                     &TBarcodeFactory::SetMaxiCodeProcessTilde),
        IntProperty(QStringLiteral("MaxiCodeSymbolCount"), &TBarcodeFactory::MaxiCodeSymbolCount,
                    &TBarcodeFactory::SetMaxiCodeSymbolCount),
        IntProperty(QStringLiteral("MaxiCodeSymbolIndex"), &TBarcodeFactory::MaxiCodeSymbolIndex,
                    &TBarcodeFactory::SetMaxiCodeSymbolIndex),
        StringProperty(QStringLiteral("MaxiCodeServiceClass"),
                       &TBarcodeFactory::MaxiCodeServiceClass,
                       &TBarcodeFactory::SetMaxiCodeServiceClass),
        StringProperty(QStringLiteral("MaxiCodeCountryCode"), &TBarcodeFactory::MaxiCodeCountryCode,
                       &TBarcodeFactory::SetMaxiCodeCountryCode),
        StringProperty(QStringLiteral("MaxiCodeZipCode"), &TBarcodeFactory::MaxiCodeZipCode,
                       &TBarcodeFactory::SetMaxiCodeZipCode),
        EnumProperty<TMicroPdf417Version>(QStringLiteral("MicroPdf417Version"),
                                          &TBarcodeFactory::MicroPdf417Version,
                                          &TBarcodeFactory::SetMicroPdf417Version),
        EnumProperty<TMicroQRCodeVersion>(QStringLiteral("MicroQRCodeVersion"),
                                          &TBarcodeFactory::MicroQRCodeVersion,
                                          &TBarcodeFactory::SetMicroQRCodeVersion),
        EnumProperty<TMsiChecksum>(QStringLiteral("MsiChecksum"), &TBarcodeFactory::MsiChecksum,
                                   &TBarcodeFactory::SetMsiChecksum),
        DoubleProperty(QStringLiteral("Pdf417AspectRatio"), &TBarcodeFactory::Pdf417AspectRatio,
                       &TBarcodeFactory::SetPdf417AspectRatio),
        StringProperty(QStringLiteral("Pdf417ByteEncodingName"),
                       &TBarcodeFactory::Pdf417ByteEncodingName,
                       &TBarcodeFactory::SetPdf417ByteEncodingName),
        IntProperty(QStringLiteral("Pdf417Columns"), &TBarcodeFactory::Pdf417Columns,
                    &TBarcodeFactory::SetPdf417Columns),
        EnumProperty<TPdf417CompactionType>(QStringLiteral("Pdf417CompactionType"),
                                            &TBarcodeFactory::Pdf417CompactionType,
                                            &TBarcodeFactory::SetPdf417CompactionType),
        EnumProperty<TPdf417ErrorCorrection>(QStringLiteral("Pdf417ErrorCorrectionLevel"),
                                             &TBarcodeFactory::Pdf417ErrorCorrection,
                                             &TBarcodeFactory::SetPdf417ErrorCorrection),
        StringProperty(QStringLiteral("Pdf417FileId"), &TBarcodeFactory::Pdf417FileId,
                       &TBarcodeFactory::SetPdf417FileId),
        BoolProperty(QStringLiteral("Pdf417Micro"), &TBarcodeFactory::Pdf417Micro,
                     &TBarcodeFactory::SetPdf417Micro),
        IntProperty(QStringLiteral("Pdf417Rows"), &TBarcodeFactory::Pdf417Rows,
                    &TBarcodeFactory::SetPdf417Rows),
        IntProperty(QStringLiteral("Pdf417SegmentCount"), &TBarcodeFactory::Pdf417SegmentCount,
                    &TBarcodeFactory::SetPdf417SegmentCount),
        IntProperty(QStringLiteral("Pdf417SegmentIndex"), &TBarcodeFactory::Pdf417SegmentIndex,
                    &TBarcodeFactory::SetPdf417SegmentIndex),
        BoolProperty(QStringLiteral("Pdf417Truncated"), &TBarcodeFactory::Pdf417Truncated,
                     &TBarcodeFactory::SetPdf417Truncated),
        DoubleProperty(QStringLiteral("PharmacodeBarsSpacing"),
                       &TBarcodeFactory::PharmacodeBarsSpacing,
                       &TBarcodeFactory::SetPharmacodeBarsSpacing),
        DoubleProperty(QStringLiteral("PharmacodeThickBarWidth"),
                       &TBarcodeFactory::PharmacodeThickBarWidth,
                       &TBarcodeFactory::SetPharmacodeThickBarWidth),
        DoubleProperty(QStringLiteral("PharmacodeThinBarWidth"),
                       &TBarcodeFactory::PharmacodeThinBarWidth,
                       &TBarcodeFactory::SetPharmacodeThinBarWidth),
        BoolProperty(QStringLiteral("Postal4StateAddStartStopChar"),
                     &TBarcodeFactory::Postal4StateAddStartStopChar,
                     &TBarcodeFactory::SetPostal4StateAddStartStopChar),
        StringProperty(QStringLiteral("QRCodeByteEncodingName"),
                       &TBarcodeFactory::QRCodeByteEncodingName,
                       &TBarcodeFactory::SetQRCodeByteEncodingName),
        EnumProperty<TQRCodeEncoding>(QStringLiteral("QRCodeEncoding"),
                                      &TBarcodeFactory::QRCodeEncoding,
                                      &TBarcodeFactory::SetQRCodeEncoding),
        EnumProperty<TQRCodeErrorCorrectionLevel>(QStringLiteral("QRCodeErrorCorrectionLevel"),
                                                  &TBarcodeFactory::QRCodeErrorCorrectionLevel,
                                                  &TBarcodeFactory::SetQRCodeErrorCorrectionLevel),
        DoubleProperty(QStringLiteral("QRCodeModuleSize"), &TBarcodeFactory::QRCodeModuleSize,
                       &TBarcodeFactory::SetQRCodeModuleSize),
        EnumProperty<TQRCodeVersion>(QStringLiteral("QRCodeVersion"),
                                     &TBarcodeFactory::QRCodeVersion,
                                     &TBarcodeFactory::SetQRCodeVersion),
        DoubleProperty(QStringLiteral("QuietZoneWidth"), &TBarcodeFactory::QuietZoneWidth,
                       &TBarcodeFactory::SetQuietZoneWidth),
        EnumProperty<TRotateDegree>(QStringLiteral("Rotate"), &TBarcodeFactory::RotateDegree,
                                    &TBarcodeFactory::SetRotateDegree),
        IntProperty(QStringLiteral("SegmentsPerRow"), &TBarcodeFactory::SegmentsPerRow,
                    &TBarcodeFactory::SetSegmentsPerRow),
        EnumProperty<TBarcodeSymbology>(QStringLiteral("Symbology"),
                                        &TBarcodeFactory::BarcodeSymbology,
                                        &TBarcodeFactory::SetBarcodeSymbology),
        EnumProperty<TTelepenEncoding>(QStringLiteral("TelepenEncoding"),
                                       &TBarcodeFactory::TelepenEncoding,
                                       &TBarcodeFactory::SetTelepenEncoding),
        StringProperty(QStringLiteral("Text"), &TBarcodeFactory::Text, &TBarcodeFactory::SetText),
        EnumProperty<TTextAlignment>(QStringLiteral("TextAlignment"),
                                     &TBarcodeFactory::TextAlignment,
                                     &TBarcodeFactory::SetTextAlignment),
        ColorProperty(QStringLiteral("TextForeColor"), &TBarcodeFactory::TextForeColor,
                      &TBarcodeFactory::SetTextForeColor),
        DoubleProperty(QStringLiteral("TopMargin"), &TBarcodeFactory::TopMargin,
                       &TBarcodeFactory::SetTopMargin),
        EnumProperty<TUpcESystem>(QStringLiteral("UpcESystem"), &TBarcodeFactory::UpcESystem,
                                  &TBarcodeFactory::SetUpcESystem),
        BoolProperty(QStringLiteral("UseQuietZoneForText"), &TBarcodeFactory::UseQuietZoneForText,
                     &TBarcodeFactory::SetUseQuietZoneForText),
        EnumProperty<TUspsFIMMode>(QStringLiteral("UspsFimPattern"), &TBarcodeFactory::UspsFIM,
                                   &TBarcodeFactory::SetUspsFIM),
        IntProperty(QStringLiteral("UspsHorizontalBarsCount"),
                    &TBarcodeFactory::UspsHorizontalBarsCount,
                    &TBarcodeFactory::SetUspsHorizontalBarsCount),
        DoubleProperty(QStringLiteral("Width"), &TBarcodeFactory::Width,
                       &TBarcodeFactory::SetWidth),
        BoolProperty(QStringLiteral("EncodeCtrlCode"), &TBarcodeFactory::EncodeCtrlCode,
                     &TBarcodeFactory::SetEncodeCtrlCode),
        BoolProperty(QStringLiteral("EncodeCtrlText"), &TBarcodeFactory::EncodeCtrlText,
                     &TBarcodeFactory::SetEncodeCtrlText),
        {QStringLiteral("AutoSize"), [](const TBarcodeX& b) { return BoolText(b.AutoSize()); },
         [](TBarcodeX& b, const QString& text) {
             // AutoSize, Monochrome and TiffCompression live on TBarcodeX itself, not in the
             // factory options. Their entries are therefore written inline against its own
             // accessors.
             bool v = false;
             if (!ParseBool(text, v))
                 BadValue(QStringLiteral("AutoSize"), text);
             b.SetAutoSize(v);
         }},
        {QStringLiteral("Monochrome"), [](const TBarcodeX& b) { return BoolText(b.Monochrome()); },
         [](TBarcodeX& b, const QString& text) {
             bool v = false;
             if (!ParseBool(text, v))
                 BadValue(QStringLiteral("Monochrome"), text);
             b.SetMonochrome(v);
         }},
        {QStringLiteral("TiffCompression"),
         [](const TBarcodeX& b) { return EnumToText(b.TiffCompression()); },
         [](TBarcodeX& b, const QString& text) {
             // Unlike EnumProperty, this setter accepts only names, not ordinals.
             TTiffCompression v{};
             if (!EnumFromText(text, v))
                 BadValue(QStringLiteral("TiffCompression"), text);
             b.SetTiffCompression(v);
         }},
        FontProperty(QStringLiteral("CodeFont.Name"), true, 0),
        FontProperty(QStringLiteral("CodeFont.Size"), true, 1),
        FontProperty(QStringLiteral("CodeFont.Style"), true, 2),
        FontProperty(QStringLiteral("TextFont.Name"), false, 0),
        FontProperty(QStringLiteral("TextFont.Size"), false, 1),
        FontProperty(QStringLiteral("TextFont.Style"), false, 2),
    };
    return properties;
}

// Linear, case-insensitive search with the query trimmed, so " barwidth " finds "BarWidth".
// Returns null when nothing matches.
const Property* FindProperty(const QString& name) {
    for (const Property& p : Properties())
        if (p.name.compare(name.trimmed(), Qt::CaseInsensitive) == 0)
            return &p;
    return nullptr;
}

} // namespace

// The field is forced to false before the setter, so SetExtended(true) always sees a change from
// false to true, whatever value the factory started with.
TBarcodeX::TBarcodeX() {
    FFactory.Extended = false;
    FFactory.SetExtended(true);
}

// Names come out in table order, with the font parts as dotted names such as "CodeFont.Size".
QStringList TBarcodeX::PublishedPropertyNames() {
    QStringList names;
    for (const Property& p : Properties())
        names.append(p.name);
    return names;
}

// The error message quotes the name as passed, untrimmed.
QString TBarcodeX::GetPropertyText(const QString& name) const {
    const Property* p = FindProperty(name);
    if (!p)
        throw BarcodePropertyError(QStringLiteral("Unknown barcode property '%1'.").arg(name));
    return p->get(*this);
}

// A BarcodePropertyError thrown by the setter propagates to the caller unchanged.
void TBarcodeX::SetPropertyText(const QString& name, const QString& text) {
    const Property* p = FindProperty(name);
    if (!p)
        throw BarcodePropertyError(QStringLiteral("Unknown barcode property '%1'.").arg(name));
    p->set(*this, text);
}

// Lazy rebuild: does nothing unless the factory is flagged as changed. The flag is cleared only
// after Update returns, so if Update throws the flag stays set and the next call tries again.
void TBarcodeX::UpdateBarcode() {
    if (!FFactory.IsBarcodeChanged)
        return;
    FFactory.Update();
    FFactory.IsBarcodeChanged = false;
}

// Returns the bars size after any pending rebuild.
TGPSizeF TBarcodeX::GetBarsSize() {
    UpdateBarcode();
    return FFactory.Bars.BarsSize();
}

// With empty text, the measured string is the human-readable text the factory derived; otherwise
// it is the given text. Either way it is measured in the code font.
QSizeF TBarcodeX::GetCodeFontSize(const QString& text) {
    UpdateBarcode(); // the encoder's text comes from the build
    const QString s = text.isEmpty() ? FFactory.DefaultHumanReadableText : text;
    return TBarcodePainter::MeasureStringSize(s, TBarcodePainter::GetCodeFont(&FFactory));
}

// Only UPC-A, UPC-E, EAN-8, EAN-13 and ISBN can have guard bars. Even these cannot when the code
// alignment is one of the above positions.
bool TBarcodeX::CanHaveGuardBar() const {
    switch (FFactory.BarcodeSymbology) {
    case bsUpcA:
    case bsUpcE:
    case bsEan8:
    case bsEan13:
    case bsIsbn:
        return !IsAboveAlignment(FFactory.CodeAlignment);
    default:
        return false;
    }
}

// Paints only the symbol at pos within area, passing both to the painter unchanged. Unlike
// DrawFull, there is no unit conversion, no painter scaling, and no background or border.
void TBarcodeX::PaintBarcodeTo(QPainter* painter, QPointF pos, QSizeF area, double) {
    UpdateBarcode();
    FPainter.PaintBarcode(&FFactory, painter, pos, area);
}

// Every term is in inches. With AutoSize, the box is the symbol plus one border on each side:
// border 0.02 and symbol 1.5 x 0.5 give 1.54 x 0.54, turned to 0.54 x 1.54 at 90 or 270 degrees.
// Without AutoSize, the box is Width and Height plus the borders and is not transposed.
QSizeF TBarcodeX::GetDrawingSize(QSizeF area) {
    UpdateBarcode();
    const double b = FFactory.ToInch(FFactory.BorderWidth);
    const QSizeF areaInch(FFactory.ToInch(area.width()), FFactory.ToInch(area.height()));
    // The symbol is measured at scale 1.0 against the area converted to inches.
    const QSizeF symbol = FPainter.GetBarcodeSize(&FFactory, 1.0, areaInch);
    const bool vertical =
        FFactory.RotateDegree == rdDegree90 || FFactory.RotateDegree == rdDegree270;
    QSizeF box = FAutoSize ? QSizeF(2 * b + symbol.width(), 2 * b + symbol.height())
                           : QSizeF(2 * b + FFactory.ToInch(FFactory.Width),
                                    2 * b + FFactory.ToInch(FFactory.Height));
    if (vertical && FAutoSize)
        box.transpose();
    return box;
}

// The text height below the symbol goes onto whichever axis the rotation turns it onto: the width
// for 90 and 270 degrees, the height otherwise.
QSizeF TBarcodeX::GetFullDrawingSize() {
    QSizeF box = GetDrawingSize();
    const double below = FPainter.GetHeightBelow(&FFactory);
    if (FFactory.RotateDegree == rdDegree90 || FFactory.RotateDegree == rdDegree270)
        box.rwidth() += below;
    else
        box.rheight() += below;
    return box;
}

void TBarcodeX::DrawWhole(QPainter* painter, QPointF pos, double scale) {
    UpdateBarcode();
    // The text below turns with the symbol: to the left at 90 degrees, above at 180.
    const double below = FPainter.GetHeightBelow(&FFactory) / FFactory.ToInch(1.0);
    // Shifting pos by that amount leaves room for the text on the side where it now lies, so the
    // whole drawing starts at the caller's point. At 0 and 270 degrees pos is not shifted.
    if (FFactory.RotateDegree == rdDegree90)
        pos.rx() += below;
    else if (FFactory.RotateDegree == rdDegree180)
        pos.ry() += below;
    // Goes through the scaled DrawOnCanvas overload, which divides pos by scale before calling
    // DrawFull.
    DrawOnCanvas(painter, pos, scale);
}

// Works entirely in inches: pos, area and border width are converted with ToInch, and the painter
// is then scaled so that one unit is one inch on the device.
void TBarcodeX::DrawFull(QPainter* painter, QPointF pos, QSizeF area, double pageScale) {
    if (!painter)
        return;
    UpdateBarcode();
    const QPointF posInch(FFactory.ToInch(pos.x()), FFactory.ToInch(pos.y()));
    const QSizeF areaInch(FFactory.ToInch(area.width()), FFactory.ToInch(area.height()));
    const double b = FFactory.ToInch(FFactory.BorderWidth);
    const QSizeF symbol = FPainter.GetBarcodeSize(&FFactory, 1.0, areaInch);
    const bool vertical =
        FFactory.RotateDegree == rdDegree90 || FFactory.RotateDegree == rdDegree270;
    // The symbol extents are swapped for the vertical rotations, so w and h are the width and
    // height as drawn on the page.
    const double w = vertical ? symbol.height() : symbol.width();
    const double h = vertical ? symbol.width() : symbol.height();
    QSizeF box;
    // The symbol starts one border width inside pos on both axes.
    QPointF origin(posInch.x() + b, posInch.y() + b);
    if (FAutoSize) {
        box = QSizeF(2 * b + w, 2 * b + h);
    } else {
        // Width and Height are already exchanged by Rotate for the vertical rotations.
        const double boxW = FFactory.ToInch(FFactory.Width);
        const double boxH = FFactory.ToInch(FFactory.Height);
        box = QSizeF(2 * b + boxW, 2 * b + boxH);
        // With a fixed size, the symbol is centred in the box. A box width of 2 and a symbol width
        // of 1.5 move the origin right by 0.25.
        origin += QPointF((boxW - w) / 2, (boxH - h) / 2);
    }

    // save and restore keep the render hint, transform, pen and brush set here from leaking back
    // to the caller.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);
    QPaintDevice* device = painter->device();
    // Without a device, the logical DPI falls back to 96 on both axes.
    const double dpiX = device ? device->logicalDpiX() : 96.0;
    const double dpiY = device ? device->logicalDpiY() : 96.0;
    // Example: at 96 dpi and pageScale 1, one inch becomes 96 device pixels; at pageScale 2 it
    // becomes 192.
    painter->scale(dpiX * pageScale, dpiY * pageScale);
    // The background fills the whole box, border area included, before the symbol is painted over
    // it.
    painter->fillRect(QRectF(posInch, box), QColor::fromRgba(FFactory.BackColor));
    FPainter.PaintBarcode(&FFactory, painter, origin, areaInch);
    // The border is drawn only when its width is above zero and BorderColor differs from
    // 0x00FFFFFF.
    if (b > 0 && FFactory.BorderColor != 0x00FFFFFFu) {
        // A pen of width b straddles its path, which is why the rectangle is inset by b/2. With b
        // = 0.1 and a box 2 wide, the path starts at 0.05 and is 1.9 wide, so the stroke covers 0
        // to 2.
        QPen pen(QColor::fromRgba(FFactory.BorderColor), b);
        // Miter joins keep the stroke's corners square, so its outer edge matches the box corners.
        pen.setJoinStyle(Qt::MiterJoin);
        painter->setPen(pen);
        painter->setBrush(Qt::NoBrush);
        // Pen inside the box.
        painter->drawRect(
            QRectF(posInch.x() + b / 2, posInch.y() + b / 2, box.width() - b, box.height() - b));
    }
    painter->restore();
}

// The simplest overloads pass a zero area and a page scale of 1.0.
void TBarcodeX::DrawOnCanvas(QPainter* painter) {
    DrawFull(painter, QPointF(), QSizeF(0, 0), 1.0);
}

void TBarcodeX::DrawOnCanvas(QPainter* painter, QPointF pos) {
    DrawFull(painter, pos, QSizeF(0, 0), 1.0);
}

void TBarcodeX::DrawOnCanvas(QPainter* painter, QPointF pos, QSizeF area) {
    DrawFull(painter, pos, area, 1.0);
}

// Forwards to the full overload with a zero area, keeping scale.
void TBarcodeX::DrawOnCanvas(QPainter* painter, QPointF pos, double scale) {
    DrawOnCanvas(painter, pos, QSizeF(0, 0), scale);
}

// A zero scale returns early, before the division. Dividing pos by scale cancels the same factor
// that DrawFull applies to the painter, so for a ToInch that is proportional, pos lands where it
// would at scale 1 while the symbol grows: pos 10 at scale 2 becomes 5, then is doubled back to
// 10.
void TBarcodeX::DrawOnCanvas(QPainter* painter, QPointF pos, QSizeF area, double scale) {
    if (!painter || scale == 0)
        return;
    DrawFull(painter, pos / scale, area, scale);
}

// Empty code checks the current Code. As a side effect, PaintErrorSign is set when a problem is
// found and cleared otherwise, so this query changes what later painting shows.
QString TBarcodeX::CodeProblem(const QString& code) {
    QString problem = FFactory.CodeProblem(code.isEmpty() ? FFactory.Code : code);
    FFactory.PaintErrorSign = !problem.isEmpty();
    return problem;
}

// Has the same side effect on PaintErrorSign as CodeProblem.
bool TBarcodeX::IsCodeValid(const QString& code) {
    return CodeProblem(code).isEmpty();
}

} // namespace strellis::barcode
