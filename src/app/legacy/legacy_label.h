#pragma once
// Import of labels made by the previous generation of the designer (".kzt" and ".kzq" files):
// the page layout, the elements and the data table are read into a document and a table. The
// files are never written.

#include "data/data_table.h"

#include <QString>
#include <QStringList>
#include <QVector>

#include <stdexcept>

namespace strellis {
class TDocument;
}

namespace strellis::app {

// A file that cannot be imported; the text names the file or the line at fault.
class LegacyImportError : public std::runtime_error {
public:
    explicit LegacyImportError(const QString& message)
        : std::runtime_error(message.toStdString()), text(message) {}
    QString text;
};

// Something the import skipped or could not do; the label itself was imported.
struct TLegacyImportMessage {
    enum Kind { Warning, Error };
    Kind kind = Warning;
    int line = 0; // line of the label description, 0 when the message concerns no line
    QString text; // complete text, naming the line
};

// What an import read, for the caller to show.
struct TLegacyImportReport {
    QVector<TLegacyImportMessage> Messages;
    // The data setting as the file's header left it (the caller's own setting is not changed).
    data::TDataSetting DataSetting;
    QString TableSource; // where the table came from; empty when no table was read
    int Elements = 0;    // elements created
    int Lines = 0;       // lines of the label description

    QStringList Texts() const;
    bool HasErrors() const;
};

struct TLegacyImportOptions {
    // Code page of text blocks without a byte-order mark.
    QByteArray CodePage = "WINDOWS-1252";
};

// True for the two extensions, compared without regard to case.
bool IsLegacyLabelFileName(const QString& path);

// Filter of the open dialog: the project file, the two legacy kinds and every file.
QString LegacyOpenDialogFilter();

// Imports `fileName` into `document` (a new, empty document) and `grid`. The data setting is
// taken as a copy; the header of the file changes only the copy. Returns false when the file
// does not exist (nothing changes). Raises LegacyImportError when the file cannot be read or
// is not a label of the previous version; the document may then hold part of the label and is
// to be discarded. Lines that cannot be used are skipped and listed in the report.
bool ImportLegacyLabel(TDocument& document, data::TDataTable& grid,
                       const data::TDataSetting& dataSetting, const QString& fileName,
                       TLegacyImportReport* report = nullptr,
                       const TLegacyImportOptions& options = {});

} // namespace strellis::app
