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

} // namespace strellis::barcode
