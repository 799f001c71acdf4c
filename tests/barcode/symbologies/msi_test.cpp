// MSI: module patterns compared with libzint, the three check schemes from worked examples.
#include "barcode/symbologies/msi.h"
#include "linear_postal_support.h"

#include <gtest/gtest.h>

using namespace strellis::barcode;
using namespace strellis::testing;

namespace {

TEST(Msi, ModuloTenSchemesMatchLibzint) {
    // zint option 2: 0 none, 1 modulo 10, 2 modulo 10 twice.
    const struct {
        std::string data;
        bool addChecksum;
        TMsiChecksum scheme;
        int zintOption;
    } cases[] = {{"1234567", true, msiOneMod10, 1},
                 {"1234567", true, msiTwoMod10, 2},
                 {"1234567", false, msiOneMod10, 0},
                 {"80523", true, msiOneMod10, 1},
                 {"987654321098765432109876543210", true, msiTwoMod10, 2}};
    for (const auto& c : cases) {
        zint_symbol_config config;
        config.option2 = c.zintOption;
        const BuiltSymbol symbol =
            BuildSymbol(bsMsi, QString::fromStdString(c.data), [&](TBarcodeFactory& f) {
                f.AddChecksum = c.addChecksum;
                f.MsiChecksum = c.scheme;
            });
        EXPECT_EQ(ModuleRow(symbol.bars), ZintRow(BARCODE_MSI_PLESSEY, c.data, config)) << c.data;
    }
}

TEST(Msi, CheckDigitsOfEachScheme) {
    // The modulo-11 digit here is the weighted sum modulo 11 (weights 2..7 from the right),
    // with no digit for 10; libzint's IBM modulo 11 uses 11 minus that, so these are worked
    // examples instead of a comparison.
    const struct {
        QString data;
        TMsiChecksum scheme;
        QString text;
    } cases[] = {
        {QStringLiteral("1234567"), msiOneMod10, QStringLiteral("12345674")},
        {QStringLiteral("1234567"), msiTwoMod10, QStringLiteral("123456741")},
        // 7*2 + 6*3 + 5*4 + 4*5 + 3*6 + 2*7 + 1*2 = 106, 106 mod 11 = 7; then modulo 10 of
        // "12345677" is 4.
        {QStringLiteral("1234567"), msiMod11AndMod10, QStringLiteral("123456774")},
        // 5*2 = 10: no modulo-11 digit, only the modulo-10 digit of "5".
        {QStringLiteral("5"), msiMod11AndMod10, QStringLiteral("59")},
    };
    for (const auto& c : cases) {
        const BuiltSymbol symbol =
            BuildSymbol(bsMsi, c.data, [&](TBarcodeFactory& f) { f.MsiChecksum = c.scheme; });
        EXPECT_EQ(symbol.text, c.text) << c.data.toStdString();
        // Start (3 modules), 12 modules per digit, stop (4 modules up to its last bar).
        EXPECT_EQ(ModuleRow(symbol.bars).size(), 3 + 12 * c.text.size() + 4)
            << c.data.toStdString();
    }
}

TEST(Msi, ModuloTenIsExactForLongNumbers) {
    // Forty digits: the odd-position number does not fit any integer type.
    const QString data = QStringLiteral("9999999999999999999999999999999999999999");
    // Odd positions: twenty 9s, doubled = 1999...98 with digit sum 1 + 19*9 + 8 = 180; the even
    // positions add 180: S = 360, check digit 0.
    EXPECT_EQ(TMsi::GetChecksumMod10(data), 0);
    EXPECT_EQ(TMsi::GetChecksumMod10(QStringLiteral("1234567")), 4);
}

} // namespace
