// Telepen: module patterns compared with libzint, data and check values of worked examples.
#include "barcode/symbologies/telepen.h"
#include "linear_postal_support.h"

#include <gtest/gtest.h>

#include <memory>

using namespace strellis::barcode;
using namespace strellis::testing;

namespace {

std::unique_ptr<TTelepen> Encoded(const QString& data, TTelepenEncoding encoding,
                                  bool check = true) {
    auto encoder = std::make_unique<TTelepen>();
    encoder->TelepenEncoding = encoding;
    encoder->AddChecksum = check;
    encoder->BarWidth = kModule;
    encoder->SetCode(data);
    encoder->MakeBarcode();
    return encoder;
}

TEST(Telepen, MatchesLibzint) {
    const struct {
        QString data;
        TTelepenEncoding encoding;
        int zintSymbology;
        std::string zintData;
    } cases[] = {
        {QStringLiteral("ABC"), teleAscii, BARCODE_TELEPEN, "ABC"},
        {QStringLiteral("Telepen 123!~"), teleAscii, BARCODE_TELEPEN, "Telepen 123!~"},
        {QStringLiteral("1234"), teleNumeric, BARCODE_TELEPEN_NUM, "1234"},
        // An odd digit count is encoded with a leading zero.
        {QStringLiteral("123"), teleNumeric, BARCODE_TELEPEN_NUM, "0123"},
    };
    for (const auto& c : cases) {
        const BuiltSymbol symbol = BuildSymbol(
            bsTelepen, c.data, [&](TBarcodeFactory& f) { f.TelepenEncoding = c.encoding; });
        EXPECT_EQ(ModuleRow(symbol.bars), ZintRow(c.zintSymbology, c.zintData)) << c.zintData;
    }
}

TEST(Telepen, DataAndCheckValues) {
    const auto numeric = Encoded(QStringLiteral("1234"), teleNumeric);
    EXPECT_EQ(numeric->SymbolValues, (QVector<quint8>{95, 39, 61, 27, 122}));
    const auto odd = Encoded(QStringLiteral("123"), teleNumeric);
    EXPECT_EQ(odd->SymbolValues, (QVector<quint8>{95, 28, 50, 49, 122}));
    EXPECT_EQ(odd->HumanReadableText, QStringLiteral("123"));
    const auto ascii = Encoded(QStringLiteral("ABC"), teleAscii);
    EXPECT_EQ(ascii->SymbolValues, (QVector<quint8>{95, 65, 66, 67, 56, 122}));
    EXPECT_EQ(ascii->HumanReadableText, QStringLiteral("ABC"));
    // Without the check: start, data, stop; 16 modules each.
    const auto noCheck = Encoded(QStringLiteral("ABC"), teleAscii, false);
    EXPECT_EQ(noCheck->SymbolValues, (QVector<quint8>{95, 65, 66, 67, 122}));
    EXPECT_EQ(ModuleRow(noCheck->Bars).size(), 5 * 16 - 1); // the stop ends in a light module
}

TEST(Telepen, CleaningByMode) {
    // DEL has no pattern: it is dropped with the other characters the symbol cannot carry.
    EXPECT_EQ(Encoded(QStringLiteral("A\x7f"
                                     "B\u00e9"),
                      teleAscii)
                  ->Code,
              QStringLiteral("AB"));
    EXPECT_EQ(Encoded(QStringLiteral("a1b2"), teleNumeric)->Code, QStringLiteral("12"));
    EXPECT_EQ(Encoded(QStringLiteral("xyz"), teleNumeric)->Code, QStringLiteral("0"));
}

} // namespace
