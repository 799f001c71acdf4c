#pragma once
// One open label project as the command line (and later the main window) holds it: the
// document, the data table, the data-source setting, the quantity column and the file name.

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
    // document stream's errors). A linked data file is re-read when it exists; a database
    // source keeps its setting (its rows are not loaded here).
    void OpenProjectFile(const QString& path);
    // Opens a project or a bare document file (binary or text stream form).
    void Open(const QString& path);

    // Loads one record into the document's data elements (row of the table, copy number).
    void UpdateDataGraphs(int row, const QString& copy);
    // The password used when a database connection needs one; asked by the host.
    std::function<QString(const QString& connection)> AskDatabasePassword;

private:
    std::unique_ptr<TDocument> FDocument;
    data::TDataTable FTable;
    data::TDataSetting FSetting;
    std::optional<data::TGridDataFrom> FDataFrom = data::dfInner;
    QString FCurrentFileName;
};

} // namespace strellis::app
