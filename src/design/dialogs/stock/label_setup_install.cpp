// The main window's Setup command and the setup shown by New (kept apart from the dialogs so
// that they can be used without the main window).

#include "design/dialogs/stock/label_setup_run.h"
#include "design/mainwindow/main_window.h"
#include "design/surface/document_editor.h"
#include "model/document.h"

namespace strellis::design {

void InstallLabelSetup(TForm_Main& main) {
    main.SetCommandHandler(QStringLiteral("Act_Setup"), [&main] {
        TDocument* document = main.Document();
        if (!document)
            return;
        TDocumentEditor* editor = main.Editor();
        const bool changed = RunLabelSetup(&main, main.Language(), *document, [editor] {
            if (editor)
                editor->SaveUndoState();
        });
        if (!changed)
            return;
        if (editor) {
            editor->SetScale(1.0);
            editor->ViewPageCenter();
            editor->viewport()->update();
        }
        main.SetDocumentModified(true);
        main.UpdateGraphProperties();
        main.UpdateEditActionsStates();
    });
    main.NewLabelSetupHook = [](TForm_Main& window, bool wizard, TPageOptions& layout) {
        return RunNewLabelSetup(&window, window.Language(), wizard, layout);
    };
}

} // namespace strellis::design
