// The barcode component's nested stream: its record, its property order and its round trip.
#include "barcode/barcode_x.h"
#include "model/stream/barcode_stream.h"
#include "model/stream/stream_error.h"
#include "model/stream/text_form.h"

#include <gtest/gtest.h>

using namespace strellis;
using namespace strellis::stream;

namespace {

TEST(StreamBarcode, ComponentRecordRoundTrip) {
    barcode::TBarcodeX component;
    const QByteArray defaults = BarcodeComponentStream(component);
    // "TPF0", class "TBarcodeX", empty name, properties, 0, 0.
    EXPECT_TRUE(defaults.startsWith(QByteArray("TPF0\x09TBarcodeX\x00", 15)));
    EXPECT_TRUE(defaults.endsWith(QByteArray(2, '\0')));
    const QByteArray text = ObjectBinaryToText(defaults);
    EXPECT_TRUE(
        text.startsWith("object TBarcodeX\r\n  AddChecksum = True\r\n  AntiAlias = False\r\n"
                        "  AutoSize = True\r\n"))
        << text.toStdString();
    EXPECT_TRUE(text.contains("  BackColor = -1\r\n")); // opaque white, unsigned bits
    EXPECT_TRUE(text.contains("  Symbology = bsCode39\r\n"));
    EXPECT_FALSE(text.contains("QuietZoneWidth")); // 0: left out
    EXPECT_FALSE(text.contains("\n  Margin"));
    EXPECT_TRUE(text.endsWith("  EncodeCtrlCode = False\r\n  EncodeCtrlText = False\r\nend\r\n"));
    EXPECT_LT(text.indexOf("  Width = "), text.indexOf("  CodeFont.Charset = DEFAULT_CHARSET"));
    EXPECT_LT(text.indexOf("  CodeFont.Style"), text.indexOf("  TextFont.Charset"));

    component.SetSymbology(barcode::bsQRCode);
    component.SetCode(QStringLiteral("Gr\u00FC\u00DFe 123"));
    component.SetBackColor(0xFF112233u);
    component.SetBarHeight(0.5);
    component.SetQuietZoneWidth(0.125);
    component.SetQRCodeErrorCorrectionLevel(barcode::qrlH);
    QFont font = component.CodeFont();
    font.setBold(true);
    component.SetCodeFont(font);
    const QByteArray changed = BarcodeComponentStream(component);

    barcode::TBarcodeX copy;
    ReadBarcodeComponentStream(copy, changed);
    EXPECT_EQ(copy.Symbology(), barcode::bsQRCode);
    EXPECT_EQ(copy.Code(), QStringLiteral("Gr\u00FC\u00DFe 123"));
    EXPECT_EQ(copy.BackColor(), 0xFF112233u);
    EXPECT_EQ(copy.BarHeight(), 0.5);
    EXPECT_EQ(copy.QRCodeErrorCorrectionLevel(), barcode::qrlH);
    EXPECT_TRUE(copy.CodeFont().bold());
    EXPECT_EQ(BarcodeComponentStream(copy), changed);
    // Through the text form as well.
    barcode::TBarcodeX fromText;
    ReadBarcodeComponentStream(fromText, ObjectTextToBinary(ObjectBinaryToText(changed)));
    EXPECT_EQ(BarcodeComponentStream(fromText), changed);
}

TEST(StreamBarcode, ComponentErrors) {
    barcode::TBarcodeX component;
    auto errorOf = [&](const QByteArray& text) {
        try {
            ReadBarcodeComponentStream(component, ObjectTextToBinary(text));
        } catch (const EStreamError& error) {
            return error.text.toStdString();
        }
        return std::string();
    };
    EXPECT_EQ(errorOf("object TBarcodeX\r\n  Colour = 5\r\nend\r\n"),
              "Error reading TBarcodeX.Colour: Property Colour does not exist");
    EXPECT_EQ(errorOf("object TBarcodeX\r\n  Symbology = bsNothing\r\nend\r\n"),
              "Error reading TBarcodeX.Symbology: Invalid property value");
    EXPECT_EQ(errorOf("object TBarcodeX\r\n  object TBarcodeX\r\n  end\r\nend\r\n"),
              "Invalid stream format");
    EXPECT_EQ(errorOf("object TBarcodeX\r\n  Code = 'ok'\r\nend\r\n"), "");
    EXPECT_EQ(component.Code(), QStringLiteral("ok"));
}

} // namespace
