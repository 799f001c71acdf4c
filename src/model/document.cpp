#include "model/document.h"

#include "layout/page_options.h"

namespace strellis {

TDocument::TDocument() : FRoot(std::make_unique<TRootGraph>()) {
    FRoot->FDocument = this;
    FPageOptions = std::make_unique<TPageOptions>();
}

TDocument::~TDocument() = default;

void TDocument::SetGraphRoot(TRootGraph* root) {
    if (!root || root == FRoot.get())
        return;
    if (root->Parent())
        root->Parent()->RemoveGraph(root);
    FRoot.reset(root);
    FRoot->FDocument = this;
}

void TDocument::SetUnitType(TUnitType value) {
    if (value == FUnitType)
        return;
    FRoot->ChangeUnit(FUnitType, value);
    FPageOptions->ChangeUnit(FUnitType, value);
    FUnitType = value;
}

void TDocument::Clear() {
    FRoot = std::make_unique<TRootGraph>();
    FRoot->FDocument = this;
}

void TDocument::AddGraph(TGraph* graph) {
    FRoot->AddGraph(graph);
}

TGraph* TDocument::GroupSelected() {
    TGraph* group = FRoot->GroupSelected();
    if (group)
        FRoot->AddGraph(group);
    return group;
}

void TDocument::Draw(TGPGraphics& g) {
    CurGPGraphics = &g;
    FRoot->FWidth = FPageOptions->LabelWidth();
    FRoot->FHeight = FPageOptions->LabelHeight();
    FRoot->Draw(g);
}

std::vector<TGraph*> TDocument::GetChildren() const {
    return {FRoot.get()};
}

} // namespace strellis
