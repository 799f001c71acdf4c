// The command registry: a misspelt name fails where it is written, a handler brings its enabled
// test, the window's ribbon and menus are made from the declared commands, and the shape
// buttons show the shapes they draw.

#include "app/language/language.h"
#include "design/mainwindow/command_icons.h"
#include "design/mainwindow/commands.h"
#include "design/mainwindow/main_window.h"
#include "design/mainwindow/ribbon.h"
#include "graphics/gp.h"
#include "model/element_kinds.h"
#include "model/graph.h"

#include <QAction>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTransform>
#include <QWidget>
#include <gtest/gtest.h>

namespace strellis::design {
namespace {

class CommandsTest : public testing::Test {
protected:
    void SetUp() override { DeclareMainWindowCommands(commands); }
    QWidget owner;
    TCommandRegistry commands{&owner};
};

TEST_F(CommandsTest, MisspeltNameFailsAtOnce) {
    EXPECT_THROW(commands.SetHandler(QStringLiteral("Act_DataAddRw"), [] {}), EUnknownCommand);
    EXPECT_THROW(commands.SetToggleHandler(QStringLiteral("Act_ShowGrd"), [](bool) {}),
                 EUnknownCommand);
    EXPECT_THROW(commands.Action(QStringLiteral("Act_FileOpn")), EUnknownCommand);
    try {
        commands.SetHandler(QStringLiteral("Act_Prnt"), [] {});
        ADD_FAILURE() << "no exception";
    } catch (const EUnknownCommand& e) {
        EXPECT_EQ(e.Name, QStringLiteral("Act_Prnt"));
    }
    // A layout naming a command nobody declared fails when the ribbon or a menu is built.
    TRibbon ribbon;
    const std::vector<TRibbonPageLayout> layout = {
        {"RPage_Test", "Test", {{"RGroup_Test", "Test", {{"Act_FileNew"}, {"Act_FileSve"}}}}}};
    EXPECT_THROW(BuildRibbon(ribbon, commands, layout, [](TButtonMenu) { return nullptr; }),
                 EUnknownCommand);
    QMenu menu;
    EXPECT_THROW(FillMenu(menu, commands, {QStringLiteral("Act_Copy"), QStringLiteral("Act_Cpy")}),
                 EUnknownCommand);
    // A name declared twice is a fault too.
    TCommandDeclaration again;
    again.Name = QStringLiteral("Act_Copy");
    EXPECT_THROW(commands.Declare(again), std::logic_error);
}

TEST_F(CommandsTest, HandlerBringsItsEnabledTest) {
    QAction* print = commands.Action(QStringLiteral("Act_Print"));
    commands.UpdateStates();
    EXPECT_FALSE(print->isEnabled()) << "no handler: disabled";
    EXPECT_FALSE(commands.HasHandler(QStringLiteral("Act_Print")));

    bool allowed = false;
    int runs = 0;
    commands.SetHandler(
        QStringLiteral("Act_Print"), [&runs] { ++runs; }, [&allowed] { return allowed; });
    EXPECT_FALSE(print->isEnabled());
    allowed = true;
    commands.UpdateStates();
    EXPECT_TRUE(print->isEnabled());
    print->trigger();
    EXPECT_EQ(runs, 1);

    // Without an enabled test the command runs whenever it has a handler.
    commands.SetHandler(QStringLiteral("Act_Print"), [&runs] { runs += 10; });
    commands.UpdateStates();
    EXPECT_TRUE(print->isEnabled());
    print->trigger();
    EXPECT_EQ(runs, 11);
    commands.SetHandler(QStringLiteral("Act_Print"), nullptr);
    EXPECT_FALSE(print->isEnabled());
    commands.UpdateStates();
    EXPECT_FALSE(print->isEnabled());

    // Toggles are told the new state; commands bound elsewhere keep theirs.
    bool grid = false;
    commands.SetToggleHandler(QStringLiteral("Act_ShowGrid"), [&grid](bool on) { grid = on; });
    commands.Action(QStringLiteral("Act_ShowGrid"))->trigger();
    EXPECT_TRUE(grid);
    commands.Declare({QStringLiteral("Act_Bound"), QString(), QKeySequence::UnknownKey, false,
                      false, true, QString(), true});
    QAction* bound = commands.Action(QStringLiteral("Act_Bound"));
    bound->setEnabled(false);
    commands.SetHandler(QStringLiteral("Act_Bound"), [] {});
    commands.UpdateStates();
    EXPECT_FALSE(bound->isEnabled());
}

// Every button of the window's ribbon and every entry of its menus is a declared command, and
// every declared command that does something is reachable from the ribbon or a menu.
TEST(MainWindowCommands, RibbonAndMenusAreMadeFromTheRegistry) {
    QTemporaryDir dir;
    TForm_Main window(dir.filePath(QStringLiteral("settings.conf")));
    QSet<QAction*> reachable;
    for (QToolButton* button : window.Ribbon()->findChildren<QToolButton*>())
        if (button->defaultAction())
            reachable.insert(button->defaultAction());
    std::function<void(QMenu*)> walk = [&](QMenu* menu) {
        for (QAction* a : menu->actions()) {
            if (!a->isSeparator())
                reachable.insert(a); // an entry with a submenu is reachable too
            if (a->menu())
                walk(a->menu());
        }
    };
    for (QMenu* menu : window.findChildren<QMenu*>())
        walk(menu);
    const QStringList names = window.Commands().Names();
    ASSERT_GT(names.size(), 100);
    for (const QString& name : names) {
        QAction* action = window.Action(name);
        EXPECT_EQ(action->objectName(), name);
        if (window.Commands().HasHandler(name) || HookedCommandNames().contains(name)) {
            EXPECT_TRUE(reachable.contains(action)) << name.toStdString();
        }
    }
    for (const QString& name : HookedCommandNames())
        EXPECT_FALSE(window.Action(name)->isEnabled()) << name.toStdString();
    EXPECT_THROW(window.SetCommandHandler(QStringLiteral("Act_Previw"), [] {}), EUnknownCommand);
}

// Menu section headings show no mnemonic marks: "1D Linear", not "1D &Linear".
TEST(MainWindowCommands, MenuHeadingsShowNoMnemonicMarks) {
    QTemporaryDir dir;
    TForm_Main window(dir.filePath(QStringLiteral("settings.conf")));
    QStringList headings;
    for (QMenu* menu : window.findChildren<QMenu*>())
        for (QAction* a : menu->actions())
            if (a->isSeparator() && !a->text().isEmpty())
                headings << a->text();
    EXPECT_TRUE(headings.contains(QStringLiteral("1D Linear Barcode Symbologies")))
        << headings.join(", ").toStdString();
    EXPECT_TRUE(headings.contains(QStringLiteral("GS1 DataBar Symbologies")));
    for (const QString& heading : headings)
        EXPECT_FALSE(heading.contains(QLatin1Char('&'))) << heading.toStdString();
}

// The barcode menus' headings and family submenus read in the window's language, after every
// switch, in the insert menu and in the change-symbology menu alike.
TEST(MainWindowCommands, BarcodeMenuHeadingsAndFamiliesFollowTheLanguage) {
    QTemporaryDir dir;
    TForm_Main window(dir.filePath(QStringLiteral("settings.conf")));
    const QStringList sections = {"Sec_Linear", "Sec_2D", "Sec_DataBar"};
    const QStringList families = {"Menu_EanUpc", "Menu_Common", "Menu_Postal", "Menu_Others"};
    QStringList english;
    for (TLanguageType l : {English, German, Janpanese, korean, English}) {
        SCOPED_TRACE(LanguageName(l).toStdString());
        window.SetInterfaceLanguage(l);
        TLanguage expected; // the language's own table, read independently
        expected.SetLanguage(l);
        QStringList shown;
        for (const char* menuName : {"PopMenu_Barcodes", "PopMenu_ChangeSymbology"}) {
            auto* menu = window.findChild<QMenu*>(QString::fromLatin1(menuName));
            ASSERT_NE(menu, nullptr) << menuName;
            for (const QString& name : sections + families) {
                QString caption, hint;
                ASSERT_TRUE(expected.ControlText("Form_Main", name, caption, hint))
                    << name.toStdString();
                QAction* entry = nullptr;
                for (QAction* a : menu->actions())
                    if (a->objectName() == name || (a->menu() && a->menu()->objectName() == name))
                        entry = a;
                ASSERT_NE(entry, nullptr) << menuName << " " << name.toStdString();
                EXPECT_EQ(entry->text(), caption) << name.toStdString();
                if (sections.contains(name)) {
                    EXPECT_FALSE(entry->text().contains(QLatin1Char('&')));
                }
                shown << entry->text();
            }
        }
        if (english.isEmpty())
            english = shown;
        else if (l == English)
            EXPECT_EQ(shown, english);
        else
            for (int i = 0; i < shown.size(); ++i)
                EXPECT_NE(shown[i], english[i]) << "left in English: " << shown[i].toStdString();
    }
}

// The icon of each shape command and a new element of its kind drawn into the icon's inked
// box with the same pen cover nearly the same pixels.
TEST(CommandIcons, ShapeButtonsShowTheShapeTheyDraw) {
    const int size = 64, pen = 4; // the icons' 2-pixel pen on their 32-pixel canvas, doubled
    const auto inked = [](const QImage& image, int x, int y) {
        return qAlpha(image.pixel(x, y)) > 96;
    };
    for (const char* command :
         {"Act_AddRect", "Act_AddRoundRect", "Act_AddEllipse", "Act_AddPolygon"}) {
        SCOPED_TRACE(command);
        const TElementKind* kind = nullptr;
        for (const TElementKind& k : ElementKinds())
            if (k.Command == QLatin1String(command))
                kind = &k;
        ASSERT_NE(kind, nullptr);
        const QImage icon = CommandIcon(QString::fromLatin1(command))
                                .pixmap(size, size)
                                .toImage()
                                .convertToFormat(QImage::Format_ARGB32);
        ASSERT_EQ(icon.size(), QSize(size, size));
        QRect ink;
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x)
                if (inked(icon, x, y))
                    ink |= QRect(x, y, 1, 1);
        ASSERT_GT(ink.width(), size / 2);

        // A new element's outline, from its box to the icon's inked box less half the pen.
        std::unique_ptr<TGraph> shape(kind->Factory());
        TGPPath path;
        shape->DrawGraphToPath(path);
        const QPainterPath outline = path.ToQ();
        const QRectF from = outline.boundingRect();
        ASSERT_GT(from.width(), 0);
        const QRectF to = QRectF(ink).adjusted(pen / 2.0, pen / 2.0, -pen / 2.0, -pen / 2.0);
        QTransform fit;
        fit.translate(to.left(), to.top());
        fit.scale(to.width() / from.width(), to.height() / from.height());
        fit.translate(-from.left(), -from.top());
        QImage drawn(icon.size(), QImage::Format_ARGB32);
        drawn.fill(Qt::transparent);
        {
            QPainter p(&drawn);
            p.setRenderHint(QPainter::Antialiasing);
            p.setPen(QPen(Qt::black, pen));
            p.setBrush(Qt::black);
            p.drawPath(fit.map(outline));
        }
        int both = 0, either = 0;
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) {
                both += inked(icon, x, y) && inked(drawn, x, y);
                either += inked(icon, x, y) || inked(drawn, x, y);
            }
        EXPECT_GT(double(both) / either, 0.85) << "the icon is not the shape drawn";
    }
}

} // namespace
} // namespace strellis::design
