#include "barcode/barcode_defines.h"

#include <array>

namespace strellis::barcode {

namespace {
struct SymbologyEntry {
    const char* name;
    const char* caption;
};
constexpr std::array<SymbologyEntry, kSymbologyCount> kSymbologies = {{
    {"bsUpcA", "UPC-A"},
    {"bsUpcE", "UPC-E"},
    {"bsEan8", "Ean 8, Jan 8, Velocity"},
    {"bsEan13", "Ean 13, Jan 13, Ean 99, ISBN, ISSN, ISMN"},
    {"bsIsbn", ""},
    {"bsCodabar", "Codabar"},
    {"bsCode11", "Code 11"},
    {"bsCode128", "Code128"},
    {"bsCode16k", "Code16k"},
    {"bsCode32", "Code32"},
    {"bsCode39", "Code39"},
    {"bsCode93", "Code93"},
    {"bsFedExGround96", "FedEx Ground 96"},
    {"bsIATA2of5", "IATA 2/5"},
    {"bsIsbt128", "ISBT 128"},
    {"bsItf14", "ITF 14"},
    {"bsIndustrial2of5", "Industrial 2 of 5"},
    {"bsInterleaved2of5", "Interleaved 2 of 5"},
    {"bsMatrix2of5", "Matrix 2/5"},
    {"bsMsi", "MSI"},
    {"bsNumlyNumber", "Numly Number"},
    {"bsOpc", "OPC"},
    {"bsPzn", "PZN"},
    {"bsPharmacode", "Pharmacode"},
    {"bsTelepen", "Telepen"},
    {"bsVicsBol", "Vics Bol"},
    {"bsVicsScacPro", "Vics Scac Pro"},
    {"bsUccEan128", "Ucc/Ean 128"},
    {"bsScc14", "SCC14"},
    {"bsSscc18", "SSCC-18"},
    {"bsHibcLic39", "Hibc Lic 39"},
    {"bsHibcLic128", "Hibc Lic 128"},
    {"bsHibcPas39", ""},
    {"bsHibcPas128", ""},
    {"bsUspsFim", "Usps FIM"},
    {"bsUspsOneCode4CB", "Usps OneCode 4-State"},
    {"bsUspsPicCode128", "Usps Pic Code 128"},
    {"bsUspsPicUccEan128", "Usps Pic Ucc/Ean 128"},
    {"bsUspsHorizontalBars", "Usps Horizontal Bars"},
    {"bsUspsTrayLabel", "Usps Tray Label"},
    {"bsUspsSackLabel", "Usps Sack Label"},
    {"bsItalianPost25", "Italian Post 25"},
    {"bsDeutschePostLeitcode", "Deutsche Post Leitcode"},
    {"bsDeutschePostIdentcode", "Deutsche Post Identcode"},
    {"bsDanishPostal39", ""},
    {"bsFrenchPostal39AR", ""},
    {"bsSwissPostParcel", "Swiss Post Parcel"},
    {"bsAustraliaPost", "Australia Post"},
    {"bsPlanet", "Planet"},
    {"bsPostnet", "Postnet"},
    {"bsRoyalMail", "UK Royal Mail 4-State"},
    {"bsRoyalTpgPostKix", "Royal Tpg Post Kix"},
    {"bsSingaporePost", "Singapore Post"},
    {"bsEanUpcAddOn2", ""},
    {"bsEanUpcAddOn5", ""},
    {"bsGS1128", "GS1 128"},
    {"bsGS1DataBar", "GS1 DataBar / Rss 14"},
    {"bsGS1DataBarStacked", "GS1 DataBar / Rss 14 Stacked"},
    {"bsGS1DataBarStackedOmnidirectional", "GS1 DataBar / Rss 14 Stacked Omnidirectional"},
    {"bsGS1DataBarLimited", "GS1 DataBar / Rss 14 Limited"},
    {"bsGS1DataBarExpanded", "GS1 DataBar / Rss 14 Expanded"},
    {"bsGS1DataBarExpandedStacked", "GS1 DataBar / Rss 14 Expanded Stacked"},
    {"bsAztec", "Aztec"},
    {"bsPdf417", "PDF 417"},
    {"bsDataMatrix", "DataMatrix, Semacode"},
    {"bsSemacode", ""},
    {"bsQRCode", "QRCode"},
    {"bsMaxiCode", "MaxiCode"},
    {"bsGridMatrix", "GridMatrix"},
}};
} // namespace

QString SymbologyCaption(TBarcodeSymbology symbology) {
    const int i = static_cast<int>(symbology);
    return i >= 0 && i < kSymbologyCount ? QString::fromLatin1(kSymbologies[i].caption) : QString();
}

QString SymbologyName(TBarcodeSymbology symbology) {
    const int i = static_cast<int>(symbology);
    return i >= 0 && i < kSymbologyCount ? QString::fromLatin1(kSymbologies[i].name) : QString();
}

bool SymbologyFromName(const QString& name, TBarcodeSymbology& symbology) {
    for (int i = 0; i < kSymbologyCount; ++i)
        if (QString::fromLatin1(kSymbologies[i].name)
                .compare(name.trimmed(), Qt::CaseInsensitive) == 0) {
            symbology = static_cast<TBarcodeSymbology>(i);
            return true;
        }
    return false;
}

template <> const QStringList& EnumNames<TBarcodeSymbology>() {
    static const QStringList names = [] {
        QStringList list;
        for (const auto& entry : kSymbologies)
            list.append(QString::fromLatin1(entry.name));
        return list;
    }();
    return names;
}

template <> const QStringList& EnumNames<TTextAlignment>() {
    static const QStringList names = {
        QStringLiteral("taAboveCenter"), QStringLiteral("taAboveLeft"),
        QStringLiteral("taAboveRight"),  QStringLiteral("taAboveJustify"),
        QStringLiteral("taBelowCenter"), QStringLiteral("taBelowLeft"),
        QStringLiteral("taBelowRight"),  QStringLiteral("taBelowJustify")};
    return names;
}

template <> const QStringList& EnumNames<TBarcodeUnit>() {
    static const QStringList names = {QStringLiteral("buInch"), QStringLiteral("buMillimeter"),
                                      QStringLiteral("buCentimeter")};
    return names;
}

template <> const QStringList& EnumNames<TRotateDegree>() {
    static const QStringList names = {QStringLiteral("rdNone"), QStringLiteral("rdDegree90"),
                                      QStringLiteral("rdDegree180"), QStringLiteral("rdDegree270")};
    return names;
}

template <> const QStringList& EnumNames<TBearerBarStyle>() {
    static const QStringList names = {QStringLiteral("bbsNone"), QStringLiteral("bbsFrame"),
                                      QStringLiteral("bbsHorizontalRules")};
    return names;
}

template <> const QStringList& EnumNames<TSupplement>() {
    static const QStringList names = {QStringLiteral("spNone"), QStringLiteral("spDigits2"),
                                      QStringLiteral("spDigits5")};
    return names;
}

template <> const QStringList& EnumNames<TUspsFIMMode>() {
    static const QStringList names = {QStringLiteral("fimA"), QStringLiteral("fimB"),
                                      QStringLiteral("fimC"), QStringLiteral("fimD")};
    return names;
}

template <> const QStringList& EnumNames<TUpcESystem>() {
    static const QStringList names = {QStringLiteral("upcSystem0"), QStringLiteral("upcSystem1")};
    return names;
}

template <> const QStringList& EnumNames<TTelepenEncoding>() {
    static const QStringList names = {QStringLiteral("teleAscii"), QStringLiteral("teleNumeric")};
    return names;
}

template <> const QStringList& EnumNames<TCode16kMode>() {
    static const QStringList names = {QStringLiteral("c16kMode0"), QStringLiteral("c16kMode1"),
                                      QStringLiteral("c16kMode2")};
    return names;
}

template <> const QStringList& EnumNames<TMsiChecksum>() {
    static const QStringList names = {QStringLiteral("msiOneMod10"), QStringLiteral("msiTwoMod10"),
                                      QStringLiteral("msiMod11AndMod10")};
    return names;
}

template <> const QStringList& EnumNames<TCode128CodeSet>() {
    static const QStringList names = {QStringLiteral("c128Auto"), QStringLiteral("c128CodeA"),
                                      QStringLiteral("c128CodeB"), QStringLiteral("c128CodeC")};
    return names;
}

template <> const QStringList& EnumNames<TCodabarStartStopChar>() {
    static const QStringList names = {QStringLiteral("cdbA"), QStringLiteral("cdbB"),
                                      QStringLiteral("cdbC"), QStringLiteral("cdbD")};
    return names;
}

template <> const QStringList& EnumNames<TQRCodeEncoding>() {
    static const QStringList names = {QStringLiteral("qrecdAlphaNumeric"),
                                      QStringLiteral("qrecdByte"), QStringLiteral("qrecdNumeric"),
                                      QStringLiteral("qrecdKanji"), QStringLiteral("qrecdAuto")};
    return names;
}

template <> const QStringList& EnumNames<TQRCodeErrorCorrectionLevel>() {
    static const QStringList names = {QStringLiteral("qrlL"), QStringLiteral("qrlM"),
                                      QStringLiteral("qrlQ"), QStringLiteral("qrlH")};
    return names;
}

template <> const QStringList& EnumNames<TQRCodeVersion>() {
    static const QStringList names = {
        QStringLiteral("qrvAuto"), QStringLiteral("qrvV01"), QStringLiteral("qrvV02"),
        QStringLiteral("qrvV03"),  QStringLiteral("qrvV04"), QStringLiteral("qrvV05"),
        QStringLiteral("qrvV06"),  QStringLiteral("qrvV07"), QStringLiteral("qrvV08"),
        QStringLiteral("qrvV09"),  QStringLiteral("qrvV10"), QStringLiteral("qrvV11"),
        QStringLiteral("qrvV12"),  QStringLiteral("qrvV13"), QStringLiteral("qrvV14"),
        QStringLiteral("qrvV15"),  QStringLiteral("qrvV16"), QStringLiteral("qrvV17"),
        QStringLiteral("qrvV18"),  QStringLiteral("qrvV19"), QStringLiteral("qrvV20"),
        QStringLiteral("qrvV21"),  QStringLiteral("qrvV22"), QStringLiteral("qrvV23"),
        QStringLiteral("qrvV24"),  QStringLiteral("qrvV25"), QStringLiteral("qrvV26"),
        QStringLiteral("qrvV27"),  QStringLiteral("qrvV28"), QStringLiteral("qrvV29"),
        QStringLiteral("qrvV30"),  QStringLiteral("qrvV31"), QStringLiteral("qrvV32"),
        QStringLiteral("qrvV33"),  QStringLiteral("qrvV34"), QStringLiteral("qrvV35"),
        QStringLiteral("qrvV36"),  QStringLiteral("qrvV37"), QStringLiteral("qrvV38"),
        QStringLiteral("qrvV39"),  QStringLiteral("qrvV40")};
    return names;
}

template <> const QStringList& EnumNames<TMicroQRCodeVersion>() {
    static const QStringList names = {QStringLiteral("mqrvAuto"), QStringLiteral("mqrvV1"),
                                      QStringLiteral("mqrvV2"), QStringLiteral("mqrvV3"),
                                      QStringLiteral("mqrvV4")};
    return names;
}

template <> const QStringList& EnumNames<TMaxiCodeModes>() {
    static const QStringList names = {QStringLiteral("mxiMode2"), QStringLiteral("mxiMode3"),
                                      QStringLiteral("mxiMode4"), QStringLiteral("mxiMode5"),
                                      QStringLiteral("mxiMode6")};
    return names;
}

template <> const QStringList& EnumNames<TPdf417CompactionType>() {
    static const QStringList names = {QStringLiteral("p417cAuto"), QStringLiteral("p417cBinary"),
                                      QStringLiteral("p417cText"), QStringLiteral("p417cNumeric")};
    return names;
}

template <> const QStringList& EnumNames<TPdf417ErrorCorrection>() {
    static const QStringList names = {QStringLiteral("p417eLevel0"), QStringLiteral("p417eLevel1"),
                                      QStringLiteral("p417eLevel2"), QStringLiteral("p417eLevel3"),
                                      QStringLiteral("p417eLevel4"), QStringLiteral("p417eLevel5"),
                                      QStringLiteral("p417eLevel6"), QStringLiteral("p417eLevel7"),
                                      QStringLiteral("p417eLevel8")};
    return names;
}

template <> const QStringList& EnumNames<TMicroPdf417Version>() {
    static const QStringList names = {
        QStringLiteral("mp417vAuto"),  QStringLiteral("mp417vV1X11"), QStringLiteral("mp417vV1X14"),
        QStringLiteral("mp417vV1X17"), QStringLiteral("mp417vV1X20"), QStringLiteral("mp417vV1X24"),
        QStringLiteral("mp417vV1X28"), QStringLiteral("mp417vV2X8"),  QStringLiteral("mp417vV2X11"),
        QStringLiteral("mp417vV2X14"), QStringLiteral("mp417vV2X17"), QStringLiteral("mp417vV2X20"),
        QStringLiteral("mp417vV2X23"), QStringLiteral("mp417vV2X26"), QStringLiteral("mp417vV3X6"),
        QStringLiteral("mp417vV3X8"),  QStringLiteral("mp417vV3X10"), QStringLiteral("mp417vV3X12"),
        QStringLiteral("mp417vV3X15"), QStringLiteral("mp417vV3X20"), QStringLiteral("mp417vV3X26"),
        QStringLiteral("mp417vV3X32"), QStringLiteral("mp417vV3X38"), QStringLiteral("mp417vV3X44"),
        QStringLiteral("mp417vV4X4"),  QStringLiteral("mp417vV4X6"),  QStringLiteral("mp417vV4X8"),
        QStringLiteral("mp417vV4X10"), QStringLiteral("mp417vV4X12"), QStringLiteral("mp417vV4X15"),
        QStringLiteral("mp417vV4X20"), QStringLiteral("mp417vV4X26"), QStringLiteral("mp417vV4X32"),
        QStringLiteral("mp417vV4X38"), QStringLiteral("mp417vV4X44")};
    return names;
}

template <> const QStringList& EnumNames<TIsbt128DataStructure>() {
    static const QStringList names = {
        QStringLiteral("DS001"), QStringLiteral("DS002"), QStringLiteral("DS003"),
        QStringLiteral("DS004"), QStringLiteral("DS005"), QStringLiteral("DS006"),
        QStringLiteral("DS007"), QStringLiteral("DS008"), QStringLiteral("DS009"),
        QStringLiteral("DS010"), QStringLiteral("DS011"), QStringLiteral("DS012"),
        QStringLiteral("DS013"), QStringLiteral("DS014"), QStringLiteral("DS015"),
        QStringLiteral("DS016"), QStringLiteral("DS017"), QStringLiteral("DS018"),
        QStringLiteral("DS019"), QStringLiteral("DS020"), QStringLiteral("DS021"),
        QStringLiteral("DS022"), QStringLiteral("DS023"), QStringLiteral("DS024"),
        QStringLiteral("DS025"), QStringLiteral("DS026")};
    return names;
}

template <> const QStringList& EnumNames<TDataMatrixEncoding>() {
    static const QStringList names = {
        QStringLiteral("dmtxASCII"),    QStringLiteral("dmtxC40"),
        QStringLiteral("dmtxTEXT"),     QStringLiteral("dmtxX12"),
        QStringLiteral("dmtxEDIFACT"),  QStringLiteral("dmtxBASE256"),
        QStringLiteral("dmtxASCIIEXT"), QStringLiteral("dmtxEASCIINUM"),
        QStringLiteral("dmtxAuto")};
    return names;
}

template <> const QStringList& EnumNames<TDataMatrixFormat>() {
    static const QStringList names = {
        QStringLiteral("dmtxfAuto"),     QStringLiteral("dmtxfC10X10"),
        QStringLiteral("dmtxfC12X12"),   QStringLiteral("dmtxfC14X14"),
        QStringLiteral("dmtxfC16X16"),   QStringLiteral("dmtxfC18X18"),
        QStringLiteral("dmtxfC20X20"),   QStringLiteral("dmtxfC22X22"),
        QStringLiteral("dmtxfC24X24"),   QStringLiteral("dmtxfC26X26"),
        QStringLiteral("dmtxfC32X32"),   QStringLiteral("dmtxfC36X36"),
        QStringLiteral("dmtxfC40X40"),   QStringLiteral("dmtxfC44X44"),
        QStringLiteral("dmtxfC48X48"),   QStringLiteral("dmtxfC52X52"),
        QStringLiteral("dmtxfC64X64"),   QStringLiteral("dmtxfC72X72"),
        QStringLiteral("dmtxfC80X80"),   QStringLiteral("dmtxfC88X88"),
        QStringLiteral("dmtxfC96X96"),   QStringLiteral("dmtxfC104X104"),
        QStringLiteral("dmtxfC120X120"), QStringLiteral("dmtxfC132X132"),
        QStringLiteral("dmtxfC144X144"), QStringLiteral("dmtxfC8X18"),
        QStringLiteral("dmtxfC8X32"),    QStringLiteral("dmtxfC12X26"),
        QStringLiteral("dmtxfC12X36"),   QStringLiteral("dmtxfC16X36"),
        QStringLiteral("dmtxfC16X48")};
    return names;
}

template <> const QStringList& EnumNames<TAztecCodeFormat>() {
    static const QStringList names = {
        QStringLiteral("aztkAuto"),     QStringLiteral("aztkC15X15Compact"),
        QStringLiteral("aztkC19X19"),   QStringLiteral("aztkC19X19Compact"),
        QStringLiteral("aztkC23X23"),   QStringLiteral("aztkC23X23Compact"),
        QStringLiteral("aztkC27X27"),   QStringLiteral("aztkC27X27Compact"),
        QStringLiteral("aztkC31X31"),   QStringLiteral("aztkC37X37"),
        QStringLiteral("aztkC41X41"),   QStringLiteral("aztkC45X45"),
        QStringLiteral("aztkC49X49"),   QStringLiteral("aztkC53X53"),
        QStringLiteral("aztkC57X57"),   QStringLiteral("aztkC61X61"),
        QStringLiteral("aztkC67X67"),   QStringLiteral("aztkC71X71"),
        QStringLiteral("aztkC75X75"),   QStringLiteral("aztkC79X79"),
        QStringLiteral("aztkC83X83"),   QStringLiteral("aztkC87X87"),
        QStringLiteral("aztkC91X91"),   QStringLiteral("aztkC95X95"),
        QStringLiteral("aztkC101X101"), QStringLiteral("aztkC105X105"),
        QStringLiteral("aztkC109X109"), QStringLiteral("aztkC113X113"),
        QStringLiteral("aztkC117X117"), QStringLiteral("aztkC121X121"),
        QStringLiteral("aztkC125X125"), QStringLiteral("aztkC131X131"),
        QStringLiteral("aztkC135X135"), QStringLiteral("aztkC139X139"),
        QStringLiteral("aztkC143X143"), QStringLiteral("aztkC147X147"),
        QStringLiteral("aztkC151X151")};
    return names;
}

template <> const QStringList& EnumNames<TTiffCompression>() {
    static const QStringList names = {QStringLiteral("tcNone"), QStringLiteral("tcLZW"),
                                      QStringLiteral("tcCCITT3"), QStringLiteral("tcCCITT4"),
                                      QStringLiteral("tcRLE")};
    return names;
}

} // namespace strellis::barcode
