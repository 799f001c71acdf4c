// GS1 DataBar family: zxing-cpp decoding where it reads the form, module patterns against
// libzint elsewhere, and the data rules.
#include "barcode/bar_dump.h"
#include "barcode/barcode_factory.h"
#include "barcode/barcode_options.h"
#include "barcode/encoder_registry.h"
#include "barcode/symbologies/databar.h"
#include "support/barcode_check.h"

#include <QSet>

#include <gtest/gtest.h>
#include <zint.h>

using namespace strellis::barcode;
using strellis::testing::DecodeImage;
using strellis::testing::RenderBars;

namespace {

constexpr double kModule = 0.01;

template <typename T> std::unique_ptr<T> Build(const QString& data, int segments = 4) {
    auto encoder = std::make_unique<T>();
    encoder->BarWidth = kModule;
    encoder->BarHeight = 34 * kModule;
    if constexpr (std::is_same_v<T, TRssExpandedStacked>)
        encoder->SegmentsPerRow = segments;
    encoder->SetCode(data);
    encoder->MakeBarcode();
    return encoder;
}

// Module rows without the light columns on either side.
QStringList Trim(QStringList rows) {
    if (rows.isEmpty())
        return rows;
    int left = rows[0].size(), right = 0;
    for (const QString& row : rows) {
        const int first = static_cast<int>(row.indexOf(QLatin1Char('1')));
        if (first >= 0) {
            left = qMin(left, first);
            right = qMax(right, static_cast<int>(row.lastIndexOf(QLatin1Char('1'))) + 1);
        }
    }
    for (QString& row : rows)
        row = row.mid(left, right - left);
    return rows;
}

std::string Joined(const QStringList& rows) {
    return rows.join(QLatin1Char('\n')).toStdString();
}

std::string ZintRows(int symbology, const std::string& data, int option2 = 0) {
    strellis::testing::zint_symbol_config config;
    config.option2 = option2;
    return Joined(Trim(strellis::testing::ZintModules(symbology, data, config)));
}

std::string OurRows(const TAbstractBarcode& encoder) {
    return Joined(Trim(DumpModules(encoder.Bars, kModule)));
}

std::string Decode(const TAbstractBarcode& encoder, const std::string& format) {
    const auto decoded = DecodeImage(RenderBars(encoder.Bars, kModule, 3), format);
    return decoded.ok ? decoded.text : "<not decoded>";
}

} // namespace

TEST(DataBarElementWidths, FitModulesAndLimits) {
    // Every value of an outer group gives distinct widths adding up to the module count.
    QSet<QString> seen;
    for (int v = 0; v < 126; ++v) {
        const QVector<int> w = TRss14::ElementWidths(v, 12, 4, 8, false);
        int sum = 0;
        QString key;
        for (int x : w) {
            sum += x;
            EXPECT_GE(x, 1);
            EXPECT_LE(x, 8);
            key += QString::number(x);
        }
        EXPECT_EQ(sum, 12);
        seen.insert(key);
    }
    EXPECT_EQ(seen.size(), 126);
}

TEST(DataBarOmnidirectional, DecodesGtinsOfEveryLength) {
    const char* cases[] = {
        "1",           "12",           "123",           "1234",          "12345",
        "123456",      "1234567",      "12345678",      "123456789",     "1234567890",
        "12345678901", "123456789012", "2001234567890", "9999999999999", "0000000000000"};
    for (const char* data : cases) {
        auto encoder = Build<TRss14>(QString::fromLatin1(data));
        const QString digits =
            QStringLiteral("%1").arg(QString::fromLatin1(data), 13, QLatin1Char('0'));
        const QString gtin = digits + QString::number(CheckDigitGS1Mod10(digits));
        EXPECT_EQ(encoder->HumanReadableText, QStringLiteral("(01)") + gtin);
        EXPECT_EQ(Decode(*encoder, "DataBar"), gtin.toStdString()) << data;
        EXPECT_EQ(OurRows(*encoder), ZintRows(BARCODE_DBAR_OMN, data)) << data;
    }
}

TEST(DataBarOmnidirectional, DataRules) {
    EXPECT_EQ(Build<TRss14>(QStringLiteral("2001234567890"))->HumanReadableText,
              QStringLiteral("(01)20012345678909"));
    EXPECT_EQ(Build<TRss14>(QStringLiteral("123"))->HumanReadableText,
              QStringLiteral("(01)00000000001236"));
    // A GTIN-14 with its correct check digit, also after "(01)", is the same symbol.
    const auto plain = Build<TRss14>(QStringLiteral("2001234567890"));
    EXPECT_EQ(OurRows(*Build<TRss14>(QStringLiteral("20012345678909"))), OurRows(*plain));
    EXPECT_EQ(OurRows(*Build<TRss14>(QStringLiteral("(01)20012345678909"))), OurRows(*plain));
    // Longer data, or 14 digits with a wrong check digit, does not fit: no symbol.
    EXPECT_THROW(Build<TRss14>(QStringLiteral("20012345678901")), BarcodeError);
    EXPECT_THROW(Build<TRss14>(QStringLiteral("123456789012345")), BarcodeError);
    // One row, 96 modules, from x = 0 (the first light module lies left of it).
    auto encoder = Build<TRss14>(QStringLiteral("2001234567890"));
    EXPECT_NEAR(encoder->Bars.BarsSize().Width, 95 * kModule, 1e-6);
    EXPECT_EQ(encoder->LeftFinderWidths.size(), 5);
    EXPECT_EQ(encoder->LeftOuterWidths.size(), 8);
}

TEST(DataBarStacked, MatchesLibzintAndIgnoresBarHeight) {
    for (const char* data : {"2001234567890", "1", "0950110153001", "9999999999999"}) {
        auto encoder = Build<TRss14Stacked>(QString::fromLatin1(data));
        EXPECT_EQ(OurRows(*encoder), ZintRows(BARCODE_DBAR_STK, data)) << data;
        EXPECT_NEAR(encoder->Bars.BarsSize().Height, 13 * kModule, 1e-6);
    }
}

TEST(DataBarStackedOmnidirectional, MatchesLibzintAndDecodes) {
    for (const char* data : {"2001234567890", "1", "0950110153001", "9999999999999"}) {
        auto encoder = Build<TRss14StackedOmnidirectional>(QString::fromLatin1(data));
        EXPECT_EQ(OurRows(*encoder), ZintRows(BARCODE_DBAR_OMNSTK, data)) << data;
        const QString digits =
            QStringLiteral("%1").arg(QString::fromLatin1(data), 13, QLatin1Char('0'));
        EXPECT_EQ(Decode(*encoder, "DataBar"),
                  (digits + QString::number(CheckDigitGS1Mod10(digits))).toStdString());
    }
}

TEST(DataBarStackedOmnidirectional, WidthAdjustmentWidensSeparatorRuns) {
    auto plain = Build<TRss14StackedOmnidirectional>(QStringLiteral("2001234567890"));
    auto adjusted = std::make_unique<TRss14StackedOmnidirectional>();
    adjusted->BarWidth = kModule;
    adjusted->BarHeight = 34 * kModule;
    adjusted->BarWidthAdjustment = 0.002;
    adjusted->SetCode(QStringLiteral("2001234567890"));
    adjusted->MakeBarcode();
    ASSERT_EQ(adjusted->Bars.BarList.size(), plain->Bars.BarList.size());
    for (int i = 0; i < plain->Bars.BarList.size(); ++i) {
        const TBar& a = adjusted->Bars.BarList[i];
        const TBar& p = plain->Bars.BarList[i];
        EXPECT_NEAR(a.FBarWidth, p.FBarWidth + 0.002, 1e-9);
        if (p.FBarHeight > 2 * kModule)
            continue;
        // The outer separator rows also grow towards their symbol row, the middle one not.
        const bool middle = qAbs(p.FOffsetY - 35 * kModule) < 1e-9;
        EXPECT_NEAR(a.FBarHeight, p.FBarHeight + (middle ? 0 : 0.002), 1e-9);
        if (qAbs(p.FOffsetY - 34 * kModule) < 1e-9) {
            EXPECT_NEAR(a.FOffsetY, p.FOffsetY - 0.002, 1e-9);
        }
    }
}

TEST(DataBarLimited, MatchesLibzintAndRefusesLargeValues) {
    for (const char* data : {"1", "123", "0950110153001", "1999999999999", "1234567890123"}) {
        auto encoder = Build<TRssLimited>(QString::fromLatin1(data));
        EXPECT_EQ(OurRows(*encoder), ZintRows(BARCODE_DBAR_LTD, data)) << data;
    }
    EXPECT_THROW(Build<TRssLimited>(QStringLiteral("2000000000000")), BarcodeError);
}

TEST(DataBarExpanded, DecodesEveryEncodationMethod) {
    struct Case {
        const char* data;
        const char* decoded;
    };
    const Case cases[] = {
        // (01) with further data, and the compressed weight and price forms.
        {"(01)12345678901231(10)ABC", "(01)12345678901231(10)ABC"},
        {"(01)98898765432106(3103)012233", "(01)98898765432106(3103)012233"},
        {"(01)90012345678908(3202)001234", "(01)90012345678908(3202)001234"},
        {"(01)90012345678908(3203)012345", "(01)90012345678908(3203)012345"},
        {"(01)90012345678908(3102)054321(11)240131", "(01)90012345678908(3102)054321(11)240131"},
        {"(01)90012345678908(3205)099999(17)251231", "(01)90012345678908(3205)099999(17)251231"},
        {"(01)90012345678908(3105)012345", "(01)90012345678908(3105)012345"},
        {"(01)90012345678908(3922)1234", "(01)90012345678908(3922)1234"},
        {"(01)90012345678908(3932)978123456", "(01)90012345678908(3932)978123456"},
        // General-purpose data: numeric, alphanumeric and ISO/IEC 646 runs, FNC1 separators.
        {"(10)ABC123", "(10)ABC123"},
        {"(21)12345678901234567890", "(21)12345678901234567890"},
        {"(10)low-case&sym!?(21)x", "(10)low-case&sym!?(21)x"},
        {"(15)991231(10)LOT/7*A,B.C", "(15)991231(10)LOT/7*A,B.C"},
        {"(01)00012345678905(17)201231(10)A1B2C3(21)Zz9",
         "(01)00012345678905(17)201231(10)A1B2C3(21)Zz9"},
    };
    for (const Case& c : cases) {
        auto encoder = Build<TRssExpanded>(QString::fromLatin1(c.data));
        EXPECT_EQ(Decode(*encoder, "DataBarExpanded"), c.decoded) << c.data;
    }
}

TEST(DataBarExpanded, GtinsOfEveryLength) {
    // GTIN-8, -12, -13 and -14, each as the 14 digits of (01); the indicator digit 9 with a
    // weight selects a compressed method. zxing-cpp does not read a symbol holding (01)
    // alone, so that one is compared with libzint.
    const char* gtins[] = {"00000096385074", "00614141000418", "05901234123457", "10614141000415",
                           "98765432109213"};
    for (const char* gtin : gtins) {
        const QString data = QStringLiteral("(01)") + QString::fromLatin1(gtin);
        EXPECT_EQ(OurRows(*Build<TRssExpanded>(data)),
                  ZintRows(BARCODE_DBAR_EXP, "[01]" + std::string(gtin)));
        for (const QString& more : {QStringLiteral("(10)LOT7"), QStringLiteral("(3103)001250")}) {
            const QString full = data + more;
            EXPECT_EQ(Decode(*Build<TRssExpanded>(full), "DataBarExpanded"), full.toStdString());
        }
    }
}

TEST(DataBarExpanded, MatchesLibzint) {
    const char* cases[][2] = {
        {"(01)12345678901231(10)ABC", "[01]12345678901231[10]ABC"},
        {"(01)98898765432106(3103)012233", "[01]98898765432106[3103]012233"},
        {"(01)90012345678908(3922)1234", "[01]90012345678908[3922]1234"},
        {"(21)12345678901234567890", "[21]12345678901234567890"},
        {"(10)low-case&sym!?(21)x", "[10]low-case&sym!?[21]x"},
        {"(01)90012345678908(3102)054321(11)240131", "[01]90012345678908[3102]054321[11]240131"},
        {"(01)90012345678908(3932)978123456", "[01]90012345678908[3932]978123456"},
        {"(01)90012345678908(3203)012345", "[01]90012345678908[3203]012345"},
        {"(10)AB12345678CD(15)991231", "[10]AB12345678CD[15]991231"},
    };
    for (const auto& c : cases) {
        auto encoder = Build<TRssExpanded>(QString::fromLatin1(c[0]));
        EXPECT_EQ(OurRows(*encoder), ZintRows(BARCODE_DBAR_EXP, c[1])) << c[0];
    }
}

TEST(DataBarExpanded, TextAndLimits) {
    EXPECT_EQ(Build<TRssExpanded>(QStringLiteral("(01)12345678901231(10)ABC"))->HumanReadableText,
              QStringLiteral("(01)1234567890123110ABC"));
    // A character outside ISO/IEC 646's subset, or too much data, gives no symbol.
    EXPECT_THROW(Build<TRssExpanded>(QStringLiteral("(10)A#B")), BarcodeError);
    EXPECT_THROW(Build<TRssExpanded>(QStringLiteral("(10)") + QString(60, QLatin1Char('a'))),
                 BarcodeError);
    EXPECT_NO_THROW(Build<TRssExpanded>(QStringLiteral("(10)") + QString(20, QLatin1Char('a'))));
}

TEST(DataBarExpandedStacked, MatchesLibzintForSegmentsPerRow) {
    const char* cases[][2] = {
        {"(01)12345678901231(10)ABC", "[01]12345678901231[10]ABC"},
        {"(01)98898765432106(3103)012233", "[01]98898765432106[3103]012233"},
        {"(01)00012345678905(17)201231(10)A1B2C3(21)Zz9",
         "[01]00012345678905[17]201231[10]A1B2C3[21]Zz9"},
        {"(21)12345678901234567890(10)XYZ", "[21]12345678901234567890[10]XYZ"},
        {"(10)low-case&sym!?(21)x", "[10]low-case&sym!?[21]x"},
    };
    for (int segments : {2, 4, 6, 8, 10, 22}) {
        for (const auto& c : cases) {
            auto encoder = Build<TRssExpandedStacked>(QString::fromLatin1(c[0]), segments);
            EXPECT_EQ(OurRows(*encoder), ZintRows(BARCODE_DBAR_EXPSTK, c[1], segments / 2))
                << c[0] << " with " << segments << " segments per row";
        }
    }
}

TEST(DataBarExpandedStacked, Decodes) {
    const QString data = QStringLiteral("(01)98898765432106(15)991231(10)LOT-42(21)SN77");
    for (int segments : {2, 4, 6, 8}) {
        auto encoder = Build<TRssExpandedStacked>(data, segments);
        EXPECT_EQ(Decode(*encoder, "DataBarExpanded"), data.toStdString()) << segments;
    }
}

TEST(DataBarBuilder, OptionsAndExpandedStacked) {
    TBarcodeOptions options;
    options.BarcodeUnit = buMillimeter;
    options.BarWidth = 0.254;
    options.BarHeight = 12.7;
    options.BarcodeSymbology = bsGS1DataBarStacked;
    auto stacked = CreateEncoder(options, QStringLiteral("2001234567890"));
    ASSERT_NE(stacked, nullptr);
    EXPECT_DOUBLE_EQ(stacked->BarWidth, 0.01);
    EXPECT_DOUBLE_EQ(stacked->BarHeight, 0.2); // not handed over: fixed row heights

    options.BarcodeSymbology = bsGS1DataBarExpandedStacked;
    options.SegmentsPerRow = 2;
    auto encoder = CreateEncoder(options, QStringLiteral("(01)12345678901231(10)ABC"));
    ASSERT_NE(encoder, nullptr);
    encoder->MakeBarcode();
    EXPECT_FALSE(encoder->Bars.BarList.isEmpty());
    EXPECT_EQ(encoder->HumanReadableText, QStringLiteral("(01)1234567890123110ABC"));
    // 2 segments per row: 8 symbol characters in 4 rows of 0.5 inch and 3 x 3 separators.
    EXPECT_NEAR(encoder->Bars.BarsSize().Height, 4 * 0.5 + 9 * 0.01, 1e-6);
}

// Through the option record, as the component builds it: Expanded Stacked draws a symbol
// with the rows its segment count gives, and data it cannot encode gives an empty symbol.
TEST(DataBarBuilder, OptionRecordBuildsExpandedStacked) {
    TBarcodeFactory factory;
    factory.SetBarcodeSymbology(bsGS1DataBarExpandedStacked);
    factory.SetBarWidth(kModule);
    factory.SetBarHeight(34 * kModule);
    factory.SetCode(QStringLiteral("(01)98898765432106(15)991231(10)LOT-42(21)SN77"));
    factory.SetSegmentsPerRow(4);
    factory.Update();
    ASSERT_FALSE(factory.Bars.BarList.isEmpty());
    const auto decoded = DecodeImage(RenderBars(factory.Bars, kModule, 3), "DataBarExpanded");
    EXPECT_EQ(decoded.text, "(01)98898765432106(15)991231(10)LOT-42(21)SN77");
    const float fourPerRow = factory.Bars.BarsSize().Height;
    factory.SetSegmentsPerRow(8);
    factory.Update();
    EXPECT_LT(factory.Bars.BarsSize().Height, fourPerRow);

    factory.SetCode(QStringLiteral("(10)A#B"));
    factory.Update();
    EXPECT_TRUE(factory.Bars.BarList.isEmpty());
}
