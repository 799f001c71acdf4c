// MaxiCode: symbols read back by zxing-cpp (modes 2 to 5) and compared with libzint.
#include "barcode/barcode_factory.h"
#include "barcode/barcode_options.h"
#include "barcode/barcode_painter.h"
#include "barcode/encoder_registry.h"
#include "barcode/symbologies/maxicode.h"
#include "support/barcode_check.h"

#include <gtest/gtest.h>
#include <zint.h>

#include <QPainter>

#include <cstring>

namespace strellis::barcode {
namespace {

constexpr double kModuleWidth = 0.0346456693;
const QString GS = QString(QChar(29));
const QString RS = QString(QChar(30));

struct Options {
    Options(int mode = 4) : mode(mode) {}
    Options(int mode, QString zip, QString country, QString service)
        : mode(mode), zip(std::move(zip)), country(std::move(country)),
          service(std::move(service)) {}
    Options& Tilde() {
        tilde = true;
        return *this;
    }
    Options& Append(int symbolCount, int symbolIndex) {
        count = symbolCount;
        index = symbolIndex;
        return *this;
    }
    int mode = 4;
    QString zip, country, service;
    bool tilde = false;
    int count = 1;
    int index = 1;
};

std::unique_ptr<TMaxiCode> Build(const QString& data, const Options& o = {}) {
    auto encoder = std::make_unique<TMaxiCode>();
    encoder->SetCode(data);
    encoder->HandleTilde = o.tilde;
    encoder->Mode = static_cast<quint8>(o.mode);
    encoder->SetSymbolCount(o.count);
    encoder->SetSymbolIndex(o.index);
    encoder->ZipCode = o.zip;
    encoder->CountryCode = o.country;
    encoder->ServiceClass = o.service;
    encoder->MakeBarcode();
    return encoder;
}

// zxing-cpp reads MaxiCode from an upright rendering; odd rows carry the half-module shift.
testing::Decoded Decode(const TBars& bars) {
    return testing::DecodeImage(testing::RenderBars(bars, kModuleWidth, 10, 4), "MaxiCode");
}

QString Latin1(const std::string& text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// libzint's module grid (33 rows of 30) for a mode, primary message and data.
QVector<QVector<int>> ZintGrid(int mode, const std::string& data, const std::string& primary = {},
                               int saIndex = 0, int saCount = 0) {
    zint_symbol* symbol = ZBarcode_Create();
    symbol->symbology = BARCODE_MAXICODE;
    symbol->option_1 = mode;
    std::strncpy(symbol->primary, primary.c_str(), sizeof(symbol->primary) - 1);
    symbol->structapp.index = saIndex;
    symbol->structapp.count = saCount;
    QVector<QVector<int>> grid;
    if (ZBarcode_Encode(symbol, reinterpret_cast<const unsigned char*>(data.data()),
                        static_cast<int>(data.size())) < ZINT_ERROR) {
        for (int r = 0; r < symbol->rows; ++r) {
            QVector<int> row;
            for (int c = 0; c < symbol->width; ++c)
                row.append((symbol->encoded_data[r][c / 8] >> (c % 8)) & 1);
            grid.append(row);
        }
    }
    ZBarcode_Delete(symbol);
    return grid;
}

// Our grid with "no module" places light, as libzint leaves them.
QVector<QVector<int>> OurGrid(const TMaxiCode& code) {
    QVector<QVector<int>> grid = code.Grid();
    for (auto& row : grid)
        for (int& v : row)
            v = v == 1 ? 1 : 0;
    return grid;
}

// Codewords read back from a module grid through the module map.
QVector<int> ReadCodewords(const QVector<QVector<int>>& grid) {
    QVector<int> words(144, 0);
    for (int r = 0; r < TMaxiCode::kRows; ++r)
        for (int c = 0; c < TMaxiCode::kColumns; ++c) {
            const int bit = TMaxiCode::ModuleContent(r, c);
            if (bit >= 0 && grid[r][c])
                words[bit / 6] |= 1 << (5 - bit % 6);
        }
    return words;
}

TEST(MaxiCode, ModesTwoToFiveDecode) {
    struct Case {
        const char* name;
        QString data;
        Options options;
        QString expected;
    };
    const Case cases[] = {
        {"mode 2 fields",
         QStringLiteral("Hello MaxiCode"),
         {2, QStringLiteral("152382802"), QStringLiteral("840"), QStringLiteral("1")},
         QStringLiteral("152382802") + GS + "840" + GS + "001" + GS + "Hello MaxiCode"},
        {"mode 3 fields",
         QStringLiteral("abc 123"),
         {2, QStringLiteral("B1050"), QStringLiteral("56"), QStringLiteral("999")},
         QStringLiteral("B1050 ") + GS + "056" + GS + "999" + GS + "abc 123"},
        {"mode 4 mixed sets",
         QStringLiteral("Mode 4: aBcD {~} 123456789012 \xe9\xe8\xe0 \xc4\xd6\xdc\x01x"),
         {4},
         QStringLiteral("Mode 4: aBcD {~} 123456789012 \xe9\xe8\xe0 \xc4\xd6\xdc\x01x")},
        {"mode 5",
         QStringLiteral("ENHANCED ERROR CORRECTION 12345"),
         {5},
         QStringLiteral("ENHANCED ERROR CORRECTION 12345")},
        {"mode 4 full", QString(93, QLatin1Char('Q')), {4}, QString(93, QLatin1Char('Q'))},
    };
    for (const Case& c : cases) {
        const auto code = Build(c.data, c.options);
        ASSERT_EQ(code->Codewords.size(), 144) << c.name;
        const auto decoded = Decode(code->Bars);
        ASSERT_TRUE(decoded.ok) << c.name;
        EXPECT_EQ(Latin1(decoded.text), c.expected) << c.name;
    }
}

TEST(MaxiCode, PrimaryMessageFromTheData) {
    const QString data = QStringLiteral("[)>") + RS + "01" + GS + "96" + "123456789" + GS + "840" +
                         GS + "001" + GS + "rest";
    const auto code = Build(data, {2});
    EXPECT_EQ(code->UsedMode, 2);
    EXPECT_EQ(code->UsedPostalCode, QStringLiteral("123456789"));
    EXPECT_EQ(code->UsedCountry, QStringLiteral("840"));
    EXPECT_EQ(code->UsedService, QStringLiteral("001"));
    const auto decoded = Decode(code->Bars);
    ASSERT_TRUE(decoded.ok);
    EXPECT_EQ(Latin1(decoded.text), data);

    // Without the header the fields start the data; mode 3 keeps its six-character code.
    const QString fields = QStringLiteral("12345") + GS + "276" + GS + "7" + GS;
    const auto plain = Build(fields + "Text", {3});
    EXPECT_EQ(plain->UsedMode, 3);
    EXPECT_EQ(plain->UsedPostalCode, QStringLiteral("12345 "));
    EXPECT_EQ(plain->UsedService, QStringLiteral("007"));
    EXPECT_EQ(Latin1(Decode(plain->Bars).text),
              QStringLiteral("12345 ") + GS + "276" + GS + "007" + GS + "Text");
}

TEST(MaxiCode, NonNumericPostalCodeSwitchesToModeThree) {
    const auto code = Build(QStringLiteral("x"), {2, QStringLiteral("12345 "),
                                                  QStringLiteral("840"), QStringLiteral("001")});
    EXPECT_EQ(code->UsedMode, 3);
    EXPECT_EQ(code->Codewords[0] & 15, 3);
    EXPECT_EQ(code->UsedPostalCode, QStringLiteral("12345 "));
    // Long numeric codes are cut to nine digits.
    EXPECT_EQ(Build(QStringLiteral("x"),
                    {2, QStringLiteral("12345678901"), QStringLiteral("1"), QStringLiteral("1")})
                  ->UsedPostalCode,
              QStringLiteral("123456789"));
}

TEST(MaxiCode, TildeEscapes) {
    EXPECT_EQ(TMaxiCode::ProcessTilde(QStringLiteral("~d065~D066~d300~x~d12")),
              QStringLiteral("AB") + QChar(0) + QStringLiteral("~x~d12"));
    const auto on = Build(QStringLiteral("~d065BC"), Options().Tilde());
    const auto off = Build(QStringLiteral("~d065BC"));
    EXPECT_EQ(Latin1(Decode(on->Bars).text), QStringLiteral("ABC"));
    EXPECT_EQ(Latin1(Decode(off->Bars).text), QStringLiteral("~d065BC"));
}

// Data that fills the symbol exactly leaves no room for terminator or padding choices, so
// the whole symbol must match libzint's, module by module.
TEST(MaxiCode, FullSymbolsMatchTheReferenceEncoder) {
    struct Case {
        int mode;
        int length;
        std::string primary;
        Options options;
    };
    const Case cases[] = {
        {4, 93, {}, {4}},
        {5, 77, {}, {5}},
        {6, 93, {}, {6}},
        {2,
         84,
         "152382802840001",
         {2, QStringLiteral("152382802"), QStringLiteral("840"), QStringLiteral("001")}},
        {3,
         84,
         "B1050 056999",
         {3, QStringLiteral("B1050"), QStringLiteral("056"), QStringLiteral("999")}},
    };
    for (const Case& c : cases) {
        std::string data;
        for (int i = 0; i < c.length; ++i)
            data += static_cast<char>('A' + i % 26);
        const auto ours = Build(QString::fromLatin1(data), c.options);
        const auto zint = ZintGrid(c.mode, data, c.primary);
        ASSERT_EQ(zint.size(), 33) << c.mode;
        EXPECT_EQ(OurGrid(*ours), zint) << "mode " << c.mode;
    }
}

TEST(MaxiCode, StructuredAppendAndPaddingAgreeWithReferenceCodewords) {
    const std::string data = "STRUCTURED APPEND 1234";
    const auto ours = Build(QString::fromLatin1(data), Options(4).Append(3, 2));
    const QVector<int> zint = ReadCodewords(ZintGrid(4, data, {}, 2, 3));
    // Mode, structured append (PAD, (2 - 1) * 8 + 2), the text: the data codewords up to
    // our terminator agree; our check words are consistent with our padding.
    const int used = 1 + 2 + static_cast<int>(data.size()) - 8; // nine digits pack into six
    ASSERT_EQ(ours->Codewords.size(), 144);
    EXPECT_EQ(ours->Codewords[1], 33);
    EXPECT_EQ(ours->Codewords[2], 10);
    const QVector<int> oursRead = ReadCodewords(OurGrid(*ours));
    EXPECT_EQ(oursRead, ours->Codewords);
    for (int i = 0; i < used; ++i) {
        const int position = i < 10 ? i : i + 10;
        EXPECT_EQ(ours->Codewords[position], zint[position]) << i;
    }
}

TEST(MaxiCode, LimitsAndSetters) {
    EXPECT_TRUE(Build(QString(94, QLatin1Char('A')), {4})->Bars.BarList.isEmpty());
    EXPECT_TRUE(Build(QString(78, QLatin1Char('A')), {5})->Bars.BarList.isEmpty());
    EXPECT_TRUE(Build(QString(85, QLatin1Char('A')),
                      Options(2, QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("1")))
                    ->Bars.BarList.isEmpty());
    EXPECT_FALSE(Build(QString(77, QLatin1Char('A')), {5})->Bars.BarList.isEmpty());
    EXPECT_TRUE(Build(QStringLiteral("\u4e2d"))->Bars.BarList.isEmpty());
    // Nine digits take six values: 120 digits need 81 of the 93 values of mode 4.
    EXPECT_FALSE(Build(QString(120, QLatin1Char('7')))->Bars.BarList.isEmpty());
    EXPECT_TRUE(Build(QString(150, QLatin1Char('7')))->Bars.BarList.isEmpty());

    TMaxiCode code;
    code.SetSymbolCount(9);
    EXPECT_EQ(code.GetSymbolCount(), 5);
    code.SetSymbolIndex(6);
    EXPECT_EQ(code.GetSymbolIndex(), 1);
    code.SetSymbolIndex(5);
    EXPECT_EQ(code.GetSymbolIndex(), 5);
    code.SetRatio(0.5);
    EXPECT_EQ(code.GetRatio(), 1.0);
}

// The whole path: option record, encoder, painter with hexagons and bullseye, then zxing-cpp.
TEST(MaxiCode, PaintedSymbolDecodes) {
    TBarcodeFactory factory;
    factory.SetBarcodeSymbology(bsMaxiCode);
    factory.SetDisplayCode(false);
    factory.SetMaxiCodeMode(mxiMode3);
    factory.SetMaxiCodeZipCode(QStringLiteral("W1A1AA"));
    factory.SetMaxiCodeCountryCode(QStringLiteral("826"));
    factory.SetMaxiCodeServiceClass(QStringLiteral("1"));
    factory.SetCode(QStringLiteral("Parcel 42 of 100"));
    factory.Update();
    ASSERT_FALSE(factory.Bars.BarList.isEmpty());
    constexpr double dpi = 300;
    QImage image(static_cast<int>(1.6 * dpi), static_cast<int>(1.6 * dpi), QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        painter.scale(dpi, dpi);
        TBarcodePainter().PaintBarcode(&factory, &painter, QPointF(0.25, 0.25), QSizeF(0, 0));
    }
    testing::SaveArtifact(image, QStringLiteral("maxicode_painted.png"));
    const auto decoded = testing::DecodeImage(image, "MaxiCode");
    ASSERT_TRUE(decoded.ok);
    EXPECT_EQ(Latin1(decoded.text),
              QStringLiteral("W1A1AA") + GS + "826" + GS + "001" + GS + "Parcel 42 of 100");
}

TEST(MaxiCode, GeometryAndBuilder) {
    TBarcodeOptions options;
    options.BarcodeSymbology = bsMaxiCode;
    options.BarcodeUnit = buMillimeter;
    options.BarWidth = 5; // ignored: MaxiCode modules have a fixed size
    options.MaxiCodeMode = mxiMode5;
    auto encoder = CreateEncoder(options, QStringLiteral("ABC"));
    ASSERT_TRUE(encoder);
    encoder->MakeBarcode();
    auto* maxi = dynamic_cast<TMaxiCode*>(encoder.get());
    ASSERT_TRUE(maxi);
    EXPECT_EQ(maxi->UsedMode, 5);
    // Every module is stored, dark or light: 17 rows of 30 and 16 of 29 without the
    // bullseye area.
    int stored = 0;
    for (int r = 0; r < 33; ++r)
        for (int c = 0; c < 30; ++c)
            stored += TMaxiCode::ModuleContent(r, c) != -3;
    EXPECT_EQ(encoder->Bars.BarList.size(), stored);
    const TBar& oddRow = encoder->Bars.BarList[30]; // first module of row 1
    EXPECT_NEAR(oddRow.FOffsetX, 0.01732283465, 1e-9);
    EXPECT_NEAR(oddRow.FOffsetY, 0.031496062975, 1e-9);
    EXPECT_NEAR(oddRow.FBarWidth, 0.0346456693, 1e-9);
    EXPECT_NEAR(oddRow.FBarHeight, 0.0401574803, 1e-9);
}

} // namespace
} // namespace strellis::barcode
