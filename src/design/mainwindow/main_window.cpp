#include "design/mainwindow/main_window.h"

#include "app/legacy/legacy_label.h"
#include "app/project/label_project.h"
#include "app/project/project_file.h"
#include "design/mainwindow/about_dialog.h"
#include "design/mainwindow/autosave.h"
#include "design/mainwindow/command_icons.h"
#include "design/mainwindow/data_table_model.h"
#include "design/mainwindow/options_dialog.h"
#include "design/mainwindow/ribbon.h"
#include "design/properties/designer_panels.h"
#include "design/surface/document_editor.h"
#include "model/document.h"
#include "model/graph.h"
#include "output/layout/page_options.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QScreen>
#include <QSessionManager>
#include <QSettings>
#include <QSplitter>
#include <QStackedWidget>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

namespace strellis::design {
namespace {

const char* const kSaveFilter = "Strellis File (*.kzt7);;All Files (*)";

bool IsLegacyLabel(const QString& path) {
    return app::IsLegacyLabelFileName(path);
}

bool IsProjectFile(const QString& path) {
    return IsLegacyLabel(path) ||
           QFileInfo(path).suffix().compare(QLatin1String("kzt7"), Qt::CaseInsensitive) == 0;
}

// Insertion commands and the element class each one inserts.
struct ToolCommand {
    const char* action;
    const char* graphClass;
    const char* english;
};
const ToolCommand kToolCommands[] = {
    {"Act_AddLine", "TLine", "Line"},
    {"Act_AddRect", "TRectangle", "Rectangle"},
    {"Act_AddRoundRect", "TRoundRect", "Round Rect"},
    {"Act_AddEllipse", "TEllipse", "Ellipse"},
    {"Act_AddPolygon", "TRegularPolygon", "Polygon"},
    {"Act_AddGrid", "TAdvGrid", "Grid"},
    {"Act_AddText", "TTextGraph", "Text"},
    {"Act_AddImage", "TImageGraph", "Image"},
    {"Act_AddBarcode", "TBarcodeGraph", "Barcode"},
};

// Commands carried out by other parts of the program; disabled until they say how.
const char* const kHookedCommands[] = {
    "Act_Setup",        "Act_ExportPic",    "Act_Preview",      "Act_Print",
    "Act_DataAddRow",   "Act_DataDelRow",   "Act_DataEmptyRow", "Act_DataAddCol",
    "Act_DataDelCol",   "Act_DataEmptyCol", "Act_RenameCol",    "Act_DataAmountCol",
    "Act_DataFind",     "Act_DataRefresh",  "Act_DataSequence", "Act_DataImagePath",
    "Act_DataImport",   "Act_DataLink",     "Act_DataSQL",      "Act_DataExport",
    "Act_DataSortAsce", "Act_DataSortDesc", "Act_DataSortNone",
};

// Commands that exist (their texts are in the language tables) but do nothing.
const char* const kIdleCommands[] = {
    "Act_SaveToGallery", "Act_SaveToTemplate", "Act_PenWidth",   "Act_PenColor",
    "Act_PenStyle",      "Act_PenAlpha",       "Act_BrushStyle", "Act_BrushColor",
    "Act_BrushAlpha",    "Act_GraphPosX",      "Act_GraphPosY",  "Act_GraphWidth",
    "Act_GraphHeight",   "Act_GraphAngle",     "Act_Quit",       "Act_AddCode39",
};

struct SymbologyCommand {
    const char* action;
    barcode::TBarcodeSymbology symbology;
};
using namespace barcode;
const SymbologyCommand kEanUpc[] = {
    {"Act_UPCA", bsUpcA}, {"Act_UPCE", bsUpcE}, {"Act_Ean8", bsEan8}, {"Act_Ean13", bsEan13}};
const SymbologyCommand kCommon[] = {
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
const SymbologyCommand kPostal[] = {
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
const SymbologyCommand kOthers[] = {
    {"Act_HibcLic39", bsHibcLic39},   {"Act_HibcLic128", bsHibcLic128},
    {"Act_Isbt128", bsIsbt128},       {"Act_IATA2of5", bsIATA2of5},
    {"Act_Matrix2of5", bsMatrix2of5}, {"Act_NumlyNumber", bsNumlyNumber},
    {"Act_Pharmacode", bsPharmacode}, {"Act_PZN", bsPzn},
    {"Act_Telepen", bsTelepen},
};
const SymbologyCommand k2D[] = {
    {"Act_AztecCode", bsAztec},       {"Act_Code16k", bsCode16k}, {"Act_DataMatrix", bsDataMatrix},
    {"Act_MaxiCode", bsMaxiCode},     {"Act_Pdf417", bsPdf417},   {"Act_QRCode", bsQRCode},
    {"Act_GridMatrix", bsGridMatrix},
};
const SymbologyCommand kDataBar[] = {
    {"Act_GS1128", bsGS1128},
    {"Act_Rss14", bsGS1DataBar},
    {"Act_Rss14Stacked", bsGS1DataBarStacked},
    {"Act_Rss14StackedOmnidirectional", bsGS1DataBarStackedOmnidirectional},
    {"Act_RssExpanded", bsGS1DataBarExpanded},
    {"Act_RssExpandedStacked", bsGS1DataBarExpandedStacked},
    {"Act_RssLimited", bsGS1DataBarLimited},
};

} // namespace

TForm_Main::TForm_Main(const QString& settingsPath, QWidget* parent)
    : QMainWindow(parent), FProject(std::make_unique<app::TLabelProject>()),
      FSettingsPath(settingsPath.isEmpty() ? app::DefaultSettingsPath() : settingsPath) {
    setObjectName(QStringLiteral("Form_Main"));
    setWindowIcon(ApplicationIcon());
    setAcceptDrops(true);
    ChooseOpenFile = [this] {
        return QFileDialog::getOpenFileName(this, QString(), QString(),
                                            app::LegacyOpenDialogFilter());
    };
    ChooseSaveFile = [this] {
        QString path = QFileDialog::getSaveFileName(this, QString(), FCurrentFileName,
                                                    QLatin1String(kSaveFilter));
        if (!path.isEmpty() && QFileInfo(path).suffix().isEmpty())
            path += QStringLiteral(".kzt7");
        return path;
    };
    Terminate = [] { QCoreApplication::exit(0); };

    CreateActions();
    CreateRibbon();
    CreateWorkArea();
    CreateStatusBar();
    ConnectEditor();

    FOptions = new TForm_Options(this);
    FLanguage = std::make_unique<TLanguage>(QList<QObject*>{this, FOptions});
    AfterTranslate();

    FEditor->SetDocument(&FProject->Document());
    FEditor->SetUnitType(TUnitType(FSurfaceUnit));
    FDataModel->SetTable(&FProject->Table());
    SetCurrentFileName(QString());

    FAutoSave = std::make_unique<TAutoSave>();
    FAutoSave->NeedsSaving = [this] { return FDocumentModified; };
    FAutoSave->Write = [this](const QString& path) { FProject->SaveProjectToFile(path); };
    FAutoSave->OriginalName = [this] { return FCurrentFileName; };

    InstallDesignerPanels(*this); // property panel and element library in the right-hand tabs

    connect(qApp, &QGuiApplication::commitDataRequest, this, &TForm_Main::OnCommitDataRequest);
    resize(app::kDefaultWindowWidth, app::kDefaultWindowHeight);
    UpdateEditActionsStates();
}

TForm_Main::~TForm_Main() {
    // The surface must let go of the document before the project frees it.
    FEditor->SetDocument(nullptr);
}

TDocument* TForm_Main::Document() {
    return &FProject->Document();
}

// --- construction -------------------------------------------------------------------------------

QAction* TForm_Main::NewAction(const QString& name, const QString& text,
                               const QKeySequence& shortcut) {
    auto* action = new QAction(text, this);
    action->setObjectName(name);
    action->setIcon(CommandIcon(name));
    if (!shortcut.isEmpty())
        action->setShortcut(shortcut);
    FActions.insert(name, action);
    return action;
}

void TForm_Main::CreateActions() {
    const auto on = [this](QAction* a, auto slot) { connect(a, &QAction::triggered, this, slot); };
    on(NewAction(QStringLiteral("Act_FileNew"), QStringLiteral("New"), QKeySequence::New),
       [this] { FileNew(); });
    on(NewAction(QStringLiteral("Act_FileOpen"), QStringLiteral("Open"), QKeySequence::Open),
       [this] { FileOpen(); });
    on(NewAction(QStringLiteral("Act_FileSave"), QStringLiteral("Save"), QKeySequence::Save),
       [this] { FileSave(); });
    on(NewAction(QStringLiteral("Act_FileSaveAs"), QStringLiteral("Save as"), QKeySequence::SaveAs),
       [this] { FileSaveAs(); });
    on(NewAction(QStringLiteral("Act_Close"), QStringLiteral("Close")), [this] { FileClose(); });
    on(NewAction(QStringLiteral("Act_ExitApplication"), QStringLiteral("Exit Strellis"),
                 QKeySequence::Quit),
       [this] { ExitApplication(); });
    on(NewAction(QStringLiteral("Act_About"), QStringLiteral("About Strellis...")),
       [this] { ShowAbout(); });
    on(NewAction(QStringLiteral("Act_Options"), QStringLiteral("Options")),
       [this] { ShowOptions(); });
    on(NewAction(QStringLiteral("Act_Help"), QStringLiteral("Help"), QKeySequence::HelpContents),
       [] {
           const QString manual = QStandardPaths::locate(QStandardPaths::GenericDataLocation,
                                                         QStringLiteral("doc/strellis/README.md"));
           QDesktopServices::openUrl(
               manual.isEmpty() ? QUrl(QStringLiteral("https://github.com/topics/barcode-label"))
                                : QUrl::fromLocalFile(manual));
       });

    // View.
    on(NewAction(QStringLiteral("Act_ZoomIn"), QStringLiteral("Zoom In"), QKeySequence::ZoomIn),
       [this] { FEditor->ZoomIn(); });
    on(NewAction(QStringLiteral("Act_ZoomOut"), QStringLiteral("Zoom Out"), QKeySequence::ZoomOut),
       [this] { FEditor->ZoomOut(); });
    on(NewAction(QStringLiteral("QAct_ZoomIn"), QString()), [this] { FEditor->ZoomIn(); });
    on(NewAction(QStringLiteral("QAct_ZoomOut"), QString()), [this] { FEditor->ZoomOut(); });
    FActions[QStringLiteral("QAct_ZoomIn")]->setToolTip(
        QStringLiteral("Magnify the viewing of design area"));
    FActions[QStringLiteral("QAct_ZoomOut")]->setToolTip(
        QStringLiteral("Demagnify the viewing of design area"));
    on(NewAction(QStringLiteral("Act_Zoom"), QStringLiteral("Scale")),
       [this] { FEditor->SetScale(1.0); });
    on(NewAction(QStringLiteral("Act_ScaleTo50p"), QStringLiteral("50%")),
       [this] { FEditor->SetScale(0.5); });
    on(NewAction(QStringLiteral("Act_ScaleTo75p"), QStringLiteral("75%")),
       [this] { FEditor->SetScale(0.75); });
    on(NewAction(QStringLiteral("Act_ScaleToActualSize"), QStringLiteral("Actual Size")),
       [this] { FEditor->ScaleToActualSize(); });
    on(NewAction(QStringLiteral("Act_ScaleTo150p"), QStringLiteral("150%")),
       [this] { FEditor->SetScale(1.5); });
    on(NewAction(QStringLiteral("Act_ScaleToFitWindow"), QStringLiteral("Fit Window")),
       [this] { FEditor->ScaleToFitWindow(); });
    const auto toggle = [this](const QString& name, const QString& text, bool checked) {
        QAction* a = NewAction(name, text);
        a->setCheckable(true);
        a->setChecked(checked);
        return a;
    };
    connect(toggle(QStringLiteral("Act_ShowGrid"), QStringLiteral("Grid"), false),
            &QAction::toggled, this, [this](bool on) {
                FEditor->SetShowGrid(on);
                FEditor->SetSnapToGrid(on);
            });
    connect(toggle(QStringLiteral("Act_ShowRuler"), QStringLiteral("Ruler"), true),
            &QAction::toggled, this, [this](bool on) { FEditor->SetShowRulers(on); });
    connect(toggle(QStringLiteral("Act_ShowStatbar"), QStringLiteral("Status Bar"), true),
            &QAction::toggled, this, [this](bool on) { statusBar()->setVisible(on); });
    connect(toggle(QStringLiteral("Act_ShowPanel"), QStringLiteral("Panel"), true),
            &QAction::toggled, this, [this](bool on) { FToolsPanel->setVisible(on); });

    // Tools.
    FToolGroup = new QActionGroup(this);
    FToolGroup->setExclusive(true);
    QAction* pointer = toggle(QStringLiteral("Act_Pointer"), QStringLiteral("Pointer"), true);
    FToolGroup->addAction(pointer);
    on(pointer, [this] { UnCheckInsertElementButtons(); });
    for (const ToolCommand& tool : kToolCommands) {
        QAction* a = toggle(QLatin1String(tool.action), QLatin1String(tool.english), false);
        FToolGroup->addAction(a);
        const QString graphClass = QLatin1String(tool.graphClass);
        on(a, [this, a, graphClass] { SelectInsertTool(a, graphClass); });
    }

    // Edit.
    on(NewAction(QStringLiteral("Act_Copy"), QStringLiteral("Copy"), QKeySequence::Copy),
       [this] { FEditor->CopySelection(); });
    on(NewAction(QStringLiteral("Act_Cut"), QStringLiteral("Cut"), QKeySequence::Cut),
       [this] { FEditor->CutSelection(); });
    on(NewAction(QStringLiteral("Act_Paste"), QStringLiteral("Paste"), QKeySequence::Paste),
       [this] { FEditor->Paste(); });
    on(NewAction(QStringLiteral("Act_DeleteGraph"), QStringLiteral("Delete"), QKeySequence::Delete),
       [this] {
           FEditor->DeleteSelection();
           UpdateGraphProperties();
       });
    on(NewAction(QStringLiteral("Act_Group"), QStringLiteral("Group")),
       [this] { FEditor->GroupSelection(); });
    on(NewAction(QStringLiteral("Act_Ungroup"), QStringLiteral("Ungroup")),
       [this] { FEditor->UngroupSelection(); });
    on(NewAction(QStringLiteral("Act_Lock"), QStringLiteral("Lock")),
       [this] { FEditor->LockSelection(); });
    on(NewAction(QStringLiteral("Act_UnlockAll"), QStringLiteral("Unlock")),
       [this] { FEditor->UnlockAll(); });
    const char* const aligns[] = {"Act_AlignLeft",   "Act_AlignRight",   "Act_AlignTop",
                                  "Act_AlignBottom", "Act_AlignHCenter", "Act_AlignVCenter"};
    for (int kind = adLeft; kind <= adVCenter; ++kind)
        on(NewAction(QLatin1String(aligns[kind]), QString()),
           [this, kind] { FEditor->AlignSelection(kind); });
    on(NewAction(QStringLiteral("Act_BringUp"), QString()), [this] { FEditor->BringUp(); });
    on(NewAction(QStringLiteral("Act_Sendback"), QString()), [this] { FEditor->SendBack(); });
    on(NewAction(QStringLiteral("Act_BringTop"), QString()), [this] { FEditor->BringToTop(); });
    on(NewAction(QStringLiteral("Act_SendBottom"), QString()), [this] { FEditor->SendToBottom(); });
    on(NewAction(QStringLiteral("QAct_Undo"), QString(), QKeySequence::Undo), [this] {
        if (DataPageShown()) {
            if (FHandlers.contains(QStringLiteral("QAct_Undo")))
                FHandlers[QStringLiteral("QAct_Undo")]();
        } else {
            FEditor->Undo();
        }
    });
    on(NewAction(QStringLiteral("QAct_Redo"), QString(), QKeySequence::Redo), [this] {
        if (DataPageShown()) {
            if (FHandlers.contains(QStringLiteral("QAct_Redo")))
                FHandlers[QStringLiteral("QAct_Redo")]();
        } else {
            FEditor->Redo();
        }
    });
    FActions[QStringLiteral("QAct_Undo")]->setToolTip(QStringLiteral("Undo"));
    FActions[QStringLiteral("QAct_Redo")]->setToolTip(QStringLiteral("Redo"));

    for (const char* name : kHookedCommands) {
        const QString key = QLatin1String(name);
        QAction* a = NewAction(key, key.mid(4));
        on(a, [this, key] {
            if (const auto it = FHandlers.constFind(key); it != FHandlers.constEnd() && *it)
                (*it)();
        });
    }
    FActions[QStringLiteral("Act_Print")]->setShortcut(QKeySequence::Print);
    for (const char* name : kIdleCommands)
        NewAction(QLatin1String(name), QLatin1String(name).mid(4));
}

QMenu* TForm_Main::CreateSymbologyMenu() {
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("PopMenu_Barcodes"));
    const auto add = [this](QMenu* to, const SymbologyCommand& command) {
        const QString name = QLatin1String(command.action);
        QAction* a = NewAction(name, SymbologyCaption(command.symbology));
        a->setIcon(QIcon());
        const TBarcodeSymbology symbology = command.symbology;
        connect(a, &QAction::triggered, this, [this, symbology] {
            Document()->NewBarcodeSymbology = symbology;
            QAction* barcode = FActions[QStringLiteral("Act_AddBarcode")];
            barcode->setChecked(true);
            SelectInsertTool(barcode, QStringLiteral("TBarcodeGraph"));
        });
        to->addAction(a);
    };
    const auto sub = [&](QMenu* parent, const QString& title, const auto& list) {
        QMenu* m = parent->addMenu(title);
        for (const SymbologyCommand& c : list)
            add(m, c);
    };
    menu->addSection(QStringLiteral("1D &Linear Barcode Symbologies"));
    sub(menu, QStringLiteral("&EAN/UPC Symbologies"), kEanUpc);
    sub(menu, QStringLiteral("&Common Symbologies"), kCommon);
    sub(menu, QStringLiteral("&Postal Symbologies"), kPostal);
    sub(menu, QStringLiteral("&Others"), kOthers);
    menu->addSection(QStringLiteral("2&D Barcodes Symbologies"));
    for (const SymbologyCommand& c : k2D)
        add(menu, c);
    menu->addSection(QStringLiteral("G&S1 DataBar Symbologies"));
    for (const SymbologyCommand& c : kDataBar)
        add(menu, c);
    return menu;
}

void TForm_Main::CreateRibbon() {
    FRibbon = new TRibbon(this);
    setMenuWidget(FRibbon);
    const auto a = [this](const char* name) { return FActions.value(QLatin1String(name)); };

    // Application menu: file and output commands, recent files, Exit.
    QMenu* app = FRibbon->ApplicationMenu();
    for (const char* name :
         {"Act_FileNew", "Act_FileOpen", "Act_FileSave", "Act_FileSaveAs", "Act_Close"})
        app->addAction(a(name));
    app->addSeparator();
    for (const char* name : {"Act_Setup", "Act_Preview", "Act_Print"})
        app->addAction(a(name));
    app->addSeparator();
    FRecentMenu = app->addMenu(QStringLiteral("Recent"));
    FRecentMenu->setObjectName(QStringLiteral("Menu_Recent"));
    app->addSeparator();
    app->addAction(a("Act_About"));
    app->addAction(a("Act_ExitApplication"));

    for (const char* name : {"QAct_ZoomIn", "QAct_ZoomOut", "QAct_Undo", "QAct_Redo"})
        FRibbon->AddQuickAccess(a(name));

    // Home.
    TRibbonPage* home = FRibbon->AddPage(QStringLiteral("RPage_Home"));
    home->SetText(QStringLiteral("Home"));
    TRibbonGroup* g = home->AddGroup(QStringLiteral("RGroup_File"));
    g->SetTitle(QStringLiteral("File"));
    for (const char* name :
         {"Act_FileNew", "Act_FileOpen", "Act_FileSave", "Act_FileSaveAs", "Act_Setup"})
        g->AddLargeButton(a(name));
    g = home->AddGroup(QStringLiteral("RGroup_View"));
    g->SetTitle(QStringLiteral("View"));
    g->AddLargeButton(a("Act_ZoomIn"));
    g->AddLargeButton(a("Act_ZoomOut"));
    auto* scaleMenu = new QMenu(this);
    for (const char* name : {"Act_ScaleTo50p", "Act_ScaleTo75p", "Act_ScaleToActualSize",
                             "Act_ScaleTo150p", "Act_ScaleToFitWindow"})
        scaleMenu->addAction(a(name));
    g->AddLargeButton(a("Act_Zoom"), scaleMenu);
    for (const char* name : {"Act_ShowGrid", "Act_ShowRuler", "Act_ShowStatbar", "Act_ShowPanel"})
        g->AddSmallButton(a(name), 3);
    g = home->AddGroup(QStringLiteral("RGroup_Output"));
    g->SetTitle(QStringLiteral("Output"));
    for (const char* name : {"Act_ExportPic", "Act_Preview", "Act_Print"})
        g->AddLargeButton(a(name));
    g = home->AddGroup(QStringLiteral("RGroup_Others"));
    g->SetTitle(QStringLiteral("Others"));
    g->AddLargeButton(a("Act_Options"));
    g->AddLargeButton(a("Act_Help"));

    // Insert.
    TRibbonPage* insert = FRibbon->AddPage(QStringLiteral("RPage_Insert"));
    insert->SetText(QStringLiteral("Design label"));
    g = insert->AddGroup(QStringLiteral("RGroup_AddElements"));
    g->SetTitle(QStringLiteral("Insert Elements"));
    g->AddLargeButton(a("Act_Pointer"));
    for (const ToolCommand& tool : kToolCommands)
        if (QLatin1String(tool.action) != QLatin1String("Act_AddBarcode"))
            g->AddLargeButton(a(tool.action));
    g->AddLargeButton(a("Act_AddBarcode"), CreateSymbologyMenu());
    g = insert->AddGroup(QStringLiteral("RGroup_Edit"));
    g->SetTitle(QStringLiteral("Edit"));
    g->AddLargeButton(a("Act_Paste"));
    for (const char* name :
         {"Act_Copy", "Act_Cut", "Act_DeleteGraph", "Act_Group", "Act_Ungroup", "Act_Lock"})
        g->AddSmallButton(a(name), 3);
    g->AddSmallButton(a("Act_UnlockAll"), 3);
    g = insert->AddGroup(QStringLiteral("RGroup_Align"));
    g->SetTitle(QStringLiteral("Alignment"));
    for (const char* name :
         {"Act_AlignLeft", "Act_AlignHCenter", "Act_AlignRight", "Act_AlignTop", "Act_AlignVCenter",
          "Act_AlignBottom", "Act_BringUp", "Act_Sendback", "Act_BringTop", "Act_SendBottom"})
        g->AddSmallButton(a(name), 2, false);

    // Data.
    TRibbonPage* data = FRibbon->AddPage(QStringLiteral("RPage_Data"));
    data->SetText(QStringLiteral("Data Table"));
    g = data->AddGroup(QStringLiteral("RGroup_Rows"));
    g->SetTitle(QStringLiteral("Rows"));
    for (const char* name : {"Act_DataAddRow", "Act_DataDelRow", "Act_DataEmptyRow"})
        g->AddLargeButton(a(name));
    g = data->AddGroup(QStringLiteral("RGroup_Columns"));
    g->SetTitle(QStringLiteral("Columns"));
    for (const char* name : {"Act_DataAddCol", "Act_DataDelCol", "Act_DataEmptyCol",
                             "Act_RenameCol", "Act_DataAmountCol"})
        g->AddLargeButton(a(name));
    g = data->AddGroup(QStringLiteral("RGroup_Data"));
    g->SetTitle(QStringLiteral("Data"));
    for (const char* name :
         {"Act_DataFind", "Act_DataRefresh", "Act_DataSequence", "Act_DataImagePath",
          "Act_DataImport", "Act_DataLink", "Act_DataSQL", "Act_DataExport"})
        g->AddLargeButton(a(name));
    for (const char* name : {"Act_DataSortAsce", "Act_DataSortDesc", "Act_DataSortNone"})
        g->AddSmallButton(a(name), 3);

    connect(FRibbon, &TRibbon::CurrentChanged, this, &TForm_Main::OnRibbonPageChanged);
}

void TForm_Main::CreateWorkArea() {
    FSplitter = new QSplitter(Qt::Horizontal, this);
    FSplitter->setObjectName(QStringLiteral("Splitter_Main"));
    FSplitter->setChildrenCollapsible(false);

    auto* work = new QWidget(FSplitter);
    work->setObjectName(QStringLiteral("PNL_WorkArea"));
    auto* workLayout = new QVBoxLayout(work);
    workLayout->setContentsMargins(0, 0, 0, 0);
    FWorkPages = new QStackedWidget(work);
    FWorkPages->setObjectName(QStringLiteral("MainPageCtrl"));
    workLayout->addWidget(FWorkPages);

    FDesignPage = new QWidget(FWorkPages);
    FDesignPage->setObjectName(QStringLiteral("Tab_LabelDesign"));
    auto* designLayout = new QVBoxLayout(FDesignPage);
    designLayout->setContentsMargins(0, 0, 0, 0);
    FEditor = new TDocumentEditor(FDesignPage);
    FEditor->setObjectName(QStringLiteral("DocEditor_Design"));
    designLayout->addWidget(FEditor);
    FWorkPages->addWidget(FDesignPage);

    FDataPage = new QWidget(FWorkPages);
    FDataPage->setObjectName(QStringLiteral("Tab_DataTable"));
    FDataLayout = new QVBoxLayout(FDataPage);
    FDataLayout->setContentsMargins(0, 0, 0, 0);
    FDataView = new QTableView(FDataPage);
    FDataView->setObjectName(QStringLiteral("Grid_Data"));
    FDataView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    FDataView->setAlternatingRowColors(true);
    FDataView->horizontalHeader()->setStretchLastSection(true);
    FDataModel = new TDataTableModel(this);
    FDataView->setModel(FDataModel);
    FDataLayout->addWidget(FDataView);
    FDataWidget = FDataView;
    FWorkPages->addWidget(FDataPage);

    FToolsPanel = new QWidget(FSplitter);
    FToolsPanel->setObjectName(QStringLiteral("PNL_Tools"));
    auto* toolsLayout = new QVBoxLayout(FToolsPanel);
    toolsLayout->setContentsMargins(0, 0, 0, 0);
    FToolTabs = new QTabWidget(FToolsPanel);
    FToolTabs->setObjectName(QStringLiteral("PageCtrol"));
    FToolTabs->setDocumentMode(true);
    FPropertiesPage = new QWidget(FToolTabs);
    FPropertiesPage->setObjectName(QStringLiteral("Tab_Properties"));
    FPropertiesLayout = new QVBoxLayout(FPropertiesPage);
    FPropertiesLayout->setContentsMargins(0, 0, 0, 0);
    FGalleriesPage = new QWidget(FToolTabs);
    FGalleriesPage->setObjectName(QStringLiteral("Tab_Galleries"));
    FGalleriesLayout = new QVBoxLayout(FGalleriesPage);
    FGalleriesLayout->setContentsMargins(0, 0, 0, 0);
    FToolTabs->addTab(FPropertiesPage, QStringLiteral("Properties"));
    FToolTabs->addTab(FGalleriesPage, QStringLiteral("Library"));
    // Tab captions follow the pages' titles, which the language tables set.
    FPropertiesPage->installEventFilter(this);
    FGalleriesPage->installEventFilter(this);
    toolsLayout->addWidget(FToolTabs);

    FSplitter->addWidget(work);
    FSplitter->addWidget(FToolsPanel);
    FSplitter->setStretchFactor(0, 1);
    FSplitter->setStretchFactor(1, 0);
    FSplitter->setSizes({app::kDefaultWindowWidth - 305, 305});
    setCentralWidget(FSplitter);

    FPopMenu = new QMenu(this);
    FPopMenu->setObjectName(QStringLiteral("PopMenu"));
    const auto a = [this](const char* name) { return FActions.value(QLatin1String(name)); };
    FPopMenu->addActions({a("Act_Copy"), a("Act_Cut"), a("Act_Paste")});
    FPopMenu->addSeparator();
    FPopMenu->addActions({a("Act_DeleteGraph"), a("Act_Lock"), a("Act_UnlockAll")});
    FPopMenu->addSeparator();
    FPopMenu->addActions({a("Act_Group"), a("Act_Ungroup")});
    FEditor->SetContextMenu(FPopMenu);
}

void TForm_Main::CreateStatusBar() {
    QStatusBar* bar = statusBar();
    bar->setObjectName(QStringLiteral("StatBar"));
    const auto panel = [bar](int width) {
        auto* label = new QLabel(bar);
        label->setAlignment(Qt::AlignCenter);
        label->setFixedWidth(width);
        bar->addWidget(label);
        return label;
    };
    FStatMouse = panel(200);
    FStatUnit = panel(160);
    FStatGraph = panel(360);
}

void TForm_Main::ConnectEditor() {
    connect(FEditor, &TDocumentEditor::DocumentChanged, this, [this] {
        if (!FReplacing)
            SetDocumentModified(true);
        UpdateEditActionsStates();
    });
    connect(FEditor, &TDocumentEditor::DocumentReplaced, this, [this] {
        UpdateGraphProperties();
        UpdateEditActionsStates();
    });
    connect(FEditor, &TDocumentEditor::UndoStateChanged, this,
            &TForm_Main::UpdateEditActionsStates);
    connect(FEditor, &TDocumentEditor::SelectionChanged, this,
            &TForm_Main::UpdateEditActionsStates);
    connect(FEditor, &TDocumentEditor::FocusChanged, this, [this] { UpdateGraphProperties(); });
    connect(FEditor, &TDocumentEditor::GraphInserted, this, [this] {
        SetDocumentModified(true);
        UnCheckInsertElementButtons();
        UpdateGraphProperties();
    });
    connect(FEditor, &TDocumentEditor::ToolChanged, this, [this] {
        if (FEditor->InsertType() == gtSelect)
            FActions[QStringLiteral("Act_Pointer")]->setChecked(true);
    });
    connect(FEditor, &TDocumentViewer::MousePositionChanged, this, [this](QPointF p) {
        const double q = FEditor->UnitType() == Centimeter ? 10.0 : 1.0;
        FStatMouse->setText(QStringLiteral(" %1: %2, %3")
                                .arg(GetTransedGraphProperty(proMousePos))
                                .arg(p.x() / q, 0, 'f', 2)
                                .arg(p.y() / q, 0, 'f', 2));
    });
    connect(FEditor, &TDocumentViewer::UnitTypeChanged, this, [this] {
        UpdateGraphProperties();
        emit UnitChanged();
    });
}

// --- state --------------------------------------------------------------------------------------

void TForm_Main::SetDocumentModified(bool value) {
    if (FDocumentModified == value)
        return;
    FDocumentModified = value;
    UpdateCaption();
    emit DocumentModifiedChanged(value);
}

void TForm_Main::SetCurrentFileName(const QString& path) {
    FCurrentFileName = path;
    UpdateCaption();
}

void TForm_Main::UpdateCaption() {
    const QString name = FCurrentFileName.isEmpty() ? QStringLiteral("Untitled") : FCurrentFileName;
    FRibbon->SetDocumentName(name);
    const QString shortName =
        FCurrentFileName.isEmpty() ? name : QFileInfo(FCurrentFileName).fileName();
    setWindowTitle((FDocumentModified ? QStringLiteral("*") : QString()) + shortName +
                   QStringLiteral(" - ") + FLanguage->SoftwareName());
}

void TForm_Main::SetSurfaceUnit(int unit) {
    if (unit < Inch || unit > Centimeter)
        return;
    FSurfaceUnit = unit;
    FEditor->SetUnitType(TUnitType(unit));
}

QAction* TForm_Main::Action(const QString& name) const {
    return FActions.value(name);
}

void TForm_Main::SetCommandHandler(const QString& actionName, std::function<void()> handler) {
    if (handler)
        FHandlers.insert(actionName, std::move(handler));
    else
        FHandlers.remove(actionName);
    UpdateEditActionsStates();
}

void TForm_Main::SetDataPageWidget(QWidget* widget) {
    if (!widget || widget == FDataWidget)
        return;
    if (FDataWidget)
        FDataWidget->hide();
    widget->setParent(FDataPage);
    FDataLayout->addWidget(widget);
    widget->show();
    FDataWidget = widget;
}

bool TForm_Main::DataPageShown() const {
    return FWorkPages->currentWidget() == FDataPage;
}

void TForm_Main::RegisterDialog(QObject* window) {
    FLanguage->AddWindow(window);
    FLanguage->TranslateWindow(window);
}

void TForm_Main::SetInterfaceLanguage(TLanguageType language) {
    if (language == FLanguage->Language())
        return;
    FLanguage->SetLanguage(language);
    AfterTranslate();
    emit LanguageChanged();
    UpdateGraphProperties();
}

void TForm_Main::AfterTranslate() {
    // The ribbon's application button carries the File group's caption.
    QString caption, hint;
    if (FLanguage->ActionText(QStringLiteral("RGroup_File"), caption, hint))
        FRibbon->SetApplicationButtonText(caption);
    FRecentMenu->setTitle(FRibbon->ApplicationButton()->text());
    UpdateCaption();
    UpdateGraphProperties();
}

// --- panels and enabling ------------------------------------------------------------------------

QString TForm_Main::GetTransedGraphProperty(TGraphProperties key) const {
    return FLanguage->Property(key);
}

QString TForm_Main::GetTransedDlgMessage(TDlgMessage key) const {
    return FLanguage->Message(key);
}

QString TForm_Main::GetTranslatedUnitName() const {
    switch (FEditor->UnitType()) {
    case Inch:
        return GetTransedGraphProperty(proUnitInch);
    case Millimeter:
        return GetTransedGraphProperty(proUnitMm);
    case Centimeter:
        return GetTransedGraphProperty(proUnitCm);
    default:
        return QString();
    }
}

QString TForm_Main::GetFocusedGraphName() const {
    TGraph* graph = FEditor->FocusedGraph();
    if (!graph)
        return QStringLiteral("Graph");
    const QString cls = graph->ClassName();
    for (const ToolCommand& tool : kToolCommands)
        if (cls == QLatin1String(tool.graphClass))
            return FActions.value(QLatin1String(tool.action))->text();
    return FActions.value(QStringLiteral("Act_Group"))->text();
}

void TForm_Main::UpdateGraphProperties() {
    if (!FEditor || !FLanguage)
        return;
    FStatMouse->setText(QStringLiteral(" ") + GetTransedGraphProperty(proMousePos) +
                        QStringLiteral(": "));
    FStatUnit->setText(GetTransedGraphProperty(proUnitName) + QStringLiteral(": ") +
                       GetTranslatedUnitName());
    FStatGraph->setText(QStringLiteral(" ") + GetTransedGraphProperty(proActivatedGraph) +
                        QStringLiteral(": ") + GetFocusedGraphName());
    emit GraphPropertiesRequested();
}

void TForm_Main::UpdateEditActionsStates() {
    if (!FEditor)
        return;
    const bool design = !DataPageShown();
    const int selected = FEditor->SelectedGraphs().size();
    TGraph* focused = FEditor->FocusedGraph();
    const int topLevel = Document()->GraphRoot()->Graphs().Count();
    const auto set = [this](const char* name, bool enabled) {
        if (QAction* a = FActions.value(QLatin1String(name)))
            a->setEnabled(enabled);
    };
    const auto hooked = [this](const QString& name) { return FHandlers.contains(name); };
    set("QAct_Undo", design ? FEditor->CanUndo() : hooked(QStringLiteral("QAct_Undo")));
    set("QAct_Redo", design ? FEditor->CanRedo() : hooked(QStringLiteral("QAct_Redo")));
    set("Act_Copy", design && selected > 0);
    set("Act_Cut", design && selected > 0);
    set("Act_Paste", design && FEditor->CanPaste());
    for (const char* name : {"Act_AlignLeft", "Act_AlignRight", "Act_AlignTop", "Act_AlignBottom",
                             "Act_AlignHCenter", "Act_AlignVCenter", "Act_Group"})
        set(name, design && selected > 1);
    set("Act_Ungroup", design && focused && FEditor->CanUngroup());
    for (const char* name : {"Act_BringUp", "Act_Sendback", "Act_BringTop", "Act_SendBottom"})
        set(name, design && focused && topLevel > 1);
    set("Act_Lock", design && focused);
    set("Act_DeleteGraph", design && focused);
    set("Act_UnlockAll", design && FEditor->CanUnlock());
    for (const char* name : kHookedCommands)
        set(name, hooked(QLatin1String(name)));
    for (const char* name : kIdleCommands)
        set(name, false);
}

void TForm_Main::UnCheckInsertElementButtons() {
    FActions[QStringLiteral("Act_Pointer")]->setChecked(true);
    if (FEditor->InsertType() != gtSelect)
        FEditor->SetPointerTool();
}

void TForm_Main::SelectInsertTool(QAction* action, const QString& graphClass) {
    if (DataPageShown())
        FRibbon->SetCurrentIndex(1);
    action->setChecked(true);
    FEditor->SetInsertTool(graphClass);
}

void TForm_Main::ReloadCurrentRecord() {
    FProject->UpdateDataGraphs(FProject->Table().CurrentRow(), QStringLiteral("1"));
    if (TRootGraph* root = Document()->GraphRoot(); root && root->OnRepaint)
        root->OnRepaint(root);
}

void TForm_Main::OnRibbonPageChanged(int index) {
    UnCheckInsertElementButtons();
    const bool toData = index == 2;
    if (toData && !DataPageShown()) {
        FDataModel->Reload();
        FWorkPages->setCurrentWidget(FDataPage);
        emit DataPageShownChanged(true);
        emit GraphPropertiesRequested();
    } else if (!toData && DataPageShown()) {
        FWorkPages->setCurrentWidget(FDesignPage);
        FActions[QStringLiteral("Act_ShowRuler")]->setChecked(FEditor->ShowRulers());
        FActions[QStringLiteral("Act_ShowGrid")]->setChecked(FEditor->ShowGrid());
        ReloadCurrentRecord();
        emit DataPageShownChanged(false);
        UpdateGraphProperties();
    }
    FLastRibbonPage = index;
    UpdateEditActionsStates();
}

// --- project replacement ------------------------------------------------------------------------

void TForm_Main::ReplaceProject(std::unique_ptr<app::TLabelProject> project) {
    FReplacing = true;
    std::unique_ptr<app::TLabelProject> old = std::move(FProject);
    FProject = std::move(project);
    FEditor->SetDocument(&FProject->Document());
    FEditor->SetUnitType(TUnitType(FSurfaceUnit));
    FEditor->ClearUndo();
    FEditor->SetScale(1.0);
    FEditor->ViewPageCenter();
    FDataModel->SetTable(&FProject->Table());
    old.reset();
    FReplacing = false;
    UnCheckInsertElementButtons();
    emit ProjectReplaced();
    UpdateGraphProperties();
    UpdateEditActionsStates();
}

void TForm_Main::NewBlankProject(bool keepLayout) {
    auto project = std::make_unique<app::TLabelProject>();
    if (PrepareProjectHook)
        PrepareProjectHook(*project);
    project->New();
    if (keepLayout) {
        project->Document().SetUnitType(Document()->UnitType());
        project->Document().PageOptions()->Assign(*Document()->PageOptions());
    }
    ReplaceProject(std::move(project));
}

// --- file commands ------------------------------------------------------------------------------

void TForm_Main::ShowError(const QString& text) {
    QMessageBox box(QMessageBox::Critical, FLanguage->SoftwareName(), text, QMessageBox::Ok, this);
    box.exec();
}

bool TForm_Main::AskSaveChanges() {
    if (!FDocumentModified)
        return true;
    QMessageBox box(QMessageBox::Information, FLanguage->SoftwareName(),
                    GetTransedDlgMessage(pmInfo_SaveChanges),
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, this);
    box.setObjectName(QStringLiteral("Msg_SaveChanges"));
    box.setDefaultButton(QMessageBox::Yes);
    switch (box.exec()) {
    case QMessageBox::Yes:
        // A save that did not happen (cancelled or failed) keeps the work open.
        return FileSave();
    case QMessageBox::No:
        return true;
    default:
        return false;
    }
}

bool TForm_Main::OpenFile(const QString& path, bool quiet) {
    auto project = std::make_unique<app::TLabelProject>();
    if (PrepareProjectHook)
        PrepareProjectHook(*project);
    QString error;
    try {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        project->Open(path);
        QApplication::restoreOverrideCursor();
    } catch (const app::UnsupportedProjectFormat&) {
        QApplication::restoreOverrideCursor();
        error = GetTransedDlgMessage(pmErr_WrongFileType);
    } catch (const std::exception& e) {
        QApplication::restoreOverrideCursor();
        error = QString::fromStdString(e.what());
        if (error.isEmpty())
            error = GetTransedDlgMessage(pmErr_WrongFileType);
    }
    if (!error.isEmpty()) {
        if (!quiet)
            ShowError(error);
        return false;
    }
    const bool legacy = IsLegacyLabel(path);
    const QString dataError = project->DataLoadError();
    ReplaceProject(std::move(project));
    ReloadCurrentRecord();
    FDataModel->Reload();
    SetCurrentFileName(legacy ? QString() : path);
    FDocumentModified = !legacy; // make the next call notify
    SetDocumentModified(legacy);
    if (FAutoSave)
        FAutoSave->Discard();
    if (!quiet && !dataError.isEmpty())
        QMessageBox::warning(this, FLanguage->SoftwareName(), dataError);
    return true;
}

bool TForm_Main::SaveProjectToFile(const QString& path) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        FProject->SaveProjectToFile(path);
    } catch (const std::exception& e) {
        QApplication::restoreOverrideCursor();
        ShowError(QString::fromStdString(e.what()));
        return false;
    }
    QApplication::restoreOverrideCursor();
    return true;
}

bool TForm_Main::FileSave() {
    QString path = FCurrentFileName;
    if (path.isEmpty() || !QFileInfo::exists(path)) {
        path = ChooseSaveFile ? ChooseSaveFile() : QString();
        if (path.isEmpty())
            return false;
    }
    if (!SaveProjectToFile(path))
        return false;
    SetCurrentFileName(path);
    SetDocumentModified(false);
    if (FAutoSave)
        FAutoSave->Discard();
    return true;
}

bool TForm_Main::FileSaveAs() {
    const QString path = ChooseSaveFile ? ChooseSaveFile() : QString();
    if (path.isEmpty())
        return false;
    // A failed save keeps the work marked unsaved, so closing still asks about it.
    if (!SaveProjectToFile(path))
        return false;
    SetCurrentFileName(path);
    SetDocumentModified(false);
    if (FAutoSave)
        FAutoSave->Discard();
    return true;
}

void TForm_Main::FileNew() {
    if (!AskSaveChanges())
        return;
    const bool wizard = FSettings.NewDocMode == app::ndmWizard;
    auto project = std::make_unique<app::TLabelProject>();
    if (PrepareProjectHook)
        PrepareProjectHook(*project);
    project->New();
    TDocument& document = project->Document();
    document.SetUnitType(Document()->UnitType());
    document.PageOptions()->Assign(*Document()->PageOptions());
    // The setup starts from the current layout; Cancel leaves everything as it was.
    if (NewLabelSetupHook && !NewLabelSetupHook(*this, wizard, *document.PageOptions()))
        return;
    ReplaceProject(std::move(project));
    SetCurrentFileName(QString());
    SetDocumentModified(false);
    if (FAutoSave)
        FAutoSave->Discard();
}

void TForm_Main::FileOpen() {
    if (!AskSaveChanges())
        return;
    const QString path = ChooseOpenFile ? ChooseOpenFile() : QString();
    if (path.isEmpty())
        return;
    OpenFile(path);
}

void TForm_Main::FileClose() {
    if (!AskSaveChanges())
        return;
    NewBlankProject(false);
    SetCurrentFileName(QString());
    SetDocumentModified(false);
    if (FAutoSave)
        FAutoSave->Discard();
}

void TForm_Main::OpenRecentFile(const QString& path) {
    if (path.compare(FCurrentFileName, Qt::CaseInsensitive) == 0 && !FCurrentFileName.isEmpty())
        return;
    if (!AskSaveChanges())
        return;
    if (!QFileInfo::exists(path)) {
        ShowError(GetTransedDlgMessage(pmErr_NoFile));
        return;
    }
    OpenFile(path);
}

void TForm_Main::ExitApplication() {
    if (!AskSaveChanges())
        return;
    if (FAutoSave)
        FAutoSave->Discard();
    if (Terminate)
        Terminate();
}

void TForm_Main::closeEvent(QCloseEvent* event) {
    if (!AskSaveChanges()) {
        event->ignore();
        return;
    }
    SaveAppConfig();
    if (FAutoSave)
        FAutoSave->Discard();
    event->accept();
}

void TForm_Main::OnCommitDataRequest(QSessionManager& manager) {
    if (!FDocumentModified)
        return;
    if (manager.allowsInteraction()) {
        const bool go = AskSaveChanges();
        manager.release();
        if (!go) {
            manager.cancel();
            return;
        }
    } else if (FAutoSave) {
        // No chance to ask: keep the work in the recovery copy for the next start.
        FAutoSave->SaveNow();
    }
}

void TForm_Main::dragEnterEvent(QDragEnterEvent* event) {
    const QList<QUrl> urls = event->mimeData()->urls();
    if (urls.size() == 1 && urls.first().isLocalFile() && IsProjectFile(urls.first().toLocalFile()))
        event->acceptProposedAction();
}

void TForm_Main::dropEvent(QDropEvent* event) {
    const QList<QUrl> urls = event->mimeData()->urls();
    if (urls.size() != 1 || !urls.first().isLocalFile())
        return;
    const QString path = urls.first().toLocalFile();
    if (!IsProjectFile(path))
        return;
    event->acceptProposedAction();
    // The question is asked after the drop has finished, outside the drag loop.
    QMetaObject::invokeMethod(
        this,
        [this, path] {
            if (AskSaveChanges())
                OpenFile(path);
        },
        Qt::QueuedConnection);
}

bool TForm_Main::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::WindowTitleChange) {
        if (auto* page = qobject_cast<QWidget*>(watched)) {
            const int index = FToolTabs->indexOf(page);
            if (index >= 0)
                FToolTabs->setTabText(index, page->windowTitle());
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

// --- settings -----------------------------------------------------------------------------------

void TForm_Main::LoadAppConfig() {
    QSettings store(FSettingsPath, QSettings::IniFormat);
    FSettings = app::LoadAppSettings(store);
    QList<QRect> screens;
    if (QScreen* primary = QGuiApplication::primaryScreen())
        screens.append(primary->availableGeometry());
    for (QScreen* screen : QGuiApplication::screens())
        if (screen != QGuiApplication::primaryScreen())
            screens.append(screen->availableGeometry());
    setGeometry(app::RestoredWindowGeometry(FSettings, screens));
    if (FSettings.WindStat == app::wsMaximized)
        setWindowState(windowState() | Qt::WindowMaximized);
    else if (FSettings.WindStat == app::wsMinimized)
        setWindowState(windowState() | Qt::WindowMinimized);
    SetInterfaceLanguage(TLanguageType(FSettings.Language));
    if (FSettings.Units >= Inch && FSettings.Units <= Millimeter)
        SetSurfaceUnit(FSettings.Units);
    RebuildRecentMenu();
    UpdateGraphProperties();
}

void TForm_Main::SaveAppConfig() {
    const Qt::WindowStates state = windowState();
    FSettings.WindStat = state & Qt::WindowMaximized   ? app::wsMaximized
                         : state & Qt::WindowMinimized ? app::wsMinimized
                                                       : app::wsNormal;
    if (FSettings.WindStat == app::wsNormal) {
        const QRect g = geometry();
        FSettings.WindLeft = g.left();
        FSettings.WindTop = g.top();
        FSettings.WindWidth = g.width();
        FSettings.WindHeight = g.height();
    }
    FSettings.Language = FLanguage->Language();
    FSettings.Units = FEditor->UnitType();
    QSettings store(FSettingsPath, QSettings::IniFormat);
    app::SaveAppSettings(store, FSettings, FCurrentFileName);
}

void TForm_Main::RebuildRecentMenu() {
    FRecentMenu->clear();
    for (const QString& file : FSettings.RecentFiles) {
        QAction* a = FRecentMenu->addAction(QFileInfo(file).fileName());
        a->setToolTip(file);
        a->setStatusTip(file);
        connect(a, &QAction::triggered, this, [this, file] { OpenRecentFile(file); });
    }
    FRecentMenu->setEnabled(!FSettings.RecentFiles.isEmpty());
}

void TForm_Main::ShowOptions() {
    TForm_Options::TValues values;
    values.Language = FLanguage->Language();
    values.Unit = FEditor->UnitType() <= Centimeter ? int(FEditor->UnitType()) : Centimeter;
    values.NewDocMode = FSettings.NewDocMode;
    values.ShowSplash = FSettings.ShowSplash;
    values.RecentFileCount = FSettings.RecentFileCount;
    values.ExportDPI = FSettings.ExportDPI;
    values.AdjustPrinterX = FSettings.AdjustPrinterX;
    values.AdjustPrinterY = FSettings.AdjustPrinterY;
    FOptions->Load(values, *FLanguage);
    FOptions->SetCropMarkHandler(CropMarkHook
                                     ? std::function<void()>([this] { CropMarkHook(*this); })
                                     : std::function<void()>());
    if (FOptions->exec() != QDialog::Accepted)
        return;
    const TForm_Options::TValues v = FOptions->Values();
    SetInterfaceLanguage(TLanguageType(v.Language));
    if (v.Unit != int(FEditor->UnitType()))
        SetSurfaceUnit(v.Unit);
    FSettings.NewDocMode = v.NewDocMode;
    FSettings.RecentFileCount = v.RecentFileCount;
    FSettings.ExportDPI = v.ExportDPI;
    FSettings.ShowSplash = v.ShowSplash;
    FSettings.AdjustPrinterX = v.AdjustPrinterX;
    FSettings.AdjustPrinterY = v.AdjustPrinterY;
}

void TForm_Main::ShowAbout() {
    TForm_About about(this);
    RegisterDialog(&about);
    about.exec();
    FLanguage->RemoveWindow(&about);
}

void TForm_Main::OfferRecovery() {
    if (!FAutoSave)
        return;
    const std::optional<TRecoveryFile> orphan = FAutoSave->FindOrphan();
    if (!orphan)
        return;
    const QString name =
        orphan->OriginalName.isEmpty() ? QStringLiteral("Untitled") : orphan->OriginalName;
    QMessageBox box(QMessageBox::Question, FLanguage->SoftwareName(),
                    QStringLiteral("Strellis did not close normally last time. Unsaved changes "
                                   "to \"%1\" from %2 were kept.\n\nRestore them now? Choose No "
                                   "to discard them.")
                        .arg(name, QLocale().toString(orphan->Written, QLocale::ShortFormat)),
                    QMessageBox::Yes | QMessageBox::No, this);
    box.setObjectName(QStringLiteral("Msg_Recovery"));
    if (box.exec() == QMessageBox::Yes && OpenFile(orphan->Path)) {
        // The restored work belongs to its original file and is not saved there yet.
        SetCurrentFileName(orphan->OriginalName);
        SetDocumentModified(true);
        FAutoSave->SaveNow();
    }
    TAutoSave::Remove(*orphan);
}

} // namespace strellis::design
