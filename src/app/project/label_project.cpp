#include "app/project/label_project.h"

#include "app/project/project_file.h"
#include "data/binding.h"
#include "data/delimited_text.h"
#include "data/sources/data_source.h"
#include "data/sources/database_source.h"
#include "model/document.h"
#include "model/stream/document_stream.h"

#include <QFile>
#include <QFileInfo>

namespace strellis::app {

TLabelProject::TLabelProject() : FDocument(std::make_unique<TDocument>()) {}

TLabelProject::~TLabelProject() = default;

void TLabelProject::SetDataFrom(data::TGridDataFrom from) {
    FDataFrom = from;
    FSetting.DataFrom = from;
}

void TLabelProject::New() {
    FDocument = std::make_unique<TDocument>();
    FTable.Reset();
    FSetting = data::TDataSetting{};
    FDataFrom = data::dfInner;
    FCurrentFileName.clear();
    FDataLoadError.clear();
    DocumentModified = false;
}

void TLabelProject::SaveProjectToFile(const QString& path) {
    ProjectContents contents;
    contents.DocumentText = SaveDocumentToText(*FDocument);
    contents.DataFrom = FDataFrom;
    contents.Setting = FSetting;
    contents.QuantityCtrlCol = FTable.QuantityCtrlCol;
    contents.Table = FTable;
    WriteProjectFile(path, contents);
    FCurrentFileName = path;
    DocumentModified = false;
}

void TLabelProject::ReadDataSource(bool linked) {
    FDataLoadError.clear();
    try {
        if (linked)
            data::LoadSourceFile(FSetting.FileName, FSetting.ExFileName, FTable, false);
        else
            data::LoadFromDatabase(FSetting.Connection, FSetting.SQL, FTable, AskDatabasePassword);
    } catch (const std::exception& error) {
        FDataLoadError = QString::fromUtf8(error.what());
    }
}

QString TLabelProject::QuantityColumnName() const {
    const int col = FTable.QuantityCtrlCol;
    return col >= 1 && col < FTable.ColCount() ? FTable.Cell(col, 0) : QString();
}

void TLabelProject::FollowQuantityColumn(const QString& name) {
    FLostQuantityColumn.clear();
    if (name.isEmpty()) {
        FTable.QuantityCtrlCol = -1;
        return;
    }
    const int col = FTable.ColumnOfHeader(name);
    FTable.QuantityCtrlCol = col >= 1 ? col : -1;
    if (col < 1)
        FLostQuantityColumn = name;
}

void TLabelProject::LoadDataFile(const QString& file, const QString& name, bool keepHeaders) {
    const QString quantity = QuantityColumnName();
    data::LoadSourceFile(file, name, FTable, keepHeaders);
    FollowQuantityColumn(quantity);
    FSetting.ExFileName = data::SourceHasNames(data::SourceKindOfFile(file)) ? name : QString();
}

void TLabelProject::ImportDataFile(const QString& file, const QString& name, bool keepHeaders) {
    LoadDataFile(file, name, keepHeaders);
    SetDataFrom(data::dfInner);
    FSetting.FileName = file;
    FTable.Editable = true;
    FDataLoadError.clear();
    DocumentModified = true;
}

void TLabelProject::LinkDataFile(const QString& file, const QString& name) {
    LoadDataFile(file, name, false);
    SetDataFrom(data::dfLink);
    FSetting.FileName = QFileInfo(file).absoluteFilePath();
    FTable.Editable = false;
    FDataLoadError.clear();
    DocumentModified = true;
}

void TLabelProject::LoadFromDatabase(const QString& connection, const QString& sql) {
    const QString quantity = QuantityColumnName();
    data::LoadFromDatabase(connection, sql, FTable, AskDatabasePassword);
    FollowQuantityColumn(quantity);
    SetDataFrom(data::dfDatabase);
    FSetting.Connection = connection.trimmed();
    FSetting.SQL = sql.trimmed();
    // The query runs again on opening, so edits to its rows would not last.
    FTable.Editable = false;
    FDataLoadError.clear();
    DocumentModified = true;
}

void TLabelProject::RefreshData() {
    const QString quantity = QuantityColumnName();
    // A linked file is read as on opening: its first line gives the headers again.
    if (FDataFrom == data::dfLink && !FSetting.FileName.trimmed().isEmpty())
        data::LoadSourceFile(FSetting.FileName, FSetting.ExFileName, FTable, false);
    else if (FDataFrom == data::dfDatabase && !FSetting.Connection.trimmed().isEmpty() &&
             !FSetting.SQL.trimmed().isEmpty())
        data::LoadFromDatabase(FSetting.Connection, FSetting.SQL, FTable, AskDatabasePassword);
    else
        return;
    FollowQuantityColumn(quantity);
    FTable.Editable = false;
    FDataLoadError.clear();
    DocumentModified = true;
}

void TLabelProject::ExportDataCsv(const QString& file) const {
    data::ExportCsvFile(FTable, file);
}

void TLabelProject::OpenProjectFile(const QString& path) {
    FDataLoadError.clear();
    ProjectContents contents = ReadProjectFile(path);
    auto document = std::make_unique<TDocument>();
    LoadDocumentFromText(*document, contents.DocumentText);
    FDocument = std::move(document);
    FDataFrom = contents.DataFrom;
    FTable.QuantityCtrlCol = contents.QuantityCtrlCol;
    if (contents.DataFrom == data::dfInner && contents.HasTable) {
        FTable = contents.Table;
        FTable.QuantityCtrlCol = contents.QuantityCtrlCol;
    } else if (contents.DataFrom == data::dfLink || contents.DataFrom == data::dfDatabase) {
        // The source setting is kept even when its data cannot be read, so saving the
        // project again keeps the link.
        FSetting = contents.Setting;
        FTable.Reset();
        FTable.QuantityCtrlCol = contents.QuantityCtrlCol;
        ReadDataSource(contents.DataFrom == data::dfLink);
    }
    if (FDataFrom)
        FSetting.DataFrom = *FDataFrom;
    // Rows read from a file or a query are read again on opening: only the project's own
    // rows are edited.
    FTable.Editable = FDataFrom != data::dfLink && FDataFrom != data::dfDatabase;
    FCurrentFileName = path;
    DocumentModified = false;
    UpdateDataGraphs(FTable.CurrentRow(), QStringLiteral("1"));
}

void TLabelProject::Open(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw ProjectError(QStringLiteral("Cannot open %1: %2").arg(path, file.errorString()));
    const QByteArray head = file.read(8);
    file.close();
    // Compound files start with their fixed signature.
    if (head.startsWith(QByteArray::fromHex("D0CF11E0A1B11AE1"))) {
        OpenProjectFile(path);
        return;
    }
    if (IsLegacyLabelFileName(path)) {
        OpenLegacyLabel(path);
        return;
    }
    // A project's name promises a compound file: anything else is not a project.
    if (QFileInfo(path).suffix().compare(QLatin1String("kzt7"), Qt::CaseInsensitive) == 0)
        throw UnsupportedProjectFormat();
    auto document = std::make_unique<TDocument>();
    if (head.startsWith("TPF0"))
        LoadFromBinFile(*document, path);
    else
        LoadFromTextFile(*document, path);
    FDocument = std::move(document);
    FTable.Reset();
    FSetting = data::TDataSetting{};
    FDataFrom = data::dfInner;
    FCurrentFileName = path;
    DocumentModified = false;
}

void TLabelProject::UpdateDataGraphs(int row, const QString& copy) {
    data::UpdateDataGraphs(*FDocument, FTable, row, copy);
}

} // namespace strellis::app
