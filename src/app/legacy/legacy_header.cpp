// The header of a legacy label description: page layout and data-source lines.
#include "app/legacy/legacy_reader.h"

#include "model/document.h"
#include "layout/page_options.h"

namespace strellis::app::legacy {

namespace {

// Largest paper side, margin or gap accepted, in millimetres (as kMaxPoints).
constexpr double kMaxLengthMm = kMaxPoints / 72.0 * 25.4;
constexpr int kMaxRowsOrCols = 1000;

bool OneOf(const QString& key, std::initializer_list<const char*> names) {
    for (const char* name : names)
        if (key == QLatin1String(name))
            return true;
    return false;
}

// A length in millimetres from centimetres; false (with a warning) when out of range.
bool CentimetresToMm(TImportState& state, const TTextLine& line, const QString& key,
                     const QString& value, double& mm) {
    mm = ToDecimal(line, key, value) * 10;
    if (mm < 0 || mm > kMaxLengthMm) {
        state.Warn(line, QStringLiteral("%1 cm is outside 0 to %2 cm; the line is skipped.")
                             .arg(value)
                             .arg(kMaxLengthMm / 10));
        return false;
    }
    return true;
}

bool TenthsToMm(TImportState& state, const TTextLine& line, const QString& key,
                const QString& value, double& mm) {
    const int tenths = ToInteger(line, key, value);
    mm = tenths / 10.0;
    if (tenths <= 0 || mm > kMaxLengthMm) {
        state.Warn(line, QStringLiteral("a paper side of %1 tenths of a millimetre is not "
                                        "possible; the line is skipped.")
                             .arg(tenths));
        return false;
    }
    return true;
}

bool Count(TImportState& state, const TTextLine& line, const QString& key, const QString& value,
           int& count) {
    count = ToInteger(line, key, value);
    if (count < 1 || count > kMaxRowsOrCols) {
        state.Warn(line, QStringLiteral("%1 labels is outside 1 to %2; the line is skipped.")
                             .arg(count)
                             .arg(kMaxRowsOrCols));
        return false;
    }
    return true;
}

void LabelSize(TImportState& state, const TTextLine& line, const QString& key,
               const QString& value) {
    const QStringList parts = value.split(QLatin1Char(','));
    if (parts.size() != 2)
        throw LegacyImportError(
            QStringLiteral("Line %1 (%2): \"%3\" is not a width and a height joined by \",\".")
                .arg(line.Number)
                .arg(key, value));
    const int width = ToInteger(line, key, parts[0].trimmed());
    const int height = ToInteger(line, key, parts[1].trimmed());
    if (width < 1 || height < 1 || width > kMaxPoints || height > kMaxPoints) {
        state.Warn(line, QStringLiteral("a label of %1 x %2 points is not possible; the line is "
                                        "skipped.")
                             .arg(width)
                             .arg(height));
        return;
    }
    TPageOptions& page = *state.Document.PageOptions();
    page.SetLabelWidth(PointsToMm(width));
    page.SetLabelHeight(PointsToMm(height));
}

void CornerRadius(TImportState& state, const TTextLine& line, const QString& key,
                  const QString& value) {
    TPageOptions& page = *state.Document.PageOptions();
    const double radius = ToDecimal(line, key, value);
    const double fraction = page.LabelWidth() > 0 ? radius / page.LabelWidth() : -1;
    if (radius < 0 || fraction < 0 || fraction > 1) {
        state.Warn(line, QStringLiteral("a corner radius of %1 does not fit the label; the line "
                                        "is skipped.")
                             .arg(value));
        return;
    }
    page.SetLabelCornerRadius(fraction);
    // A radius is drawn only on a rounded label.
    if (fraction > 0 && page.LabelShape() == lsRectangle)
        page.SetLabelShape(lsRoundRect);
}

} // namespace

void ReadHeader(TImportState& state, const QVector<TTextLine>& lines) {
    TPageOptions& page = *state.Document.PageOptions();
    for (const TTextLine& line : lines) {
        QString key, value;
        if (!SplitHeaderLine(line.Text, key, value)) {
            state.Warn(line, QStringLiteral("the line has no value; it is skipped."));
            continue;
        }
        const QString upper = key.toUpper();
        double mm = 0;
        int count = 0;
        if (OneOf(upper, {"LABELSIZE", "SCALE"})) {
            LabelSize(state, line, key, value);
        } else if (OneOf(upper, {"LABELCORNERRADIUS", "LABELCR"})) {
            CornerRadius(state, line, key, value);
        } else if (upper == QLatin1String("PAPERSIZE")) {
            const int type = ToInteger(line, key, value);
            if (type < 0 || type > 0xFFFF)
                state.Warn(line, QStringLiteral("paper type %1 does not exist; the line is "
                                                "skipped.")
                                     .arg(type));
            else
                page.SetPaperType(static_cast<std::uint16_t>(type));
        } else if (upper == QLatin1String("PAPERWIDTH")) {
            if (TenthsToMm(state, line, key, value, mm))
                page.SetPaperWidth(mm);
        } else if (upper == QLatin1String("PAPERLENGTH")) {
            if (TenthsToMm(state, line, key, value, mm))
                page.SetPaperHeight(mm);
        } else if (upper == QLatin1String("OUTPUTPRINTERNAME")) {
            page.SetCurPrinterName(value);
            state.PrinterDpi = 0;
        } else if (OneOf(upper, {"LAYOUTROWS", "ROWS"})) {
            if (Count(state, line, key, value, count))
                page.SetRows(count);
        } else if (OneOf(upper, {"LAYOUTCOLS", "COLS"})) {
            if (Count(state, line, key, value, count))
                page.SetCols(count);
        } else if (OneOf(upper, {"AUTOCALCLAYOUT", "AUTOCALE"})) {
            page.SetAutoCalcLayout(ToBoolean(line, key, value));
        } else if (upper == QLatin1String("CUTMARK")) {
            page.SetPrintCropMark(ToBoolean(line, key, value));
        } else if (upper == QLatin1String("PAGENUMBER")) {
            state.PageNumber = ToBoolean(line, key, value);
        } else if (upper == QLatin1String("DATAEMBED")) {
            state.Setting.DataFrom = ToBoolean(line, key, value) ? data::dfInner : data::dfLink;
            state.DataEmbedGiven = true;
        } else if (upper == QLatin1String("DATAFILEPATH")) {
            state.Setting.FileName = value;
        } else if (upper == QLatin1String("DATAMDBTABLE")) {
            state.Setting.ExFileName = value;
        } else if (OneOf(upper, {"MARGINTOP", "MT"})) {
            if (CentimetresToMm(state, line, key, value, mm))
                page.SetMarginTop(mm);
        } else if (OneOf(upper, {"MARGINLEFT", "ML"})) {
            if (CentimetresToMm(state, line, key, value, mm))
                page.SetMarginLeft(mm);
        } else if (OneOf(upper, {"MARGINRIGHT", "MR"})) {
            if (CentimetresToMm(state, line, key, value, mm))
                page.SetMarginRight(mm);
        } else if (OneOf(upper, {"MARGINBOTTOM", "MB"})) {
            if (CentimetresToMm(state, line, key, value, mm))
                page.SetMarginBottom(mm);
        } else if (upper == QLatin1String("HORIZONTALSPACE")) {
            if (CentimetresToMm(state, line, key, value, mm))
                page.SetHorizGap(mm);
        } else if (upper == QLatin1String("VERTICALSPACE")) {
            if (CentimetresToMm(state, line, key, value, mm))
                page.SetVertGap(mm);
        }
        // Any other key (the label count among them) is not used.
    }
    // Page numbers print in the footer, once the bottom margin is known.
    if (state.PageNumber) {
        page.SetPageFooter(QStringLiteral("%p%"));
        page.SetPrintPageFooter(true);
    }
}

} // namespace strellis::app::legacy
