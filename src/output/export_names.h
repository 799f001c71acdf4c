#pragma once
// Names of exported files: "Label<n>[-<name>]", "Page<n>", "ExportedPages.pdf",
// "ExportedLabels.zpl".

#include <QString>

namespace strellis::output {

// Zpl: label printer commands, every label of the job in one file.
enum class ExportFormat { Pdf, Jpg, Png, Tif, Bmp, Gif, Zpl };

QString ExtensionOf(ExportFormat format); // ".pdf", ".jpg", ...
// Format from a name such as "png" or "TIF"; false when unknown.
bool ExportFormatByName(const QString& name, ExportFormat& format);

// A data value made safe as part of a file name: path separators, characters file systems
// reject and control characters become "_", and ".." cannot climb out of the folder.
QString SafeFileNamePart(const QString& value);

QString LabelFileName(int number, const QString& nameSuffix, ExportFormat format);
QString PageFileName(int number, ExportFormat format);
inline QString AllPagesFileName() {
    return QStringLiteral("ExportedPages.pdf");
}
// The one PDF's name from what the user typed: blank gives AllPagesFileName(), ".pdf" is added
// when missing; empty when the name cannot be a plain file name in the folder (a separator,
// characters file systems refuse, leading dots, over 100 characters).
QString AllPagesFileNameFrom(const QString& typed);
inline QString AllLabelsZplFileName() {
    return QStringLiteral("ExportedLabels.zpl");
}

} // namespace strellis::output
