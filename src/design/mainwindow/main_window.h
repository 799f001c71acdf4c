#pragma once
// The designer's main window: ribbon of commands, the label design surface and the data page,
// the right panel (properties, library), the status bar; it owns the open project, the
// interface language and the preferences, and guards unsaved changes on every path that can
// lose them.

#include "app/language/language.h"
#include "app/settings/app_settings.h"
#include "barcode/barcode_defines.h"

#include <QList>
#include <QMainWindow>
#include <QPointer>

#include <functional>
#include <memory>

class QAction;
class QActionGroup;
class QDialog;
class QLabel;
class QMenu;
class QSessionManager;
class QSettings;
class QSplitter;
class QStackedWidget;
class QTabWidget;
class QTableView;
class QVBoxLayout;

namespace strellis {
class TDocument;
class TPageOptions;
class TGraph;
namespace app {
class TLabelProject;
}
} // namespace strellis

namespace strellis::design {

class TDocumentEditor;
class TCommandRegistry;
class TUndoHistory;
class TRibbon;
class TDataTableModel;
class TAutoSave;
class TForm_Options;
class TRecordNavigator;
class TZoomBox;

class TForm_Main : public QMainWindow {
    Q_OBJECT
public:
    // `settingsPath` empty: the user's settings file (app::DefaultSettingsPath()).
    explicit TForm_Main(const QString& settingsPath = QString(), QWidget* parent = nullptr);
    ~TForm_Main() override;

    // --- what the window holds ------------------------------------------------------------------
    app::TLabelProject& Project() { return *FProject; }
    TDocument* Document();
    TDocumentEditor* Editor() const { return FEditor; }
    TLanguage& Language() { return *FLanguage; }
    app::TAppSettings& Settings() { return FSettings; }
    // The settings file of the window (printer profiles are kept there too).
    const QString& SettingsPath() const { return FSettingsPath; }
    TRibbon* Ribbon() const { return FRibbon; }
    QString CurrentFileName() const { return FCurrentFileName; }
    bool DocumentModified() const { return FDocumentModified; }
    void SetDocumentModified(bool value);
    // Unit of the design surface (TUnitType ordinal: Inch, Millimeter or Centimeter).
    int SurfaceUnit() const { return FSurfaceUnit; }
    void SetSurfaceUnit(int unit);

    // The right panel's two pages, empty frames for the property tree and the library.
    QWidget* PropertiesPage() const { return FPropertiesPage; }
    QVBoxLayout* PropertiesLayout() const { return FPropertiesLayout; }
    QWidget* GalleriesPage() const { return FGalleriesPage; }
    QVBoxLayout* GalleriesLayout() const { return FGalleriesLayout; }
    // Replaces the read-only table view of the data page (the window takes ownership).
    void SetDataPageWidget(QWidget* widget);
    QTableView* DataTableView() const { return FDataView; }
    bool DataPageShown() const;

    // The window's commands: their actions, handlers and enabled tests.
    TCommandRegistry& Commands() const { return *FCommands; }
    // A command's action by object name ("Act_FileOpen"); EUnknownCommand for a name that no
    // command has.
    QAction* Action(const QString& name) const;
    // Runs a command of another part of the program (printing, data commands ...); a command
    // without a handler stays disabled. EUnknownCommand for a name that no command has.
    void SetCommandHandler(const QString& actionName, std::function<void()> handler);
    // The data page's undo history, which Undo and Redo act on while the page is shown.
    void SetDataPageHistory(TUndoHistory* history);
    // The history Undo and Redo act on now (the label's or the data page's).
    TUndoHistory* ActiveHistory() const { return FHistory; }
    // Label setup for New: edits `layout` (a copy of the current one, in the document's unit)
    // and returns true on OK; false cancels New. Without it New starts a blank label of the
    // current layout.
    std::function<bool(TForm_Main&, bool wizard, TPageOptions& layout)> NewLabelSetupHook;
    // Prints the crop-mark test page (Options dialog); null disables the button.
    std::function<void(TForm_Main&)> CropMarkHook;
    // Prepares every project the window creates (opened or new) before it is read; the data
    // page sets the database password question here.
    std::function<void(app::TLabelProject&)> PrepareProjectHook;
    // Ends the program (Exit); the default quits the event loop.
    std::function<void()> Terminate;

    // --- operations used by other parts ---------------------------------------------------------
    void UpdateGraphProperties(); // status bar texts, then GraphPropertiesRequested()
    void UpdateEditActionsStates();
    void UnCheckInsertElementButtons();
    QString GetFocusedGraphName() const;
    QString GetTranslatedUnitName() const;
    QString GetTransedGraphProperty(TGraphProperties key) const;
    QString GetTransedDlgMessage(TDlgMessage key) const;
    // Loads the table's current record into the data elements and repaints.
    void ReloadCurrentRecord();
    // Reads the installed printers again; a label without a printer takes the default one
    // when printers appear.
    void RefreshPrinters();
    // Gives the selected barcodes another symbology, as one undoable step.
    void ChangeSymbologyOfSelection(barcode::TBarcodeSymbology symbology);
    // The status bar's record navigator shows the table's records and the current one.
    void UpdateRecordNavigator();
    // Adds a window to the language manager and translates it now.
    void RegisterDialog(QObject* window);
    void SetInterfaceLanguage(TLanguageType language);

    void LoadAppConfig();
    void SaveAppConfig();

    // --- file commands --------------------------------------------------------------------------
    // The save question; false when the user cancelled.
    bool AskSaveChanges();
    // Opens a project, bare document or older label; shows the error and keeps the current
    // project on failure. `quiet` swallows the error (command-line start).
    bool OpenFile(const QString& path, bool quiet = false);
    bool SaveProjectToFile(const QString& path);
    void FileNew();
    void FileOpen();
    bool FileSave();
    bool FileSaveAs();
    void FileClose();
    void ExitApplication();
    void OpenRecentFile(const QString& path);
    // The recent list of the application menu.
    QStringList RecentFiles() const { return FSettings.RecentFiles; }

    // Offers the newest recovery file left by a run that did not end normally.
    void OfferRecovery();
    TAutoSave* AutoSave() const { return FAutoSave.get(); }

signals:
    void GraphPropertiesRequested();
    void ProjectReplaced();
    // The installed printers changed (seen when the window is activated).
    void PrintersChanged(bool hasPrinters);
    void LanguageChanged();
    void UnitChanged();
    void DataPageShownChanged(bool shown);
    void DocumentModifiedChanged(bool modified);

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CreateActions();
    void CreateRibbon();
    void CreateWorkArea();
    void CreateStatusBar();
    void ConnectEditor();
    // Makes `project` the open one (the old one is freed); the surface shows its document.
    void ReplaceProject(std::unique_ptr<app::TLabelProject> project);
    void NewBlankProject(bool keepLayout);
    void SetCurrentFileName(const QString& path);
    void UpdateCaption();
    void AfterTranslate();
    void RebuildRecentMenu();
    void ShowError(const QString& text);
    // The file to save the project in (".kzt7" added to a bare name); empty when cancelled.
    QString ChooseSaveFile();
    void OnRibbonPageChanged(int index);
    // Binds Undo, Redo and the modified mark to `history` (null: both disabled).
    void BindHistory(TUndoHistory* history);
    void SelectInsertTool(QAction* action, const QString& graphClass);
    void ShowOptions();
    void ShowHelp();
    void ShowAbout();
    void OnCommitDataRequest(QSessionManager& manager);

    std::unique_ptr<app::TLabelProject> FProject;
    std::unique_ptr<TLanguage> FLanguage;
    app::TAppSettings FSettings;
    QString FSettingsPath;
    QString FCurrentFileName;
    bool FDocumentModified = false;
    bool FReplacing = false;
    int FSurfaceUnit = 2; // Centimeter
    int FLastRibbonPage = 0;

    TRibbon* FRibbon = nullptr;
    TDocumentEditor* FEditor = nullptr;
    QStackedWidget* FWorkPages = nullptr;
    QWidget* FDesignPage = nullptr;
    QWidget* FDataPage = nullptr;
    QVBoxLayout* FDataLayout = nullptr;
    QTableView* FDataView = nullptr;
    QPointer<QWidget> FDataWidget;
    QPointer<QDialog> FHelp; // the help window, made on first use
    TDataTableModel* FDataModel = nullptr;
    QWidget* FToolsPanel = nullptr;
    QTabWidget* FToolTabs = nullptr;
    QWidget* FPropertiesPage = nullptr;
    QVBoxLayout* FPropertiesLayout = nullptr;
    QWidget* FGalleriesPage = nullptr;
    QVBoxLayout* FGalleriesLayout = nullptr;
    QSplitter* FSplitter = nullptr;
    QLabel* FStatMouse = nullptr;
    QLabel* FStatUnit = nullptr;
    QLabel* FStatGraph = nullptr;
    TRecordNavigator* FRecordNavigator = nullptr;
    TZoomBox* FZoomBox = nullptr;
    QStringList FKnownPrinters; // as last seen by RefreshPrinters
    bool FFitWhenShown = false; // a project opened before the window showed is fitted then
    QMenu* FPopMenu = nullptr;
    QMenu* FRecentMenu = nullptr;
    QActionGroup* FToolGroup = nullptr;
    TCommandRegistry* FCommands = nullptr;
    TUndoHistory* FHistory = nullptr;
    QPointer<TUndoHistory> FDataHistory;
    QList<QMetaObject::Connection> FHistoryConnections;
    TForm_Options* FOptions = nullptr;
    std::unique_ptr<TAutoSave> FAutoSave;
};

} // namespace strellis::design
