/*
 * Builds the property tree and the element library into the main window's properties and galleries
 * pages and returns both. The property tree is wired both ways. Its edits mark the document
 * modified and refresh the edit actions, and its RefreshDataGraphs callback reloads the current
 * record. In the other direction, the window's graph-property requests, language changes and
 * project replacement re-read the data columns and rebuild its rows, and printer changes pass on
 * whether any printer exists.
 */
#include "design/properties/designer_panels.h"

#include "app/library/image_library.h"
#include "app/project/label_project.h"
#include "design/library/image_listview.h"
#include "design/mainwindow/main_window.h"
#include "design/properties/virtual_property_tree.h"

#include <QVBoxLayout>

namespace strellis::design {

TDesignerPanels InstallDesignerPanels(TForm_Main& window) {
    TDesignerPanels panels;
    auto* props = new TVirtualPropertyTree(window.Language(), window.PropertiesPage());
    window.PropertiesLayout()->addWidget(props);
    props->SetDataColumns(window.Project().Table().GetDataColumns());
    props->FollowEditor(window.Editor());
    // This lambda and the ones below capture the window by reference, so the window must outlive
    // the property tree's use of them.
    props->RefreshDataGraphs = [&window] { window.ReloadCurrentRecord(); };
    QObject::connect(props, &TVirtualPropertyTree::Changed, &window, [&window] {
        window.SetDocumentModified(true);
        window.UpdateEditActionsStates();
    });
    // The column names are read again before the rows are rebuilt, because a replaced project or a
    // new language may come with a different data table.
    const auto refresh = [&window, props] {
        props->SetDataColumns(window.Project().Table().GetDataColumns());
        props->UpdateGraphProperties();
    };
    QObject::connect(&window, &TForm_Main::GraphPropertiesRequested, props, refresh);
    QObject::connect(&window, &TForm_Main::LanguageChanged, props, refresh);
    QObject::connect(&window, &TForm_Main::ProjectReplaced, props, refresh);
    QObject::connect(&window, &TForm_Main::PrintersChanged, props,
                     [props](bool hasPrinters) { props->SetHasPrinters(hasPrinters); });
    panels.Properties = props;

    auto* library = new TLibraryPanel(window.Language(), window.GalleriesPage());
    window.GalleriesLayout()->addWidget(library);
    library->ListView()->SetLibFileName(app::TImageLibrary::DefaultFileName());
    panels.Library = library;
    return panels;
}

} // namespace strellis::design
