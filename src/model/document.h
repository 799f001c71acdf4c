#pragma once
// A label document: its unit, page layout and element tree.

#include "barcode/barcode_defines.h"
#include "model/root_graph.h"

#include <memory>

namespace strellis {

class TPageOptions;

class TDocument {
public:
    TDocument();
    ~TDocument();
    TDocument(const TDocument&) = delete;
    TDocument& operator=(const TDocument&) = delete;

    QString Name() const { return FName; }
    void SetName(const QString& name) { FName = name; }

    TRootGraph* GraphRoot() const { return FRoot.get(); }
    // Makes `root` the document's root (destroying the old tree); used when reading.
    void SetGraphRoot(TRootGraph* root);
    TPageOptions* PageOptions() const { return FPageOptions.get(); }

    TUnitType UnitType() const { return FUnitType; }
    // Converts the element tree and the page layout to the new unit.
    void SetUnitType(TUnitType value);
    // Stores the unit without converting anything (reading).
    void SetUnitTypeDirect(TUnitType value) { FUnitType = value; }

    // Symbology given to the next barcode the editor inserts.
    barcode::TBarcodeSymbology NewBarcodeSymbology = barcode::bsCode39;
    TPrintLanguage PL_PrintLanguage = plSpool;
    int PL_DPI = 203;
    TGPGraphics* CurGPGraphics = nullptr;

    void Clear();
    void AddGraph(TGraph* graph);
    TGraph* GroupSelected();
    // Draws the label: the root is sized to the label first.
    void Draw(TGPGraphics& g);
    // Root children, for streaming.
    std::vector<TGraph*> GetChildren() const;

private:
    QString FName = QStringLiteral("TDocument");
    std::unique_ptr<TRootGraph> FRoot;
    std::unique_ptr<TPageOptions> FPageOptions;
    TUnitType FUnitType = Inch;
};

} // namespace strellis
