#include "app/project/label_project.h"

#include "app/project/project_file.h"
#include "data/binding.h"
#include "data/delimited_text.h"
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

void TLabelProject::OpenProjectFile(const QString& path) {
    ProjectContents contents = ReadProjectFile(path);
    auto document = std::make_unique<TDocument>();
    LoadDocumentFromText(*document, contents.DocumentText);
    FDocument = std::move(document);
    FDataFrom = contents.DataFrom;
    FTable.QuantityCtrlCol = contents.QuantityCtrlCol;
    if (contents.DataFrom == data::dfInner && contents.HasTable) {
        FTable = contents.Table;
        FTable.QuantityCtrlCol = contents.QuantityCtrlCol;
    } else if (contents.DataFrom == data::dfLink) {
        const QString file = contents.Setting.FileName;
        const QString extension = QFileInfo(file).suffix().toUpper();
        if (QFileInfo::exists(file) &&
            (extension == QLatin1String("CSV") || extension == QLatin1String("TXT"))) {
            data::LoadDelimitedFile(file, FTable, false);
            FTable.QuantityCtrlCol = contents.QuantityCtrlCol;
            FSetting.FileName = contents.Setting.FileName;
            FSetting.ExFileName = contents.Setting.ExFileName;
        }
    } else if (contents.DataFrom == data::dfDatabase) {
        FSetting.Connection = contents.Setting.Connection;
        FSetting.SQL = contents.Setting.SQL;
    }
    if (FDataFrom)
        FSetting.DataFrom = *FDataFrom;
    FTable.Editable = FDataFrom != data::dfLink;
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
