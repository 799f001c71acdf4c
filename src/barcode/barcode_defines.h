/*
 * Defines the symbologies and option enumerations the barcode engine works with, and converts
 * their members to identifier text and back. For each enumeration, EnumNames supplies a list of
 * identifiers indexed by ordinal. EnumToText reads that list by index and EnumFromText searches
 * it, so each list has to follow its enumeration's order exactly. UnitsPerInch gives the factor
 * between inches and the other two length units. SymbologyCaption and SymbologyName give the
 * display strings for a symbology.
 */
#pragma once
// Symbologies and the option enumerations of the barcode engine. Ordinals are stored in
// documents, so the order of every enumeration is fixed.

#include <QString>
#include <QStringList>

namespace strellis::barcode {

// Each member's ordinal, shown beside it, is the value stored in documents and the index into
// EnumNames<TBarcodeSymbology>(). A new symbology can only go after bsGridMatrix, with
// kSymbologyCount raised to match.
enum TBarcodeSymbology {
    bsUpcA,                             // 0
    bsUpcE,                             // 1
    bsEan8,                             // 2
    bsEan13,                            // 3
    bsIsbn,                             // 4
    bsCodabar,                          // 5
    bsCode11,                           // 6
    bsCode128,                          // 7
    bsCode16k,                          // 8
    bsCode32,                           // 9
    bsCode39,                           // 10
    bsCode93,                           // 11
    bsFedExGround96,                    // 12
    bsIATA2of5,                         // 13
    bsIsbt128,                          // 14
    bsItf14,                            // 15
    bsIndustrial2of5,                   // 16
    bsInterleaved2of5,                  // 17
    bsMatrix2of5,                       // 18
    bsMsi,                              // 19
    bsNumlyNumber,                      // 20
    bsOpc,                              // 21
    bsPzn,                              // 22
    bsPharmacode,                       // 23
    bsTelepen,                          // 24
    bsVicsBol,                          // 25
    bsVicsScacPro,                      // 26
    bsUccEan128,                        // 27
    bsScc14,                            // 28
    bsSscc18,                           // 29
    bsHibcLic39,                        // 30
    bsHibcLic128,                       // 31
    bsHibcPas39,                        // 32
    bsHibcPas128,                       // 33
    bsUspsFim,                          // 34
    bsUspsOneCode4CB,                   // 35
    bsUspsPicCode128,                   // 36
    bsUspsPicUccEan128,                 // 37
    bsUspsHorizontalBars,               // 38
    bsUspsTrayLabel,                    // 39
    bsUspsSackLabel,                    // 40
    bsItalianPost25,                    // 41
    bsDeutschePostLeitcode,             // 42
    bsDeutschePostIdentcode,            // 43
    bsDanishPostal39,                   // 44
    bsFrenchPostal39AR,                 // 45
    bsSwissPostParcel,                  // 46
    bsAustraliaPost,                    // 47
    bsPlanet,                           // 48
    bsPostnet,                          // 49
    bsRoyalMail,                        // 50
    bsRoyalTpgPostKix,                  // 51
    bsSingaporePost,                    // 52
    bsEanUpcAddOn2,                     // 53
    bsEanUpcAddOn5,                     // 54
    bsGS1128,                           // 55
    bsGS1DataBar,                       // 56
    bsGS1DataBarStacked,                // 57
    bsGS1DataBarStackedOmnidirectional, // 58
    bsGS1DataBarLimited,                // 59
    bsGS1DataBarExpanded,               // 60
    bsGS1DataBarExpandedStacked,        // 61
    bsAztec,                            // 62
    bsPdf417,                           // 63
    bsDataMatrix,                       // 64
    bsSemacode,                         // 65
    bsQRCode,                           // 66
    bsMaxiCode,                         // 67
    bsGridMatrix,                       // 68
};
// Kept by hand equal to the number of TBarcodeSymbology members: bsGridMatrix is 68, so the count
// is 69. Nothing ties the two together at compile time.
constexpr int kSymbologyCount = 69;

// Command caption of a symbology ("" when no command inserts it) and its identifier text.
QString SymbologyCaption(TBarcodeSymbology symbology);
QString SymbologyName(TBarcodeSymbology symbology);

// The four Above members come first and the four Below members follow in the same horizontal
// order. So an ordinal below 4 means above, and adding or subtracting 4 gives the matching
// position on the other side. MirrorAlignment and IsAboveAlignment in the factory depend on this
// layout.
enum TTextAlignment {
    taAboveCenter,
    taAboveLeft,
    taAboveRight,
    taAboveJustify,
    taBelowCenter,
    taBelowLeft,
    taBelowRight,
    taBelowJustify
};
enum TBarcodeUnit { buInch, buMillimeter, buCentimeter };
// Lengths of a unit in one inch.
constexpr double UnitsPerInch(TBarcodeUnit unit) {
    // Multiply inches by this to get the unit: 2 inches is 2 * 25.4 = 50.8 mm, or 2 * 2.54 = 5.08
    // cm. Any value other than the two metric units falls through to 1.0, the inch.
    return unit == buMillimeter ? 25.4 : unit == buCentimeter ? 2.54 : 1.0;
}
// The factory treats rdDegree90 and rdDegree270 as sideways. It swaps Width and Height only when a
// new rotation moves between sideways and upright.
enum TRotateDegree { rdNone, rdDegree90, rdDegree180, rdDegree270 };
enum TBearerBarStyle { bbsNone, bbsFrame, bbsHorizontalRules };
// spDigits2 and spDigits5 set the length, 2 or 5, that the factory pads or cuts a supplement code
// to. spNone makes that fitting return an empty string.
enum TSupplement { spNone, spDigits2, spDigits5 };
enum TUspsFIMMode { fimA, fimB, fimC, fimD };
// The factory checks this against the first digit of UPC-E data: upcSystem1 requires a leading 1,
// upcSystem0 a leading 0.
enum TUpcESystem { upcSystem0, upcSystem1 };
// With teleNumeric the factory accepts exactly two digits; teleAscii allows any character from 1
// to 127.
enum TTelepenEncoding { teleAscii, teleNumeric };
// Data the factory accepts per mode: mode 0 takes characters 1 to 0x5F, mode 1 printable ASCII,
// and mode 2 an even number of digits.
enum TCode16kMode { c16kMode0, c16kMode1, c16kMode2 };
enum TMsiChecksum { msiOneMod10, msiTwoMod10, msiMod11AndMod10 };
// c128Auto falls into the default branch of the factory's data check, which allows ASCII 1 to 127
// and the selector characters 201 to 203.
enum TCode128CodeSet { c128Auto, c128CodeA, c128CodeB, c128CodeC };
enum TCodabarStartStopChar { cdbA, cdbB, cdbC, cdbD };
// qrecdAuto is last here, unlike the version enumerations where Auto is 0. Only the numeric and
// alphanumeric members restrict which characters the factory accepts.
enum TQRCodeEncoding { qrecdAlphaNumeric, qrecdByte, qrecdNumeric, qrecdKanji, qrecdAuto };
enum TQRCodeErrorCorrectionLevel { qrlL, qrlM, qrlQ, qrlH };
// qrvAuto takes ordinal 0, so each qrvVnn member has ordinal nn, from 1 to 40.
enum TQRCodeVersion {
    qrvAuto,
    qrvV01,
    qrvV02,
    qrvV03,
    qrvV04,
    qrvV05,
    qrvV06,
    qrvV07,
    qrvV08,
    qrvV09,
    qrvV10,
    qrvV11,
    qrvV12,
    qrvV13,
    qrvV14,
    qrvV15,
    qrvV16,
    qrvV17,
    qrvV18,
    qrvV19,
    qrvV20,
    qrvV21,
    qrvV22,
    qrvV23,
    qrvV24,
    qrvV25,
    qrvV26,
    qrvV27,
    qrvV28,
    qrvV29,
    qrvV30,
    qrvV31,
    qrvV32,
    qrvV33,
    qrvV34,
    qrvV35,
    qrvV36,
    qrvV37,
    qrvV38,
    qrvV39,
    qrvV40
};
enum TMicroQRCodeVersion { mqrvAuto, mqrvV1, mqrvV2, mqrvV3, mqrvV4 };
enum TMaxiCodeModes { mxiMode2, mxiMode3, mxiMode4, mxiMode5, mxiMode6 };
enum TPdf417CompactionType { p417cAuto, p417cBinary, p417cText, p417cNumeric };
// Each p417eLevelN has ordinal N, from 0 to 8.
enum TPdf417ErrorCorrection {
    p417eLevel0,
    p417eLevel1,
    p417eLevel2,
    p417eLevel3,
    p417eLevel4,
    p417eLevel5,
    p417eLevel6,
    p417eLevel7,
    p417eLevel8
};
enum TMicroPdf417Version {
    mp417vAuto,
    mp417vV1X11,
    mp417vV1X14,
    mp417vV1X17,
    mp417vV1X20,
    mp417vV1X24,
    mp417vV1X28,
    mp417vV2X8,
    mp417vV2X11,
    mp417vV2X14,
    mp417vV2X17,
    mp417vV2X20,
    mp417vV2X23,
    mp417vV2X26,
    mp417vV3X6,
    mp417vV3X8,
    mp417vV3X10,
    mp417vV3X12,
    mp417vV3X15,
    mp417vV3X20,
    mp417vV3X26,
    mp417vV3X32,
    mp417vV3X38,
    mp417vV3X44,
    mp417vV4X4,
    mp417vV4X6,
    mp417vV4X8,
    mp417vV4X10,
    mp417vV4X12,
    mp417vV4X15,
    mp417vV4X20,
    mp417vV4X26,
    mp417vV4X32,
    mp417vV4X38,
    mp417vV4X44
};
// There is no Auto member: DSnnn has ordinal nnn minus 1, so DS001 is 0 and DS026 is 25.
enum TIsbt128DataStructure {
    DS001,
    DS002,
    DS003,
    DS004,
    DS005,
    DS006,
    DS007,
    DS008,
    DS009,
    DS010,
    DS011,
    DS012,
    DS013,
    DS014,
    DS015,
    DS016,
    DS017,
    DS018,
    DS019,
    DS020,
    DS021,
    DS022,
    DS023,
    DS024,
    DS025,
    DS026
};
// dmtxAuto is the last member, ordinal 8, not the first.
enum TDataMatrixEncoding {
    dmtxASCII,
    dmtxC40,
    dmtxTEXT,
    dmtxX12,
    dmtxEDIFACT,
    dmtxBASE256,
    dmtxASCIIEXT,
    dmtxEASCIINUM,
    dmtxAuto
};
// dmtxfAuto is 0. The 24 square sizes take ordinals 1 to 24, and the six non-square sizes follow
// from ordinal 25 (dmtxfC8X18).
enum TDataMatrixFormat {
    dmtxfAuto,
    dmtxfC10X10,
    dmtxfC12X12,
    dmtxfC14X14,
    dmtxfC16X16,
    dmtxfC18X18,
    dmtxfC20X20,
    dmtxfC22X22,
    dmtxfC24X24,
    dmtxfC26X26,
    dmtxfC32X32,
    dmtxfC36X36,
    dmtxfC40X40,
    dmtxfC44X44,
    dmtxfC48X48,
    dmtxfC52X52,
    dmtxfC64X64,
    dmtxfC72X72,
    dmtxfC80X80,
    dmtxfC88X88,
    dmtxfC96X96,
    dmtxfC104X104,
    dmtxfC120X120,
    dmtxfC132X132,
    dmtxfC144X144,
    dmtxfC8X18,
    dmtxfC8X32,
    dmtxfC12X26,
    dmtxfC12X36,
    dmtxfC16X36,
    dmtxfC16X48
};
enum TAztecCodeFormat {
    aztkAuto,
    aztkC15X15Compact,
    aztkC19X19,
    aztkC19X19Compact,
    aztkC23X23,
    aztkC23X23Compact,
    aztkC27X27,
    aztkC27X27Compact,
    aztkC31X31,
    aztkC37X37,
    aztkC41X41,
    aztkC45X45,
    aztkC49X49,
    aztkC53X53,
    aztkC57X57,
    aztkC61X61,
    aztkC67X67,
    aztkC71X71,
    aztkC75X75,
    aztkC79X79,
    aztkC83X83,
    aztkC87X87,
    aztkC91X91,
    aztkC95X95,
    aztkC101X101,
    aztkC105X105,
    aztkC109X109,
    aztkC113X113,
    aztkC117X117,
    aztkC121X121,
    aztkC125X125,
    aztkC131X131,
    aztkC135X135,
    aztkC139X139,
    aztkC143X143,
    aztkC147X147,
    aztkC151X151
};
enum TTiffCompression { tcNone, tcLZW, tcCCITT3, tcCCITT4, tcRLE };

// Member identifiers of an option enumeration in ordinal order (the document text form).
template <typename E> const QStringList& EnumNames();
// EnumToText and EnumFromText use only these lists. A list shorter than its enumeration makes
// EnumToText return an empty string for the missing members, and EnumFromText can never produce
// them.
template <> const QStringList& EnumNames<TBarcodeSymbology>();
template <> const QStringList& EnumNames<TTextAlignment>();
template <> const QStringList& EnumNames<TBarcodeUnit>();
template <> const QStringList& EnumNames<TRotateDegree>();
template <> const QStringList& EnumNames<TBearerBarStyle>();
template <> const QStringList& EnumNames<TSupplement>();
template <> const QStringList& EnumNames<TUspsFIMMode>();
template <> const QStringList& EnumNames<TUpcESystem>();
template <> const QStringList& EnumNames<TTelepenEncoding>();
template <> const QStringList& EnumNames<TCode16kMode>();
template <> const QStringList& EnumNames<TMsiChecksum>();
template <> const QStringList& EnumNames<TCode128CodeSet>();
template <> const QStringList& EnumNames<TCodabarStartStopChar>();
template <> const QStringList& EnumNames<TQRCodeEncoding>();
template <> const QStringList& EnumNames<TQRCodeErrorCorrectionLevel>();
template <> const QStringList& EnumNames<TQRCodeVersion>();
template <> const QStringList& EnumNames<TMicroQRCodeVersion>();
template <> const QStringList& EnumNames<TMaxiCodeModes>();
template <> const QStringList& EnumNames<TPdf417CompactionType>();
template <> const QStringList& EnumNames<TPdf417ErrorCorrection>();
template <> const QStringList& EnumNames<TMicroPdf417Version>();
template <> const QStringList& EnumNames<TIsbt128DataStructure>();
template <> const QStringList& EnumNames<TDataMatrixEncoding>();
template <> const QStringList& EnumNames<TDataMatrixFormat>();
template <> const QStringList& EnumNames<TAztecCodeFormat>();
template <> const QStringList& EnumNames<TTiffCompression>();

// Identifier of a member ("" when out of range) and the member of an identifier (case
// ignored); false when the text names no member.
template <typename E> QString EnumToText(E value) {
    const QStringList& names = EnumNames<E>();
    const int i = static_cast<int>(value);
    // Any ordinal outside the list, including a negative one from a cast, yields an empty string
    // rather than an error.
    return i >= 0 && i < names.size() ? names[i] : QString();
}
// Compares the trimmed text with each identifier, case ignored, and takes the first matching index
// as the member. When nothing matches, value is left untouched, so a caller can preset a default.
// For example, if the list holds "qrlH" at index 3, " QRLH " sets value to qrlH.
template <typename E> bool EnumFromText(const QString& text, E& value) {
    const QStringList& names = EnumNames<E>();
    for (int i = 0; i < names.size(); ++i)
        if (names[i].compare(text.trimmed(), Qt::CaseInsensitive) == 0) {
            value = static_cast<E>(i);
            return true;
        }
    return false;
}

// Symbology by identifier ("bsCode128", case ignored); false when unknown.
bool SymbologyFromName(const QString& name, TBarcodeSymbology& symbology);

} // namespace strellis::barcode
