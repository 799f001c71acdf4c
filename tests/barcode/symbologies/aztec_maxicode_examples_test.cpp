// Aztec Code and MaxiCode against the worked examples published for the symbologies: the
// "Code 2D!" compact Aztec symbol (bit stream and module matrix) and the 93-character
// mode 4 MaxiCode symbol (module matrix).
#include "barcode/symbologies/aztec.h"
#include "barcode/symbologies/maxicode.h"

#include <gtest/gtest.h>

#include <QStringList>

namespace strellis::barcode {
namespace {

QStringList Rows(const QVector<QVector<bool>>& modules) {
    QStringList rows;
    for (const auto& row : modules) {
        QString text;
        for (bool dark : row)
            text += dark ? QLatin1Char('1') : QLatin1Char('0');
        rows << text;
    }
    return rows;
}

QStringList Rows(const QVector<QVector<int>>& grid) {
    QStringList rows;
    for (const auto& row : grid) {
        QString text;
        for (int v : row)
            text += v == 1 ? QLatin1Char('1') : QLatin1Char('0'); // no module counts as light
        rows << text;
    }
    return rows;
}

// The published bit stream of "Code 2D!": C in Upper, latch Lower for "ode", latch Digit
// for " 2" (the space as a 4-bit Digit value), shift Upper for "D", shift Punct for "!".
QString Code2DStream() {
    return QStringLiteral("00100"   // C
                          "11100"   // L/L
                          "10000"   // o
                          "00101"   // d
                          "00110"   // e
                          "11110"   // D/L
                          "0001"    // space
                          "0100"    // 2
                          "1111"    // U/S
                          "00101"   // D
                          "0000"    // P/S
                          "00110"); // !
}

// From the published bit stream on: bit stuffing, padding, check codewords, mode message and
// module placement must give the published 15 x 15 compact symbol.
TEST(AztecWorkedExample, Code2DCompactSymbol) {
    const QStringList expected = {
        QStringLiteral("000110001100000"), QStringLiteral("000000110000010"),
        QStringLiteral("101100001000101"), QStringLiteral("011111111111100"),
        QStringLiteral("111100000001101"), QStringLiteral("000101111101100"),
        QStringLiteral("100101000101111"), QStringLiteral("001101010101001"),
        QStringLiteral("001101000101010"), QStringLiteral("010101111101001"),
        QStringLiteral("100100000001011"), QStringLiteral("100111111111101"),
        QStringLiteral("010001100010010"), QStringLiteral("011000011011010"),
        QStringLiteral("111001101100000"),
    };
    TAztecCode encoder;
    const auto symbol = encoder.BuildSymbol(Code2DStream());
    ASSERT_TRUE(symbol.has_value());
    EXPECT_TRUE(symbol->Compact);
    EXPECT_EQ(symbol->Layers, 1);
    EXPECT_EQ(symbol->CodewordSize, 6);
    EXPECT_EQ(symbol->Size, 15);
    const QStringList ours = Rows(symbol->Modules);
    ASSERT_EQ(ours.size(), expected.size());
    for (int r = 0; r < expected.size(); ++r)
        EXPECT_EQ(ours[r].toStdString(), expected[r].toStdString()) << "row " << r;
}

TEST(MaxiCodeWorkedExample, ModeFourFullMessage) {
    const QStringList expected = {
        QStringLiteral("011111010000001000001000100111"),
        QStringLiteral("000100000001000000001010000000"),
        QStringLiteral("001011001100100110110010010010"),
        QStringLiteral("100000010001100010010000000000"),
        QStringLiteral("001011000000101000001010110011"),
        QStringLiteral("111010001000001011001000111100"),
        QStringLiteral("100000000110000010010000000000"),
        QStringLiteral("000010100010010010001001111100"),
        QStringLiteral("111011100000001000000110000000"),
        QStringLiteral("000000011011000000010100011000"),
        QStringLiteral("101111000001010110001100000011"),
        QStringLiteral("001110001010000000111010001110"),
        QStringLiteral("000111100000000000100001011000"),
        QStringLiteral("100010000000000000000111001000"),
        QStringLiteral("100000001000000000011000001000"),
        QStringLiteral("000010111000000000000010000010"),
        QStringLiteral("111000001000000000001000001101"),
        QStringLiteral("011000000000000000001000100100"),
        QStringLiteral("000000101100000000001001010001"),
        QStringLiteral("101010001000000000100111001100"),
        QStringLiteral("001000011000000000011100001010"),
        QStringLiteral("000000000000000000110000100000"),
        QStringLiteral("101011001010100001000101010001"),
        QStringLiteral("100011110010101001101010001010"),
        QStringLiteral("011010000000000101011010011111"),
        QStringLiteral("000001110011111111111100010100"),
        QStringLiteral("001110100111000101011000011100"),
        QStringLiteral("110111011100100001101001010110"),
        QStringLiteral("000001011011101010010111001100"),
        QStringLiteral("111000110111100010001111011110"),
        QStringLiteral("101111010111111000010110111001"),
        QStringLiteral("001001101111101101101010011100"),
        QStringLiteral("001011000000111101100100001000"),
    };
    TMaxiCode encoder;
    encoder.Mode = 4;
    encoder.SetSymbolCount(1); // a single symbol, not part of a structured append
    encoder.SetSymbolIndex(1);
    encoder.SetCode(QStringLiteral("THIS IS A 93 CHARACTER CODE SET A MESSAGE THAT FILLS A "
                                   "MODE 4, UNAPPENDED, MAXICODE SYMBOL..."));
    encoder.MakeBarcode();
    ASSERT_EQ(encoder.Codewords.size(), 144);
    EXPECT_EQ(encoder.UsedMode, 4);
    EXPECT_EQ(encoder.Codewords[0], 4); // mode indicator in the first primary codeword
    const QStringList ours = Rows(encoder.Grid());
    ASSERT_EQ(ours.size(), expected.size());
    for (int r = 0; r < expected.size(); ++r)
        EXPECT_EQ(ours[r].toStdString(), expected[r].toStdString()) << "row " << r;
}

} // namespace
} // namespace strellis::barcode
