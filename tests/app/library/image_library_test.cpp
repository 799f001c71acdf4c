// The element library file: pictures added and read back through a real compound file,
// thumbnails, replacing and deleting, and a damaged file set aside.
#include "app/library/image_library.h"
#include "app/project/compound_file.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace strellis::app {
namespace {

// Bounding box of the visible (non-transparent) pixels.
QRect Opaque(const QImage& image) {
    // A default QRect is null, and uniting it with a pixel's 1 x 1 rectangle gives that rectangle.
    // A picture with no pixel above alpha 128 therefore returns an empty box.
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) > 128)
                box |= QRect(x, y, 1, 1);
    return box;
}

// Each test gets its own temporary folder, removed with the fixture, holding both the source
// pictures and the library file.
class ImageLibraryTest : public ::testing::Test {
protected:
    // Writes a solid-colour picture under the folder, creating any missing subfolders, and returns
    // its path. The format string picks the encoder.
    QString Picture(const QString& relative, int w, int h, const char* format, QColor color) {
        const QString path = dir.filePath(relative);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QImage image(w, h, QImage::Format_RGB32);
        image.fill(color);
        EXPECT_TRUE(image.save(path, format)) << path.toStdString();
        return path;
    }
    // Every test uses this path, inside a data subfolder that the library must create on its first
    // write.
    QString LibraryPath() const { return dir.filePath(QStringLiteral("data/ImgLibs.lib")); }

    QTemporaryDir dir;
};

// Adds three pictures, then checks through a second library on the same file that the names, bytes
// and thumbnails come back.
TEST_F(ImageLibraryTest, AddedPicturesAreThereForTheNextReader) {
    const QStringList files = {Picture("a/logo.png", 200, 100, "PNG", Qt::red),
                               Picture("a/photo.jpg", 40, 80, "JPEG", Qt::green),
                               Picture("a/icon.bmp", 16, 16, "BMP", Qt::blue)};
    TImageLibrary library;
    library.SetFileName(LibraryPath()); // the folder does not exist yet
    EXPECT_TRUE(library.Items().empty());
    ASSERT_TRUE(library.AddFiles(files)) << library.LastError().toStdString();
    EXPECT_TRUE(library.LastError().isEmpty());

    TImageLibrary second;
    second.SetFileName(LibraryPath());
    // Sorted first, so the test does not depend on the order of the stored streams.
    QStringList names = second.Names();
    names.sort();
    EXPECT_EQ(names, QStringList({"icon.bmp", "logo.png", "photo.jpg"}));
    // The streams hold the files' bytes unchanged.
    QFile original(files[1]);
    ASSERT_TRUE(original.open(QIODevice::ReadOnly));
    EXPECT_EQ(second.PictureBytes(QStringLiteral("photo.jpg")), original.readAll());
    EXPECT_TRUE(second.PictureBytes(QStringLiteral("missing.png")).isEmpty());

    // Thumbnails: 48 x 48, the picture fitted into 44 x 44 and centred, small ones enlarged.
    for (const TLibraryItem& item : second.Items()) {
        SCOPED_TRACE(item.Name.toStdString());
        EXPECT_EQ(item.Thumbnail.size(), QSize(48, 48));
        // Worked cases: 200 x 100 scales by 44/200 to 44 x 22, centred at (48-44)/2 = 2 and
        // (48-22)/2 = 13. 40 x 80 gives 22 x 44 at 13,2. 16 x 16 grows to 44 x 44 at 2,2.
        const QRect box = Opaque(item.Thumbnail);
        if (item.Name == QLatin1String("logo.png"))
            EXPECT_EQ(box, QRect(2, 13, 44, 22));
        else if (item.Name == QLatin1String("icon.bmp"))
            EXPECT_EQ(box, QRect(2, 2, 44, 44));
        else
            EXPECT_EQ(box, QRect(13, 2, 22, 44));
    }
}

// An item is named by the file name alone, not its folder, so two/logo.png replaces one/logo.png.
TEST_F(ImageLibraryTest, SameFileNameReplacesAndDeleteRemoves) {
    TImageLibrary library;
    library.SetFileName(LibraryPath());
    ASSERT_TRUE(library.AddFiles({Picture("one/logo.png", 10, 10, "PNG", Qt::red)}));
    const QString second = Picture("two/logo.png", 20, 10, "PNG", Qt::blue);
    ASSERT_TRUE(library.AddFiles({second, Picture("two/other.png", 5, 5, "PNG", Qt::black)}));
    // Two items, logo.png and other.png, and logo.png now has the replacement's 20 x 10 size.
    EXPECT_EQ(library.Items().size(), 2u);
    EXPECT_EQ(QImage::fromData(library.PictureBytes(QStringLiteral("logo.png"))).size(),
              QSize(20, 10));

    ASSERT_TRUE(library.Delete(QStringLiteral("logo.png")));
    EXPECT_EQ(library.Names(), QStringList({"other.png"}));
    // Deleting the same name a second time reports failure.
    EXPECT_FALSE(library.Delete(QStringLiteral("logo.png")));
    // A fresh reader confirms that the delete reached the file.
    TImageLibrary reader;
    reader.SetFileName(LibraryPath());
    EXPECT_EQ(reader.Names(), QStringList({"other.png"}));
    // No temporary file is left next to the library.
    EXPECT_EQ(QDir(QFileInfo(LibraryPath()).absolutePath())
                  .entryList(QDir::Files | QDir::Hidden)
                  .size(),
              1);
}

// A name too long for a stream is shortened, and a file that is not a picture is still stored.
TEST_F(ImageLibraryTest, LongNamesAndUndecodablePictures) {
    const QString longName =
        QStringLiteral("a-very-long-picture-name-that-does-not-fit-the-storage.png");
    // Shortened to 31 characters, the longest stream name a compound file allows, with the
    // extension kept at the end.
    EXPECT_EQ(TImageLibrary::StreamNameFor(longName).size(), 31);
    EXPECT_TRUE(TImageLibrary::StreamNameFor(longName).endsWith(QLatin1String(".png")));
    TImageLibrary library;
    library.SetFileName(LibraryPath());
    const QString notPicture = dir.filePath(QStringLiteral("notes.png"));
    QFile f(notPicture);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("not a picture");
    f.close();
    ASSERT_TRUE(library.AddFiles({Picture(longName, 8, 8, "PNG", Qt::red), notPicture}));
    // Both files are stored. The undecodable one gets a thumbnail with no visible pixel, and the 8
    // x 8 picture fills the 44 x 44 box.
    ASSERT_EQ(library.Items().size(), 2u);
    for (const TLibraryItem& item : library.Items())
        if (item.Name == QLatin1String("notes.png"))
            EXPECT_TRUE(Opaque(item.Thumbnail).isEmpty());
        else
            EXPECT_EQ(Opaque(item.Thumbnail), QRect(2, 2, 44, 44));
    // A missing file makes AddFiles fail and set an error, while the items already stored stay as
    // they were.
    EXPECT_FALSE(library.AddFiles({dir.filePath(QStringLiteral("missing.png"))}));
    EXPECT_FALSE(library.LastError().isEmpty());
    EXPECT_EQ(library.Items().size(), 2u);
}

TEST_F(ImageLibraryTest, DamagedFileIsSetAsideAndAnEmptyLibraryStarts) {
    {
        // The block ends this library before its file is cut short.
        TImageLibrary library;
        library.SetFileName(LibraryPath());
        ASSERT_TRUE(library.AddFiles({Picture("logo.png", 300, 150, "PNG", Qt::red)}));
    }
    QFile file(LibraryPath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray whole = file.readAll();
    file.close();
    // Keeping one third of the bytes leaves a file the library cannot read.
    const QByteArray truncated = whole.left(whole.size() / 3);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(truncated);
    file.close();

    TImageLibrary library;
    library.SetFileName(LibraryPath());
    // The damaged file yields an empty library and an error that names the set-aside path in
    // native separators.
    EXPECT_TRUE(library.Items().empty());
    EXPECT_TRUE(library.LastError().contains(QLatin1String("could not be read")))
        << library.LastError().toStdString();
    ASSERT_FALSE(library.SetAsidePath().isEmpty());
    EXPECT_TRUE(library.LastError().contains(QDir::toNativeSeparators(library.SetAsidePath())));
    const QString asidePath = library.SetAsidePath();
    QFile aside(asidePath);
    ASSERT_TRUE(aside.open(QIODevice::ReadOnly));
    // The damaged bytes are moved aside unchanged, and nothing is left at the library path.
    EXPECT_EQ(aside.readAll(), truncated); // kept as it was
    aside.close();
    EXPECT_FALSE(QFile::exists(LibraryPath()));

    // The new library works, and the kept file stays untouched.
    ASSERT_TRUE(library.AddFiles({Picture("icon.png", 16, 16, "PNG", Qt::blue)}));
    // New pictures go into a fresh file at the library path.
    EXPECT_EQ(library.Names(), QStringList({"icon.png"}));
    EXPECT_EQ(QFileInfo(asidePath).size(), truncated.size());
}

// SetFileName returns true when it loads the named file. Given the same path with surrounding
// spaces and in upper case, it returns false and keeps its items.
TEST_F(ImageLibraryTest, SamePathInAnotherCaseDoesNotReload) {
    TImageLibrary library;
    EXPECT_TRUE(library.SetFileName(LibraryPath()));
    ASSERT_TRUE(library.AddFiles({Picture("logo.png", 4, 4, "PNG", Qt::red)}));
    // Remove the file behind the library's back: a reload would find it empty.
    ASSERT_TRUE(QFile::remove(LibraryPath()));
    // The library file has been removed, so finding logo.png still listed shows that no reload
    // took place.
    EXPECT_FALSE(library.SetFileName(QStringLiteral("  ") + LibraryPath().toUpper() +
                                     QStringLiteral(" ")));
    EXPECT_EQ(library.Names(), QStringList({"logo.png"}));
    // A different path is loaded, and with no file there the library is empty.
    EXPECT_TRUE(library.SetFileName(dir.filePath(QStringLiteral("other.lib"))));
    EXPECT_TRUE(library.Items().empty());
}

} // namespace
} // namespace strellis::app
