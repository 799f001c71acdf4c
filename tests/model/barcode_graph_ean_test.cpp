// EAN/UPC barcode elements: long guard bars, digit groups in the gaps below the data bars, the
// first digit and the light-margin indicator in their side slots, and zxing-cpp reading the
// drawn symbol back.
#include "model/barcode_graph.h"

#include "elements_fixture.h"
#include "support/barcode_check.h"

#include <gtest/gtest.h>

#include <QMap>

using namespace strellis;
using namespace strellis::barcode;
using namespace strellis::testing;

namespace {

struct EanCase {
    TBarcodeSymbology symbology;
    const char* value;
    const char* addOn; // empty: none
    const char* format;
};

struct Size {
    TUnitType unit;
    double w, h;
    const char* name;
};

QImage DrawElement(const EanCase& c, const Size& s, double dpi) {
    TDocument d;
    d.SetUnitType(s.unit);
    auto* b = new TBarcodeGraph();
    d.AddGraph(b);
    b->BarCode().SetSymbology(c.symbology);
    b->BarCode().SetAddChecksum(true);
    b->BarCode().SetEanUpcSupplement(*c.addOn ? (strlen(c.addOn) == 5 ? spDigits5 : spDigits2)
                                              : spNone);
    b->SetDataValue(c.value);
    if (*c.addOn)
        b->SetSuppDataValue(c.addOn);
    const double margin = s.unit == Inch ? 0.25 : 6;
    b->SetGraphBounds(false, margin, margin, s.w, s.h, 0);
    b->Border().Color = 0;
    return RenderDocument(d, s.w + 2 * margin, s.h + 2 * margin, dpi);
}

bool Dark(const QImage& image, int x, int y) {
    return qGray(image.pixel(x, y)) < 128;
}

// Lowest row of the dark run through (x, y).
int RunBottom(const QImage& image, int x, int y) {
    while (y + 1 < image.height() && Dark(image, x, y + 1))
        ++y;
    return y;
}

bool AnyDark(const QImage& image, int x0, int x1, int y0, int y1) {
    for (int y = std::max(0, y0); y <= std::min(image.height() - 1, y1); ++y)
        for (int x = std::max(0, x0); x <= std::min(image.width() - 1, x1); ++x)
            if (Dark(image, x, y))
                return true;
    return false;
}

// Checks the layout of one drawn EAN/UPC symbol (data line below, guard bars on).
void CheckLayout(const QImage& image, double dpi, bool addOn) {
    const auto ink = InkBounds(image);
    ASSERT_TRUE(ink);
    // A row through the main bars (the add-on bars start lower and its digits sit
    // beside the main bars' top).
    const int row = ink->top() + ink->height() / 3;
    int left = -1, right = -1;
    for (int x = ink->left(); x <= ink->right(); ++x)
        if (Dark(image, x, row)) {
            // A gap of more than a few modules ends the main symbol (add-on).
            if (right >= 0 && x - right > dpi * 0.06)
                break;
            if (left < 0)
                left = x;
            right = x;
        }
    ASSERT_GE(left, 0);
    // Where the dark run through each bar column ends: the data bars all end on one row,
    // the guard bars on a lower one; any other end is a digit run into a bar.
    QMap<int, int> ends;
    for (int x = left; x <= right; ++x)
        if (Dark(image, x, row))
            ++ends[RunBottom(image, x, row)];
    const int dataBottom = ends.firstKey();
    int guardBottom = dataBottom, guardCount = 0;
    for (auto it = ends.begin(); it != ends.end(); ++it)
        if (it.key() > dataBottom + 2 && it.value() > guardCount) {
            guardBottom = it.key();
            guardCount = it.value();
        }
    // The guard bars are visibly longer (at least 0.3 mm).
    EXPECT_GT(guardBottom - dataBottom, dpi * 0.3 / 25.4);
    bool digitUnderGuard = false, digitTouchesBar = false, digits = false;
    for (int x = left; x <= right; ++x) {
        if (!Dark(image, x, row))
            continue;
        const int bottom = RunBottom(image, x, row);
        if (std::abs(bottom - guardBottom) <= 2)
            digitUnderGuard = digitUnderGuard || AnyDark(image, x, x, bottom + 2, ink->bottom());
        else if (std::abs(bottom - dataBottom) > 2)
            digitTouchesBar = true;
    }
    // Digits below the data bars, in columns that are not under a guard bar.
    for (int x = left; x <= right && !digits; ++x)
        digits = AnyDark(image, x, x, dataBottom + 2, ink->bottom()) &&
                 !(Dark(image, x, row) && RunBottom(image, x, row) > dataBottom + 2);
    EXPECT_FALSE(digitUnderGuard);
    EXPECT_FALSE(digitTouchesBar);
    EXPECT_TRUE(digits);
    // The first digit ("<" for EAN-8) lies left of the leftmost bar, in the digit row.
    EXPECT_TRUE(AnyDark(image, ink->left(), left - 2, dataBottom + 1, ink->bottom()));
    EXPECT_FALSE(AnyDark(image, ink->left(), left - 2, ink->top(), dataBottom - 1));
    // Without an add-on, the last digit or ">" lies right of the rightmost bar.
    if (!addOn) {
        EXPECT_TRUE(AnyDark(image, right + 2, ink->right(), dataBottom + 1, ink->bottom()));
    }
}

} // namespace

// Each symbol at each size: the guard bars reach below the data bars, the digits lie below
// the data bars and never under a guard bar, a digit (or "<") stands left of the bars,
// everything stays inside the element's box, and zxing-cpp reads the drawing.
TEST(BarcodeGraphEanTest, DigitsSitBetweenLongGuardBars) {
    const EanCase cases[] = {{bsEan13, "400638133393", "", "EAN13"},
                             {bsEan13, "400638133393", "12345", "EAN13"},
                             {bsEan8, "1234567", "", "EAN8"},
                             {bsUpcA, "01234567890", "", "UPCA"},
                             {bsUpcE, "01234000005", "", "UPCE"}};
    const Size sizes[] = {{Millimeter, 25, 17, "25x17mm"},
                          {Millimeter, 40, 25, "40x25mm"},
                          {Inch, 1.5, 1, "1.5x1in"}};
    constexpr double kDpi = 600;
    for (const EanCase& c : cases)
        for (const Size& s : sizes) {
            const QString name = QStringLiteral("ean_element_%1%2_%3.png")
                                     .arg(SymbologyName(c.symbology))
                                     .arg(*c.addOn ? QStringLiteral("_addon") : QString())
                                     .arg(QString::fromLatin1(s.name));
            SCOPED_TRACE(name.toStdString());
            const QImage image = DrawElement(c, s, kDpi);
            SaveArtifact(image, name);
            EXPECT_TRUE(DecodeImage(image, c.format).ok);
            CheckLayout(image, kDpi, *c.addOn);
            // The element's box: the margin of the document around it.
            const double perInch = ConvertUnit(s.unit, Inch, 1.0f);
            const double margin = (s.unit == Inch ? 0.25 : 6) * perInch * kDpi;
            const auto ink = InkBounds(image);
            ASSERT_TRUE(ink);
            EXPECT_GE(ink->left(), int(margin) - 1);
            EXPECT_LE(ink->right(), int(margin + s.w * perInch * kDpi) + 1);
            EXPECT_LE(ink->bottom(), int(margin + s.h * perInch * kDpi) + 1);
        }
}

// The component alone at 10 pt and 0.01 inch modules: the digit groups are wider than their
// halves at that font size and must still stay apart from the centre guard.
TEST(BarcodeGraphEanTest, ComponentAtSmallModulesKeepsGroupsApart) {
    for (bool addOn : {false, true}) {
        SCOPED_TRACE(addOn);
        TBarcodeX b;
        b.SetSymbology(bsEan13);
        b.SetCode(QStringLiteral("400638133393"));
        b.SetBarWidth(0.01);
        b.SetBarHeight(0.6);
        b.SetGuardBarHeight(0.05);
        b.SetDisplayLightMarginIndicator(true);
        if (addOn) {
            b.SetEanUpcSupplement(spDigits5);
            b.SetEanUpcSupplementCode(QStringLiteral("52495"));
        }
        const QImage image = RenderComponent(b, 600, 0.25);
        SaveArtifact(image, addOn ? QStringLiteral("ean_component_0.01in_addon.png")
                                  : QStringLiteral("ean_component_0.01in.png"));
        EXPECT_TRUE(DecodeImage(image, "EAN13").ok);
        CheckLayout(image, 600, addOn);
    }
}
