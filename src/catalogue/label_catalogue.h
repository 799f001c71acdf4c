#pragma once
// The label stock catalogue: commercial label sheets by maker, the user's own templates in the
// custom template file, and loading a sheet into page options.
//
// A template line holds 24 comma-separated fields, lengths in inches:
//   shape, label width, label height, corner (fraction / 0.8), 0, hole diameter, 0, 0,
//   paper code, paper width, paper height, orientation, left, top, right, bottom margin,
//   0, 0, 0, 0, automatic layout ("0" / "-1"), rows, columns, output order.
// Gaps are not stored: a loaded sheet spreads its labels evenly between the margins.
// Roll and continuous stock for label printers are sections of their own (from rolls.ini);
// their lines give the row of labels across the roll as the paper, without margins.

#include <QList>
#include <QString>
#include <QStringList>

#include <stdexcept>

namespace strellis {

class TAdvPrinter;
class TPageOptions;

constexpr int kTemplateFieldCount = 24;
// Labels on sheets; die-cut labels on a roll, one or several across, each row its own page;
// continuous stock, cut to the label height.
enum class TStockKind { Sheet = 0, Roll = 1, Continuous = 2 };

// The kind of stock of a catalogue category: the roll sections say theirs, everything else
// (the custom templates too) is sheets.
TStockKind StockKindOf(const QString& category);

// Makes a page a roll's: one row of `across` labels of the given size (in the options' unit)
// with `gapAcross` between them, no margins, and the paper exactly that row.
void SetRollPage(TPageOptions& options, double labelWidth, double labelHeight, int across,
                 double gapAcross);
// Whether a page is a roll's as SetRollPage makes it: roll paper, one row, no margins, the
// paper exactly the row of labels. Such a page follows its labels when they change size.
bool IsRollPage(const TPageOptions& options);

// The category (and the pseudo-entry) that stands for the user's own templates.
inline QString CustomCategory() {
    return QStringLiteral("Custom");
}

// A malformed template line or a custom template file that cannot be written; text is shown
// to the user as it stands.
class TTemplateError : public std::runtime_error {
public:
    explicit TTemplateError(const QString& message)
        : std::runtime_error(message.toStdString()), text(message) {}
    QString text;
};

struct TTemplateEntry {
    QString Name;
    QString Line;
};

struct TTemplateSection {
    QString Name;
    QList<TTemplateEntry> Entries;
};

// One catalogue hit of a search.
struct TTemplateRef {
    QString Category;
    QString Name;
};

// INI-style template text: sections in file order, entries in file order with repeated names
// kept. Sections and names compare without regard to case; lookups take the first match.
class TTemplateCatalogue {
public:
    TTemplateCatalogue() = default;
    static TTemplateCatalogue FromText(const QString& text);
    // The catalogue compiled into the program (read once): the sheets, with the roll stock
    // before the plain sheets of "Other".
    static const TTemplateCatalogue& BuiltIn();
    // The roll and continuous stock alone.
    static const TTemplateCatalogue& RollCatalogue();

    const QList<TTemplateSection>& Sections() const { return FSections; }
    QStringList Categories() const;
    // Names of a section in file order; empty for an unknown one.
    QStringList Names(const QString& category) const;
    // Line of the first entry of that name; empty when there is none.
    QString Line(const QString& category, const QString& name) const;
    bool Contains(const QString& category, const QString& name) const;
    int Count() const;
    // Entries whose name, or whose category, contains text (ignoring case), in catalogue order.
    QList<TTemplateRef> Find(const QString& text) const;

    // Writes the text back (CR LF line ends).
    QString ToText() const;
    // Replaces the value of a name or appends it; creates the section when needed.
    void SetLine(const QString& category, const QString& name, const QString& line);
    // Removes every entry of that name; false when there was none.
    bool Remove(const QString& category, const QString& name);

private:
    const TTemplateSection* FindSection(const QString& category) const;
    QList<TTemplateSection> FSections;
};

// The custom template file: "<data folder>/Tavik Strellis/Templates/Custom.tmplt" under the
// user's data folder unless another file was set (an empty path goes back to the default).
QString CustomTemplateFile();
void SetCustomTemplateFile(const QString& path);

// Catalogue sections in file order with "Custom" first.
void ListTemplateCategories(QStringList& list);
// Names of a category. Nothing happens for a blank category; "Custom" lists the custom file
// with the pseudo-entry "Custom" first (nothing at all when the file does not exist).
void ListTemplates(const QString& category, QStringList& list);
bool CustomTemplateExists(const QString& name);
// A name the custom file can hold and that is not reserved: not blank, not "Custom" in any
// case, no "=" or line break, not starting with "[" or ";".
bool IsValidTemplateName(const QString& name);
// Writes options under name into the custom file (created when missing). Reserved or
// unusable names and a null options are ignored; raises TTemplateError when the file cannot be
// written.
void SaveCustomTemplate(const QString& name, const TPageOptions* options);
// Removes name from the custom file; does nothing for a reserved name or a missing file.
// Raises TTemplateError when the file cannot be written.
void DeleteCustomTemplate(const QString& name);

// The line that SaveCustomTemplate writes for options.
QString BuildTemplateLine(const TPageOptions& options);
// Loads a catalogue sheet (or, in category "Custom", a custom template) into options. The paper
// is looked up by size in the paper list of the options' printer on printer (the shared
// printer object by default). Raises TTemplateError on a malformed line; fields applied before
// the fault stay applied.
void LoadTemplate(TPageOptions& options, const QString& category, const QString& name);
void LoadTemplate(TPageOptions& options, const QString& category, const QString& name,
                  TAdvPrinter& printer);
// Applies one template line under the given category and name.
void ApplyTemplateLine(TPageOptions& options, const QString& category, const QString& name,
                       const QString& line, TAdvPrinter& printer);

} // namespace strellis
