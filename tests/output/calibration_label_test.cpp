// The calibration label's square: as large as the label allows, in whole millimetres, never
// reaching the label's far edges.
#include "output/calibration_label.h"

#include <gtest/gtest.h>

namespace strellis::output {
namespace {

TEST(CalibrationLayout, SquareShrinksAndMovesInOnSmallLabels) {
    struct Case {
        double w, h;
        QRectF square;
    } cases[] = {
        {100, 150, {10, 10, 20, 20}}, {32, 100, {10, 10, 20, 20}}, {100, 31.9, {10, 10, 10, 10}},
        {22, 22, {10, 10, 10, 10}},   {20, 60, {5, 5, 10, 10}},    {16, 16, {5, 5, 5, 5}},
        {11, 40, {2, 2, 7, 7}},       {10, 10, {2, 2, 6, 6}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << " x " << c.h);
        const CalibrationLayout layout = CalibrationLayoutFor(QSizeF(c.w, c.h));
        EXPECT_EQ(layout.PageMm, QSizeF(c.w, c.h));
        EXPECT_EQ(layout.SquareMm, c.square);
        EXPECT_LE(layout.SquareMm.right(), c.w - 2);
        EXPECT_LE(layout.SquareMm.bottom(), c.h - 2);
    }
}

} // namespace
} // namespace strellis::output
