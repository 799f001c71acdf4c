#include "app/project/project_file.h"

#include "app/language/stream_ini.h"
#include "app/project/compound_file.h"
#include "app/project/zlib_stream.h"
#include "graphics/code_page.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <cstdio>

namespace strellis::app {

namespace {

const QString kVersionStream = QStringLiteral("Version.dat");
const QString kDocumentStream = QStringLiteral("Document.dat");
const QString kDataStorage = QStringLiteral("Data");
const QString kSettingStream = QStringLiteral("DataSetting.dat");
const QString kDataStream = QStringLiteral("Data.dat");

// 8-bit text when the code page holds every character; otherwise UTF-8 with a byte-order
// mark, so that nothing is replaced silently.
QByteArray EncodeSettingText(const QString& text) {
    if (auto bytes = EncodeCodePage(text, "WINDOWS-1252"))
        return *bytes;
    return QByteArray("\xEF\xBB\xBF") + text.toUtf8();
}

bool IsPasswordKey(const QString& key) {
    const QString k = key.trimmed();
    return k.compare(QLatin1String("Password"), Qt::CaseInsensitive) == 0 ||
           k.compare(QLatin1String("Pwd"), Qt::CaseInsensitive) == 0 ||
           k.compare(QLatin1String("Jet OLEDB:Database Password"), Qt::CaseInsensitive) == 0;
}

} // namespace

QString DecodeSettingText(const QByteArray& bytes) {
    if (bytes.startsWith("\xEF\xBB\xBF") || bytes.startsWith("\xFF\xFE") ||
        bytes.startsWith("\xFE\xFF"))
        return TStreamIni::DecodeText(bytes);
    return DecodeCodePage(bytes, "WINDOWS-1252");
}

QString ConnectionWithoutPassword(const QString& connection) {
    QStringList kept;
    for (const QString& part : connection.split(QLatin1Char(';'))) {
        const int eq = static_cast<int>(part.indexOf(QLatin1Char('=')));
        if (eq > 0 && IsPasswordKey(part.left(eq)))
            continue;
        kept.append(part);
    }
    return kept.join(QLatin1Char(';'));
}

QString ConnectionWithPassword(const QString& connection, const QString& password) {
    if (password.isEmpty())
        return connection;
    QString result = connection;
    if (!result.isEmpty() && !result.endsWith(QLatin1Char(';')))
        result += QLatin1Char(';');
    return result + QStringLiteral("Password=") + password;
}

QByteArray DataSettingText(const ProjectContents& contents) {
    if (!contents.DataFrom)
        return {};
    QStringList lines{QStringLiteral("[Setting]"),
                      QStringLiteral("QuantityCtrlCol = %1").arg(contents.QuantityCtrlCol),
                      QStringLiteral("DataFrom = ") + data::GridDataFromName(*contents.DataFrom)};
    if (*contents.DataFrom == data::dfLink) {
        lines << QStringLiteral("FileName = ") + contents.Setting.FileName
              << QStringLiteral("ExFileName = ") + contents.Setting.ExFileName;
    } else if (*contents.DataFrom == data::dfDatabase) {
        QString sql = contents.Setting.SQL;
        sql.replace(QLatin1Char('\r'), QLatin1Char(' '));
        sql.replace(QLatin1Char('\n'), QLatin1Char(' '));
        lines << QStringLiteral("Connection = ") +
                     ConnectionWithoutPassword(contents.Setting.Connection)
              << QStringLiteral("SQL = ") + sql;
    }
    return EncodeSettingText(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
}

void ReadDataSetting(const QByteArray& bytes, ProjectContents& contents) {
    // Decoded here (8-bit text is Windows-1252), then read as UTF-8 marked text.
    const TStreamIni ini(QByteArray("\xEF\xBB\xBF") + DecodeSettingText(bytes).toUtf8());
    auto value = [&ini](const QString& key) -> std::optional<QString> {
        if (!ini.ValueExists(QStringLiteral("Setting"), key))
            return std::nullopt;
        return ini.ReadString(QStringLiteral("Setting"), key).trimmed();
    };
    contents.DataFrom =
        data::GridDataFromByName(value(QStringLiteral("DataFrom")).value_or(QString()));
    bool ok = false;
    const int quantity = value(QStringLiteral("QuantityCtrlCol")).value_or(QString()).toInt(&ok);
    contents.QuantityCtrlCol = ok ? quantity : -1;
    if (contents.DataFrom == data::dfLink) {
        contents.Setting.FileName = value(QStringLiteral("FileName")).value_or(QString());
        contents.Setting.ExFileName = value(QStringLiteral("ExFileName")).value_or(QString());
    } else if (contents.DataFrom == data::dfDatabase) {
        contents.Setting.Connection = value(QStringLiteral("Connection")).value_or(QString());
        contents.Setting.SQL = value(QStringLiteral("SQL")).value_or(QString());
    }
    if (contents.DataFrom)
        contents.Setting.DataFrom = *contents.DataFrom;
}

void WriteProjectFile(const QString& path, const ProjectContents& contents) {
    const QFileInfo target(path);
    const QString temporary =
        target.absoluteDir().filePath(QStringLiteral(".%1.saving-%2")
                                          .arg(target.fileName())
                                          .arg(QCoreApplication::applicationPid()));
    try {
        {
            auto root = TStgStorageWriter::CreateFile(temporary);
            const QByteArray version = QByteArray(kProductLine) + "\r\n" +
                                       contents.VersionText.toLatin1() + "\r\n" +
                                       QByteArray(kEditionLabel) + "\r\n";
            root->WriteStream(kVersionStream, version);
            if (!contents.DocumentText.isEmpty())
                root->WriteStream(kDocumentStream, ZlibCompress(contents.DocumentText));
            auto data = root->CreateStorage(kDataStorage);
            data->WriteStream(kSettingStream, DataSettingText(contents));
            if (contents.DataFrom == data::dfInner)
                data->WriteStream(kDataStream, ZlibCompress(contents.Table.SaveGridStream()));
            data->Commit();
            data.reset();
            root->Commit();
        }
        // Replace the old file only now that the new one is complete.
        if (QFile::exists(path) && !QFile::remove(path))
            throw ProjectError(
                QStringLiteral("Cannot replace %1: the file is locked or read-only.").arg(path));
        if (!QFile::rename(temporary, path))
            throw ProjectError(QStringLiteral("Cannot write %1.").arg(path));
    } catch (const std::exception& error) {
        QFile::remove(temporary);
        if (dynamic_cast<const ProjectError*>(&error))
            throw;
        throw ProjectError(QString::fromUtf8(error.what()));
    }
}

ProjectContents ReadProjectFile(const QString& path, qint64 maxInflated) {
    auto root = TStgStorageReader::OpenFile(path);
    if (!root)
        throw UnsupportedProjectFormat();
    ProjectContents contents;
    contents.DataFrom.reset();
    try {
        const QStringList versionLines = QString::fromLatin1(root->ReadStream(kVersionStream, 4096))
                                             .split(QStringLiteral("\r\n"));
        if (versionLines.size() < 3)
            throw ProjectError(QStringLiteral("The project's version information is incomplete."));
        contents.VersionText = versionLines[1];
        contents.DocumentText = ZlibDecompress(root->ReadStream(kDocumentStream), maxInflated);
        if (auto dataStorage = root->OpenStorage(kDataStorage);
            dataStorage && dataStorage->Exists(kSettingStream)) {
            contents.HasSettings = true;
            ReadDataSetting(dataStorage->ReadStream(kSettingStream, 1024 * 1024), contents);
            if (contents.DataFrom == data::dfInner && dataStorage->Exists(kDataStream)) {
                const QByteArray grid =
                    ZlibDecompress(dataStorage->ReadStream(kDataStream), maxInflated);
                // Version texts are compared as plain strings, as older files expect.
                if (contents.VersionText < QLatin1String("7.4"))
                    contents.Table.LoadOldTextLayout(grid);
                else
                    contents.Table.LoadGridStream(grid);
                contents.Table.QuantityCtrlCol = contents.QuantityCtrlCol;
                contents.HasTable = true;
            }
        }
    } catch (const ProjectError&) {
        throw;
    } catch (const std::exception& error) {
        throw ProjectError(QStringLiteral("The project %1 cannot be read: %2")
                               .arg(QFileInfo(path).fileName(), QString::fromUtf8(error.what())));
    }
    return contents;
}

} // namespace strellis::app
