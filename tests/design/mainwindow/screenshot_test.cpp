// Pictures of the main window for a person to look at (test-artifacts/designer-*.png): an
// example at 100 % and 200 %, the Japanese, Korean and Thai interfaces, and a selected barcode
// with its rows in English and Japanese at the screen's scale (run under
// `xvfb-run -s "-screen 0 1440x900x24"` with QT_QPA_PLATFORM=xcb and QT_SCALE_FACTOR=1 or 2).
// The checks make sure the scripts have fonts and the pictures show a drawn label.

#include "design/mainwindow/main_window.h"
#include "design/mainwindow/ribbon.h"
#include "design/properties/virtual_property_tree.h"
#include "design/surface/document_editor.h"
#include "model/barcode_graph.h"
#include "model/document.h"

#include <QApplication>
#include <QDir>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QImage>
#include <QScreen>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace strellis::design {
namespace {

// Distinct colours in a picture, counted up to a limit.
int ColourCount(const QImage& image, int limit = 64) {
    QList<QRgb> seen;
    for (int y = 0; y < image.height(); y += 3)
        for (int x = 0; x < image.width(); x += 3) {
            const QRgb c = image.pixel(x, y);
            if (!seen.contains(c)) {
                seen.append(c);
                if (seen.size() >= limit)
                    return limit;
            }
        }
    return int(seen.size());
}

class Screenshots : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        qputenv("XDG_DATA_HOME", dir.filePath(QStringLiteral("data")).toUtf8());
        QDir().mkpath(QStringLiteral(STRELLIS_TEST_ARTIFACTS));
        window = std::make_unique<TForm_Main>(dir.filePath(QStringLiteral("settings.conf")));
        window->resize(1280, 800);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        ASSERT_TRUE(
            window->OpenFile(QStringLiteral(STRELLIS_SOURCE_DIR "/examples/shipping-label.kzt7")));
        window->Ribbon()->SetCurrentIndex(1);
        window->Editor()->SetFocusedGraph(window->Document()->GraphRoot()->Graphs()[0]);
        QApplication::processEvents();
    }
    void TearDown() override { window->close(); }

    QImage Shot(const char* name) {
        QApplication::processEvents();
        const QImage image = window->grab().toImage();
        image.save(QStringLiteral(STRELLIS_TEST_ARTIFACTS "/") + QLatin1String(name));
        return image;
    }

    QTemporaryDir dir;
    std::unique_ptr<TForm_Main> window;
};

TEST_F(Screenshots, ExampleAtOneAndTwoTimes) {
    window->Editor()->SetScale(1.0);
    const QImage normal = Shot("designer-100.png");
    window->Editor()->SetScale(2.0);
    const QImage doubled = Shot("designer-200.png");
    EXPECT_EQ(normal.size(), doubled.size());
    EXPECT_NE(normal, doubled);
    const QImage surface = window->Editor()->viewport()->grab().toImage();
    EXPECT_GE(ColourCount(surface), 8); // label, elements, rulers, work area
}

TEST_F(Screenshots, AsianAndThaiInterfacesHaveFonts) {
    struct Case {
        TLanguageType language;
        QFontDatabase::WritingSystem script;
        const char* file;
    } cases[] = {{Janpanese, QFontDatabase::Japanese, "designer-ja.png"},
                 {korean, QFontDatabase::Korean, "designer-ko.png"},
                 {Thai, QFontDatabase::Thai, "designer-th.png"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        EXPECT_FALSE(QFontDatabase::families(c.script).isEmpty());
        window->SetInterfaceLanguage(c.language);
        const QString caption = window->Ribbon()->TabBar()->tabText(0);
        // Every character of the caption is in the font the tab bar uses or in a fallback
        // font for its script.
        const QFontMetrics metrics(window->Ribbon()->TabBar()->font());
        const QStringList fallbacks = QFontDatabase::families(c.script);
        for (QChar ch : caption) {
            if (ch.isSpace())
                continue;
            bool found = metrics.inFont(ch);
            for (int i = 0; !found && i < fallbacks.size(); ++i)
                found = QFontMetrics(QFont(fallbacks[i])).inFont(ch);
            EXPECT_TRUE(found) << "no font for U+" << std::hex << int(ch.unicode());
        }
        Shot(c.file);
    }
}

// The window filling a 1440 x 900 screen (or the screen there is), with the shipping label's
// barcode selected and the panel showing its rows, in English and Japanese. The pictures are
// named by the scale the screen runs at.
TEST_F(Screenshots, SelectedBarcodeWithItsRows) {
    const QSize screen = window->screen()->availableGeometry().size();
    window->resize(screen.boundedTo(QSize(1440, 900)));
    QApplication::processEvents();
    TGraph* barcode = nullptr;
    for (TGraph* g : window->Document()->GraphRoot()->Graphs())
        if (dynamic_cast<TBarcodeGraph*>(g))
            barcode = g;
    ASSERT_NE(barcode, nullptr);
    window->Editor()->SetFocusedGraph(barcode);
    window->Editor()->ScaleToFitWindow();
    auto* panel = window->findChild<TVirtualPropertyTree*>();
    ASSERT_NE(panel, nullptr);
    const int scale = int(std::lround(window->devicePixelRatioF()));
    for (const auto& [language, tag] : {std::pair{English, "en"}, std::pair{Janpanese, "ja"}}) {
        SCOPED_TRACE(tag);
        window->SetInterfaceLanguage(language);
        QApplication::processEvents();
        EXPECT_EQ(panel->FocusedGraph(), barcode);
        EXPECT_GE(panel->GetFieldIndex(window->Language().Property(proSymbology)), 0);
        EXPECT_GE(panel->GetFieldIndex(window->Language().Property(proBarWidth)), 0);
        const QImage image = Shot(QStringLiteral("designer-barcode-%1-%2x.png")
                                      .arg(QLatin1String(tag))
                                      .arg(scale)
                                      .toLatin1()
                                      .constData());
        EXPECT_EQ(image.size(), window->size() * scale);
        EXPECT_GE(ColourCount(panel->grab().toImage()), 4); // rows, grid lines, text, editor
    }
}

} // namespace
} // namespace strellis::design
