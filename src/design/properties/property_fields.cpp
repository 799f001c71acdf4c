/*
 * Holds the property list's rows as TField values and turns committed editor values back into row
 * data. Typed helpers each add one field, and a row is refused with -1 when its name, or a tag
 * other than -1, is already taken. Categories groups row indices by category name, and DisplayText
 * renders a row's data as the list shows it. Commit parses a new value by data type, stores it
 * when valid, and reports whether it changed or which message to show. Colours are kept as 24-bit
 * values with red in the low byte, converted by the helpers at the top.
 */
#include "design/properties/property_fields.h"

#include <algorithm>
#include <cmath>

namespace strellis::design {

namespace {

// Fills the "%d"/"%g"/"%s" placeholders of a message in order.
QString FormatMessage(QString text, const QStringList& args) {
    // Each argument replaces the earliest remaining placeholder of any of the three kinds, so
    // 'from %d to %d' with 1 and 10 gives 'from 1 to 10'. Arguments beyond the placeholders are
    // dropped.
    for (const QString& arg : args) {
        int at = -1;
        for (const char* spec : {"%d", "%g", "%s"}) {
            const int i = text.indexOf(QLatin1String(spec));
            if (i >= 0 && (at < 0 || i < at))
                at = i;
        }
        if (at < 0)
            break;
        text.replace(at, 2, arg);
    }
    return text;
}

TField MakeField(const QString& category, const QString& name, const QVariant& data, int tag,
                 TDataType type) {
    TField f;
    f.Category = category;
    f.Name = name;
    f.Data = data;
    f.Tag = tag;
    f.DataType = type;
    return f;
}

double Round3(double v) {
    // Rounds to three decimals, the precision DisplayText shows: 1.23456 becomes 1.235.
    return std::round(v * 1000.0) / 1000.0;
}

} // namespace

QColor ColorFromBgr(uint32_t bgr, int alpha) {
    // Red is the low byte: 0x0000FF gives pure red and 0xFF0000 pure blue.
    return QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF), alpha);
}

// Alpha is dropped; only the 24 colour bits are returned.
uint32_t BgrFromColor(const QColor& color) {
    return uint32_t(color.red()) | (uint32_t(color.green()) << 8) | (uint32_t(color.blue()) << 16);
}

bool ParseColorText(const QString& text, uint32_t& bgr) {
    const QStringList parts = text.split(QLatin1Char(','));
    // The text must hold exactly three comma-separated integers, with spaces allowed around each,
    // e.g. '255, 128, 0'.
    if (parts.size() != 3)
        return false;
    int rgb[3];
    for (int i = 0; i < 3; ++i) {
        bool ok = false;
        rgb[i] = parts[i].trimmed().toInt(&ok);
        if (!ok)
            return false;
    }
    // Each part keeps its low byte, as R + G * 256 + B * 65536 stores it.
    bgr = uint32_t(rgb[0] + rgb[1] * 256 + rgb[2] * 65536) & 0xFFFFFF;
    return true;
}

bool ParseRealText(const QString& text, double& value) {
    QString t = text.trimmed();
    // Commas are removed, so '1,234.5' reads as 1234.5; infinity and NaN are refused.
    t.remove(QLatin1Char(','));
    bool ok = false;
    value = t.toDouble(&ok);
    return ok && std::isfinite(value);
}

int TPropertyFields::Add(TField field) {
    // Duplicate names are refused, and so are duplicate tags other than -1, which any number of
    // rows may share. The result is the new row's index, or -1 when the row is refused.
    if (!IsNameValid(field.Name) || !IsTagValid(field.Tag))
        return -1;
    FFields.push_back(std::move(field));
    return Count() - 1;
}

int TPropertyFields::AddMemoField(int tag, const QString& category, const QString& name,
                                  const QString& text) {
    return Add(MakeField(category, name, text, tag, dtMemoText));
}

int TPropertyFields::AddConstTextField(int tag, const QString& category, const QString& name,
                                       const QString& text) {
    return Add(MakeField(category, name, text, tag, dtConstText));
}

int TPropertyFields::AddStringField(int tag, const QString& category, const QString& name,
                                    const QString& text) {
    return Add(MakeField(category, name, text, tag, dtString));
}

int TPropertyFields::AddIntField(int tag, const QString& category, const QString& name, int value,
                                 int min, int max, int increment) {
    TField f = MakeField(category, name, value, tag, dtInteger);
    f.MinIntValue = min;
    f.MaxIntValue = max;
    f.IncInt = increment;
    return Add(std::move(f));
}

int TPropertyFields::AddExtendedField(int tag, const QString& category, const QString& name,
                                      double value, double min, double max, double increment) {
    TField f = MakeField(category, name, Round3(value), tag, dtExtended);
    f.MinExtValue = min;
    f.MaxExtValue = max;
    f.IncExt = increment;
    return Add(std::move(f));
}

int TPropertyFields::AddItemsField(int tag, const QString& category, const QString& name,
                                   const QStringList& items, int index) {
    TField f = MakeField(category, name, index, tag, dtCombo);
    f.ComboItems = items;
    return Add(std::move(f));
}

int TPropertyFields::AddColorField(int tag, const QString& category, const QString& name,
                                   uint32_t bgr, int alphaTag, int alpha) {
    // Only the low 24 bits are kept. Alpha is held in its own member, which Commit uses only where
    // AlphaTag is not negative.
    TField f = MakeField(category, name, QVariant::fromValue(uint(bgr & 0xFFFFFF)), tag, dtColor);
    f.AlphaTag = alphaTag;
    f.Alpha = alpha;
    return Add(std::move(f));
}

int TPropertyFields::AddBooleanField(int tag, const QString& category, const QString& name,
                                     bool value) {
    return Add(MakeField(category, name, value, tag, dtBoolean));
}

int TPropertyFields::AddFontField(int tag, const QString& category, const QString& name,
                                  const TFontInfo& font) {
    return Add(MakeField(category, name, QVariant::fromValue(font), tag, dtFont));
}

int TPropertyFields::AddOpenFileNameField(int tag, const QString& category, const QString& name,
                                          const QString& path, bool isPictureFile) {
    return Add(MakeField(category, name, path, tag, isPictureFile ? dtPicFileName : dtFileName));
}

void TPropertyFields::ClearFields() {
    FFields.clear();
}

std::vector<TCategory> TPropertyFields::Categories() const {
    // Categories appear in the order of their first row, and each one lists its rows' indices in
    // insertion order.
    std::vector<TCategory> result;
    for (int i = 0; i < Count(); ++i) {
        const QString& name = FFields[size_t(i)].Category;
        auto it = std::find_if(result.begin(), result.end(),
                               [&](const TCategory& c) { return c.Name == name; });
        if (it == result.end()) {
            result.push_back({name, {}});
            it = result.end() - 1;
        }
        it->Fields.push_back(i);
    }
    return result;
}

int TPropertyFields::GetFieldIndex(const QString& name) const {
    for (int i = 0; i < Count(); ++i)
        if (FFields[size_t(i)].Name == name)
            return i;
    return -1;
}

int TPropertyFields::FieldIndexOfTag(int tag) const {
    for (int i = 0; i < Count(); ++i)
        if (FFields[size_t(i)].Tag == tag)
            return i;
    return -1;
}

bool TPropertyFields::IsNameValid(const QString& name) const {
    return GetFieldIndex(name) < 0;
}

bool TPropertyFields::IsTagValid(int tag) const {
    // Tag -1 marks a row without a tag and never conflicts with another row.
    return tag == -1 || FieldIndexOfTag(tag) < 0;
}

QString TPropertyFields::DisplayText(const TField& f) {
    switch (f.DataType) {
    case dtInteger:
        return QString::number(f.Data.toInt());
    case dtExtended:
        // Always three decimals, so 2.5 shows as 2.500.
        return QString::number(f.Data.toDouble(), 'f', 3);
    case dtCombo: {
        const int i = f.Data.toInt();
        // An index outside the items shows an empty cell.
        return i >= 0 && i < f.ComboItems.size() ? f.ComboItems[i] : QString();
    }
    case dtColor: {
        const QColor c = ColorFromBgr(f.Data.toUInt());
        return QStringLiteral("%1, %2, %3").arg(c.red()).arg(c.green()).arg(c.blue());
    }
    case dtBoolean:
        return f.Data.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case dtFont:
        return f.Data.value<TFontInfo>().Font.family();
    default:
        return f.Data.toString();
    }
}

TCommitResult TPropertyFields::Commit(int index, const QVariant& value,
                                      const TPropertyTreeOptions& options) {
    TCommitResult result;
    // An index outside the list leaves the result at its defaults and touches no row.
    if (index < 0 || index >= Count())
        return result;
    TField& f = Field(index);
    const QString text = value.toString();
    switch (f.DataType) {
    case dtInteger: {
        bool ok = false;
        const int v = text.trimmed().toInt(&ok);
        if (!ok) {
            // With the error option off, a bad value is dropped silently; either way the row keeps
            // its data.
            if (options.ShowValidityError)
                result.Error = FormatMessage(options.ValidityErrorText, {text});
        } else if (v < f.MinIntValue || v > f.MaxIntValue) {
            if (options.ShowRangeError)
                result.Error =
                    FormatMessage(options.RangeErrorText, {QString::number(f.MinIntValue),
                                                           QString::number(f.MaxIntValue)});
        } else {
            // Stored reports a real change only: committing the same number again returns false.
            result.Stored = v != f.Data.toInt();
            f.Data = v;
        }
        break;
    }
    case dtExtended: {
        double v = 0;
        if (!ParseRealText(text, v))
            v = f.MinExtValue;
        if (v < f.MinExtValue || v > f.MaxExtValue) {
            if (options.ShowRangeError) {
                QString msg = options.RangeErrorText;
                // The range message is written for integers; switching %d to %g lets the bounds
                // print with decimals, up to six significant digits.
                msg.replace(QLatin1String("%d"), QLatin1String("%g"));
                result.Error = FormatMessage(msg, {QString::number(f.MinExtValue, 'g', 6),
                                                   QString::number(f.MaxExtValue, 'g', 6)});
            }
        } else {
            result.Stored = v != f.Data.toDouble();
            f.Data = v;
        }
        break;
    }
    case dtCombo: {
        int i = -1;
        // An int value is taken as the item index. Any other value is looked up by item text, and
        // an unknown text leaves the row unchanged without a message.
        if (value.typeId() == QMetaType::Int)
            i = value.toInt();
        else
            i = f.ComboItems.indexOf(text);
        if (i >= 0 && i < f.ComboItems.size()) {
            result.Stored = i != f.Data.toInt();
            f.Data = i;
        }
        break;
    }
    case dtColor: {
        // A QColor value also carries alpha, which counts as a change only for rows with an alpha
        // tag.
        if (value.canConvert<QColor>() && value.typeId() == QMetaType::QColor) {
            const QColor c = value.value<QColor>();
            const uint bgr = BgrFromColor(c);
            result.Stored = bgr != f.Data.toUInt() || (f.AlphaTag >= 0 && c.alpha() != f.Alpha);
            f.Data = bgr;
            if (f.AlphaTag >= 0)
                f.Alpha = c.alpha();
        } else {
            uint32_t bgr = 0;
            // Typed text must parse as three numbers, and this message shows whatever the error
            // options say.
            if (!ParseColorText(text, bgr)) {
                result.Error = QStringLiteral("'%1' is not a colour: write red, green and blue "
                                              "as three numbers separated by commas.")
                                   .arg(text);
            } else {
                result.Stored = bgr != f.Data.toUInt();
                f.Data = uint(bgr);
            }
        }
        break;
    }
    case dtBoolean: {
        // Any text other than 'true', in any letter case, reads as false.
        const bool v = value.typeId() == QMetaType::Bool
                           ? value.toBool()
                           : text.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0;
        result.Stored = v != f.Data.toBool();
        f.Data = v;
        break;
    }
    case dtFont: {
        // Only a TFontInfo value is taken, and it is always reported as stored even if the font is
        // the same; any other value is ignored.
        if (value.canConvert<TFontInfo>() && value.userType() == qMetaTypeId<TFontInfo>()) {
            f.Data = value;
            result.Stored = true;
        }
        break;
    }
    // Constant rows never change.
    case dtConstText:
        break;
    default:
        // Remaining types, such as string, memo and file-name rows, store the text exactly as
        // given, without trimming.
        result.Stored = text != f.Data.toString();
        f.Data = text;
        break;
    }
    return result;
}

} // namespace strellis::design
