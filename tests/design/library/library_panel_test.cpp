// The element library panel: pictures added through its Add button, seen by a panel created
// later over the same data folder, dragged onto the label and saved; delete with confirmation;
// a damaged library file reported and set aside.
#include "app/library/image_library.h"
#include "app/project/label_project.h"
#include "design/library/image_listview.h"
#include "design/surface/document_editor.h"
#include "model/document.h"
#include "model/image_graph.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace strellis::testing {
namespace {

// Runs `act` on the first modal window that opens.
class ModalHandler {
public:
    // Polls every 10 ms for an active modal widget. On the first one found, it stops the timer so
    // the action runs only once, sets Seen, and then runs the action on that widget. The lambda
    // captures this, so the handler must stay in place and alive until the modal has opened;
    // destroying it stops the polling.
    explicit ModalHandler(std::function<void(QWidget*)> act) : FAct(std::move(act)) {
        QObject::connect(&FTimer, &QTimer::timeout, [this] {
            if (QWidget* w = QApplication::activeModalWidget()) {
                FTimer.stop();
                Seen = true;
                FAct(w);
            }
        });
        FTimer.start(10);
    }
    // Only set once a modal widget was found, so a test can tell "never opened" apart from "opened
    // and handled".
    bool Seen = false;

private:
    std::function<void(QWidget*)> FAct;
    QTimer FTimer;
};

// Gives the event loop five passes so work queued by a click is handled. It never sleeps, so
// timers that are not yet due may still be pending afterwards.
void Settle() {
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
}

// Item texts in row order, so the comparisons below also check the order of the list.
QStringList Captions(const QListWidget& list) {
    QStringList names;
    for (int i = 0; i < list.count(); ++i)
        names << list.item(i)->text();
    return names;
}

class LibraryPanelTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(data.isValid());
        // Redirects the standard data location into the temporary folder. The assertion checks
        // that the default library file name is actually derived from it.
        qputenv("XDG_DATA_HOME", data.path().toUtf8());
        libraryPath = app::TImageLibrary::DefaultFileName();
        ASSERT_TRUE(libraryPath.startsWith(data.path()));
    }
    void TearDown() override { qunsetenv("XDG_DATA_HOME"); }

    // Writes a solid image of the given pixel size and format into the pictures folder and returns
    // its path; a failed save is recorded without stopping the test.
    QString Picture(const QString& name, int w, int h, const char* format) {
        const QString path = pictures.filePath(name);
        QImage image(w, h, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        EXPECT_TRUE(image.save(path, format));
        return path;
    }

    QTemporaryDir data;
    QTemporaryDir pictures;
    QString libraryPath;
    TLanguage language;
};

TEST_F(LibraryPanelTest, AddedPicturesReachANewPanelAndDropOntoTheLabel) {
    Picture(QStringLiteral("wide.png"), 300, 150, "PNG");
    Picture(QStringLiteral("b-photo.jpg"), 60, 90, "JPEG");
    Picture(QStringLiteral("a-icon.bmp"), 16, 16, "BMP");
    {
        // Scoped so this panel is destroyed before the second panel is created over the same
        // library file.
        design::TLibraryPanel panel(language);
        panel.ListView()->SetLibFileName(libraryPath);
        panel.show();
        EXPECT_EQ(panel.ListView()->count(), 0);
        EXPECT_FALSE(panel.DeleteButton()->isEnabled());
        // Armed before the click, because the file chooser is expected to open from within that
        // click.
        ModalHandler chooser([this](QWidget* w) {
            auto* dialog = qobject_cast<QFileDialog*>(w);
            ASSERT_NE(dialog, nullptr);
            EXPECT_EQ(dialog->fileMode(), QFileDialog::ExistingFiles);
            dialog->setDirectory(pictures.path());
            auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            ASSERT_NE(name, nullptr);
            // Several files given as quoted names separated by spaces, the form a file dialog in
            // ExistingFiles mode reads from its name field.
            name->setText(QStringLiteral("\"wide.png\" \"b-photo.jpg\" \"a-icon.bmp\""));
            // QFileDialog's accept override is not public, so it is reached through QDialog's
            // public slot. The virtual call still runs the file dialog's own accept, which takes
            // the typed names.
            static_cast<QDialog*>(dialog)->accept();
        });
        QTest::mouseClick(panel.AddButton(), Qt::LeftButton);
        Settle();
        EXPECT_TRUE(chooser.Seen);
        EXPECT_EQ(panel.ListView()->count(), 3);
    }

    // As after a restart: a new panel over the same data folder.
    design::TLibraryPanel panel(language);
    // Uses the default name read again under the redirected data folder; SetUp asserted it lies
    // under the same folder as libraryPath.
    panel.ListView()->SetLibFileName(app::TImageLibrary::DefaultFileName());
    panel.show();
    design::TImageListview* list = panel.ListView();
    // The names were typed as wide, b-photo, a-icon, but they are listed alphabetically.
    ASSERT_EQ(Captions(*list), QStringList({"a-icon.bmp", "b-photo.jpg", "wide.png"}));
    // Thumbnails are 48 × 48 whatever the source size, the 16 × 16 icon included.
    EXPECT_EQ(list->iconSize(), QSize(48, 48));
    EXPECT_EQ(list->item(0)->icon().availableSizes().value(0), QSize(48, 48));

    // The drag payload of a thumbnail, dropped onto the design surface.
    QMimeData* payload = list->mimeData({list->item(2)});
    // The caller owns the QMimeData returned by mimeData; it is deleted only after both drag
    // events have used it.
    ASSERT_NE(payload, nullptr);
    EXPECT_EQ(payload->formats(), QStringList({QString::fromLatin1(design::kLibraryImageMimeType)}));
    // Item 2 is wide.png, so the payload decodes to its 300 × 150 pixels.
    EXPECT_EQ(QImage::fromData(payload->data(QString::fromLatin1(design::kLibraryImageMimeType)))
                  .size(),
              QSize(300, 150));

    app::TLabelProject project;
    project.New();
    project.Document().SetUnitType(Millimeter);
    design::TDocumentEditor editor;
    editor.resize(600, 400);
    editor.SetDocument(&project.Document());
    editor.show();
    Settle();
    const int before = project.Document().GraphRoot()->Graphs().Count();
    const QPointF at = editor.viewport()->rect().center();
    // The viewport must accept the drag-enter before it is sent the drop; both events go straight
    // to the viewport.
    QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, payload, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(editor.viewport(), &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(at, Qt::CopyAction, payload, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(editor.viewport(), &drop);
    EXPECT_TRUE(drop.isAccepted());
    delete payload;
    ASSERT_EQ(project.Document().GraphRoot()->Graphs().Count(), before + 1);
    auto* image = dynamic_cast<TImageGraph*>(project.Document().GraphRoot()->Graphs().Items(before));
    ASSERT_NE(image, nullptr);
    // Both sizes equal pixels / 96 × 25.4 mm: 300 / 96 × 25.4 = 79.375 and 150 / 96 × 25.4 =
    // 39.6875.
    EXPECT_NEAR(image->Width(), 79.375, 1e-3);
    EXPECT_NEAR(image->Height(), 39.6875, 1e-3);
    EXPECT_TRUE(image->EmbedPicture());

    QTemporaryDir out;
    const QString path = out.filePath(QStringLiteral("dropped.kzt7"));
    project.SaveProjectToFile(path);
    app::TLabelProject reopened;
    reopened.Open(path);
    ASSERT_EQ(reopened.Document().GraphRoot()->Graphs().Count(), before + 1);
    auto* saved =
        dynamic_cast<TImageGraph*>(reopened.Document().GraphRoot()->Graphs().Items(before));
    ASSERT_NE(saved, nullptr);
    // After saving and reopening, the embedded picture keeps the source's pixel dimensions.
    EXPECT_EQ(saved->ImgWidth(), 300);
    EXPECT_EQ(saved->ImgHeight(), 150);
}

TEST_F(LibraryPanelTest, DeleteAsksFirst) {
    design::TLibraryPanel panel(language);
    panel.ListView()->SetLibFileName(libraryPath);
    // Filled directly through the list view, with no file dialog involved.
    ASSERT_TRUE(panel.ListView()->AddImgItems(
        {Picture(QStringLiteral("one.png"), 8, 8, "PNG"), Picture(QStringLiteral("two.png"), 8, 8, "PNG")}));
    panel.show();
    panel.ListView()->setCurrentRow(0);
    ASSERT_TRUE(panel.DeleteButton()->isEnabled());

    // Builds a modal handler that presses the given button, after checking that the message
    // matches both the language table entry and its English wording.
    const auto answer = [this](QMessageBox::StandardButton button) {
        return [this, button](QWidget* w) {
            auto* box = qobject_cast<QMessageBox*>(w);
            ASSERT_NE(box, nullptr);
            EXPECT_EQ(box->text(), language.Message(pmConf_DelImage));
            EXPECT_EQ(box->text(), QStringLiteral("Are you sure you want to delete this image?"));
            box->button(button)->click();
        };
    };
    {
        ModalHandler no(answer(QMessageBox::No));
        QTest::mouseClick(panel.DeleteButton(), Qt::LeftButton);
        Settle();
        EXPECT_TRUE(no.Seen);
    }
    EXPECT_EQ(Captions(*panel.ListView()), QStringList({"one.png", "two.png"}));
    // Row 0 is selected again so the second, confirmed delete removes one.png.
    panel.ListView()->setCurrentRow(0);
    {
        ModalHandler yes(answer(QMessageBox::Yes));
        QTest::mouseClick(panel.DeleteButton(), Qt::LeftButton);
        Settle();
        EXPECT_TRUE(yes.Seen);
    }
    EXPECT_EQ(Captions(*panel.ListView()), QStringList({"two.png"}));
    // A separate reader over the same file shows the deletion reached the stored library, not only
    // the list.
    app::TImageLibrary reader;
    reader.SetFileName(libraryPath);
    EXPECT_EQ(reader.Names(), QStringList({"two.png"}));
}

TEST_F(LibraryPanelTest, DamagedLibraryIsReportedAndKept) {
    // Creates the library's folder under the fresh data location before the library file is
    // written there.
    QDir().mkpath(QFileInfo(libraryPath).absolutePath());
    {
        // Scoped so the library object is destroyed before its file is truncated below.
        app::TImageLibrary library;
        library.SetFileName(libraryPath);
        ASSERT_TRUE(library.AddFiles({Picture(QStringLiteral("logo.png"), 50, 50, "PNG")}));
    }
    QFile file(libraryPath);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    const QByteArray whole = file.readAll();
    // Cuts the file down to a quarter of its length so it can no longer be read whole.
    ASSERT_TRUE(file.resize(whole.size() / 4));
    file.close();

    design::TLibraryPanel panel(language);
    panel.show();
    // The panel is shown before the file is set, so the error box has a visible parent to appear
    // over.
    panel.ListView()->SetLibFileName(libraryPath);
    Settle();
    auto* box = panel.findChild<QMessageBox*>(QStringLiteral("LibraryErrorBox"));
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->isVisible());
    EXPECT_TRUE(box->text().contains(QLatin1String("could not be read"))) << box->text().toStdString();
    EXPECT_EQ(panel.ListView()->count(), 0);
    // The damaged file is moved to the set-aside path unchanged, at its truncated size, and
    // nothing is left at the library path.
    const QString aside = panel.ListView()->Library().SetAsidePath();
    ASSERT_FALSE(aside.isEmpty());
    EXPECT_EQ(QFileInfo(aside).size(), whole.size() / 4);
    EXPECT_FALSE(QFile::exists(libraryPath));
    box->accept();
}

} // namespace
} // namespace strellis::testing
