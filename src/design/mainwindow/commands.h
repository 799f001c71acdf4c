#pragma once
// The designer's commands by name: each is declared once (its action, caption, shortcut), and
// whoever carries it out registers a handler together with the test of when it is enabled. A
// name that was never declared fails at once, wherever it is used: registering a handler,
// looking up an action, building the ribbon or a menu from the layout tables below.

#include "barcode/barcode_defines.h"

#include <QHash>
#include <QKeySequence>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <stdexcept>
#include <vector>

class QAction;
class QMenu;
class QWidget;

namespace strellis::design {

class TRibbon;

// A command name that no declaration knows (a misspelt name).
class EUnknownCommand : public std::logic_error {
public:
    explicit EUnknownCommand(const QString& name)
        : std::logic_error("unknown command: " + name.toStdString()), Name(name) {}
    QString Name;
};

// How a command's action is made.
struct TCommandDeclaration {
    QString Name; // object name, the key of the language tables ("Act_FileOpen")
    QString Text; // English caption until the language tables set it
    QKeySequence::StandardKey Shortcut = QKeySequence::UnknownKey;
    bool Checkable = false;
    bool Checked = false;
    bool Icon = true;      // the drawn command icon (symbology entries have none)
    QString ToolTip;       // English hint until the language tables set it
    bool External = false; // enabled state bound elsewhere (undo history), never by Update
};

class TCommandRegistry : public QObject {
    Q_OBJECT
public:
    // Actions are children of `owner`, where the language tables find them.
    explicit TCommandRegistry(QWidget* owner);

    // Declares a command and makes its action; a name declared twice is a fault.
    QAction* Declare(const TCommandDeclaration& declaration);
    bool Contains(const QString& name) const { return FCommands.contains(name); }
    QStringList Names() const { return FOrder; }

    // The action of a declared command; EUnknownCommand otherwise.
    QAction* Action(const QString& name) const;

    // What a command does and when it may run; without `enabled` it is enabled while the
    // handler is registered. A null `run` removes the handler (the command is disabled).
    // EUnknownCommand for a name never declared.
    void SetHandler(const QString& name, std::function<void()> run,
                    std::function<bool()> enabled = {});
    // A checkable command's handler, told the new state on every change of it.
    void SetToggleHandler(const QString& name, std::function<void(bool)> toggled);
    bool HasHandler(const QString& name) const;

    // Asks every command's enabled test again and sets its action (commands bound elsewhere
    // are left alone).
    void UpdateStates();

private:
    struct TCommand {
        QAction* Action = nullptr;
        std::function<void()> Run;
        std::function<bool()> Enabled;
        bool External = false;
        bool Toggle = false;
    };
    TCommand& Find(const QString& name);
    const TCommand& Find(const QString& name) const;

    QWidget* FOwner;
    QHash<QString, TCommand> FCommands;
    QStringList FOrder;
};

// --- the command and layout tables -------------------------------------------------------------

// Declares every command of the main window: file, view, tools, editing, the commands carried
// out by other parts (output, label setup, data page), those shown but idle, and one per
// symbology of the barcode menu.
void DeclareMainWindowCommands(TCommandRegistry& commands);

// Commands carried out by other parts of the program; disabled until a handler is registered.
const QStringList& HookedCommandNames();
// Those of them the data page carries out.
const QStringList& DataPageCommandNames();

// Where a button sits in a ribbon group.
enum class TButtonSize { Large, Small };

// The menus a ribbon button can open, made by the window.
enum class TButtonMenu { None, Scale, Symbologies };

struct TRibbonButtonLayout {
    const char* Command;
    TButtonSize Size = TButtonSize::Large;
    int Rows = 3;         // small buttons per column
    bool ShowText = true; // small buttons: caption beside the icon
    TButtonMenu Menu = TButtonMenu::None;
};

struct TRibbonGroupLayout {
    const char* Name;
    const char* Title;
    std::vector<TRibbonButtonLayout> Buttons;
    bool ElementTools = false; // the element kinds' insert commands go first
};

struct TRibbonPageLayout {
    const char* Name;
    const char* Text;
    std::vector<TRibbonGroupLayout> Groups;
};

// The ribbon pages, groups and buttons, in the order they are shown.
const std::vector<TRibbonPageLayout>& RibbonLayout();
// The application menu: command names, "-" for a separator, "Recent" for the recent files.
const QStringList& ApplicationMenuLayout();
// The quick-access bar beside the application button.
const QStringList& QuickAccessLayout();
// The design surface's context menu ("-" for a separator).
const QStringList& SurfaceMenuLayout();
// Zoom steps under the Scale button.
const QStringList& ScaleMenuLayout();

// The element kinds' insert commands and the class each one inserts, in ribbon order.
struct TToolCommand {
    QString Command;
    QString GraphClass;
};
std::vector<TToolCommand> ToolCommands();

// The barcode menu's entries and the symbology each one inserts.
struct TSymbologyCommand {
    QString Command;
    barcode::TBarcodeSymbology Symbology;
};
std::vector<TSymbologyCommand> SymbologyCommands();

// Builds the ribbon's pages from RibbonLayout(); `menu` makes the menu a button opens.
// EUnknownCommand for a name in the layout that was never declared.
void BuildRibbon(TRibbon& ribbon, const TCommandRegistry& commands,
                 const std::vector<TRibbonPageLayout>& layout,
                 const std::function<QMenu*(TButtonMenu)>& menu);
// Adds the listed commands to a menu ("-" a separator).
void FillMenu(QMenu& menu, const TCommandRegistry& commands, const QStringList& layout);
// The barcode menu: one entry per symbology, grouped as the symbology families.
QMenu* BuildSymbologyMenu(const TCommandRegistry& commands, QWidget* parent);
// The same symbologies as plain choices that call `choose` (changing a selected barcode).
QMenu* BuildSymbologyChoiceMenu(const TCommandRegistry& commands, QWidget* parent,
                                const std::function<void(barcode::TBarcodeSymbology)>& choose);

} // namespace strellis::design
