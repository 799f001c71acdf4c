// The command registry: a misspelt name fails where it is written, a handler brings its enabled
// test, and the window's ribbon and menus are made from the declared commands.

#include "design/mainwindow/commands.h"
#include "design/mainwindow/main_window.h"
#include "design/mainwindow/ribbon.h"

#include <QAction>
#include <QMenu>
#include <QTemporaryDir>
#include <QToolButton>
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
            if (a->menu())
                walk(a->menu());
            else if (!a->isSeparator())
                reachable.insert(a);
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

} // namespace
} // namespace strellis::design
