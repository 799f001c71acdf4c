// A legacy label opened as a new project.
#include "app/project/label_project.h"

#include "app/project/project_file.h"
#include "model/document.h"

namespace strellis::app {

void TLabelProject::OpenLegacyLabel(const QString& path) {
    auto document = std::make_unique<TDocument>();
    data::TDataTable table;
    table.Reset();
    TLegacyImportReport report;
    // The import reads the file's data into the new project's own table.
    if (!ImportLegacyLabel(*document, table, data::TDataSetting{}, path, &report))
        throw ProjectError(QStringLiteral("Cannot open %1: the file does not exist.").arg(path));
    FDocument = std::move(document);
    FTable = table;
    FTable.Editable = true;
    FSetting = data::TDataSetting{};
    FDataFrom = data::dfInner;
    FCurrentFileName.clear();
    DocumentModified = true;
    LastLegacyImport = report;
}

} // namespace strellis::app
