#include "catalogue/label_catalogue.h"

#include "graphics/stored_zero.h"
#include "graphics/units.h"
#include "layout/page_options.h"
#include "layout/paper_list.h"
#include "layout/printers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPageSize>
#include <QSaveFile>
#include <QStandardPaths>

#include <cmath>

namespace strellis {

namespace {

const QString kCatalogueResource = QStringLiteral(":/catalogue/templates.ini");
// Roll and continuous stock for label printers, listed before the plain sheets of "Other".
const QString kRollsResource = QStringLiteral(":/catalogue/rolls.ini");

QString gCustomFile; // empty: the default place

bool SameText(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Units of a length per inch; a Centimeter document holds millimetres.
double UnitsPerInch(TUnitType unit) {
    switch (unit) {
    case Millimeter:
    case Centimeter:
        return 25.4;
    case Pt:
        return 72.0;
    case Pixel:
        return ScreenPixelsPerInch();
    case Inch:
    default:
        return 1.0;
    }
}

QString Number(double value) {
    return QString::number(value, 'g', 15);
}

bool IsReservedName(const QString& name) {
    return name.trimmed().toUpper() == QLatin1String("CUSTOM");
}

TTemplateCatalogue ReadCustomFile(bool* exists = nullptr) {
    QFile file(CustomTemplateFile());
    const bool found = file.exists() && file.open(QIODevice::ReadOnly);
    if (exists)
        *exists = found;
    if (!found)
        return {};
    return TTemplateCatalogue::FromText(QString::fromUtf8(file.readAll()));
}

void WriteCustomFile(const TTemplateCatalogue& catalogue) {
    const QString path = CustomTemplateFile();
    const QFileInfo info(path);
    if (!QDir().mkpath(info.absolutePath()))
        throw TTemplateError(QStringLiteral("Cannot create the folder %1 for the custom templates.")
                                 .arg(QDir::toNativeSeparators(info.absolutePath())));
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(catalogue.ToText().toUtf8()) < 0 ||
        !file.commit())
        throw TTemplateError(QStringLiteral("Cannot write the custom template file %1: %2")
                                 .arg(QDir::toNativeSeparators(path), file.errorString()));
}

// Field reader of one template line; every fault names the field and the text.
class TLineFields {
public:
    explicit TLineFields(const QString& line) : FFields(line.split(QLatin1Char(','))) {}

    QString Text(int index) const {
        if (index >= FFields.size())
            throw TTemplateError(QStringLiteral("The template line has %1 fields; %2 are needed.")
                                     .arg(FFields.size())
                                     .arg(kTemplateFieldCount));
        return FFields[index].trimmed();
    }
    double Real(int index) const {
        bool ok = false;
        const double value = Text(index).toDouble(&ok);
        if (!ok)
            throw TTemplateError(QStringLiteral("Field %1 of the template line, \"%2\", is not a "
                                                "number.")
                                     .arg(index)
                                     .arg(Text(index)));
        return value;
    }
    int Integer(int index, int low, int high) const {
        bool ok = false;
        const int value = Text(index).toInt(&ok);
        if (!ok || value < low || value > high)
            throw TTemplateError(QStringLiteral("Field %1 of the template line, \"%2\", is not a "
                                                "whole number from %3 to %4.")
                                     .arg(index)
                                     .arg(Text(index))
                                     .arg(low)
                                     .arg(high));
        return value;
    }

private:
    QStringList FFields;
};

// Paper name of a standard size in millimetres, "Custom" for any other.
QString StandardPaperName(double widthMM, double heightMM) {
    const QSizeF portrait(std::min(widthMM, heightMM), std::max(widthMM, heightMM));
    const QPageSize::PageSizeId id =
        QPageSize::id(portrait, QPageSize::Millimeter, QPageSize::FuzzyMatch);
    return id == QPageSize::Custom ? CustomCategory() : QPageSize::name(id);
}

} // namespace

// --- TTemplateCatalogue --------------------------------------------------------------------

const TTemplateCatalogue& TTemplateCatalogue::RollCatalogue() {
    static const TTemplateCatalogue catalogue = [] {
        QFile file(kRollsResource);
        if (!file.open(QIODevice::ReadOnly))
            return TTemplateCatalogue();
        return FromText(QString::fromUtf8(file.readAll()));
    }();
    return catalogue;
}

namespace {
// The roll sections with their kind: continuous stock where the name says so.
const QList<std::pair<QString, TStockKind>>& RollSections() {
    static const QList<std::pair<QString, TStockKind>> sections = [] {
        QList<std::pair<QString, TStockKind>> list;
        for (const TTemplateSection& section : TTemplateCatalogue::RollCatalogue().Sections())
            list.append({section.Name,
                         section.Name.startsWith(QLatin1String("Continuous"), Qt::CaseInsensitive)
                             ? TStockKind::Continuous
                             : TStockKind::Roll});
        return list;
    }();
    return sections;
}
} // namespace

TTemplateCatalogue TTemplateCatalogue::FromText(const QString& text) {
    TTemplateCatalogue result;
    TTemplateSection* section = nullptr;
    for (QStringView raw : QStringView(text).split(QLatin1Char('\n'))) {
        const QStringView line = raw.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')))
            continue;
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            const QString name = line.mid(1, line.size() - 2).trimmed().toString();
            section = nullptr;
            for (TTemplateSection& s : result.FSections)
                if (SameText(s.Name, name))
                    section = &s;
            if (!section) {
                result.FSections.append({name, {}});
                section = &result.FSections.last();
            }
            continue;
        }
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (!section || eq <= 0)
            continue;
        section->Entries.append(
            {line.left(eq).trimmed().toString(), line.mid(eq + 1).trimmed().toString()});
    }
    return result;
}

const TTemplateCatalogue& TTemplateCatalogue::BuiltIn() {
    static const TTemplateCatalogue catalogue = [] {
        QFile file(kCatalogueResource);
        if (!file.open(QIODevice::ReadOnly))
            return TTemplateCatalogue();
        TTemplateCatalogue sheets = FromText(QString::fromUtf8(file.readAll()));
        qsizetype at = sheets.FSections.size();
        if (at > 0 && SameText(sheets.FSections.last().Name, QStringLiteral("Other")))
            --at;
        for (const TTemplateSection& section : RollCatalogue().FSections)
            sheets.FSections.insert(at++, section);
        return sheets;
    }();
    return catalogue;
}

const TTemplateSection* TTemplateCatalogue::FindSection(const QString& category) const {
    const QString wanted = category.trimmed();
    for (const TTemplateSection& section : FSections)
        if (SameText(section.Name, wanted))
            return &section;
    return nullptr;
}

QStringList TTemplateCatalogue::Categories() const {
    QStringList list;
    for (const TTemplateSection& section : FSections)
        list.append(section.Name);
    return list;
}

QStringList TTemplateCatalogue::Names(const QString& category) const {
    QStringList list;
    if (const TTemplateSection* section = FindSection(category))
        for (const TTemplateEntry& entry : section->Entries)
            list.append(entry.Name);
    return list;
}

QString TTemplateCatalogue::Line(const QString& category, const QString& name) const {
    const QString wanted = name.trimmed();
    if (const TTemplateSection* section = FindSection(category))
        for (const TTemplateEntry& entry : section->Entries)
            if (SameText(entry.Name, wanted))
                return entry.Line;
    return {};
}

bool TTemplateCatalogue::Contains(const QString& category, const QString& name) const {
    const QString wanted = name.trimmed();
    if (const TTemplateSection* section = FindSection(category))
        for (const TTemplateEntry& entry : section->Entries)
            if (SameText(entry.Name, wanted))
                return true;
    return false;
}

int TTemplateCatalogue::Count() const {
    int count = 0;
    for (const TTemplateSection& section : FSections)
        count += int(section.Entries.size());
    return count;
}

QList<TTemplateRef> TTemplateCatalogue::Find(const QString& text) const {
    QList<TTemplateRef> hits;
    const QString wanted = text.trimmed();
    for (const TTemplateSection& section : FSections) {
        const bool wholeSection =
            !wanted.isEmpty() && section.Name.contains(wanted, Qt::CaseInsensitive);
        for (const TTemplateEntry& entry : section.Entries)
            if (wholeSection || entry.Name.contains(wanted, Qt::CaseInsensitive))
                hits.append({section.Name, entry.Name});
    }
    return hits;
}

QString TTemplateCatalogue::ToText() const {
    QString text;
    for (const TTemplateSection& section : FSections) {
        if (!text.isEmpty())
            text += QLatin1String("\r\n");
        text += QLatin1Char('[') + section.Name + QLatin1String("]\r\n");
        for (const TTemplateEntry& entry : section.Entries)
            text += entry.Name + QLatin1Char('=') + entry.Line + QLatin1String("\r\n");
    }
    return text;
}

void TTemplateCatalogue::SetLine(const QString& category, const QString& name,
                                 const QString& line) {
    const QString key = name.trimmed();
    for (TTemplateSection& section : FSections) {
        if (!SameText(section.Name, category.trimmed()))
            continue;
        for (TTemplateEntry& entry : section.Entries)
            if (SameText(entry.Name, key)) {
                entry.Line = line;
                return;
            }
        section.Entries.append({key, line});
        return;
    }
    FSections.append({category.trimmed(), {{key, line}}});
}

bool TTemplateCatalogue::Remove(const QString& category, const QString& name) {
    const QString key = name.trimmed();
    for (TTemplateSection& section : FSections)
        if (SameText(section.Name, category.trimmed()))
            return section.Entries.removeIf(
                       [&](const TTemplateEntry& e) { return SameText(e.Name, key); }) > 0;
    return false;
}

// --- custom templates ------------------------------------------------------------------------

QString CustomTemplateFile() {
    if (!gCustomFile.isEmpty())
        return gCustomFile;
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QLatin1String("/Tavik Strellis/Templates/Custom.tmplt");
}

void SetCustomTemplateFile(const QString& path) {
    gCustomFile = path;
}

void ListTemplateCategories(QStringList& list) {
    list = TTemplateCatalogue::BuiltIn().Categories();
    list.prepend(CustomCategory());
}

void ListTemplates(const QString& category, QStringList& list) {
    const QString trimmed = category.trimmed();
    if (trimmed.isEmpty())
        return;
    list.clear();
    if (trimmed == CustomCategory()) {
        bool exists = false;
        const TTemplateCatalogue custom = ReadCustomFile(&exists);
        if (!exists)
            return;
        list = custom.Names(CustomCategory());
        list.prepend(CustomCategory());
        return;
    }
    list = TTemplateCatalogue::BuiltIn().Names(trimmed);
}

bool CustomTemplateExists(const QString& name) {
    if (name.trimmed().isEmpty())
        return false;
    return ReadCustomFile().Contains(CustomCategory(), name);
}

bool IsValidTemplateName(const QString& name) {
    const QString trimmed = name.trimmed();
    return !trimmed.isEmpty() && !IsReservedName(trimmed) && !trimmed.contains(QLatin1Char('=')) &&
           !trimmed.contains(QLatin1Char('\n')) && !trimmed.contains(QLatin1Char('\r')) &&
           !trimmed.startsWith(QLatin1Char('[')) && !trimmed.startsWith(QLatin1Char(';'));
}

void SaveCustomTemplate(const QString& name, const TPageOptions* options) {
    if (!options || !IsValidTemplateName(name))
        return;
    TTemplateCatalogue custom = ReadCustomFile();
    custom.SetLine(CustomCategory(), name, BuildTemplateLine(*options));
    WriteCustomFile(custom);
}

void DeleteCustomTemplate(const QString& name) {
    if (name.trimmed().isEmpty() || IsReservedName(name))
        return;
    bool exists = false;
    TTemplateCatalogue custom = ReadCustomFile(&exists);
    if (!exists || !custom.Remove(CustomCategory(), name))
        return;
    WriteCustomFile(custom);
}

QString BuildTemplateLine(const TPageOptions& o) {
    const double perInch = UnitsPerInch(o.UnitType());
    const auto inches = [perInch](double v) { return Number(v / perInch); };
    const QStringList fields = {
        QString::number(int(o.LabelShape())),
        inches(o.LabelWidth()),
        inches(o.LabelHeight()),
        Number(o.LabelCornerRadius() / 0.8),
        QStringLiteral("0"),
        inches(o.LabelHoleDiameter()),
        QStringLiteral("0"),
        QStringLiteral("0"),
        QString::number(o.PaperType()),
        inches(o.PaperWidth()),
        inches(o.PaperHeight()),
        QString::number(o.Orientation() == poLandscape ? 1 : 0),
        inches(o.MarginLeft()),
        inches(o.MarginTop()),
        inches(o.MarginRight()),
        inches(o.MarginBottom()),
        QStringLiteral("0"),
        QStringLiteral("0"),
        QStringLiteral("0"),
        QStringLiteral("0"),
        QLatin1String(o.AutoCalcLayout() ? "-1" : "0"),
        QString::number(o.Rows()),
        QString::number(o.Cols()),
        QString::number(int(o.OutputOrder())),
    };
    return fields.join(QLatin1Char(','));
}

TStockKind StockKindOf(const QString& category) {
    const QString wanted = category.trimmed();
    for (const auto& [name, kind] : RollSections())
        if (SameText(name, wanted))
            return kind;
    return TStockKind::Sheet;
}

void SetRollPage(TPageOptions& options, double labelWidth, double labelHeight, int across,
                 double gapAcross) {
    across = std::max(1, across);
    gapAcross = across > 1 ? std::max(0.0, gapAcross) : 0.0;
    options.SetIsPaperRoll(true);
    options.SetAutoCalcLayout(false);
    options.SetLabelWidth(labelWidth);
    options.SetLabelHeight(labelHeight);
    // Zero as the document stream keeps it (an exact 0 would read back as the default).
    const double zero = stream::StoredZero(0);
    options.SetMarginLeft(zero);
    options.SetMarginTop(zero);
    options.SetMarginRight(zero);
    options.SetMarginBottom(zero);
    options.SetRows(1);
    options.SetCols(across);
    options.SetHorizGap(stream::StoredZero(gapAcross));
    options.SetVertGap(zero);
    // The page is the row as it lies: exactly that size, whatever paper a printer lists.
    const double perInch = UnitsPerInch(options.UnitType());
    const double width = across * labelWidth + (across - 1) * gapAcross;
    options.SetCustomPaper(true);
    options.SetPaperType(kPaperUser);
    options.SetPaperWidth(width);
    options.SetPaperHeight(labelHeight);
    options.SetPaperName(StandardPaperName(width / perInch * 25.4, labelHeight / perInch * 25.4));
}

bool IsRollPage(const TPageOptions& o) {
    constexpr double kSlack = 1e-4;
    const auto zero = [](double v) { return std::abs(v) < kSlack; };
    const double row = o.Cols() * o.LabelWidth() + (o.Cols() - 1) * o.HorizGap();
    return o.IsPaperRoll() && o.Rows() == 1 && zero(o.MarginLeft()) && zero(o.MarginTop()) &&
           zero(o.MarginRight()) && zero(o.MarginBottom()) && zero(o.PaperWidth() - row) &&
           zero(o.PaperHeight() - o.LabelHeight());
}

// --- loading ---------------------------------------------------------------------------------

void LoadTemplate(TPageOptions& options, const QString& category, const QString& name) {
    LoadTemplate(options, category, name, Printer());
}

void LoadTemplate(TPageOptions& options, const QString& category, const QString& name,
                  TAdvPrinter& printer) {
    const QString cat = category.trimmed();
    if (cat.isEmpty() || name.trimmed().isEmpty())
        return;
    if (cat == CustomCategory() && IsReservedName(name))
        return;
    const QString line = cat == CustomCategory() ? ReadCustomFile().Line(CustomCategory(), name)
                                                 : TTemplateCatalogue::BuiltIn().Line(cat, name);
    if (line.trimmed().isEmpty())
        return;
    ApplyTemplateLine(options, cat, name, line, printer);
}

void ApplyTemplateLine(TPageOptions& options, const QString& category, const QString& name,
                       const QString& line, TAdvPrinter& printer) {
    const TLineFields f(line);
    const double perInch = UnitsPerInch(options.UnitType());
    const auto length = [&](int index) { return f.Real(index) * perInch; };

    options.SetTemplateCategory(category);
    options.SetTemplateName(name);
    options.SetLabelShape(TLabelShape(f.Integer(0, lsRectangle, lsDisc)));
    const double labelWidth = length(1);
    const double labelHeight = length(2);
    options.SetLabelWidth(labelWidth);
    options.SetLabelHeight(labelHeight);
    options.SetLabelCornerRadius(f.Real(3) * 0.8);
    options.SetLabelHoleDiameter(length(5));
    const double paperWidthIn = f.Real(9);
    const double paperHeightIn = f.Real(10);
    options.SetPaperWidth(paperWidthIn * perInch);
    options.SetPaperHeight(paperHeightIn * perInch);
    const TPrinterOrientation orientation = f.Integer(11, 0, 1) == 1 ? poLandscape : poPortrait;

    // The paper as the printer knows it. A sheet the printer does not list is printed at its
    // own size; without a printer the standard paper of that size is named.
    const double widthMM = paperWidthIn * 25.4;
    const double heightMM = paperHeightIn * 25.4;
    bool found = false;
    if (printer.HasPrinters()) {
        try {
            const int index = std::max(0, printer.IndexOfPrinter(options.CurPrinterName()));
            TPaperList papers;
            LoadPrinterPapers(papers, index, printer);
            const int paper = FindPaperBySize(papers, widthMM, heightMM);
            if (paper >= 0) {
                options.SetPaperName(papers[paper].PaperName);
                options.SetPaperType(papers[paper].PaperType);
                found = true;
            } else {
                options.SetPaperType(kPaperUser);
                options.SetPaperName(StandardPaperName(widthMM, heightMM));
                found = true;
            }
        } catch (const TPrinterError&) {
            // No paper list: take the standard paper below.
        }
    }
    if (!found) {
        options.SetPaperType(PaperCodeOfSize(widthMM, heightMM));
        options.SetPaperName(StandardPaperName(widthMM, heightMM));
    }

    // The sizes above are already laid out in the sheet's orientation: take the orientation
    // without turning them (the setter turns, so the sizes are put back).
    if (options.Orientation() != orientation) {
        options.SetOrientation(orientation);
        options.SetPaperWidth(paperWidthIn * perInch);
        options.SetPaperHeight(paperHeightIn * perInch);
        options.SetLabelWidth(labelWidth);
        options.SetLabelHeight(labelHeight);
    }

    options.SetMarginLeft(length(12));
    options.SetMarginTop(length(13));
    options.SetMarginRight(length(14));
    options.SetMarginBottom(length(15));
    options.SetAutoCalcLayout(f.Integer(20, -1, 1) != 0);
    options.SetRows(f.Integer(21, 0, 9999));
    options.SetCols(f.Integer(22, 0, 9999));
    options.SetOutputOrder(TOutputOrder(f.Integer(23, ooHLT, ooVRB)));
    options.SetVertGap(options.MaxVertGap());
    options.SetHorizGap(options.MaxHorizGap());
    // A roll's page is its row of labels: exactly that size, one row, no margins.
    if (StockKindOf(category) != TStockKind::Sheet)
        SetRollPage(options, labelWidth, labelHeight, options.Cols(), options.HorizGap());
}

} // namespace strellis
