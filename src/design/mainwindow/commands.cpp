/*
 * Declares the main window's commands as QActions in a registry keyed by object name, and builds
 * the ribbon, the menus and the barcode symbology menus from static tables of those names.
 * DeclareMainWindowCommands fills the registry from three sources: the command table, the element
 * kinds and the symbology groups. It has to run before any builder, because every builder looks
 * names up through Action(), which throws EUnknownCommand for a name never declared. Handlers are
 * attached later with SetHandler or SetToggleHandler and are looked up only when an action fires.
 * UpdateStates re-derives the enabled state of every command not marked External from its handler
 * and its predicate.
 */
#include "design/mainwindow/commands.h"

#include "app/language/language.h"
#include "design/mainwindow/command_icons.h"
#include "design/mainwindow/ribbon.h"
#include "model/element_kinds.h"

#include <QAction>
#include <QMenu>
#include <QWidget>

#include <utility>

namespace strellis::design {

// --- registry -----------------------------------------------------------------------------------

TCommandRegistry::TCommandRegistry(QWidget* owner) : QObject(owner), FOwner(owner) {}

// Rejects an empty name as well as a repeated one by throwing std::logic_error, so two sources can
// never share a name. The QAction is parented to FOwner and starts with Qt's default enabled
// state; until a handler is set, triggering it does nothing because Run is empty. FOrder keeps the
// declaration order, which the hash FCommands does not.
QAction* TCommandRegistry::Declare(const TCommandDeclaration& d) {
    if (d.Name.isEmpty() || FCommands.contains(d.Name))
        throw std::logic_error("command declared twice: " + d.Name.toStdString());
    auto* action = new QAction(d.Text, FOwner);
    action->setObjectName(d.Name);
    if (d.Icon)
        action->setIcon(CommandIcon(d.Name));
    if (d.Shortcut != QKeySequence::UnknownKey)
        action->setShortcut(d.Shortcut);
    if (d.Checkable) {
        action->setCheckable(true);
        action->setChecked(d.Checked);
    }
    if (!d.ToolTip.isEmpty())
        action->setToolTip(d.ToolTip);
    TCommand command;
    command.Action = action;
    command.External = d.External;
    FCommands.insert(d.Name, command);
    FOrder.append(d.Name);
    // The handler is looked up when the action fires, so it can be replaced at any time.
    const QString name = d.Name;
    // For toggle commands Run is a no-op and their work is done through the toggled connection
    // made in SetToggleHandler. Skipping Run here keeps triggered from doing anything for them.
    connect(action, &QAction::triggered, this, [this, name] {
        const TCommand& c = Find(name);
        if (c.Run && !c.Toggle)
            c.Run();
    });
    return action;
}

// Both overloads throw EUnknownCommand instead of returning null, so Action(), HasHandler and the
// setters all fail loudly on a name that was never declared.
TCommandRegistry::TCommand& TCommandRegistry::Find(const QString& name) {
    const auto it = FCommands.find(name);
    if (it == FCommands.end())
        throw EUnknownCommand(name);
    return *it;
}

const TCommandRegistry::TCommand& TCommandRegistry::Find(const QString& name) const {
    const auto it = FCommands.constFind(name);
    if (it == FCommands.constEnd())
        throw EUnknownCommand(name);
    return *it;
}

QAction* TCommandRegistry::Action(const QString& name) const {
    return Find(name).Action;
}

// Turns the command back into a plain command. The action is enabled only when run is non-empty
// and either there is no predicate or the predicate returns true. For example,
// SetHandler("Act_Copy", copy, hasSelection) with nothing selected disables Copy. Passing an empty
// run also drops the predicate and disables the action. The enabled state of External commands is
// never touched here.
void TCommandRegistry::SetHandler(const QString& name, std::function<void()> run,
                                  std::function<bool()> enabled) {
    TCommand& c = Find(name);
    c.Toggle = false;
    c.Run = std::move(run);
    c.Enabled = c.Run ? std::move(enabled) : std::function<bool()>();
    if (!c.External)
        c.Action->setEnabled(c.Run && (!c.Enabled || c.Enabled()));
}

// Run becomes a no-op so that HasHandler reports true and the enable rule in UpdateStates keeps
// the action enabled, since there is no predicate. Each call adds one more connection to toggled
// and none is removed here, so a second call leaves both callbacks firing.
void TCommandRegistry::SetToggleHandler(const QString& name, std::function<void(bool)> toggled) {
    TCommand& c = Find(name);
    c.Toggle = true;
    c.Run = [] {};
    c.Enabled = {};
    if (!c.External)
        c.Action->setEnabled(true);
    connect(c.Action, &QAction::toggled, this, std::move(toggled));
}

// Also true for toggle commands, whose Run is the no-op set by SetToggleHandler.
bool TCommandRegistry::HasHandler(const QString& name) const {
    return bool(Find(name).Run);
}

// Applies the same rule as SetHandler to every non-External command. It calls each predicate on
// every run, in the hash's unspecified order.
void TCommandRegistry::UpdateStates() {
    for (const TCommand& c : std::as_const(FCommands))
        if (!c.External)
            c.Action->setEnabled(c.Run && (!c.Enabled || c.Enabled()));
}

// --- the command table --------------------------------------------------------------------------

namespace {

using Key = QKeySequence::StandardKey;

// The member order matches positional aggregate initialisation, so a row lists only as many fields
// as it needs. For example, {"QAct_Undo", "", Undo, false, false, "Undo", true} gives Undo an
// empty text, a tooltip and the External flag.
struct TCommandRow {
    const char* name;
    const char* english;
    Key shortcut = QKeySequence::UnknownKey;
    bool checkable = false;
    bool checked = false;
    const char* toolTip = nullptr;
    bool external = false;
};

// Every command of the window but the element tools and the symbologies.
const TCommandRow kCommands[] = {
    // File and program.
    {"Act_FileNew", "New", QKeySequence::New},
    {"Act_FileOpen", "Open", QKeySequence::Open},
    {"Act_FileSave", "Save", QKeySequence::Save},
    {"Act_FileSaveAs", "Save as", QKeySequence::SaveAs},
    {"Act_Close", "Close"},
    {"Act_ExitApplication", "Exit Strellis", QKeySequence::Quit},
    {"Act_About", "About Strellis..."},
    {"Act_Options", "Options"},
    {"Act_Help", "Help", QKeySequence::HelpContents},
    // View.
    {"Act_ZoomIn", "Zoom In", QKeySequence::ZoomIn},
    {"Act_ZoomOut", "Zoom Out", QKeySequence::ZoomOut},
    {"QAct_ZoomIn", "", QKeySequence::UnknownKey, false, false,
     "Magnify the viewing of design area"},
    {"QAct_ZoomOut", "", QKeySequence::UnknownKey, false, false,
     "Demagnify the viewing of design area"},
    {"Act_Zoom", "Scale"},
    {"Act_ScaleTo50p", "50%"},
    {"Act_ScaleTo75p", "75%"},
    {"Act_ScaleToActualSize", "Actual Size"},
    {"Act_ScaleTo150p", "150%"},
    {"Act_ScaleToFitWindow", "Fit Window"},
    {"Act_ShowGrid", "Grid", QKeySequence::UnknownKey, true, false},
    {"Act_ShowRuler", "Ruler", QKeySequence::UnknownKey, true, true},
    {"Act_ShowStatbar", "Status Bar", QKeySequence::UnknownKey, true, true},
    {"Act_ShowPanel", "Panel", QKeySequence::UnknownKey, true, true},
    // Tools (the element kinds' commands are added from their descriptions).
    {"Act_Pointer", "Pointer", QKeySequence::UnknownKey, true, true},
    // Edit.
    {"Act_Copy", "Copy", QKeySequence::Copy},
    {"Act_Cut", "Cut", QKeySequence::Cut},
    {"Act_Paste", "Paste", QKeySequence::Paste},
    {"Act_DeleteGraph", "Delete", QKeySequence::Delete},
    {"Act_Group", "Group"},
    {"Act_Ungroup", "Ungroup"},
    {"Act_Lock", "Lock"},
    {"Act_UnlockAll", "Unlock"},
    {"Act_ChangeSymbology", "Change Symbology..."},
    {"Act_AlignLeft", ""},
    {"Act_AlignRight", ""},
    {"Act_AlignTop", ""},
    {"Act_AlignBottom", ""},
    {"Act_AlignHCenter", ""},
    {"Act_AlignVCenter", ""},
    {"Act_BringUp", ""},
    {"Act_Sendback", ""},
    {"Act_BringTop", ""},
    {"Act_SendBottom", ""},
    // Undo and redo follow whichever history the window shows.
    {"QAct_Undo", "", QKeySequence::Undo, false, false, "Undo", true},
    {"QAct_Redo", "", QKeySequence::Redo, false, false, "Redo", true},
    // Carried out by other parts of the program.
    {"Act_Setup", "Setup"},
    {"Act_ExportPic", "ExportPic"},
    {"Act_Preview", "Preview"},
    {"Act_CheckLabels", "Check Labels"},
    {"Act_Print", "Print", QKeySequence::Print},
    {"Act_DataAddRow", "DataAddRow"},
    {"Act_DataDelRow", "DataDelRow"},
    {"Act_DataEmptyRow", "DataEmptyRow"},
    {"Act_DataAddCol", "DataAddCol"},
    {"Act_DataDelCol", "DataDelCol"},
    {"Act_DataEmptyCol", "DataEmptyCol"},
    {"Act_RenameCol", "RenameCol"},
    {"Act_DataAmountCol", "DataAmountCol"},
    {"Act_DataFind", "DataFind"},
    {"Act_DataRefresh", "DataRefresh"},
    {"Act_DataSequence", "DataSequence"},
    {"Act_DataImagePath", "DataImagePath"},
    {"Act_DataImport", "DataImport"},
    {"Act_DataLink", "DataLink"},
    {"Act_DataSQL", "DataSQL"},
    {"Act_DataExport", "DataExport"},
    {"Act_DataSortAsce", "DataSortAsce"},
    {"Act_DataSortDesc", "DataSortDesc"},
    {"Act_DataSortNone", "DataSortNone"},
    // Shown (their texts are in the language tables) but idle.
    {"Act_SaveToGallery", "SaveToGallery"},
    {"Act_SaveToTemplate", "SaveToTemplate"},
    {"Act_PenWidth", "PenWidth"},
    {"Act_PenColor", "PenColor"},
    {"Act_PenStyle", "PenStyle"},
    {"Act_PenAlpha", "PenAlpha"},
    {"Act_BrushStyle", "BrushStyle"},
    {"Act_BrushColor", "BrushColor"},
    {"Act_BrushAlpha", "BrushAlpha"},
    {"Act_GraphPosX", "GraphPosX"},
    {"Act_GraphPosY", "GraphPosY"},
    {"Act_GraphWidth", "GraphWidth"},
    {"Act_GraphHeight", "GraphHeight"},
    {"Act_GraphAngle", "GraphAngle"},
    {"Act_Quit", "Quit"},
    {"Act_AddCode39", "AddCode39"},
};

using namespace barcode;

// Pairs a command's object name with the symbology it inserts. The groups below are reached only
// through kSymbologyMenu, so an array left out of that list is neither declared nor shown.
struct TSymbologyRow {
    const char* command;
    TBarcodeSymbology symbology;
};
const TSymbologyRow kEanUpc[] = {
    {"Act_UPCA", bsUpcA}, {"Act_UPCE", bsUpcE}, {"Act_Ean8", bsEan8}, {"Act_Ean13", bsEan13}};
const TSymbologyRow kCommon[] = {
    {"Act_Code11", bsCode11},
    {"Act_Code32", bsCode32},
    {"Act_Code39", bsCode39},
    {"Act_Code93", bsCode93},
    {"Act_Code128", bsCode128},
    {"Act_Codabar", bsCodabar},
    {"Act_FedExGround96", bsFedExGround96},
    {"Act_Itf14", bsItf14},
    {"Act_Industrial2of5", bsIndustrial2of5},
    {"Act_Interleaved2of5", bsInterleaved2of5},
    {"Act_MSI", bsMsi},
    {"Act_OPC", bsOpc},
    {"Act_UccEan128", bsUccEan128},
    {"Act_SCC14", bsScc14},
    {"Act_SSCC18", bsSscc18},
    {"Act_VicsBol", bsVicsBol},
    {"Act_VicsScacPro", bsVicsScacPro},
};
const TSymbologyRow kPostal[] = {
    {"Act_AustraliaPost", bsAustraliaPost},
    {"Act_DeutschePostIdentcode", bsDeutschePostIdentcode},
    {"Act_DeutschePostLeitcode", bsDeutschePostLeitcode},
    {"Act_ItalianPost25", bsItalianPost25},
    {"Act_Planet", bsPlanet},
    {"Act_Postnet", bsPostnet},
    {"Act_RoyalMail", bsRoyalMail},
    {"Act_RoyalTpgPostKix", bsRoyalTpgPostKix},
    {"Act_SingaporePost", bsSingaporePost},
    {"Act_SwissPostParcel", bsSwissPostParcel},
    {"Act_UspsFim", bsUspsFim},
    {"Act_UspsHorizontalBars", bsUspsHorizontalBars},
    {"Act_UspsOneCode4CB", bsUspsOneCode4CB},
    {"Act_UspsPicCode128", bsUspsPicCode128},
    {"Act_UspsPicUccEan128", bsUspsPicUccEan128},
    {"Act_UspsSackLabel", bsUspsSackLabel},
    {"Act_UspsTrayLabel", bsUspsTrayLabel},
};
const TSymbologyRow kOthers[] = {
    {"Act_HibcLic39", bsHibcLic39},   {"Act_HibcLic128", bsHibcLic128},
    {"Act_Isbt128", bsIsbt128},       {"Act_IATA2of5", bsIATA2of5},
    {"Act_Matrix2of5", bsMatrix2of5}, {"Act_NumlyNumber", bsNumlyNumber},
    {"Act_Pharmacode", bsPharmacode}, {"Act_PZN", bsPzn},
    {"Act_Telepen", bsTelepen},
};
const TSymbologyRow k2D[] = {
    {"Act_AztecCode", bsAztec},       {"Act_Code16k", bsCode16k}, {"Act_DataMatrix", bsDataMatrix},
    {"Act_MaxiCode", bsMaxiCode},     {"Act_Pdf417", bsPdf417},   {"Act_QRCode", bsQRCode},
    {"Act_GridMatrix", bsGridMatrix},
};
const TSymbologyRow kDataBar[] = {
    {"Act_GS1128", bsGS1128},
    {"Act_Rss14", bsGS1DataBar},
    {"Act_Rss14Stacked", bsGS1DataBarStacked},
    {"Act_Rss14StackedOmnidirectional", bsGS1DataBarStackedOmnidirectional},
    {"Act_RssExpanded", bsGS1DataBarExpanded},
    {"Act_RssExpandedStacked", bsGS1DataBarExpandedStacked},
    {"Act_RssLimited", bsGS1DataBarLimited},
};

// The barcode menu: sections of the 1D families (each a submenu), the 2D codes and DataBar.
// The heading and the submenu carry object names, the keys of their texts in the language
// tables.
struct TSymbologyGroup {
    const char* section;     // a section heading before the group, or null
    const char* sectionName; // its object name
    const char* submenu;     // the group's submenu, or null for entries in the menu itself
    const char* submenuName; // its object name
    // The row array of the group; count must be its length, which Count() supplies.
    const TSymbologyRow* rows;
    size_t count;
};
// Deduces N from the array reference at compile time, so a group's count cannot drift from its
// array. Count(kEanUpc) is 4.
template <size_t N> constexpr size_t Count(const TSymbologyRow (&)[N]) {
    return N;
}
// The order here fixes both the order of SymbologyCommands() and the menu order. The four 1D
// groups sit under the single "Sec_Linear" heading, each in its own submenu. The 2D and DataBar
// groups each get a heading, and their entries go directly into the menu.
const TSymbologyGroup kSymbologyMenu[] = {
    {"1D Linear Barcode Symbologies", "Sec_Linear", "&EAN/UPC Symbologies", "Menu_EanUpc", kEanUpc,
     Count(kEanUpc)},
    {nullptr, nullptr, "&Common Symbologies", "Menu_Common", kCommon, Count(kCommon)},
    {nullptr, nullptr, "&Postal Symbologies", "Menu_Postal", kPostal, Count(kPostal)},
    {nullptr, nullptr, "&Others", "Menu_Others", kOthers, Count(kOthers)},
    {"2D Barcodes Symbologies", "Sec_2D", nullptr, nullptr, k2D, Count(k2D)},
    {"GS1 DataBar Symbologies", "Sec_DataBar", nullptr, nullptr, kDataBar, Count(kDataBar)},
};

// The table strings are plain ASCII literals, so Latin-1 decoding reads them exactly.
QString Latin(const char* text) {
    return QString::fromLatin1(text);
}

} // namespace

// Makes three passes: the fixed table, every element kind that has a command (declared checkable,
// with the kind's English text), and every symbology (with no icon and with SymbologyCaption as
// its text). A name that appears in two passes, or a second call on the same registry, throws
// std::logic_error from Declare at the first repeat.
void DeclareMainWindowCommands(TCommandRegistry& commands) {
    for (const TCommandRow& row : kCommands) {
        TCommandDeclaration d;
        d.Name = Latin(row.name);
        d.Text = Latin(row.english);
        d.Shortcut = row.shortcut;
        d.Checkable = row.checkable;
        d.Checked = row.checked;
        // A null tooltip becomes an empty QString, which Declare leaves unset.
        d.ToolTip = row.toolTip ? Latin(row.toolTip) : QString();
        d.External = row.external;
        commands.Declare(d);
    }
    for (const TElementKind& kind : ElementKinds()) {
        if (kind.Command.isEmpty())
            continue;
        TCommandDeclaration d;
        d.Name = kind.Command;
        d.Text = kind.English;
        d.Checkable = true;
        commands.Declare(d);
    }
    for (const TSymbologyCommand& s : SymbologyCommands()) {
        TCommandDeclaration d;
        d.Name = s.Command;
        d.Text = SymbologyCaption(s.Symbology);
        d.Icon = false;
        commands.Declare(d);
    }
}

// A function-local static, built once on first call and returned by reference. Its names match the
// data rows of kCommands.
const QStringList& DataPageCommandNames() {
    static const QStringList names = {
        QStringLiteral("Act_DataAddRow"),   QStringLiteral("Act_DataDelRow"),
        QStringLiteral("Act_DataEmptyRow"), QStringLiteral("Act_DataAddCol"),
        QStringLiteral("Act_DataDelCol"),   QStringLiteral("Act_DataEmptyCol"),
        QStringLiteral("Act_RenameCol"),    QStringLiteral("Act_DataAmountCol"),
        QStringLiteral("Act_DataFind"),     QStringLiteral("Act_DataRefresh"),
        QStringLiteral("Act_DataSequence"), QStringLiteral("Act_DataImagePath"),
        QStringLiteral("Act_DataImport"),   QStringLiteral("Act_DataLink"),
        QStringLiteral("Act_DataSQL"),      QStringLiteral("Act_DataExport"),
        QStringLiteral("Act_DataSortAsce"), QStringLiteral("Act_DataSortDesc"),
        QStringLiteral("Act_DataSortNone"),
    };
    return names;
}

// The five output and setup commands plus the data page's commands, concatenated once into a
// static list.
const QStringList& HookedCommandNames() {
    static const QStringList names =
        QStringList{QStringLiteral("Act_Setup"), QStringLiteral("Act_ExportPic"),
                    QStringLiteral("Act_Preview"), QStringLiteral("Act_Print"),
                    QStringLiteral("Act_CheckLabels")} +
        DataPageCommandNames();
    return names;
}

// Rebuilt on every call, in ElementKinds() order. It applies the same non-empty Command filter as
// DeclareMainWindowCommands, so every name it returns has been declared.
std::vector<TToolCommand> ToolCommands() {
    std::vector<TToolCommand> tools;
    for (const TElementKind& kind : ElementKinds())
        if (!kind.Command.isEmpty())
            tools.push_back({kind.Command, kind.ClassName});
    return tools;
}

// Flattens the groups in table order: EAN/UPC, Common, Postal, Others, 2D, then DataBar. That
// gives 4+17+17+9+7+7 = 61 entries, with each command name converted to a QString.
std::vector<TSymbologyCommand> SymbologyCommands() {
    std::vector<TSymbologyCommand> list;
    for (const TSymbologyGroup& group : kSymbologyMenu)
        for (size_t i = 0; i < group.count; ++i)
            list.push_back({Latin(group.rows[i].command), group.rows[i].symbology});
    return list;
}

// --- layout tables ------------------------------------------------------------------------------

namespace {

// Short names so the layout tables stay readable.
constexpr TButtonSize L = TButtonSize::Large;
constexpr TButtonSize S = TButtonSize::Small;

// Fills the aggregate in member order: command, size S, rows, showText. The alignment buttons pass
// 2 and false to get two rows with icons only.
TRibbonButtonLayout Small(const char* command, int rows = 3, bool showText = true) {
    return {command, S, rows, showText};
}

} // namespace

// Built once and returned by reference. Every command named here must already be declared, or
// BuildRibbon throws while adding that button. The trailing true on "RGroup_AddElements" sets its
// ElementTools flag, which makes BuildRibbon append the element tool buttons after Act_Pointer.
const std::vector<TRibbonPageLayout>& RibbonLayout() {
    static const std::vector<TRibbonPageLayout> layout = {
        {"RPage_Home",
         "Home",
         {
             {"RGroup_File",
              "File",
              {{"Act_FileNew"},
               {"Act_FileOpen"},
               {"Act_FileSave"},
               {"Act_FileSaveAs"},
               {"Act_Setup"}}},
             {"RGroup_View",
              "View",
              {{"Act_ZoomIn"},
               {"Act_ZoomOut"},
               {"Act_Zoom", L, 3, true, TButtonMenu::Scale},
               Small("Act_ShowGrid"),
               Small("Act_ShowRuler"),
               Small("Act_ShowStatbar"),
               Small("Act_ShowPanel")}},
             {"RGroup_Output",
              "Output",
              {{"Act_CheckLabels"}, {"Act_ExportPic"}, {"Act_Preview"}, {"Act_Print"}}},
             {"RGroup_Others", "Others", {{"Act_Options"}, {"Act_Help"}}},
         }},
        {"RPage_Insert",
         "Design label",
         {
             {"RGroup_AddElements", "Insert Elements", {{"Act_Pointer"}}, true},
             {"RGroup_Edit",
              "Edit",
              {{"Act_Paste"},
               Small("Act_Copy"),
               Small("Act_Cut"),
               Small("Act_DeleteGraph"),
               Small("Act_Group"),
               Small("Act_Ungroup"),
               Small("Act_Lock"),
               Small("Act_UnlockAll")}},
             {"RGroup_Align",
              "Alignment",
              {Small("Act_AlignLeft", 2, false), Small("Act_AlignHCenter", 2, false),
               Small("Act_AlignRight", 2, false), Small("Act_AlignTop", 2, false),
               Small("Act_AlignVCenter", 2, false), Small("Act_AlignBottom", 2, false),
               Small("Act_BringUp", 2, false), Small("Act_Sendback", 2, false),
               Small("Act_BringTop", 2, false), Small("Act_SendBottom", 2, false)}},
         }},
        {"RPage_Data",
         "Data Table",
         {
             {"RGroup_Rows",
              "Rows",
              {{"Act_DataAddRow"}, {"Act_DataDelRow"}, {"Act_DataEmptyRow"}}},
             {"RGroup_Columns",
              "Columns",
              {{"Act_DataAddCol"},
               {"Act_DataDelCol"},
               {"Act_DataEmptyCol"},
               {"Act_RenameCol"},
               {"Act_DataAmountCol"}}},
             {"RGroup_Data",
              "Data",
              {{"Act_DataFind"},
               {"Act_DataRefresh"},
               {"Act_DataSequence"},
               {"Act_DataImagePath"},
               {"Act_DataImport"},
               {"Act_DataLink"},
               {"Act_DataSQL"},
               {"Act_DataExport"},
               Small("Act_DataSortAsce"),
               Small("Act_DataSortDesc"),
               Small("Act_DataSortNone")}},
         }},
    };
    return layout;
}

// "-" marks a separator. "Recent" names no declared command, so FillMenu would throw
// EUnknownCommand on it; whoever reads this list has to handle that entry itself.
const QStringList& ApplicationMenuLayout() {
    static const QStringList layout = {
        QStringLiteral("Act_FileNew"),  QStringLiteral("Act_FileOpen"),
        QStringLiteral("Act_FileSave"), QStringLiteral("Act_FileSaveAs"),
        QStringLiteral("Act_Close"),    QStringLiteral("-"),
        QStringLiteral("Act_Setup"),    QStringLiteral("Act_Preview"),
        QStringLiteral("Act_Print"),    QStringLiteral("-"),
        QStringLiteral("Recent"),       QStringLiteral("-"),
        QStringLiteral("Act_About"),    QStringLiteral("Act_ExitApplication"),
    };
    return layout;
}

// Four command names, with no separators.
const QStringList& QuickAccessLayout() {
    static const QStringList layout = {QStringLiteral("QAct_ZoomIn"),
                                       QStringLiteral("QAct_ZoomOut"), QStringLiteral("QAct_Undo"),
                                       QStringLiteral("QAct_Redo")};
    return layout;
}

// Uses the same "-" separator convention that FillMenu reads.
const QStringList& SurfaceMenuLayout() {
    static const QStringList layout = {
        QStringLiteral("Act_Copy"),
        QStringLiteral("Act_Cut"),
        QStringLiteral("Act_Paste"),
        QStringLiteral("-"),
        QStringLiteral("Act_DeleteGraph"),
        QStringLiteral("Act_Lock"),
        QStringLiteral("Act_UnlockAll"),
        QStringLiteral("-"),
        QStringLiteral("Act_Group"),
        QStringLiteral("Act_Ungroup"),
        QStringLiteral("-"),
        QStringLiteral("Act_ChangeSymbology"),
    };
    return layout;
}

// The scale choices, in the order they are listed for FillMenu.
const QStringList& ScaleMenuLayout() {
    static const QStringList layout = {
        QStringLiteral("Act_ScaleTo50p"), QStringLiteral("Act_ScaleTo75p"),
        QStringLiteral("Act_ScaleToActualSize"), QStringLiteral("Act_ScaleTo150p"),
        QStringLiteral("Act_ScaleToFitWindow")};
    return layout;
}

// Creates pages, groups and buttons in layout order. A large button asks the menu callback for a
// menu only when its Menu is not None, and an element tool group asks once more for Symbologies.
// An unknown command name throws partway through and leaves the ribbon partly built.
void BuildRibbon(TRibbon& ribbon, const TCommandRegistry& commands,
                 const std::vector<TRibbonPageLayout>& layout,
                 const std::function<QMenu*(TButtonMenu)>& menu) {
    const auto add = [&](TRibbonGroup* group, const TRibbonButtonLayout& button) {
        QAction* action = commands.Action(Latin(button.Command));
        if (button.Size == TButtonSize::Large)
            group->AddLargeButton(action,
                                  button.Menu == TButtonMenu::None ? nullptr : menu(button.Menu));
        else
            group->AddSmallButton(action, button.Rows, button.ShowText);
    };
    for (const TRibbonPageLayout& pageLayout : layout) {
        TRibbonPage* page = ribbon.AddPage(Latin(pageLayout.Name));
        page->SetText(Latin(pageLayout.Text));
        for (const TRibbonGroupLayout& groupLayout : pageLayout.Groups) {
            TRibbonGroup* group = page->AddGroup(Latin(groupLayout.Name));
            group->SetTitle(Latin(groupLayout.Title));
            for (const TRibbonButtonLayout& button : groupLayout.Buttons)
                add(group, button);
            // Only groups flagged ElementTools get the tool buttons, and they come after that
            // group's listed buttons.
            if (!groupLayout.ElementTools)
                continue;
            // The element kinds in order; the barcode's button opens the symbology menu, last.
            QString barcode;
            // The tool whose element class is TBarcodeGraph is held back so its button, which
            // carries the symbology menu, is added last. Every other tool gets a plain large
            // button in ElementKinds() order.
            for (const TToolCommand& tool : ToolCommands()) {
                if (tool.GraphClass == QLatin1String("TBarcodeGraph"))
                    barcode = tool.Command;
                else
                    group->AddLargeButton(commands.Action(tool.Command));
            }
            if (!barcode.isEmpty())
                group->AddLargeButton(commands.Action(barcode), menu(TButtonMenu::Symbologies));
        }
    }
}

// Each entry is either "-" for a separator or the name of a declared command. Any other string
// throws EUnknownCommand from Action().
void FillMenu(QMenu& menu, const TCommandRegistry& commands, const QStringList& layout) {
    for (const QString& name : layout) {
        if (name == QLatin1String("-"))
            menu.addSeparator();
        else
            menu.addAction(commands.Action(name));
    }
}

namespace {

// The symbology table laid out in `menu`: section headings, family submenus, and one entry per
// symbology made by `add`.
void FillSymbologyMenu(QMenu* menu,
                       const std::function<void(QMenu* into, const TSymbologyRow& row)>& add) {
    for (const TSymbologyGroup& group : kSymbologyMenu) {
        if (group.section) // a heading has no mnemonic, in any language
            menu->addSection(Latin(group.section))->setObjectName(Latin(group.sectionName));
        // Groups without a submenu put their entries straight into the menu, under the heading
        // added just above.
        QMenu* to = menu;
        if (group.submenu) {
            to = menu->addMenu(Latin(group.submenu));
            to->setObjectName(Latin(group.submenuName));
        }
        for (size_t i = 0; i < group.count; ++i)
            add(to, group.rows[i]);
    }
}

} // namespace

// The entries are the registry's own shared actions, so picking one runs the same handler as the
// ribbon, and enabled and icon changes show in both places. Act_ChangeSymbology and a separator
// come before the symbology sections.
QMenu* BuildSymbologyMenu(const TCommandRegistry& commands, QWidget* parent) {
    auto* menu = new QMenu(parent);
    menu->setObjectName(QStringLiteral("PopMenu_Barcodes"));
    // With a barcode selected, its symbology can be changed from here too.
    menu->addAction(commands.Action(QStringLiteral("Act_ChangeSymbology")));
    menu->addSeparator();
    FillSymbologyMenu(menu, [&commands](QMenu* into, const TSymbologyRow& row) {
        into->addAction(commands.Action(Latin(row.command)));
    });
    return menu;
}

// Unlike BuildSymbologyMenu, it makes new actions that only copy each command's icon and text and
// report the chosen symbology through choose. The new actions therefore run no command handler.
// Their names are "Choose_" plus the command name, which the caption refresh below depends on.
QMenu* BuildSymbologyChoiceMenu(const TCommandRegistry& commands, QWidget* parent,
                                const std::function<void(barcode::TBarcodeSymbology)>& choose) {
    auto* menu = new QMenu(parent);
    menu->setObjectName(QStringLiteral("PopMenu_ChangeSymbology"));
    FillSymbologyMenu(menu, [&commands, menu, choose](QMenu* into, const TSymbologyRow& row) {
        // Captions as the insert commands show them, in the current language.
        const QAction* command = commands.Action(Latin(row.command));
        QAction* choice = into->addAction(command->icon(), command->text());
        choice->setObjectName(QStringLiteral("Choose_") + command->objectName());
        // Using the menu as the context object ties the connection's lifetime to the menu. The
        // symbology value is captured by value, one per entry.
        QObject::connect(choice, &QAction::triggered, menu,
                         [choose, symbology = row.symbology] { choose(symbology); });
    });
    // Captions follow a language switch made since the menu was built.
    QObject::connect(menu, &QMenu::aboutToShow, menu, [menu, &commands] {
        // The section heading actions are also children of the menu, but their "Sec_" names fail
        // the prefix test and they are skipped.
        for (QAction* choice : menu->findChildren<QAction*>())
            if (choice->objectName().startsWith(QLatin1String("Choose_")))
                choice->setText(commands.Action(choice->objectName().mid(7))->text());
    });
    return menu;
}

} // namespace strellis::design
