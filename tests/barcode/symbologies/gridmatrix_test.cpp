// Grid Matrix: symbols compared module by module with libzint at the same version and level.
#include "barcode/bar_dump.h"
#include "barcode/barcode_options.h"
#include "barcode/encoder_registry.h"
#include "barcode/symbologies/gridmatrix.h"
#include "support/barcode_check.h"

#include <gtest/gtest.h>
#include <zint.h>

namespace strellis::barcode {
namespace {

constexpr double kModule = 0.02;

struct Built {
    QStringList rows;
    int version = 0;
    int level = 0;
    int side = 0;
};

Built Build(const QString& data, int version = 0, int level = 0) {
    TGridMatrix encoder;
    encoder.BarWidth = kModule;
    encoder.FixedVersion = version;
    encoder.FixedLevel = level;
    encoder.SetCode(data);
    encoder.MakeBarcode();
    return {DumpModules(encoder.Bars, kModule), encoder.UsedVersion, encoder.UsedLevel,
            encoder.Side};
}

QStringList Zint(const QString& data, int version, int level) {
    testing::zint_symbol_config config;
    config.option1 = level;
    config.option2 = version;
    bool latin1 = true;
    for (QChar ch : data)
        latin1 = latin1 && ch.unicode() < 256;
    // Text of single bytes goes in as raw bytes (as this encoder reads it), other text as
    // UTF-8 that libzint converts to GB 2312.
    config.input_mode = latin1 ? DATA_MODE : UNICODE_MODE;
    const QByteArray bytes = latin1 ? data.toLatin1() : data.toUtf8();
    return testing::ZintModules(BARCODE_GRIDMATRIX, bytes.toStdString(), config);
}

struct Case {
    const char* name;
    QString data;
    int version;
    int level;
};

class GridMatrixReference : public ::testing::TestWithParam<Case> {};

TEST_P(GridMatrixReference, MatchesLibzintModuleByModule) {
    const Case& c = GetParam();
    const Built ours = Build(c.data, c.version, c.level);
    const QStringList zint = Zint(c.data, c.version, c.level);
    ASSERT_FALSE(zint.isEmpty()) << c.name;
    ASSERT_EQ(ours.side, 6 + 12 * c.version) << c.name;
    EXPECT_EQ(ours.rows, zint) << c.name;
}

QString Repeat(const QString& text, int times) {
    QString result;
    for (int i = 0; i < times; ++i)
        result += text;
    return result;
}

INSTANTIATE_TEST_SUITE_P(
    VersionsLevelsModes, GridMatrixReference,
    ::testing::Values(Case{"numeric_v1_l5", QStringLiteral("12345"), 1, 5},
                      Case{"numeric_v1_l4", QStringLiteral("31415926"), 1, 4},
                      Case{"numeric_separators_v2_l2", QStringLiteral("12,345.67"), 2, 2},
                      Case{"numeric_dashes_v2_l5", QStringLiteral("2026-12-13"), 2, 5},
                      Case{"upper_v2_l4", QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ"), 2, 4},
                      Case{"upper_shift_v3_l3", QStringLiteral("HELLO, WORLD!"), 3, 3},
                      Case{"lower_v3_l1", QStringLiteral("hello world"), 3, 1},
                      Case{"lower_shift_v3_l5", QStringLiteral("hello, world!"), 3, 5},
                      Case{"mixed_v1_l4", QStringLiteral("A1B2C3D4"), 1, 4},
                      Case{"mixed_v2_l3", QStringLiteral("Ab1Cd2Ef3"), 2, 3},
                      Case{"mixed_shift_v4_l2", QStringLiteral("user@example.com"), 4, 2},
                      Case{"byte_v2_l3", QStringLiteral("\xe9t\xe9 \xe0 la plage"), 2, 3},
                      Case{"chinese_v2_l2", QStringLiteral("\u6c49\u5b57\u6761\u7801"), 2, 2},
                      Case{"chinese_digits_v3_l4", QStringLiteral("\u4e2d\u56fd2026\u5e74"), 3, 4},
                      Case{"upper_v5_l1", Repeat(QStringLiteral("HELLO, WORLD! "), 12), 5, 1},
                      Case{"lower_v6_l2", Repeat(QStringLiteral("hello world "), 25), 6, 2},
                      Case{"mixed_v7_l3", Repeat(QStringLiteral("A1B2C3D4"), 40), 7, 3},
                      Case{"chinese_v8_l4", Repeat(QStringLiteral("\u6c49\u5b57\u6761\u7801"), 40),
                           8, 4},
                      Case{"mixed_v9_l5", Repeat(QStringLiteral("user@example.com "), 20), 9, 5},
                      Case{"upper_v10_l1", Repeat(QStringLiteral("MACROMODULE "), 80), 10, 1},
                      Case{"lower_v11_l2", Repeat(QStringLiteral("grid "), 200), 11, 2},
                      Case{"chinese_v12_l3", Repeat(QStringLiteral("\u6c49\u5b57"), 200), 12, 3},
                      Case{"upper_v13_l5", Repeat(QStringLiteral("Z"), 800), 13, 5}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(GridMatrix, AutomaticVersionAndLevel) {
    const Built small = Build(QStringLiteral("ABC"));
    EXPECT_EQ(small.version, 1);
    EXPECT_EQ(small.level, 5);
    EXPECT_EQ(small.side, 18);
    EXPECT_EQ(small.rows.size(), 18);
    // 2-3: level 4; from 4 on: level 3. A version too small for its level is raised.
    const Built medium = Build(Repeat(QStringLiteral("A"), 40));
    EXPECT_EQ(medium.level, 4);
    EXPECT_EQ(medium.side, 12 * medium.version + 6);
    const Built large = Build(Repeat(QStringLiteral("abc"), 150));
    EXPECT_GE(large.version, 4);
    EXPECT_EQ(large.level, 3);
    EXPECT_GE(TGridMatrix::DataCapacity(large.version, 3),
              TGridMatrix::EncodeBits(*TGridMatrix::InputValues(Repeat(QStringLiteral("abc"), 150)))
                      .size() /
                  7);
    // The automatic symbols agree with libzint at the chosen version and level.
    EXPECT_EQ(small.rows, Zint(QStringLiteral("ABC"), small.version, small.level));
    EXPECT_EQ(large.rows, Zint(Repeat(QStringLiteral("abc"), 150), large.version, large.level));
}

TEST(GridMatrix, LimitsAndUnencodableData) {
    // Level 3 holds at most 1021 codewords; 3000 digits need about 1430.
    EXPECT_EQ(Build(Repeat(QStringLiteral("7"), 3000)).side, 0);
    EXPECT_EQ(Build(Repeat(QStringLiteral("Z"), 1000), 2, 4).side, 0); // fixed size too small
    EXPECT_EQ(Build(QStringLiteral("\u20ac")).side, 0); // the euro sign is not in GB 2312
    EXPECT_EQ(Build(QString()).side, 0);
}

TEST(GridMatrix, ModeChoiceByLookAhead) {
    // Digits in numeric mode: start code 0010, the pad count (one digit of 450 is padding),
    // 3 digits in 10 bits, the end code 1018, zero fill to whole codewords.
    EXPECT_EQ(TGridMatrix::EncodeBits({'1', '2', '3', '4', '5'}), QStringLiteral("0010") + "01" +
                                                                      "0001111011" + "0111000010" +
                                                                      "1111111010" + "000000");
    // A window that ends on a complete group of three digits counts 80 more for numeric
    // mode, so three digits alone go into mixed mode (0101, 6-bit values).
    EXPECT_TRUE(
        TGridMatrix::EncodeBits({'1', '2', '3'}).startsWith(QStringLiteral("0101") + "000001"));
    // Upper case letters: start code 0100 and 5-bit values.
    EXPECT_TRUE(
        TGridMatrix::EncodeBits({'A', 'B'}).startsWith(QStringLiteral("0100") + "00000" + "00001"));
    // A GB 2312 character always starts Chinese mode.
    EXPECT_TRUE(TGridMatrix::EncodeBits({0xD6D0}).startsWith(QStringLiteral("0001")));
    // Bytes above 127: byte mode (0110) with a 9-bit count.
    EXPECT_TRUE(
        TGridMatrix::EncodeBits({0xE9, 0xE8}).startsWith(QStringLiteral("0110") + "000000001"));
}

TEST(GridMatrix, BuilderUsesTheModuleWidth) {
    TBarcodeOptions options;
    options.BarcodeSymbology = bsGridMatrix;
    options.BarcodeUnit = buMillimeter;
    options.BarWidth = 0.5;
    auto encoder = CreateEncoder(options, QStringLiteral("Strellis"));
    ASSERT_TRUE(encoder);
    encoder->MakeBarcode();
    EXPECT_NEAR(encoder->Bars.BarsSize().Width, 18 * 0.5 / 25.4, 1e-6);
}

} // namespace
} // namespace strellis::barcode
