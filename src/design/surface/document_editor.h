#pragma once
// The label design surface: pointer input goes to the document's root element, which runs the
// editing interaction; the editor adds the undo history (compressed whole-document snapshots),
// the clipboard, deletion, alignment, stacking, locking, grouping, keyboard nudges, the drop of
// library pictures and the drawing of control handles.

#include "design/surface/document_viewer.h"
#include "design/undo/undo_history.h"
#include "model/graph_defines.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>
#include <vector>

class QMenu;

namespace strellis {
class TGraph;
class TCtrlHandle;
} // namespace strellis

namespace strellis::design {

// Alignment of the selected elements to the union of their boxes (AlignSelection).
enum TAlignDirection { adLeft, adRight, adTop, adBottom, adHCenter, adVCenter };

// Clipboard format of copied elements: a binary document stream holding them.
inline constexpr const char* kGraphsMimeType = "application/x-strellis-graphs";
// Drag payload of a library picture: the encoded image bytes (PNG, JPEG ...).
inline constexpr const char* kLibraryImageMimeType = "application/x-strellis-library-image";

class TDocumentEditor : public TDocumentViewer {
    Q_OBJECT
public:
    explicit TDocumentEditor(QWidget* parent = nullptr);
    ~TDocumentEditor() override;

    // Attaches the document (not owned) and clears the undo history.
    void SetDocument(TDocument* document) override;

    // --- tools ----------------------------------------------------------------------------------
    void SetPointerTool();
    // "TRectangle", "TRoundRect", "TEllipse", "TLine", "TPolygon", "TRegularPolygon",
    // "TPolyline", "TSpline", "TFillSpline", "TBezier", "TFillBezier", "TAdvGrid",
    // "TTextGraph", "TImageGraph", "TBarcodeGraph", or any registered (gallery) class name.
    // An unknown name selects the pointer.
    void SetInsertTool(const QString& graphClassName);
    TGraphInsertType InsertType() const { return FInsertType; }
    QString InsertClassName() const { return FInsertClass; }
    TGraphEditMode GraphEditMode() const { return FEditMode; }
    void SetGraphEditMode(TGraphEditMode mode);
    bool SnapToGrid() const { return FSnapToGrid; }
    void SetSnapToGrid(bool value);
    int GripSize() const { return FGripSize; }
    void SetGripSize(int value); // clamped to 1 ... 10
    // The handle size in pixels for an element: the grip size, less for a tiny element.
    int GripFor(const TGraph* graph) const;
    bool HotTrack() const { return FHotTrack; }
    void SetHotTrack(bool value);

    // --- undo -----------------------------------------------------------------------------------
    void Undo();
    void Redo();
    bool CanUndo() const;
    bool CanRedo() const;
    void ClearUndo();
    // Records a snapshot before an edit made outside the surface (property panel, data page).
    void SaveUndoState();
    int UndoCount() const { return FHistory.Count(); }
    static constexpr int kMaxUndo = TSnapshotHistory::kMaxSnapshots;
    // The label's undo history, which the window binds its Undo and Redo commands to.
    TSnapshotHistory& History() { return FHistory; }

    // --- clipboard and deletion -----------------------------------------------------------------
    void CutSelection();
    void CopySelection();
    void Paste();
    void DeleteSelection();
    void SelectAll();
    bool CanPaste() const;

    // --- arrangement ----------------------------------------------------------------------------
    void GroupSelection();
    void UngroupSelection();
    bool CanUngroup() const;
    void LockSelection();
    void UnlockAll();
    bool CanUnlock() const;
    // kind: a TAlignDirection value; needs two or more selected elements.
    void AlignSelection(int kind);
    void BringToTop();
    void BringUp();
    void SendBack();
    void SendToBottom();
    // Applies `edit` to every selected element as one undoable step; false when nothing is
    // selected.
    bool EditSelection(const std::function<void(TGraph*)>& edit);
    // Moves the selection by (dx, dy) document units as one undoable step.
    void NudgeSelection(double dx, double dy);
    // The arrow-key step: one screen pixel at 96 dpi in the document's unit.
    double NudgeStep() const;

    // --- selection ------------------------------------------------------------------------------
    QList<TGraph*> SelectedGraphs() const;
    TGraph* FocusedGraph() const;
    bool HasSelection() const;
    // Focuses one element (clearing the rest of the selection); null clears the selection.
    void SetFocusedGraph(TGraph* graph);

    // Adds a picture (encoded bytes) as an image element at its natural size with its top-left
    // corner at a document point, as one undoable step. Returns it, or null when the bytes
    // are not a picture.
    TGraph* InsertPicture(const QByteArray& bytes, QPointF documentPoint);

    // The menu shown on a right click; null (the default) shows the surface's own menu.
    void SetContextMenu(QMenu* menu) { FHostMenu = menu; }

signals:
    void DocumentChanged();  // after every edit
    void DocumentReplaced(); // undo / redo / SetDocument: every TGraph* held elsewhere is stale
    void FocusChanged(strellis::TGraph* graph);
    void SelectionChanged();
    void UndoStateChanged();
    void GraphInserted(strellis::TGraph* graph); // a tool created an element
    void ToolChanged();

protected:
    void ConnectRoot() override;

    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    TGraphInsertType FInsertType = gtSelect;
    QString FInsertClass = QStringLiteral("TRectangle");
    TGraphEditMode FEditMode = emResizeAndRotate;
    bool FSnapToGrid = false;
    int FGripSize = 8;
    bool FHotTrack = true;
    QMenu* FHostMenu = nullptr;

    TSnapshotHistory FHistory; // compressed document streams
    QByteArray FLastPasted;    // the clipboard's elements as last pasted
    int FPasteCount = 0;       // pastes of them in a row
    bool FRestoring = false;
    bool FSuppressUndo = false;
    // The pointer gesture under way (press to release).
    bool FPressed = false;
    bool FEditedDuringPress = false;
    bool FGestureSnapshot = false;
    bool FGestureNeedSave = false;
    int FPointCount = 0;
    QByteArray FPendingSnapshot; // state before the gesture, when the model records it late

    void ApplyToolToRoot();
    void RestoreSnapshot(const QByteArray& snapshot);
    QByteArray Snapshot() const;
    // Records the state before an edit; edits under one non-empty key in a row are one step.
    void RecordUndoStep(const QString& mergeKey);
    void AfterEdit();
    void ArrangeOrder(int order);
    void DrawCtrlHandle(TGPGraphics* g, bool redraw, TCtrlHandle* handle, double x, double y,
                        TGraph* graph);
    void RouteMouse(QMouseEvent* event, int phase, bool doubleClick);
    bool OnRuler(QPointF viewportPoint) const;
    void BeginGesture(bool doubleClick);
    void EndGesture();
    void ViewPageCenterKeepingScroll();
};

} // namespace strellis::design
