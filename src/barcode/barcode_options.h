#pragma once
// Every option of one barcode, in declaration order with its default. Lengths are in
// BarcodeUnit unless noted; colours are ARGB with alpha in the top byte.

#include "barcode/abstract_barcode.h"
#include "barcode/barcode_defines.h"

#include <QFont>
#include <QString>

namespace strellis::barcode {

struct TBarcodeOptions {
    TBarcodeSymbology BarcodeSymbology = bsCode39; // symbology
    QString Text; // free caption drawn with the text font (not encoded)
    QString Code = QStringLiteral("1234567890"); // data text as the user gave it
    QString RealEncodingCode = QStringLiteral(
        "1234567890"); // data text after control-text processing; this is what the encoder receives
    QFont CodeFont;    // font of the human-readable data text
    QFont TextFont;    // font of Text
    bool EncodeCtrlText = false;     // apply the control-text mnemonics
    bool EncodeCtrlCode = false;     // apply the decimal character escapes
    QString HumanReadableText;       // replacement for the human-readable line; when empty (after
                                     // trimming) the encoder's text is shown
    quint32 BackColor = 0xFFFFFFFFu; // background
    quint32 ForeColor = 0xFF000000u; // colour of the human-readable data text
    quint32 BarColor = 0xFF000000u;  // colour of bars, modules and bearer bars
    quint32 TextForeColor = 0xFF000000u;          // colour of Text
    quint32 BorderColor = 0xFF000000u;            // frame colour
    double BarHeight = 0.2;                       // height of the bars
    double BarWidth = 0.0104166666666667;         // narrow bar / module width
    double BarRatio = 2.0;                        // wide-to-narrow ratio for two-width symbologies
    TRotateDegree RotateDegree = rdNone;          // rotation
    double QuietZoneWidth = 0;                    // quiet zone
    bool DisplayCode = true;                      // draw the human-readable data text
    TTextAlignment TextAlignment = taAboveCenter; // place of Text
    TTextAlignment CodeAlignment = taBelowCenter; // place of the human-readable data text
    double BorderWidth = 0;                       // frame width (0 = no frame)
    bool AddChecksum = true;                      // add the optional check character
    TMargin Margin;                               // space around the symbol
    double TopMargin = 0;                         // gap between the text above and the bars
    double BottomMargin = 0;                      // gap between the bars and the text below
    double Width = 1.0;                           // element width used when AutoSize is off
    double Height = 1.0;                          // element height used when AutoSize is off
    bool GuardBar = true;                     // EAN/UPC: long guard bars, digits split between them
    double GuardBarHeight = 0;                // extra length of guard bars below the bars
    bool AntiAlias = false;                   // anti-aliased text
    bool DisplayChecksum = true;              // show the check character in the human-readable text
    TBearerBarStyle BearerBarStyle = bbsNone; // bearer bars
    double BearerBarWidth = 0.0315;           // bearer bar thickness
    TBarcodeUnit BarcodeUnit = buInch;        // unit of all lengths above
    double BarWidthAdjustment = 0;    // amount added to every dark bar and taken from every light
                                      // space (print gain compensation)
    bool DisplayStartStopChar = true; // show start/stop characters in the human-readable text
    bool DisplayLightMarginIndicator = false;  // EAN: draw the "<" / ">" light-margin indicators
    bool Extended = true;                      // full-ASCII mode of Code 39 and Code 93
    TCode128CodeSet Code128CharSet = c128Auto; // forced Code 128 code set
    TCode16kMode Code16kMode = c16kMode0;      // Code 16K start mode
    TCodabarStartStopChar CodabarStartChar = cdbA;      // Codabar start/stop characters
    TCodabarStartStopChar CodabarStopChar = cdbA;       // Codabar start/stop characters
    TSupplement EanUpcSupplement = spNone;              // EAN/UPC add-on
    double EanUpcSupplementSeparation = 0.15;           // gap between main symbol and add-on
    double EanUpcSupplementTopMargin = 0.15;            // how much lower the add-on bars start
    QString EanUpcSupplementCode = QStringLiteral("0"); // add-on digits
    TUpcESystem UpcESystem = upcSystem0;                // UPC-E number system
    TUspsFIMMode UspsFIM = fimA;                        // FIM pattern
    int UspsHorizontalBarsCount = 10;                   // number of horizontal bars
    TTelepenEncoding TelepenEncoding = teleAscii;       // Telepen mode
    bool Postal4StateAddStartStopChar = true; // Royal Mail / Singapore: start and stop bars
    double PharmacodeThinBarWidth = 0.0208;   // stored only
    double PharmacodeThickBarWidth = 0.0625;  // stored only
    double PharmacodeBarsSpacing = 0.0417;    // stored only
    TIsbt128DataStructure Isbt128DataStructure = DS001; // ISBT 128 data structure
    bool HibcFormatHumanReadableText = true;            // HIBC: formatted human-readable text
    bool UseQuietZoneForText = false;       // whether text may extend into the quiet zone
    TMsiChecksum MsiChecksum = msiOneMod10; // MSI check scheme
    int SegmentsPerRow = 4; // stored only; even values 2..22 accepted, anything else stored as 4
    int Pdf417Columns = 0;  // PDF417 data columns (0 = automatic)
    int Pdf417Rows = 0;     // stored only
    TPdf417CompactionType Pdf417CompactionType = p417cAuto;     // stored only
    TPdf417ErrorCorrection Pdf417ErrorCorrection = p417eLevel2; // PDF417 error correction level
    bool Pdf417Truncated = false;                               // truncated PDF417
    bool Pdf417Micro = false;                                   // MicroPDF417
    int Pdf417SegmentIndex = 0;                                 // stored only (Macro PDF417)
    int Pdf417SegmentCount = 0;                                 // stored only (Macro PDF417)
    QString Pdf417FileId = QStringLiteral("000");               // stored only (Macro PDF417)
    double Pdf417AspectRatio = 0;                               // stored only
    QString Pdf417ByteEncodingName =
        QStringLiteral("28591");                         // stored only (code page number as text)
    TMicroPdf417Version MicroPdf417Version = mp417vAuto; // stored only
    TMaxiCodeModes MaxiCodeMode = mxiMode4;              // MaxiCode mode
    bool MaxiCodeProcessTilde = false;                   // MaxiCode tilde escapes
    int MaxiCodeSymbolIndex = 1;                         // structured append position
    int MaxiCodeSymbolCount = 1;                         // structured append position
    QString MaxiCodeServiceClass;                        // mode 2/3 primary message fields
    QString MaxiCodeZipCode;                             // mode 2/3 primary message fields
    QString MaxiCodeCountryCode;                         // mode 2/3 primary message fields
    double DataMatrixModuleSize = 0.0417; // stored only (the DataMatrix module is BarWidth)
    TDataMatrixFormat DataMatrixFormat = dmtxfAuto;     // preferred DataMatrix size
    TDataMatrixEncoding DataMatrixEncoding = dmtxASCII; // stored only
    bool DataMatrixProcessTilde = false;                // stored only
    bool DataMatrixGS1Mode = false;                     // GS1 DataMatrix
    double QRCodeModuleSize = 0.0417;                   // stored only (the QR module is BarWidth)
    TQRCodeEncoding QRCodeEncoding = qrecdAuto;         // QR data mode
    TQRCodeErrorCorrectionLevel QRCodeErrorCorrectionLevel = qrlL; // QR error correction
    TQRCodeVersion QRCodeVersion = qrvAuto;                        // QR version
    QString QRCodeByteEncodingName = QStringLiteral("28591");      // stored only
    TMicroQRCodeVersion MicroQRCodeVersion = mqrvAuto;             // stored only
    double AztecCodeModuleSize = 0.0417;         // stored only (the Aztec module is BarWidth)
    TAztecCodeFormat AztecCodeFormat = aztkAuto; // preferred Aztec size
    int AztecCodeErrorCorrection = 1;            // Aztec error correction setting
    int AztecCodeRune = -1;                      // Aztec rune value (−1 = not a rune)
    bool IsBarcodeChanged = true; // dirty flag: the symbol must be rebuilt before use
    TBars Bars;                   // the last built symbol
    double QuietZoneForText = 0;  // horizontal space reserved beside the bars
    QString
        DefaultHumanReadableText;   // human-readable text produced by the encoder at the last build
    bool IsEanUpcSymbology = false; // the last build was UPC-A, UPC-E, EAN-8, EAN-13 or ISBN
    bool HasBearerBar = false;      // the last build has bearer bars to draw
    bool PaintErrorSign = false; // draw the symbol in grey with the error sign (set by IsCodeValid)

    // A length of this record converted to inches (what encoders and the painter receive).
    double ToInch(double value) const { return value / UnitsPerInch(BarcodeUnit); }
};

} // namespace strellis::barcode
