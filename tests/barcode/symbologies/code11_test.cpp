// Code 11: module patterns compared with libzint, check characters from worked examples.
#include "barcode/symbologies/code11.h"
#include "linear_postal_support.h"

#include <gtest/gtest.h>

using namespace strellis::barcode;
using namespace strellis::testing;

namespace {

TEST(Code11, MatchesLibzint) {
    // zint option 2: 0 two check characters, 1 one, 2 none. We add K only for data longer
    // than ten characters.
    const struct {
        std::string data;
        bool addChecksum;
        int zintChecks;
    } cases[] = {{"123-45", true, 1},
                 {"0123456789", true, 1},
                 {"12345678901", true, 0},
                 {"9-9-9-9-9-9-9-9", true, 0},
                 {"123-45", false, 2}};
    for (const auto& c : cases) {
        zint_symbol_config config;
        config.option2 = c.zintChecks;
        const BuiltSymbol symbol =
            BuildSymbol(bsCode11, QString::fromStdString(c.data),
                        [&](TBarcodeFactory& f) { f.AddChecksum = c.addChecksum; });
        EXPECT_EQ(ModuleRow(symbol.bars), ZintRow(BARCODE_CODE11, c.data, config)) << c.data;
    }
}

TEST(Code11, CheckCharactersInTheText) {
    // C of "123-45": 5*1 + 4*2 + 10*3 + 3*4 + 2*5 + 1*6 = 71, 71 mod 11 = 5.
    EXPECT_EQ(BuildSymbol(bsCode11, QStringLiteral("123-45")).text, QStringLiteral("123-455"));
    // Eleven characters: C = 4, then K = 10, shown as "-".
    EXPECT_EQ(BuildSymbol(bsCode11, QStringLiteral("12345678901")).text,
              QStringLiteral("12345678901"
                             "4-"));
    EXPECT_EQ(BuildSymbol(bsCode11, QStringLiteral("12a3"),
                          [](TBarcodeFactory& f) { f.DisplayChecksum = false; })
                  .text,
              QStringLiteral("123"));
}

} // namespace
