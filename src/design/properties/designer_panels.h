#pragma once
// Puts the property panel and the element library into the main window's right-hand tabs and
// connects them to the design surface, the data table and the language.

namespace strellis::design {

class TForm_Main;
class TVirtualPropertyTree;
class TLibraryPanel;

struct TDesignerPanels {
    TVirtualPropertyTree* Properties = nullptr;
    TLibraryPanel* Library = nullptr;
};

TDesignerPanels InstallDesignerPanels(TForm_Main& window);

} // namespace strellis::design
