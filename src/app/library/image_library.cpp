/*
 * Keeps a picture library in a compound storage file, one stream per picture, and in memory a list
 * of names with thumbnails. Each change reads every stream, edits that list, writes a complete new
 * file beside the old one and renames it into place, and then Reload rebuilds the items from disk.
 * A library file that cannot be read is renamed aside and an empty library is started. FLastError
 * carries the message for the caller. AddFiles does nothing until SetFileName has set a file.
 */
#include "app/library/image_library.h"

#include "app/project/compound_file.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QStandardPaths>

#include <algorithm>

namespace strellis::app {

namespace {
// Stream names are cut to this length by StreamNameFor.
constexpr int kMaxStreamName = 31;
// Limits both reading a stream and adding a file, so a damaged or huge entry cannot exhaust
// memory.
constexpr qint64 kMaxPictureBytes = 64 * 1024 * 1024;
} // namespace

QString TImageLibrary::DefaultFileName() {
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    return QDir(base).filePath(QStringLiteral("Tavik Strellis/ImgLibs.lib"));
}

// A picture that cannot be decoded yields a fully transparent thumbnail. The picture is fitted
// into the side minus 4, leaving 2 pixels on each edge. For a side of 64, a 300×150 picture gets s
// = 60/300 = 0.2 and is drawn 60×30 at (2, 17).
QImage TImageLibrary::MakeThumbnail(const QByteArray& bytes) {
    QImage thumb(kLibraryThumbnailSize, kLibraryThumbnailSize, QImage::Format_ARGB32_Premultiplied);
    thumb.fill(Qt::transparent);
    const QImage picture = QImage::fromData(bytes);
    if (picture.isNull())
        return thumb;
    const double room = kLibraryThumbnailSize - 4;
    const double sx = picture.width() == 0 ? 1.0 : room / picture.width();
    const double sy = picture.height() == 0 ? 1.0 : room / picture.height();
    const double s = std::min(sx, sy);
    const double w = picture.width() * s, h = picture.height() * s;
    QPainter p(&thumb);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.setRenderHint(QPainter::Antialiasing);
    p.drawImage(QRectF((kLibraryThumbnailSize - w) / 2, (kLibraryThumbnailSize - h) / 2, w, h),
                picture);
    return thumb;
}

QString TImageLibrary::StreamNameFor(const QString& filePath) {
    const QString name = QFileInfo(filePath).fileName();
    // Longer names keep an extension of up to 10 characters. For example, a 40-character name
    // ending in ".jpeg" becomes its first 26 characters plus ".jpeg". A longer suffix is dropped,
    // and the name is simply cut to 31 characters.
    if (name.size() <= kMaxStreamName)
        return name;
    const QString suffix = QFileInfo(name).suffix();
    const QString ext = suffix.isEmpty() || suffix.size() > 10 ? QString() : QLatin1Char('.') + suffix;
    return name.left(kMaxStreamName - ext.size()) + ext;
}

bool TImageLibrary::SetFileName(const QString& path) {
    // The names are compared ignoring case and surrounding blanks. An unchanged, non-empty name
    // returns false without reloading; any other name, even an empty one, reloads.
    if (path.trimmed().toUpper() == FFileName.trimmed().toUpper() && !FFileName.isEmpty())
        return false;
    FFileName = path;
    Reload();
    return true;
}

QStringList TImageLibrary::Names() const {
    QStringList names;
    for (const TLibraryItem& item : FItems)
        names << item.Name;
    return names;
}

bool TImageLibrary::Contains(const QString& name) const {
    return Names().contains(name, Qt::CaseInsensitive);
}

bool TImageLibrary::ReadAll(std::vector<std::pair<QString, QByteArray>>& streams,
                            QString& error) const {
    streams.clear();
    // With no name or no file, the library counts as empty and reading succeeds. Sub-storages are
    // skipped, and a failure clears any streams already read.
    if (FFileName.isEmpty() || !QFileInfo(FFileName).isFile())
        return true;
    auto root = TStgStorageReader::OpenFile(FFileName);
    if (!root) {
        error = QStringLiteral("it is not a library file");
        return false;
    }
    try {
        for (const QString& name : root->Names()) {
            if (root->IsStorage(name))
                continue;
            streams.emplace_back(name, root->ReadStream(name, kMaxPictureBytes));
        }
    } catch (const std::exception& e) {
        error = QString::fromUtf8(e.what());
        streams.clear();
        return false;
    }
    return true;
}

void TImageLibrary::SetAside(const QString& reason) {
    // Keep the damaged file under a new name that no other file has.
    const QString stamp = QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString target = FFileName + QStringLiteral(".damaged-") + stamp;
    // Numbering starts at 2 and stops at the first name that does not exist. If the rename fails,
    // the file stays in place and the message asks the user to move it.
    for (int n = 2; QFileInfo::exists(target); ++n)
        target = FFileName + QStringLiteral(".damaged-%1-%2").arg(stamp).arg(n);
    if (QFile::rename(FFileName, target)) {
        FSetAside = target;
        FLastError = QStringLiteral("The element library %1 could not be read (%2). It was kept "
                                    "as %3 and an empty library was started.")
                         .arg(QDir::toNativeSeparators(FFileName), reason,
                              QDir::toNativeSeparators(target));
    } else {
        FSetAside.clear();
        FLastError = QStringLiteral("The element library %1 could not be read (%2), and it "
                                    "could not be renamed. Move or delete it to start a new "
                                    "library.")
                         .arg(QDir::toNativeSeparators(FFileName), reason);
    }
}

void TImageLibrary::Reload() {
    // The error and set-aside state are cleared first, so after the call they describe only this
    // load.
    FItems.clear();
    FLastError.clear();
    FSetAside.clear();
    std::vector<std::pair<QString, QByteArray>> streams;
    QString error;
    if (!ReadAll(streams, error)) {
        SetAside(error);
        return;
    }
    for (const auto& [name, bytes] : streams)
        FItems.push_back({name, MakeThumbnail(bytes)});
}

bool TImageLibrary::WriteAll(const std::vector<std::pair<QString, QByteArray>>& streams) {
    const QFileInfo target(FFileName);
    if (!QDir().mkpath(target.absolutePath())) {
        FLastError = QStringLiteral("Cannot create the folder %1.").arg(target.absolutePath());
        return false;
    }
    // The temporary file sits in the same folder and its name carries the process id, so the final
    // rename stays within one folder and two processes do not share a file.
    const QString temporary =
        target.absoluteDir().filePath(QStringLiteral(".%1.saving-%2")
                                          .arg(target.fileName())
                                          .arg(QCoreApplication::applicationPid()));
    try {
        {
            auto root = TStgStorageWriter::CreateFile(temporary);
            for (const auto& [name, bytes] : streams)
                root->WriteStream(name, bytes);
            // The writer's scope closes before the rename, so only a finished file replaces the
            // library.
            root->Commit();
        }
        // Replace the old file only now that the new one is complete.
        if (QFile::exists(FFileName) && !QFile::remove(FFileName))
            throw CompoundFileError(
                QStringLiteral("Cannot replace %1: the file is locked or read-only.")
                    .arg(FFileName));
        if (!QFile::rename(temporary, FFileName))
            throw CompoundFileError(QStringLiteral("Cannot write %1.").arg(FFileName));
    } catch (const std::exception& e) {
        QFile::remove(temporary);
        FLastError = QString::fromUtf8(e.what());
        return false;
    }
    return true;
}

bool TImageLibrary::AddFiles(const QStringList& files) {
    FLastError.clear();
    if (FFileName.isEmpty()) {
        FLastError = QStringLiteral("No library file is set.");
        return false;
    }
    std::vector<std::pair<QString, QByteArray>> streams;
    QString error;
    // An unreadable library is set aside, and the new file then holds only the pictures added now.
    if (!ReadAll(streams, error)) {
        SetAside(error);
        streams.clear();
    }
    for (const QString& path : files) {
        QFile file(path);
        // The first unreadable or oversized picture aborts the whole call before anything is
        // written.
        if (!file.open(QIODevice::ReadOnly)) {
            FLastError = QStringLiteral("Cannot read the picture %1: %2").arg(path, file.errorString());
            return false;
        }
        if (file.size() > kMaxPictureBytes) {
            FLastError = QStringLiteral("The picture %1 is too large for the library.").arg(path);
            return false;
        }
        const QString name = StreamNameFor(path);
        const QByteArray bytes = file.readAll();
        auto it = std::find_if(streams.begin(), streams.end(), [&](const auto& s) {
            return s.first.compare(name, Qt::CaseInsensitive) == 0;
        });
        // A picture whose stream name matches an existing one in any case replaces that picture's
        // bytes.
        if (it != streams.end())
            it->second = bytes;
        else
            streams.emplace_back(name, bytes);
    }
    if (!WriteAll(streams))
        return false;
    // Reload clears FLastError, so a set-aside notice from above is restored unless the reload
    // reports its own error.
    const QString notice = FLastError;
    Reload();
    if (FLastError.isEmpty())
        FLastError = notice;
    return true;
}

bool TImageLibrary::Delete(const QString& name) {
    FLastError.clear();
    std::vector<std::pair<QString, QByteArray>> streams;
    QString error;
    // After a failed read, the file is set aside and the reload starts an empty library.
    if (!ReadAll(streams, error)) {
        SetAside(error);
        Reload();
        return false;
    }
    const auto it = std::find_if(streams.begin(), streams.end(), [&](const auto& s) {
        return s.first.compare(name, Qt::CaseInsensitive) == 0;
    });
    // An unknown name returns false without writing.
    if (it == streams.end())
        return false;
    streams.erase(it);
    if (!WriteAll(streams))
        return false;
    Reload();
    return true;
}

// Each call opens the file again, and every failure yields an empty array.
QByteArray TImageLibrary::PictureBytes(const QString& name) const {
    if (FFileName.isEmpty() || !QFileInfo(FFileName).isFile())
        return {};
    auto root = TStgStorageReader::OpenFile(FFileName);
    if (!root || !root->Exists(name))
        return {};
    try {
        return root->ReadStream(name, kMaxPictureBytes);
    } catch (const std::exception&) {
        return {};
    }
}

} // namespace strellis::app
