// USPS Intelligent Mail barcode: bar letters compared with libzint and with the examples of
// the USPS-B-3200 standard; cleaning and readable text.
#include "barcode/symbologies/usps_imb.h"
#include "linear_postal_support.h"

#include <gtest/gtest.h>

using namespace strellis::barcode;
using namespace strellis::testing;

namespace {

QString Letters(const QString& data) {
    return FourStateLetters(BuildSymbol(bsUspsOneCode4CB, data).bars, 0.3);
}

TEST(UspsIntelligentMail, UspsB3200Examples) {
    const struct {
        QString data;
        QString bars;
    } cases[] = {
        {QStringLiteral("01234567094987654321"),
         QStringLiteral("ATTFATTDTTADTAATTDTDTATTDAFDDFADFDFTFFFFFTATFAAAATDFFTDAADFTFDTDT")},
        {QStringLiteral("0123456709498765432101234"),
         QStringLiteral("DTTAFADDTTFTDTFTFDTDDADADAFADFATDDFTAAAFDTTADFAAATDFDTDFADDDTDFFT")},
        {QStringLiteral("01234567094987654321012345678"),
         QStringLiteral("ADFTTAFDTTTTFATTADTAAATFTFTATDAAAFDDADATATDTDTTDFDTDATADADTDFFTFA")},
        {QStringLiteral("0123456709498765432101234567891"),
         QStringLiteral("AADTFFDFTDADTAADAATFDTDDAAADDTDTTDAFADADDDTFFFDDTTTADFAAADFTDAADA")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Letters(c.data), c.bars) << c.data.toStdString();
}

TEST(UspsIntelligentMail, MatchesLibzint) {
    const struct {
        QString data;
        std::string zintData;
    } cases[] = {
        {QStringLiteral("00040123456200800001987654321"), "00040123456200800001-987654321"},
        {QStringLiteral("00270100000000000001"), "00270100000000000001"},
        {QStringLiteral("9499999999999999999999999999999"), "94999999999999999999-99999999999"},
        {QStringLiteral("0000000000000000000000000"), "00000000000000000000-00000"},
    };
    for (const auto& c : cases) {
        const QString ours = Letters(c.data);
        EXPECT_EQ(ours.size(), 65);
        EXPECT_EQ(ours, ZintFourState(BARCODE_USPS_IMAIL, c.zintData)) << c.zintData;
    }
}

TEST(UspsIntelligentMail, CleaningToTheFourLengths) {
    const struct {
        QString data;
        QString code;
    } cases[] = {
        {QStringLiteral("123"), QStringLiteral("00000000000000000123")},
        {QStringLiteral("1234567890123456789012"), QStringLiteral("12345678901234567890")},
        {QStringLiteral("123456789012345678901234567"),
         QStringLiteral("1234567890123456789012345")},
        {QStringLiteral("123456789012345678901234567890"),
         QStringLiteral("12345678901234567890123456789")},
        {QStringLiteral("1234567890-1234567890-1234567890-12"),
         QStringLiteral("1234567890123456789012345678901")},
    };
    for (const auto& c : cases) {
        TUspsOneCode4CB encoder;
        encoder.SetCode(c.data);
        EXPECT_EQ(encoder.Code, c.code) << c.data.toStdString();
    }
}

TEST(UspsIntelligentMail, ReadableTextGroups) {
    EXPECT_EQ(BuildSymbol(bsUspsOneCode4CB, QStringLiteral("123")).text,
              QStringLiteral("00 000 000000 000000123"));
    EXPECT_EQ(BuildSymbol(bsUspsOneCode4CB, QStringLiteral("0123456709498765432101234567891")).text,
              QStringLiteral("01 234 567094 987654321 01234 5678 91"));
}

TEST(UspsIntelligentMail, UnencodableDataGivesNoBars) {
    // The second tracking digit is a base-5 digit: 5..9 would be read back as other data.
    EXPECT_TRUE(TUspsOneCode4CBEncoder::BarLetters(QStringLiteral("99999999999999999999"),
                                                   QStringLiteral("99999999999"))
                    .isEmpty());
    EXPECT_TRUE(TUspsOneCode4CBEncoder::BarLetters(QStringLiteral("01234567094987654321"),
                                                   QStringLiteral("123"))
                    .isEmpty());
    const BuiltSymbol symbol =
        BuildSymbol(bsUspsOneCode4CB, QStringLiteral("9999999999999999999999999999999"));
    EXPECT_TRUE(symbol.bars.BarList.isEmpty());
}

TEST(UspsIntelligentMail, CharacterTables) {
    const auto& five = TUspsOneCode4CBEncoder::Table5of13();
    const auto& two = TUspsOneCode4CBEncoder::Table2of13();
    ASSERT_EQ(five.size(), 1287);
    ASSERT_EQ(two.size(), 78);
    // First entries and the symmetric ones at the end, as USPS-B-3200 lists them.
    EXPECT_EQ(five[0], 0x001F);
    EXPECT_EQ(five[1], 0x1F00);
    EXPECT_EQ(two[0], 0x0003);
    EXPECT_EQ(two[1], 0x1800);
    EXPECT_EQ(two[77], 0x00A0);
    EXPECT_EQ(five[1286], 0x01F0);
}

} // namespace
