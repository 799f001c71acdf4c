#pragma once
// The ".kzt7" project file: a compound file holding "Version.dat", the zlib-compressed text
// form of the document ("Document.dat"), and the storage "Data" with the data-source settings
// ("DataSetting.dat") and, for an inner table, the zlib-compressed grid ("Data.dat").

#include "data/data_table.h"

#include <QByteArray>
#include <QString>

#include <optional>
#include <stdexcept>

namespace strellis::app {

inline constexpr const char* kProductLine = "Tavik Strellis";
inline constexpr const char* kWriterVersion = "7.85.7094.842";
inline constexpr const char* kEditionLabel = "Linux Edition";

// A failure while saving or opening; `what()` is the text to show.
class ProjectError : public std::runtime_error {
public:
    explicit ProjectError(const QString& message) : std::runtime_error(message.toStdString()) {}
};

// The file is missing or not a compound file ("Unsupported format file!").
class UnsupportedProjectFormat : public ProjectError {
public:
    UnsupportedProjectFormat() : ProjectError(QStringLiteral("Unsupported format file!")) {}
    static constexpr const char* kMessageKey = "pmErr_WrongFileType";
};

struct ProjectContents {
    QByteArray DocumentText; // uncompressed document stream; empty = no document
    // Data-source kind; nullopt when the stored kind matches none of the three.
    std::optional<data::TGridDataFrom> DataFrom = data::dfInner;
    data::TDataSetting Setting;
    int QuantityCtrlCol = -1;
    bool HasSettings = false; // "Data"/"DataSetting.dat" was present (reading)
    bool HasTable = false;    // "Data.dat" was present (reading) / is written (inner table)
    data::TDataTable Table;
    QString VersionText = QString::fromLatin1(kWriterVersion);
};

// Writes the project. The file is first written next to the target and replaces it only when
// complete, so a failed save never destroys the previous file. The password of a database
// connection string is not stored.
void WriteProjectFile(const QString& path, const ProjectContents& contents);

// Largest inflated "Document.dat" or "Data.dat" accepted: a damaged or hostile file must not
// exhaust memory.
inline constexpr qint64 kMaxInflatedStream = 256 * 1024 * 1024;

// Reads a project; raises UnsupportedProjectFormat or ProjectError.
ProjectContents ReadProjectFile(const QString& path, qint64 maxInflated = kMaxInflatedStream);

// "DataSetting.dat" text and its reader (keys case-insensitive, blanks trimmed).
QByteArray DataSettingText(const ProjectContents& contents);
void ReadDataSetting(const QByteArray& bytes, ProjectContents& contents);

// A connection string without its password (Password=/Pwd= entries removed).
QString ConnectionWithoutPassword(const QString& connection);
// The stored connection string with a password supplied when the project is opened.
QString ConnectionWithPassword(const QString& connection, const QString& password);

// Decodes INI-style text: UTF-8/UTF-16 by byte-order mark, else Windows-1252.
QString DecodeSettingText(const QByteArray& bytes);

} // namespace strellis::app
