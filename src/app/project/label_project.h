#pragma once
// One open label project as the command line (and later the main window) holds it: the
// document, the data table, the data-source setting, the quantity column and the file name.

#include "app/legacy/legacy_label.h"
#include "data/data_table.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace strellis {
class TDocument;
}

namespace strellis::app {

class TLabelProject {
public:
    TLabelProject();
    ~TLabelProject();
    TLabelProject(const TLabelProject&) = delete;
    TLabelProject& operator=(const TLabelProject&) = delete;

    TDocument& Document() { return *FDocument; }
    data::TDataTable& Table() { return FTable; }
    const data::TDataTable& Table() const { return FTable; }
    data::TDataSetting& Setting() { return FSetting; }
    // Data-source kind as stored; nullopt when it matches none of the three.
    std::optional<data::TGridDataFrom> DataFrom() const { return FDataFrom; }
    void SetDataFrom(data::TGridDataFrom from);
    int QuantityCtrlCol() const { return FTable.QuantityCtrlCol; }
    void SetQuantityCtrlCol(int col) { FTable.QuantityCtrlCol = col; }
    const QString& CurrentFileName() const { return FCurrentFileName; }
    bool DocumentModified = false;

    // New project: empty document, 2 x 2 table, inner data.
    void New();

    // Writes the project file; raises ProjectError.
    void SaveProjectToFile(const QString& path);
    // Opens a ".kzt7" project; raises UnsupportedProjectFormat / ProjectError (and the
    // document stream's errors). A linked file is read again and a database query run again;
    // when that fails, DataLoadError says why and the project still opens.
    void OpenProjectFile(const QString& path);
    // Opens a project or a bare document file (binary or text stream form); a ".kzt" or
    // ".kzq" file is imported with OpenLegacyLabel.
    void Open(const QString& path);
    // Imports a label of the previous version as a new, unsaved project (no file name,
    // modified, its table inner). Raises LegacyImportError or ProjectError; the project is
    // unchanged then. What the import skipped is in LastLegacyImport.
    void OpenLegacyLabel(const QString& path);
    TLegacyImportReport LastLegacyImport;

    // Data sources. Each raises data::DataSourceError naming the source; the table and the
    // setting are then unchanged. A sheet or table name is needed for Excel, Access and
    // SQLite files (the error lists the names on offer when it is empty or unknown).
    // Reads a file into the table (ExFileName := the sheet or table).
    void LoadDataFile(const QString& file, const QString& name, bool keepHeaders = false);
    // Copies a file's rows into the project (inner data, editable).
    void ImportDataFile(const QString& file, const QString& name, bool keepHeaders = false);
    // Links a file: only its name (and sheet or table) is saved; read again on open/refresh.
    void LinkDataFile(const QString& file, const QString& name);
    // Runs a query on a connection (password through AskDatabasePassword) and keeps both; the
    // rows are read-only, as a linked file's are.
    void LoadFromDatabase(const QString& connection, const QString& sql);
    // Reads a linked file or a database query again.
    void RefreshData();
    // After a source was read (loaded, imported, linked, queried, refreshed) the quantity
    // column is the column of the same name; when the new rows have none, no column is, and
    // this holds the name that was lost (empty otherwise).
    const QString& LostQuantityColumn() const { return FLostQuantityColumn; }
    // Writes the table as CSV.
    void ExportDataCsv(const QString& file) const;
    // Why the data source could not be read when the project was opened (empty when it was);
    // the project then opens with its design and source setting, and an empty table.
    const QString& DataLoadError() const { return FDataLoadError; }

    // Loads one record into the document's data elements (row of the table, copy number).
    void UpdateDataGraphs(int row, const QString& copy);
    // The password used when a database connection needs one; asked by the host.
    std::function<QString(const QString& connection)> AskDatabasePassword;

private:
    void ReadDataSource(bool linked); // on opening; failures go to FDataLoadError
    // Name of the quantity column's header, empty when there is none.
    QString QuantityColumnName() const;
    // Finds the quantity column of the rows just read by its former name.
    void FollowQuantityColumn(const QString& name);
    std::unique_ptr<TDocument> FDocument;
    data::TDataTable FTable;
    data::TDataSetting FSetting;
    std::optional<data::TGridDataFrom> FDataFrom = data::dfInner;
    QString FCurrentFileName;
    QString FDataLoadError;
    QString FLostQuantityColumn;
};

} // namespace strellis::app
