/*
 * Implements the designer's main window. It owns the label project and builds, in order, the
 * command registry, the ribbon, the work area (design surface and data page) and the status bar,
 * then ties every command to the document editor. Enabled states are asked again through the
 * registry whenever the editor reports a change, a selection or an undo state change. Undo and
 * Redo follow whichever history is bound: the surface's, or the data page's while that page shows.
 * File commands ask about unsaved work, build a fresh project and hand it to ReplaceProject, which
 * swaps it under the editor and data model while FReplacing keeps those swaps from marking the
 * work modified.
 */
#include "design/mainwindow/main_window.h"

#include "app/legacy/legacy_label.h"
#include "app/project/label_project.h"
#include "app/project/project_file.h"
#include "data/data_table.h"
#include "design/mainwindow/about_dialog.h"
#include "design/mainwindow/autosave.h"
#include "design/mainwindow/command_icons.h"
#include "design/mainwindow/commands.h"
#include "design/mainwindow/help_window.h"
#include "design/mainwindow/options_dialog.h"
#include "design/mainwindow/record_navigator.h"
#include "design/mainwindow/ribbon.h"
#include "design/mainwindow/zoom_box.h"
#include "design/properties/designer_panels.h"
#include "design/surface/document_editor.h"
#include "design/undo/undo_history.h"
#include "design/widgets/data_table_model.h"
#include "design/widgets/prompts.h"
#include "layout/page_options.h"
#include "layout/printers.h"
#include "model/barcode_graph.h"
#include "model/document.h"
#include "model/element_kinds.h"
#include "model/graph.h"

#include <QAbstractSpinBox>
#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QScreen>
#include <QSessionManager>
#include <QSettings>
#include <QSplitter>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableView>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>

namespace strellis::design {
namespace {

// Used by the save dialog; ChooseSaveFile adds ".kzt7" when the chosen name has no suffix at all.
const char* const kSaveFilter = "Strellis File (*.kzt7);;All Files (*)";

bool IsLegacyLabel(const QString& path) {
    return app::IsLegacyLabelFileName(path);
}

// Legacy labels pass by their own name test; current projects by a case-insensitive suffix, so
// "Label.KZT7" counts as well.
bool IsProjectFile(const QString& path) {
    return IsLegacyLabel(path) ||
           QFileInfo(path).suffix().compare(QLatin1String("kzt7"), Qt::CaseInsensitive) == 0;
}

// Whether a text field has typing of its own that Undo (or Redo) would take back.
bool HasOwnEditStep(QWidget* widget, bool undo) {
    // A spin box's editable text lives in its inner line edit, so the test is made on that.
    if (auto* spin = qobject_cast<QAbstractSpinBox*>(widget))
        widget = spin->findChild<QLineEdit*>();
    // A read-only field never claims the keys, whatever undo steps it reports.
    if (auto* line = qobject_cast<QLineEdit*>(widget))
        return !line->isReadOnly() && (undo ? line->isUndoAvailable() : line->isRedoAvailable());
    const auto steps = [undo](const QTextDocument* document) {
        return undo ? document->isUndoAvailable() : document->isRedoAvailable();
    };
    if (auto* text = qobject_cast<QPlainTextEdit*>(widget))
        return !text->isReadOnly() && steps(text->document());
    if (auto* text = qobject_cast<QTextEdit*>(widget))
        return !text->isReadOnly() && steps(text->document());
    // Any other widget has no typing of its own, so the keys go on to the window's commands.
    return false;
}

// Lets the Undo and Redo keys reach the window's commands wherever the focus is in the window,
// except in a text field with typing of its own to take back: the field would claim them.
class TUndoKeys : public QObject {
public:
    // The filter sits on the application, not the window, so it sees the key events of every
    // widget. Being the window's child, it is destroyed with the window, and the destructor then
    // removes it.
    explicit TUndoKeys(QWidget* window) : QObject(window), FWindow(window) {
        qApp->installEventFilter(this);
    }
    ~TUndoKeys() override { qApp->removeEventFilter(this); }

    bool eventFilter(QObject* watched, QEvent* event) override {
        // ShortcutOverride is the event in which a focused widget may claim a key before shortcuts
        // run; returning true here stops it from reaching the widget. All other events pass
        // untouched.
        if (event->type() != QEvent::ShortcutOverride)
            return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool undo = key->matches(QKeySequence::Undo);
        if (!undo && !key->matches(QKeySequence::Redo))
            return false;
        auto* widget = qobject_cast<QWidget*>(watched);
        // Widgets in dialogs or other top-level windows keep their own handling.
        if (!widget || widget->window() != FWindow)
            return false;
        // Kept from the field, the key goes on to the window's shortcut.
        return !HasOwnEditStep(widget, undo);
    }

private:
    QWidget* FWindow;
};

} // namespace

// An empty settingsPath falls back to the program's default settings file.
TForm_Main::TForm_Main(const QString& settingsPath, QWidget* parent)
    : QMainWindow(parent), FProject(std::make_unique<app::TLabelProject>()),
      FSettingsPath(settingsPath.isEmpty() ? app::DefaultSettingsPath() : settingsPath) {
    setObjectName(QStringLiteral("Form_Main"));
    setWindowIcon(ApplicationIcon());
    setAcceptDrops(true);
    // ExitApplication calls Terminate once the save question is answered; by default it ends the
    // event loop, and it can be replaced.
    Terminate = [] { QCoreApplication::exit(0); };
    // Parented to this window, it needs no pointer kept: it lives and dies with the window.
    new TUndoKeys(this);

    // The order matters. The ribbon and the context menu are built from the command names declared
    // here, the work area creates FEditor, and ConnectEditor and the enabled tests depend on it.
    CreateActions();
    CreateRibbon();
    CreateWorkArea();
    CreateStatusBar();
    ConnectEditor();

    FOptions = new TForm_Options(this);
    // The language tables cover this window and the options dialog. AfterTranslate then uses
    // FRibbon and FRecentMenu, so it can only run after CreateRibbon.
    FLanguage = std::make_unique<TLanguage>(QList<QObject*>{this, FOptions});
    AfterTranslate();

    // The project is linked to the editor and the data grid only once both exist. An empty file
    // name sets the Untitled caption and leaves the recent files alone.
    FEditor->SetDocument(&FProject->Document());
    FEditor->SetUnitType(TUnitType(FSurfaceUnit));
    FDataModel->SetTable(&FProject->Table());
    SetCurrentFileName(QString());

    FAutoSave = std::make_unique<TAutoSave>();
    // The autosave writes only while the work is unsaved, and it records which file the work
    // belongs to so a later start can name it.
    FAutoSave->NeedsSaving = [this] { return FDocumentModified; };
    FAutoSave->Write = [this](const QString& path) { FProject->SaveProjectToFile(path); };
    FAutoSave->OriginalName = [this] { return FCurrentFileName; };

    InstallDesignerPanels(*this); // property panel and element library in the right-hand tabs

    // A logout or shutdown asks this window first; OnCommitDataRequest decides whether the session
    // may go on.
    connect(qApp, &QGuiApplication::commitDataRequest, this, &TForm_Main::OnCommitDataRequest);
    resize(app::kDefaultWindowWidth, app::kDefaultWindowHeight);
    // Small enough for a laptop screen at twice the scale, large enough to work in.
    setMinimumSize(560, 400);
    // The data page is not shown at start, so Undo and Redo begin on the surface's history.
    BindHistory(&FEditor->History());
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

void TForm_Main::CreateActions() {
    // Actions are children of this window, where the language tables find them by object name;
    // declaring them before any handler means every name below must already exist.
    FCommands = new TCommandRegistry(this);
    DeclareMainWindowCommands(*FCommands);
    TCommandRegistry& c = *FCommands;
    // Registers a handler by command name. An undeclared name throws EUnknownCommand at once,
    // during construction.
    const auto run = [&c](const char* name, std::function<void()> handler,
                          std::function<bool()> enabled = {}) {
        c.SetHandler(QLatin1String(name), std::move(handler), std::move(enabled));
    };
    // Enabled tests run from the start; the surface exists once the work area is made.
    const auto design = [this] { return FEditor && !DataPageShown(); };
    // The number of selected graphs; the tests below compare it with 0 or 1.
    const auto selected = [this] { return FEditor->SelectedGraphs().size(); };

    run("Act_FileNew", [this] { FileNew(); });
    run("Act_FileOpen", [this] { FileOpen(); });
    run("Act_FileSave", [this] { FileSave(); });
    run("Act_FileSaveAs", [this] { FileSaveAs(); });
    run("Act_Close", [this] { FileClose(); });
    run("Act_ExitApplication", [this] { ExitApplication(); });
    run("Act_About", [this] { ShowAbout(); });
    run("Act_Options", [this] { ShowOptions(); });
    run("Act_Help", [this] { ShowHelp(); });

    // View.
    run("Act_ZoomIn", [this] { FEditor->ZoomIn(); });
    run("Act_ZoomOut", [this] { FEditor->ZoomOut(); });
    // The quick-access bar has its own zoom commands doing the same as the ribbon's.
    run("QAct_ZoomIn", [this] { FEditor->ZoomIn(); });
    run("QAct_ZoomOut", [this] { FEditor->ZoomOut(); });
    // Act_Zoom resets the scale to 100%.
    run("Act_Zoom", [this] { FEditor->SetScale(1.0); });
    run("Act_ScaleTo50p", [this] { FEditor->SetScale(0.5); });
    run("Act_ScaleTo75p", [this] { FEditor->SetScale(0.75); });
    run("Act_ScaleToActualSize", [this] { FEditor->ScaleToActualSize(); });
    run("Act_ScaleTo150p", [this] { FEditor->SetScale(1.5); });
    run("Act_ScaleToFitWindow", [this] { FEditor->ScaleToFitWindow(); });
    c.SetToggleHandler(QStringLiteral("Act_ShowGrid"), [this](bool on) {
        // One toggle drives both the grid display and snapping to it, so they are never out of
        // step.
        FEditor->SetShowGrid(on);
        FEditor->SetSnapToGrid(on);
    });
    c.SetToggleHandler(QStringLiteral("Act_ShowRuler"),
                       [this](bool on) { FEditor->SetShowRulers(on); });
    c.SetToggleHandler(QStringLiteral("Act_ShowStatbar"),
                       [this](bool on) { statusBar()->setVisible(on); });
    c.SetToggleHandler(QStringLiteral("Act_ShowPanel"),
                       [this](bool on) { FToolsPanel->setVisible(on); });

    // Tools: one checked at a time.
    FToolGroup = new QActionGroup(this);
    // Exclusive: checking an insert tool unchecks Pointer and every other tool, so exactly one
    // stays checked.
    FToolGroup->setExclusive(true);
    FToolGroup->addAction(c.Action(QStringLiteral("Act_Pointer")));
    run("Act_Pointer", [this] { UnCheckInsertElementButtons(); });
    // Each element kind's tool captures its own action and class name, so one lambda shape serves
    // every kind.
    for (const TToolCommand& tool : ToolCommands()) {
        QAction* a = c.Action(tool.Command);
        FToolGroup->addAction(a);
        c.SetHandler(tool.Command,
                     [this, a, graphClass = tool.GraphClass] { SelectInsertTool(a, graphClass); });
    }
    // The symbology the barcode tool inserts carries the check mark in the barcode menu.
    auto* armed = new QActionGroup(this);
    armed->setExclusive(true);
    for (const TSymbologyCommand& command : SymbologyCommands()) {
        QAction* choice = c.Action(command.Command);
        choice->setCheckable(true);
        armed->addAction(choice);
        // Choosing a symbology stores it for the next insert, ticks it in the barcode menu, checks
        // the barcode tool and arms it, so the next click on the surface inserts a barcode of that
        // kind.
        c.SetHandler(command.Command, [this, choice, symbology = command.Symbology] {
            Document()->NewBarcodeSymbology = symbology;
            choice->setChecked(true);
            QAction* barcode = FCommands->Action(QStringLiteral("Act_AddBarcode"));
            barcode->setChecked(true);
            SelectInsertTool(barcode, QStringLiteral("TBarcodeGraph"));
        });
    }
    // A selected barcode changes its symbology in place, as one undoable step.
    const auto barcodeSelected = [this] {
        return dynamic_cast<TBarcodeGraph*>(FEditor->FocusedGraph()) != nullptr;
    };
    QMenu* choices =
        BuildSymbologyChoiceMenu(c, this, [this](barcode::TBarcodeSymbology symbology) {
            ChangeSymbologyOfSelection(symbology);
        });
    // The ribbon button drops the menu down; the handler pops the same menu up under the cursor,
    // for a shortcut or a menu entry.
    c.Action(QStringLiteral("Act_ChangeSymbology"))->setMenu(choices);
    run(
        "Act_ChangeSymbology", [choices] { choices->popup(QCursor::pos()); },
        [=] { return design() && barcodeSelected(); });

    // Edit: each command enabled by what the design surface holds.
    run(
        "Act_Copy", [this] { FEditor->CopySelection(); },
        [=] { return design() && selected() > 0; });
    run(
        "Act_Cut", [this] { FEditor->CutSelection(); }, [=] { return design() && selected() > 0; });
    run(
        "Act_Paste", [this] { FEditor->Paste(); },
        [=, this] { return design() && FEditor->CanPaste(); });
    // A focused graph is needed by Delete, Ungroup, Lock and the stacking commands.
    const auto focused = [this] { return FEditor->FocusedGraph() != nullptr; };
    run(
        "Act_DeleteGraph",
        [this] {
            FEditor->DeleteSelection();
            UpdateGraphProperties();
        },
        [=] { return design() && focused(); });
    // Grouping needs at least two selected graphs, as alignment does below.
    run(
        "Act_Group", [this] { FEditor->GroupSelection(); },
        [=] { return design() && selected() > 1; });
    run(
        "Act_Ungroup", [this] { FEditor->UngroupSelection(); },
        [=, this] { return design() && focused() && FEditor->CanUngroup(); });
    run(
        "Act_Lock", [this] { FEditor->LockSelection(); }, [=] { return design() && focused(); });
    run(
        "Act_UnlockAll", [this] { FEditor->UnlockAll(); },
        [=, this] { return design() && FEditor->CanUnlock(); });
    // aligns[kind] is indexed by the align kind itself, so the names must be listed in the kinds'
    // order, starting with adLeft.
    const char* const aligns[] = {"Act_AlignLeft",   "Act_AlignRight",   "Act_AlignTop",
                                  "Act_AlignBottom", "Act_AlignHCenter", "Act_AlignVCenter"};
    for (int kind = adLeft; kind <= adVCenter; ++kind)
        run(
            aligns[kind], [this, kind] { FEditor->AlignSelection(kind); },
            [=] { return design() && selected() > 1; });
    // Reordering needs a focused graph and more than one graph at the root level. A label whose
    // root holds just one group of three graphs has Count 1, so all four stacking commands stay
    // disabled.
    const auto stacked = [=, this] {
        return design() && focused() && Document()->GraphRoot()->Graphs().Count() > 1;
    };
    run(
        "Act_BringUp", [this] { FEditor->BringUp(); }, stacked);
    run(
        "Act_Sendback", [this] { FEditor->SendBack(); }, stacked);
    run(
        "Act_BringTop", [this] { FEditor->BringToTop(); }, stacked);
    run(
        "Act_SendBottom", [this] { FEditor->SendToBottom(); }, stacked);

    // Undo and redo act on the history the window shows (BindHistory sets their enabling).
    run("QAct_Undo", [this] {
        // FHistory is null when the data page shows without a history of its own; the command then
        // does nothing.
        if (FHistory)
            FHistory->Undo();
    });
    run("QAct_Redo", [this] {
        if (FHistory)
            FHistory->Redo();
    });
}

void TForm_Main::CreateRibbon() {
    FRibbon = new TRibbon(this);
    setMenuWidget(FRibbon);

    // Application menu: file and output commands, recent files, Exit.
    QMenu* app = FRibbon->ApplicationMenu();
    // The "Recent" marker becomes a submenu filled by RebuildRecentMenu; every other entry is
    // added on its own, which keeps the layout's order and its separators.
    for (const QString& name : ApplicationMenuLayout()) {
        if (name == QLatin1String("Recent")) {
            FRecentMenu = app->addMenu(QStringLiteral("Recent"));
            FRecentMenu->setObjectName(QStringLiteral("Menu_Recent"));
        } else {
            FillMenu(*app, *FCommands, {name});
        }
    }
    // Action throws EUnknownCommand for a name that was never declared, so a misspelt layout entry
    // fails at start.
    for (const QString& name : QuickAccessLayout())
        FRibbon->AddQuickAccess(FCommands->Action(name));

    // The callback makes the drop-down menu a button asks for; a button without a menu gets null.
    BuildRibbon(*FRibbon, *FCommands, RibbonLayout(), [this](TButtonMenu menu) -> QMenu* {
        switch (menu) {
        case TButtonMenu::Scale: {
            auto* scale = new QMenu(this);
            FillMenu(*scale, *FCommands, ScaleMenuLayout());
            return scale;
        }
        case TButtonMenu::Symbologies:
            return BuildSymbologyMenu(*FCommands, this);
        case TButtonMenu::None:
            break;
        }
        return nullptr;
    });
    // Ribbon page changes decide which work page, and so which history, is live.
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
    // The stack holds the design page and the data page; DataPageShown compares its current page
    // with FDataPage.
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
    // The grid only shows data; changes to the table come from elsewhere and reach it through
    // Reload.
    FDataView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    FDataView->setAlternatingRowColors(true);
    FDataView->horizontalHeader()->setStretchLastSection(true);
    FDataModel = new TDataTableModel(TDataTableModel::ReadOnly, this);
    FDataView->setModel(FDataModel);
    FDataLayout->addWidget(FDataView);
    // FDataWidget tracks what fills the data page; SetDataPageWidget can put another widget in
    // place of this grid.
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
    // The tools panel starts 305 px wide and keeps that width; the stretch factors give all extra
    // width to the work area.
    FSplitter->setSizes({app::kDefaultWindowWidth - 305, 305});
    setCentralWidget(FSplitter);

    FPopMenu = new QMenu(this);
    FPopMenu->setObjectName(QStringLiteral("PopMenu"));
    FillMenu(*FPopMenu, *FCommands, SurfaceMenuLayout());
    // The surface's right-click menu, built from the same commands as the ribbon, so the menu's
    // entries share enabling and captions.
    FEditor->SetContextMenu(FPopMenu);
}

void TForm_Main::CreateStatusBar() {
    QStatusBar* bar = statusBar();
    bar->setObjectName(QStringLiteral("StatBar"));
    // Panels sized in text widths, so they keep their proportions at any scale; the last one
    // gives way first when the window is narrow.
    const int em = bar->fontMetrics().horizontalAdvance(QLatin1Char('M'));
    // A stretching panel is left-aligned and may shrink below its text (Ignored policy); fixed
    // panels are centred and keep their minimum.
    const auto panel = [bar](int width, int stretch) {
        auto* label = new QLabel(bar);
        label->setAlignment(stretch ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignCenter);
        label->setMinimumWidth(width);
        label->setSizePolicy(stretch ? QSizePolicy::Ignored : QSizePolicy::Preferred,
                             QSizePolicy::Preferred);
        bar->addWidget(label, stretch);
        return label;
    };
    // With an 'M' 8 px wide, for example, the mouse panel is at least 112 px and the unit panel 56
    // px; the graph panel takes what is left.
    FStatMouse = panel(14 * em, 0);
    FStatUnit = panel(7 * em, 0);
    FStatGraph = panel(0, 1);

    FRecordNavigator = new TRecordNavigator(bar);
    bar->addPermanentWidget(FRecordNavigator);
    // Column 0 holds no data, so the current column is kept but raised to at least 1 before the
    // chosen record becomes current; the data-bound graphs are then filled from it.
    connect(FRecordNavigator, &TRecordNavigator::RecordChosen, this, [this](int record) {
        data::TDataTable& table = FProject->Table();
        table.SetCurrent(std::max(table.CurrentCol(), 1), record);
        ReloadCurrentRecord();
    });
    FZoomBox = new TZoomBox(bar);
    bar->addPermanentWidget(FZoomBox);
    connect(FZoomBox, &TZoomBox::ScaleChosen, this,
            [this](double scale) { FEditor->SetScale(scale); });
    connect(FZoomBox, &TZoomBox::FitChosen, this, [this] { FEditor->ScaleToFitWindow(); });
}

void TForm_Main::UpdateRecordNavigator() {
    const data::TDataTable& table = FProject->Table();
    // Row 0 holds the names, so a table with RowCount 5 offers 4 records; an empty table offers
    // none.
    FRecordNavigator->SetRecords(std::max(table.RowCount() - 1, 0), table.CurrentRow());
}

void TForm_Main::ConnectEditor() {
    connect(FEditor, &TDocumentEditor::DocumentChanged, this, [this] {
        // Changes made while ReplaceProject swaps projects come from loading, not from the user,
        // so they do not mark the work unsaved.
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
        // When the editor falls back to selecting, for example after an insert, Pointer is checked
        // again so the ribbon matches the surface.
        if (FEditor->InsertType() == gtSelect)
            FCommands->Action(QStringLiteral("Act_Pointer"))->setChecked(true);
    });
    connect(FEditor, &TDocumentViewer::MousePositionChanged, this, [this](QPointF p) {
        // In centimetre units the position is divided by 10 before being shown: 125.0 becomes
        // 12.50.
        const double q = FEditor->UnitType() == Centimeter ? 10.0 : 1.0;
        FStatMouse->setText(QStringLiteral(" %1: %2, %3")
                                .arg(GetTransedGraphProperty(proMousePos))
                                .arg(p.x() / q, 0, 'f', 2)
                                .arg(p.y() / q, 0, 'f', 2));
    });
    connect(FEditor, &TDocumentViewer::ScaleChanged, this,
            [this](double scale) { FZoomBox->SetScale(scale); });
    // The status texts carry the unit name, and UnitChanged lets other panels follow.
    connect(FEditor, &TDocumentViewer::UnitTypeChanged, this, [this] {
        UpdateGraphProperties();
        emit UnitChanged();
    });
}

// --- state --------------------------------------------------------------------------------------

void TForm_Main::SetDocumentModified(bool value) {
    // Marking the work saved resets both histories' clean points even when the flag is already
    // false, so the state as it is now becomes the one that counts as saved.
    if (!value) {
        // The work as it is now is the saved state of both histories.
        if (FEditor)
            FEditor->History().SetClean();
        if (FDataHistory)
            FDataHistory->SetClean();
    }
    // Caption and signal change only on a real change of the flag.
    if (FDocumentModified == value)
        return;
    FDocumentModified = value;
    UpdateCaption();
    emit DocumentModifiedChanged(value);
}

void TForm_Main::SetCurrentFileName(const QString& path) {
    FCurrentFileName = path;
    UpdateCaption();
    // A file opened or saved is at once the first of the recent files.
    if (!path.isEmpty() && FSettings.RecentFileCount != 0) {
        // A RecentFileCount of 0 means no list is kept, and the menu is left as it is.
        FSettings.RecentFiles =
            app::UpdatedRecentFiles(FSettings.RecentFiles, path, FSettings.RecentFileCount);
        RebuildRecentMenu();
    }
}

void TForm_Main::UpdateCaption() {
    // The ribbon shows the full path, with '*' while unsaved.
    const QString name = FCurrentFileName.isEmpty() ? QStringLiteral("Untitled") : FCurrentFileName;
    FRibbon->SetDocumentName((FDocumentModified ? QStringLiteral("*") : QString()) + name);
    const QString shortName =
        FCurrentFileName.isEmpty() ? name : QFileInfo(FCurrentFileName).fileName();
    // The title uses just the file name: "*label.kzt7 - " followed by the software name while the
    // work is unsaved.
    setWindowTitle((FDocumentModified ? QStringLiteral("*") : QString()) + shortName +
                   QStringLiteral(" - ") + FLanguage->SoftwareName());
}

void TForm_Main::SetSurfaceUnit(int unit) {
    // Values outside the range Inch to Centimeter are ignored and leave the unit as it was.
    if (unit < Inch || unit > Centimeter)
        return;
    FSurfaceUnit = unit;
    FEditor->SetUnitType(TUnitType(unit));
}

QAction* TForm_Main::Action(const QString& name) const {
    return FCommands->Action(name);
}

void TForm_Main::SetCommandHandler(const QString& actionName, std::function<void()> handler) {
    FCommands->SetHandler(actionName, std::move(handler));
}

void TForm_Main::SetDataPageHistory(TUndoHistory* history) {
    FDataHistory = history;
    // Rebinds at once only if the data page is showing; otherwise the surface's history stays
    // bound until the page changes.
    BindHistory(DataPageShown() ? FDataHistory.data() : &FEditor->History());
}

void TForm_Main::BindHistory(TUndoHistory* history) {
    // The old history's connections go first, so it no longer drives the actions or the modified
    // flag.
    for (const QMetaObject::Connection& c : std::as_const(FHistoryConnections))
        disconnect(c);
    FHistoryConnections.clear();
    FHistory = history;
    QAction* undo = FCommands->Action(QStringLiteral("QAct_Undo"));
    QAction* redo = FCommands->Action(QStringLiteral("QAct_Redo"));
    // Set directly, because the history's signals report only later changes; a null history
    // disables both commands.
    undo->setEnabled(history && history->CanUndo());
    redo->setEnabled(history && history->CanRedo());
    if (!history)
        return;
    FHistoryConnections = {
        connect(history, &TUndoHistory::CanUndoChanged, undo, &QAction::setEnabled),
        connect(history, &TUndoHistory::CanRedoChanged, redo, &QAction::setEnabled),
        // Leaving the saved state marks the work unsaved; saving marks the histories clean.
        connect(history, &TUndoHistory::CleanChanged, this,
                [this](bool clean) {
                    // Only leaving the clean state marks the work unsaved; returning to it by undo
                    // does not clear the flag here.
                    if (!clean && !FReplacing)
                        SetDocumentModified(true);
                }),
    };
}

void TForm_Main::SetDataPageWidget(QWidget* widget) {
    // A null widget, or the one already shown, changes nothing. The old widget is hidden, not
    // deleted, and the new one is reparented into the data page.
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
    // The dialog joins the language tables and is translated at once, so it opens in the current
    // language.
    FLanguage->AddWindow(window);
    FLanguage->TranslateWindow(window);
}

void TForm_Main::SetInterfaceLanguage(TLanguageType language) {
    // The same language again is a no-op; otherwise the captions, the title and the status panels
    // are redone.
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
    // If the tables have no caption for the File group, the application button keeps its text.
    if (FLanguage->ActionText(QStringLiteral("RGroup_File"), caption, hint))
        FRibbon->SetApplicationButtonText(caption);
    // The Recent submenu always takes the application button's text, translated or not.
    FRecentMenu->setTitle(FRibbon->ApplicationButton()->text());
    UpdateCaption();
    UpdateGraphProperties();
}

// --- panels and enabling ------------------------------------------------------------------------

QString TForm_Main::GetTransedGraphProperty(TGraphProperties key) const {
    // Text of the graph property key in the current interface language.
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
    // With nothing focused, the status panel names "Graph".
    TGraph* graph = FEditor->FocusedGraph();
    if (!graph)
        return QStringLiteral("Graph");
    // The caption of the command inserting its kind; the Group command's for other classes.
    const TElementKind& kind = ElementKindOf(*graph);
    // Contains is checked first, because Action would throw for a caption key that names no
    // command.
    if (!kind.CaptionKey.isEmpty() && FCommands->Contains(kind.CaptionKey))
        return FCommands->Action(kind.CaptionKey)->text();
    return FCommands->Action(QStringLiteral("Act_Group"))->text();
}

void TForm_Main::UpdateGraphProperties() {
    // Signals can arrive while the window is still being built; without the editor or the language
    // tables there is nothing to fill in.
    if (!FEditor || !FLanguage)
        return;
    FStatMouse->setText(QStringLiteral(" ") + GetTransedGraphProperty(proMousePos) +
                        QStringLiteral(": "));
    FStatUnit->setText(GetTransedGraphProperty(proUnitName) + QStringLiteral(": ") +
                       GetTranslatedUnitName());
    FStatGraph->setText(QStringLiteral(" ") + GetTransedGraphProperty(proActivatedGraph) +
                        QStringLiteral(": ") + GetFocusedGraphName());
    // Panels outside this window refresh on this signal.
    emit GraphPropertiesRequested();
}

void TForm_Main::UpdateEditActionsStates() {
    // Until the surface exists there is nothing for the enabled tests to read.
    if (FEditor)
        FCommands->UpdateStates();
}

void TForm_Main::ChangeSymbologyOfSelection(barcode::TBarcodeSymbology symbology) {
    // Nothing happens unless the selection holds at least one barcode; otherwise every selected
    // barcode changes and other graphs are left untouched.
    const bool any = std::ranges::any_of(FEditor->SelectedGraphs(), [](TGraph* graph) {
        return dynamic_cast<TBarcodeGraph*>(graph) != nullptr;
    });
    if (!any)
        return;
    FEditor->EditSelection([symbology](TGraph* graph) {
        if (auto* barcode = dynamic_cast<TBarcodeGraph*>(graph))
            barcode->ChangeSymbology(symbology);
    });
    UpdateGraphProperties();
}

void TForm_Main::UnCheckInsertElementButtons() {
    // Checking Pointer unchecks every insert tool through the exclusive group; the editor's tool
    // is reset only if an insert tool is armed.
    FCommands->Action(QStringLiteral("Act_Pointer"))->setChecked(true);
    if (FEditor->InsertType() != gtSelect)
        FEditor->SetPointerTool();
}

void TForm_Main::SelectInsertTool(QAction* action, const QString& graphClass) {
    // From the data page, the ribbon first switches to page 1; OnRibbonPageChanged then shows the
    // surface and unchecks the tools, so the action is checked only after that.
    if (DataPageShown())
        FRibbon->SetCurrentIndex(1);
    action->setChecked(true);
    FEditor->SetInsertTool(graphClass);
}

void TForm_Main::ReloadCurrentRecord() {
    // Fills the data-bound graphs from the current row, then asks the root graph to repaint if it
    // has a repaint handler.
    FProject->UpdateDataGraphs(FProject->Table().CurrentRow(), QStringLiteral("1"));
    UpdateRecordNavigator();
    if (TRootGraph* root = Document()->GraphRoot(); root && root->OnRepaint)
        root->OnRepaint(root);
}

void TForm_Main::OnRibbonPageChanged(int index) {
    UnCheckInsertElementButtons();
    // Ribbon page index 2 is the data page; any other index shows the design surface.
    const bool toData = index == 2;
    if (toData && !DataPageShown()) {
        // The table may have changed while the grid was hidden, so the model is reset before the
        // page shows.
        FDataModel->Reload();
        FWorkPages->setCurrentWidget(FDataPage);
        emit DataPageShownChanged(true);
        emit GraphPropertiesRequested();
    } else if (!toData && DataPageShown()) {
        FWorkPages->setCurrentWidget(FDesignPage);
        // While the data page showed, the toggles could drift from the editor; they are set from
        // the editor's real state.
        FCommands->Action(QStringLiteral("Act_ShowRuler"))->setChecked(FEditor->ShowRulers());
        FCommands->Action(QStringLiteral("Act_ShowGrid"))->setChecked(FEditor->ShowGrid());
        // Returning to the surface fills the graphs from the record that may have been chosen on
        // the data page.
        ReloadCurrentRecord();
        emit DataPageShownChanged(false);
        UpdateGraphProperties();
    }
    FLastRibbonPage = index;
    // Undo and Redo now follow the page shown; with no data history they are disabled there.
    BindHistory(DataPageShown() ? FDataHistory.data() : &FEditor->History());
    UpdateEditActionsStates();
}

// --- project replacement ------------------------------------------------------------------------

void TForm_Main::ReplaceProject(std::unique_ptr<app::TLabelProject> project) {
    // FReplacing stays set while the editor and the data model switch over, so their change
    // signals do not mark the work unsaved.
    FReplacing = true;
    // The old project stays alive until the editor and the data model point at the new one;
    // freeing it first would leave them on a freed document and table.
    std::unique_ptr<app::TLabelProject> old = std::move(FProject);
    FProject = std::move(project);
    FEditor->SetDocument(&FProject->Document());
    FEditor->SetUnitType(TUnitType(FSurfaceUnit));
    // The history of the old project's edits cannot apply to the new one.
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
    // The hook runs before New, so whatever it sets up is in place when the project is made.
    if (PrepareProjectHook)
        PrepareProjectHook(*project);
    project->New();
    // keepLayout carries the current unit and page setup over to the blank label.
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
    // True means carry on: nothing unsaved, the work saved, or No. Cancel or closing the box gives
    // false.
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
    // The file is loaded into a separate project first; a failed load leaves the current project
    // untouched.
    auto project = std::make_unique<app::TLabelProject>();
    if (PrepareProjectHook)
        PrepareProjectHook(*project);
    QString error;
    try {
        // Every path through the try restores the busy cursor before any message box can appear.
        QApplication::setOverrideCursor(Qt::WaitCursor);
        project->Open(path);
        QApplication::restoreOverrideCursor();
    } catch (const app::UnsupportedProjectFormat&) {
        QApplication::restoreOverrideCursor();
        error = GetTransedDlgMessage(pmErr_WrongFileType);
    } catch (const std::exception& e) {
        QApplication::restoreOverrideCursor();
        error = QString::fromStdString(e.what());
        // An exception with an empty message falls back to the wrong-file-type text, so the user
        // always gets an error.
        if (error.isEmpty())
            error = GetTransedDlgMessage(pmErr_WrongFileType);
    }
    if (!error.isEmpty()) {
        if (!quiet)
            ShowError(error);
        return false;
    }
    // A legacy label is imported: no file name is kept and it counts as unsaved, so saving asks
    // for a new name in the current format.
    const bool legacy = IsLegacyLabel(path);
    // Read before the project is moved into the window, and shown only once the label is in place.
    const QString dataError = project->DataLoadError();
    ReplaceProject(std::move(project));
    // The whole label in view.
    if (isVisible())
        FEditor->ScaleToFitWindow();
    else
        FFitWhenShown = true;
    // The first record fills the data-bound graphs, and the grid shows the new table.
    ReloadCurrentRecord();
    FDataModel->Reload();
    SetCurrentFileName(legacy ? QString() : path);
    // For a project the flag is first set true, then SetDocumentModified(false) changes it; for a
    // legacy label false, then true. Either way the caption and signal are refreshed.
    FDocumentModified = !legacy; // make the next call notify
    SetDocumentModified(legacy);
    // Recovery data from the previous work no longer belongs to what is open.
    if (FAutoSave)
        FAutoSave->Discard();
    if (!quiet && !dataError.isEmpty())
        QMessageBox::warning(this, FLanguage->SoftwareName(), dataError);
    return true;
}

bool TForm_Main::SaveProjectToFile(const QString& path) {
    // On failure the error is shown here and the caller just gets false.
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
    // A name that is empty or whose file no longer exists asks for a new name, as Save As would.
    if (path.isEmpty() || !QFileInfo::exists(path)) {
        path = ChooseSaveFile();
        if (path.isEmpty())
            return false;
    }
    if (!SaveProjectToFile(path))
        return false;
    // The saved name is added at the top of the recent files.
    SetCurrentFileName(path);
    SetDocumentModified(false);
    if (FAutoSave)
        FAutoSave->Discard();
    return true;
}

QString TForm_Main::ChooseSaveFile() {
    // Starts in the current file's place; an empty path means the dialog was cancelled.
    QString path = PromptsFor(this).ChooseSaveFile(this, QString(), FCurrentFileName,
                                                   QLatin1String(kSaveFilter));
    // "label" becomes "label.kzt7"; "label.txt" is kept as chosen.
    if (!path.isEmpty() && QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".kzt7");
    return path;
}

bool TForm_Main::FileSaveAs() {
    const QString path = ChooseSaveFile();
    if (path.isEmpty())
        return false;
    // A failed save keeps the work marked unsaved, so closing still asks about it.
    if (!SaveProjectToFile(path))
        return false;
    // Only a successful save renames the work and marks it saved.
    SetCurrentFileName(path);
    SetDocumentModified(false);
    if (FAutoSave)
        FAutoSave->Discard();
    return true;
}

void TForm_Main::FileNew() {
    if (!AskSaveChanges())
        return;
    // The settings decide whether the label setup runs as a wizard; the hook receives that choice.
    const bool wizard = FSettings.NewDocMode == app::ndmWizard;
    auto project = std::make_unique<app::TLabelProject>();
    if (PrepareProjectHook)
        PrepareProjectHook(*project);
    project->New();
    TDocument& document = project->Document();
    // The new label starts from the current unit and page setup, which the setup hook may then
    // change.
    document.SetUnitType(Document()->UnitType());
    document.PageOptions()->Assign(*Document()->PageOptions());
    // The setup starts from the current layout; Cancel leaves everything as it was.
    if (NewLabelSetupHook && !NewLabelSetupHook(*this, wizard, *document.PageOptions()))
        return;
    // Replaced only after the setup was accepted; with no hook the blank label is used directly.
    ReplaceProject(std::move(project));
    SetCurrentFileName(QString());
    SetDocumentModified(false);
    if (FAutoSave)
        FAutoSave->Discard();
}

void TForm_Main::FileOpen() {
    if (!AskSaveChanges())
        return;
    const QString path =
        PromptsFor(this).ChooseOpenFile(this, QString(), QString(), app::LegacyOpenDialogFilter());
    if (path.isEmpty())
        return;
    // OpenFile reports its own errors; a failed open leaves the current work as it was.
    OpenFile(path);
}

void TForm_Main::FileClose() {
    if (!AskSaveChanges())
        return;
    // Closing leaves a blank label with the default layout rather than an empty window.
    NewBlankProject(false);
    SetCurrentFileName(QString());
    SetDocumentModified(false);
    if (FAutoSave)
        FAutoSave->Discard();
}

void TForm_Main::OpenRecentFile(const QString& path) {
    // Choosing the file already open does nothing; names are compared case-insensitively, and an
    // unnamed label never matches.
    if (path.compare(FCurrentFileName, Qt::CaseInsensitive) == 0 && !FCurrentFileName.isEmpty())
        return;
    if (!AskSaveChanges())
        return;
    // A recent file deleted since then is reported rather than passed to the loader.
    if (!QFileInfo::exists(path)) {
        ShowError(GetTransedDlgMessage(pmErr_NoFile));
        return;
    }
    OpenFile(path);
}

void TForm_Main::ExitApplication() {
    if (!AskSaveChanges())
        return;
    // Leaving on purpose: no recovery copy is wanted at the next start.
    if (FAutoSave)
        FAutoSave->Discard();
    if (Terminate)
        Terminate();
}

void TForm_Main::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    // Printers come and go while the program runs; coming back to the window looks again.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        RefreshPrinters();
}

void TForm_Main::RefreshPrinters() {
    // Refreshes the printer list; everything after it happens only when the list differs from the
    // last one seen.
    TAdvPrinter& printer = Printer();
    printer.Refresh();
    const QStringList printers = printer.Printers();
    if (printers == FKnownPrinters)
        return;
    FKnownPrinters = printers;
    TPageOptions* page = Document() ? Document()->PageOptions() : nullptr;
    // If the page's printer has gone, the printer index stands in for it; a negative index changes
    // nothing.
    if (page && !printers.isEmpty() && printer.IndexOfPrinter(page->CurPrinterName()) < 0) {
        const int index = printer.PrinterIndex();
        if (index >= 0)
            page->SetCurPrinterName(printers.at(index));
    }
    // Other parts enable or disable printing by whether any printer exists.
    emit PrintersChanged(!printers.isEmpty());
    UpdateGraphProperties();
}

void TForm_Main::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // Set by OpenFile while the window was hidden, and cleared so the fit happens only once.
    if (FFitWhenShown) {
        FFitWhenShown = false;
        // Once laid out, so the view has its real size.
        QTimer::singleShot(0, this, [this] { FEditor->ScaleToFitWindow(); });
    }
}

void TForm_Main::closeEvent(QCloseEvent* event) {
    // Cancel keeps the window open; the settings are saved only when it really closes.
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
    // With nothing unsaved the session may end without asking.
    if (!FDocumentModified)
        return;
    if (manager.allowsInteraction()) {
        const bool go = AskSaveChanges();
        // The interaction ends once the answer is known, before the session is told whether to
        // stop.
        manager.release();
        if (!go) {
            // Cancel or a failed save stops the logout.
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
    // Only a single local file of a project or legacy label type is accepted.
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
    // Accepted before the queued question, so the drag source sees the drop taken.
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
    // Watches the two tool pages, so a title set by the language tables becomes the tab caption.
    if (event->type() == QEvent::WindowTitleChange) {
        if (auto* page = qobject_cast<QWidget*>(watched)) {
            const int index = FToolTabs->indexOf(page);
            if (index >= 0)
                FToolTabs->setTabText(index, page->windowTitle());
        }
    }
    // Other events go on to the base class's handling.
    return QMainWindow::eventFilter(watched, event);
}

// --- settings -----------------------------------------------------------------------------------

void TForm_Main::LoadAppConfig() {
    // The settings file is INI text at the path given to the constructor, or the default one.
    QSettings store(FSettingsPath, QSettings::IniFormat);
    FSettings = app::LoadAppSettings(store);
    // The primary screen comes first in the list passed to RestoredWindowGeometry.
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
    // SetInterfaceLanguage does nothing if the stored language is already in use.
    SetInterfaceLanguage(TLanguageType(FSettings.Language));
    // The stored unit is applied only when it lies between Inch and Millimeter.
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
    // Geometry is stored only in the normal state, so a maximised or minimised window keeps its
    // earlier normal size and position.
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
    // The current file name is saved along with the settings.
    app::SaveAppSettings(store, FSettings, FCurrentFileName);
}

void TForm_Main::RebuildRecentMenu() {
    FRecentMenu->clear();
    for (const QString& file : FSettings.RecentFiles) {
        // Each entry shows just the file name, with the full path as tip.
        QAction* a = FRecentMenu->addAction(QFileInfo(file).fileName());
        a->setToolTip(file);
        a->setStatusTip(file);
        // The lambda captures its own path, so each entry opens its file even after the list
        // changes.
        connect(a, &QAction::triggered, this, [this, file] { OpenRecentFile(file); });
    }
    // An empty list leaves the submenu greyed out.
    FRecentMenu->setEnabled(!FSettings.RecentFiles.isEmpty());
}

void TForm_Main::ShowHelp() {
    // One help window, raised again when asked for again.
    if (!FHelp) {
        FHelp = new TForm_Help(this);
        // Closing only hides the window; it stays this window's child and is shown again on the
        // next request.
        FHelp->setAttribute(Qt::WA_DeleteOnClose, false);
    }
    FHelp->show();
    FHelp->raise();
    FHelp->activateWindow();
}

void TForm_Main::ShowOptions() {
    TForm_Options::TValues values;
    values.Language = FLanguage->Language();
    // A unit beyond Centimeter is offered as Centimeter.
    values.Unit = FEditor->UnitType() <= Centimeter ? int(FEditor->UnitType()) : Centimeter;
    values.NewDocMode = FSettings.NewDocMode;
    values.ShowSplash = FSettings.ShowSplash;
    values.RecentFileCount = FSettings.RecentFileCount;
    values.ExportDPI = FSettings.ExportDPI;
    values.AdjustPrinterX = FSettings.AdjustPrinterX;
    values.AdjustPrinterY = FSettings.AdjustPrinterY;
    FOptions->Load(values, *FLanguage);
    // The crop mark button is wired only when a hook is set; otherwise it gets no handler.
    FOptions->SetCropMarkHandler(CropMarkHook
                                     ? std::function<void()>([this] { CropMarkHook(*this); })
                                     : std::function<void()>());
    // Cancel keeps every setting as it was.
    if (FOptions->exec() != QDialog::Accepted)
        return;
    const TForm_Options::TValues v = FOptions->Values();
    // The language takes effect at once; the other values are only stored for later use.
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
    // A modal dialog on the stack: it joins the language tables while shown and is removed before
    // it is destroyed at the end of the scope.
    TForm_About about(this);
    RegisterDialog(&about);
    about.exec();
    FLanguage->RemoveWindow(&about);
}

void TForm_Main::OfferRecovery() {
    if (!FAutoSave)
        return;
    // A recovery file left behind by a run that did not close normally.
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
    // OpenFile discards the autosave state; the restored work is then tied to its original name,
    // marked unsaved and copied again at once.
    if (box.exec() == QMessageBox::Yes && OpenFile(orphan->Path)) {
        // The restored work belongs to its original file and is not saved there yet.
        SetCurrentFileName(orphan->OriginalName);
        SetDocumentModified(true);
        FAutoSave->SaveNow();
    }
    // The orphan file is removed whatever the answer; if the work was restored, SaveNow has
    // already written a fresh copy.
    TAutoSave::Remove(*orphan);
}

} // namespace strellis::design
