#pragma once
// The element library: the user's own collection of pictures, kept in one compound file with
// one stream per picture (named after the picture's file, holding its bytes unchanged). The
// file is rewritten whole for every change, next to the target first, so a failed write never
// destroys the library. A file that cannot be read is renamed aside and an empty library starts.

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QStringList>

#include <vector>

namespace strellis::app {

inline constexpr int kLibraryThumbnailSize = 48;

struct TLibraryItem {
    QString Name;      // stream name: the picture's file name without its folder
    QImage Thumbnail;  // 48 x 48, transparent around the picture; blank when undecodable
};

class TImageLibrary {
public:
    // "<XDG data folder>/Tavik Strellis/ImgLibs.lib".
    static QString DefaultFileName();
    // A 48 x 48 thumbnail: the picture scaled (up or down) to fit 44 x 44, centred.
    static QImage MakeThumbnail(const QByteArray& pictureBytes);
    // The stream name a picture file gets: its file name, shortened to the storage's limit of
    // 31 characters with the extension kept.
    static QString StreamNameFor(const QString& filePath);

    const QString& FileName() const { return FFileName; }
    // Sets the path; a path differing only in case or surrounding blanks does not reload.
    // Returns true when the library was (re)loaded.
    bool SetFileName(const QString& path);
    // Reads the file again. A damaged file is renamed aside (LastError says so) and the
    // library starts empty.
    void Reload();

    // Items in the order the storage lists them.
    const std::vector<TLibraryItem>& Items() const { return FItems; }
    QStringList Names() const;
    bool Contains(const QString& name) const;

    // Adds picture files (a stream of the same name is replaced); false with LastError when a
    // file cannot be read or the library cannot be written (nothing is changed then).
    bool AddFiles(const QStringList& files);
    // Removes one picture; false when it is not there or the library cannot be written.
    bool Delete(const QString& name);
    // The picture's bytes; empty when the library has no such picture.
    QByteArray PictureBytes(const QString& name) const;

    // The last failure, or the damaged-file notice of the last load; empty when none.
    const QString& LastError() const { return FLastError; }
    // Where the last damaged file was moved; empty when none.
    const QString& SetAsidePath() const { return FSetAside; }

private:
    // Every stream of the file (name, bytes); false when the file is damaged.
    bool ReadAll(std::vector<std::pair<QString, QByteArray>>& streams, QString& error) const;
    bool WriteAll(const std::vector<std::pair<QString, QByteArray>>& streams);
    void SetAside(const QString& reason);

    QString FFileName;
    std::vector<TLibraryItem> FItems;
    QString FLastError;
    QString FSetAside;
};

} // namespace strellis::app
