// Pharmacode and PZN: module patterns compared with libzint, worked examples.
#include "barcode/symbologies/pharmacode.h"
#include "linear_postal_support.h"

#include <gtest/gtest.h>

using namespace strellis::barcode;
using namespace strellis::testing;

namespace {

TEST(Pharmacode, MatchesLibzint) {
    for (const char* value : {"3", "91", "12345", "131070"}) {
        EXPECT_EQ(ModuleRow(BuildSymbol(bsPharmacode, QString::fromLatin1(value)).bars),
                  ZintRow(BARCODE_PHARMA, value))
            << value;
    }
}

TEST(Pharmacode, BarsOfNinetyOne) {
    // Left to right: narrow, wide, wide, wide, narrow, narrow; spaces of two modules.
    EXPECT_EQ(ModuleRow(BuildSymbol(bsPharmacode, QStringLiteral("91")).bars), QStringLiteral("1"
                                                                                              "00"
                                                                                              "111"
                                                                                              "00"
                                                                                              "111"
                                                                                              "00"
                                                                                              "111"
                                                                                              "00"
                                                                                              "1"
                                                                                              "00"
                                                                                              "1"));
}

TEST(Pharmacode, CleaningClampsTheValue) {
    const struct {
        QString data;
        QString text;
    } cases[] = {{QStringLiteral("2"), QStringLiteral("3")},
                 {QString(), QStringLiteral("3")},
                 {QStringLiteral("200000"), QStringLiteral("131070")},
                 {QStringLiteral("x9y1"), QStringLiteral("91")}};
    for (const auto& c : cases)
        EXPECT_EQ(BuildSymbol(bsPharmacode, c.data).text, c.text) << c.data.toStdString();
    EXPECT_EQ(ModuleRow(BuildSymbol(bsPharmacode, QStringLiteral("2")).bars),
              QStringLiteral("1001"));
    // Too long for a 32-bit number: the build fails and the symbol is empty.
    EXPECT_TRUE(BuildSymbol(bsPharmacode, QStringLiteral("99999999999")).bars.BarList.isEmpty());
}

TEST(Pzn, MatchesLibzint) {
    // Seven digits weighted 1..7; the six-digit form gets a leading zero and so keeps its
    // own check digit (weights 2..7).
    for (const char* data : {"123456", "1234567", "2758089"}) {
        EXPECT_EQ(ModuleRow(BuildSymbol(bsPzn, QString::fromLatin1(data)).bars),
                  ZintRow(BARCODE_PZN, data))
            << data;
    }
}

TEST(Pzn, ReadableTextAndCheckFailure) {
    // 0*1 + 1*2 + 2*3 + 3*4 + 4*5 + 5*6 + 6*7 = 112, 112 mod 11 = 2.
    EXPECT_EQ(BuildSymbol(bsPzn, QStringLiteral("123456")).text, QStringLiteral("PZN-01234562"));
    EXPECT_EQ(BuildSymbol(bsPzn, QStringLiteral("123456"),
                          [](TBarcodeFactory& f) { f.DisplayChecksum = false; })
                  .text,
              QStringLiteral("PZN-0123456"));
    // 3*7 = 21, 21 mod 11 = 10: no valid check digit, the symbol is empty.
    EXPECT_TRUE(BuildSymbol(bsPzn, QStringLiteral("0000003")).bars.BarList.isEmpty());
    EXPECT_FALSE(BuildSymbol(bsPzn, QStringLiteral("0000003"), [](TBarcodeFactory& f) {
                     f.AddChecksum = false;
                 }).bars.BarList.isEmpty());
}

} // namespace
