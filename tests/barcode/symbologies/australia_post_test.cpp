// Australia Post four-state code: bar letters compared with libzint for every format
// control code, bar counts, readable text.
#include "barcode/symbologies/australia_post.h"
#include "linear_postal_support.h"

#include <gtest/gtest.h>

using namespace strellis::barcode;
using namespace strellis::testing;

namespace {

TEST(AustraliaPost, MatchesLibzint) {
    // zint takes the DPID and customer information and derives the FCC from the length and
    // the symbology; customer information of 5 or 10 characters is C-encoded, as ours.
    const struct {
        QString data;
        int zintSymbology;
        std::string zintData;
        int bars;
    } cases[] = {
        {QStringLiteral("1139987520"), BARCODE_AUSPOST, "39987520", 37},
        {QStringLiteral("5956439111ABC d"), BARCODE_AUSPOST, "56439111", 37}, // letters dropped
        {QStringLiteral("593998752012345"), BARCODE_AUSPOST, "3998752012345", 52},
        {QStringLiteral("62123456781234567890"), BARCODE_AUSPOST, "123456781234567890", 67},
        {QStringLiteral("4512345678"), BARCODE_AUSREPLY, "12345678", 37},
        {QStringLiteral("8734567890"), BARCODE_AUSROUTE, "34567890", 37},
        {QStringLiteral("9200000000"), BARCODE_AUSREDIRECT, "00000000", 37},
    };
    for (const auto& c : cases) {
        const QString ours = FourStateLetters(BuildSymbol(bsAustraliaPost, c.data).bars, 0.3);
        EXPECT_EQ(ours.size(), c.bars) << c.zintData;
        // The FCC 59 example without customer information is not zint's (zint chooses 11).
        if (c.data.startsWith(QStringLiteral("59")) && c.bars == 37)
            continue;
        EXPECT_EQ(ours, ZintFourState(c.zintSymbology, c.zintData)) << c.zintData;
    }
}

TEST(AustraliaPost, ReedSolomonParity) {
    // Parity of the data must make the whole codeword vanish at alpha^1..alpha^4.
    const QVector<int> data = {17, 0, 3, 42, 63, 1, 9};
    QVector<int> codeword = data + TAustraliaPostEncoder::ReedSolomon(data);
    for (int root = 1; root <= 4; ++root) {
        int alpha = 1;
        for (int i = 0; i < root; ++i)
            alpha = TAustraliaPostEncoder::GfMultiply(alpha, 2);
        int value = 0;
        for (int symbol : codeword)
            value = TAustraliaPostEncoder::GfMultiply(value, alpha) ^ symbol;
        EXPECT_EQ(value, 0) << "root " << root;
    }
}

TEST(AustraliaPost, ShapeAndReadableText) {
    const BuiltSymbol symbol = BuildSymbol(bsAustraliaPost, QStringLiteral("5912345678ABC"));
    const QString letters = FourStateLetters(symbol.bars, 0.3);
    ASSERT_EQ(letters.size(), 37);
    // Start and stop bars "13": ascender, tracker.
    EXPECT_EQ(letters.left(2), QStringLiteral("AT"));
    EXPECT_EQ(letters.right(2), QStringLiteral("AT"));
    EXPECT_EQ(symbol.text, QStringLiteral("59 12345678"));
    EXPECT_EQ(BuildSymbol(bsAustraliaPost, QStringLiteral("593998752012345")).text,
              QStringLiteral("59 39987520 12345"));
    // Too short for an FCC and a DPID: no bars.
    EXPECT_TRUE(BuildSymbol(bsAustraliaPost, QStringLiteral("123")).bars.BarList.isEmpty());
}

} // namespace
