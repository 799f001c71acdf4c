/*
 * Turns the document viewer into an interactive design surface. It installs callbacks on the
 * document's root graph, turns Qt mouse, key, menu and drop events into root calls or edits, and
 * implements clipboard, deletion, grouping, locking, alignment, stacking order, nudging and
 * picture insertion. Every change first records an undo step: a zlib-compressed binary snapshot of
 * the whole document kept in FHistory, which RestoreSnapshot loads back for undo and redo. A mouse
 * gesture runs BeginGesture, then RouteMouse, then EndGesture; EndGesture drops the gesture's undo
 * step if the document came out byte-for-byte unchanged. AfterEdit repaints and emits the focus,
 * selection and document signals that followers such as the property panel read values from again.
 */
#include "design/surface/document_editor.h"

#include "app/project/zlib_stream.h"
#include "design/widgets/prompts.h"
#include "graphics/gp.h"
#include "model/document.h"
#include "model/element_kinds.h"
#include "model/graph.h"
#include "model/image_graph.h"
#include "model/root_graph.h"
#include "model/stream/document_stream.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDebug>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>

#include <algorithm>
#include <cmath>

namespace strellis::design {

namespace {

// Tools whose shapes are built point by point. They stay active after inserting one shape, and a
// double-click finishes them.
bool IsPointTool(TGraphInsertType t) {
    return t == gtInsertPolygon || t == gtInsertPolyline || t == gtInsertBezier ||
           t == gtInsertFillBezier;
}

// Builds the TShiftState set the root graph's mouse handlers expect from Qt's modifiers and held
// buttons; ssDouble marks a double-click press.
TShiftState ShiftOf(Qt::KeyboardModifiers mods, Qt::MouseButtons buttons, bool doubleClick) {
    TShiftState s;
    if (mods & Qt::ShiftModifier)
        s.Include(ssShift);
    if (mods & Qt::AltModifier)
        s.Include(ssAlt);
    if (mods & Qt::ControlModifier)
        s.Include(ssCtrl);
    if (buttons & Qt::LeftButton)
        s.Include(ssLeft);
    if (buttons & Qt::RightButton)
        s.Include(ssRight);
    if (buttons & Qt::MiddleButton)
        s.Include(ssMiddle);
    if (doubleClick)
        s.Include(ssDouble);
    return s;
}

// Any button other than right or middle maps to mbLeft, including Qt::NoButton.
TMouseButton ButtonOf(Qt::MouseButton b) {
    switch (b) {
    case Qt::RightButton:
        return mbRight;
    case Qt::MiddleButton:
        return mbMiddle;
    default:
        return mbLeft;
    }
}

// Turns the cursor codes the root requests through OnSetCursor into Qt shapes; unknown codes fall
// back to the arrow.
Qt::CursorShape CursorOf(int code) {
    switch (code) {
    case crCross:
        return Qt::CrossCursor;
    case crHandPoint:
        return Qt::PointingHandCursor;
    case crSizeAll:
        return Qt::SizeAllCursor;
    default:
        return Qt::ArrowCursor;
    }
}

// Keeps only the outermost of the listed elements (a member travels with its group).
QList<TGraph*> Outermost(const QList<TGraph*>& list) {
    // Example: for [group G, member M of G, lone element E], M's parent chain reaches G, so the
    // result is [G, E]. The order of the input list is kept.
    QList<TGraph*> out;
    for (TGraph* g : list) {
        bool inner = false;
        for (TGraph* p = g->Parent(); p && !inner; p = p->Parent())
            inner = list.contains(p);
        if (!inner)
            out.append(g);
    }
    return out;
}

} // namespace

// --- construction -----------------------------------------------------------------------------

TDocumentEditor::TDocumentEditor(QWidget* parent) : TDocumentViewer(parent) {
    // The history stores whole-document snapshots: Capture takes the current state and Restore
    // loads a stored one back.
    FHistory.Capture = [this] { return Snapshot(); };
    FHistory.Restore = [this](const QByteArray& snapshot) { RestoreSnapshot(snapshot); };
    // Both the widget and its viewport accept drops, so drag events reach the drag handlers below.
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    setContextMenuPolicy(Qt::DefaultContextMenu);
}

TDocumentEditor::~TDocumentEditor() = default;

void TDocumentEditor::SetDocument(TDocument* document) {
    // Snapshots of the previous document must not be restored into the new one, so the history is
    // emptied before the swap.
    ClearUndo();
    TDocumentViewer::SetDocument(document);
    // Followers re-read everything, because the focus and selection now belong to a different
    // element tree.
    emit DocumentReplaced();
    emit FocusChanged(FocusedGraph());
    emit SelectionChanged();
}

void TDocumentEditor::ConnectRoot() {
    // The base class connects first; the design callbacks below are then installed on the current
    // root. RestoreSnapshot calls this again after every reload.
    TDocumentViewer::ConnectRoot();
    if (!FDocument)
        return;
    TRootGraph* root = FDocument->GraphRoot();
    // The root keeps these callbacks and may outlive the editor. Each callback returns when the
    // editor is gone, or when it is raised by a root other than the current document's.
    const QPointer<TDocumentEditor> self(this);
    root->OnSetCursor = [this, self](TRootGraph* from, int code) {
        if (!self || !IsCurrentRoot(from))
            return;
        // Elements set the cursor only under the select tool with hot tracking off; insert tools
        // keep the cross cursor set in ApplyToolToRoot.
        if (!FHotTrack && FInsertType == gtSelect)
            viewport()->setCursor(CursorOf(code));
    };
    root->OnEditText = [this, self](TRootGraph* from, TGraph* text) {
        if (!self || !IsCurrentRoot(from))
            return;
        if (!text)
            return;
        // The step is recorded before the prompt opens. If this runs inside a press and the edit
        // is cancelled, EndGesture drops the step again because the document is unchanged.
        SaveUndoState();
        if (const std::optional<QString> edited =
                PromptsFor(this).EditText(this, tr("Edit Text"), text->GetDataValue()))
            text->SetDataValue(*edited);
        text->Repaint();
    };
    root->OnEditImage = [this, self](TRootGraph* from, TGraph* graph) {
        if (!self || !IsCurrentRoot(from))
            return;
        auto* image = dynamic_cast<TImageGraph*>(graph);
        if (!image)
            return;
        // As with text, the step precedes the dialog; a cancelled dialog returns before loading
        // anything.
        SaveUndoState();
        const QString file = PromptsFor(this).ChooseOpenFile(
            this, tr("Choose Picture"), QString(),
            tr("Pictures (*.png *.jpg *.jpeg *.bmp *.gif *.tif *.tiff);;All files (*)"));
        if (file.isEmpty())
            return;
        image->LoadPictureFile(file);
        image->Repaint();
    };
    root->OnChangeFocus = [this, self](TRootGraph* from, TGraph* graph) {
        if (!self || !IsCurrentRoot(from))
            return;
        emit FocusChanged(graph);
        emit SelectionChanged();
    };
    root->OnGraphInsertEvent = [this, self](TRootGraph* from, TGraph* graph) {
        if (!self || !IsCurrentRoot(from))
            return;
        // Flags the press as editing, so that EndGesture runs AfterEdit.
        FEditedDuringPress = true;
        emit GraphInserted(graph);
        emit FocusChanged(FocusedGraph());
        emit SelectionChanged();
        // After one element the pointer comes back (point shapes keep their tool).
        if (!IsPointTool(FInsertType))
            SetPointerTool();
    };
    root->OnDrawCtrlHandle = [this, self](TRootGraph* from, TGPGraphics* g, bool redraw,
                                          TCtrlHandle* h, double x, double y, TGraph* graph) {
        if (!self || !IsCurrentRoot(from))
            return;
        DrawCtrlHandle(g, redraw, h, x, y, graph);
    };
    root->OnGetPointRectEvent = [this, self](TRootGraph* from, TGraph* graph, TFloatRect& r,
                                             TCtrlHandle* h) {
        if (!self || !IsCurrentRoot(from))
            return;
        // Square hit area centred on the handle, with a side of the element's grip in pixels
        // scaled by PixelSize(). For example, a grip of 6 gives half = 3 × PixelSize().
        const double half = PixelSize() * GripFor(graph) / 2.0;
        r = {h->X - half, h->Y - half, h->X + half, h->Y + half};
    };
    root->OnUndoSaveState = [this, self](TRootGraph* from) {
        if (!self || !IsCurrentRoot(from))
            return;
        SaveUndoState();
    };
    // Every element is put into design mode, and the editor's snap and edit-mode settings are
    // pushed onto the root, because after a reload the root holds none of them.
    root->AddDesignStateToAll(TDesignStates{dsDesignMode});
    root->SetSnapToGrid(FSnapToGrid);
    root->SetEditMode(FEditMode);
    ApplyToolToRoot();
}

// --- tools ------------------------------------------------------------------------------------

void TDocumentEditor::ApplyToolToRoot() {
    // Resets the root's in-progress insertion state, so that switching tools in the middle of a
    // gesture leaves nothing half built.
    if (!FDocument)
        return;
    TRootGraph* root = FDocument->GraphRoot();
    // An element being placed by class insertion is already in the tree, so it is unlinked from
    // its parent and destroyed.
    if (root->FMoveGraph && root->State.Contains(rsInserting)) {
        // A half-made gallery element of an abandoned gesture.
        TGraph* g = root->FMoveGraph;
        root->FMoveGraph = nullptr;
        if (g->Parent())
            g->Parent()->RemoveGraph(g);
        delete g;
    }
    root->FPolygonPts.clear();
    // Polygon bounds start inverted (large minimum, small maximum), so the first point sets all
    // four edges.
    root->FPolygonRect = {16777215, 16777215, -16777215, -16777215};
    // Clearing State and FCaptured drops any capture or drag that the root was in.
    root->State = TRootGraphStates();
    root->FCaptured = false;
    root->Mode = FInsertType;
    root->InsertGraphClass = FInsertClass;
    viewport()->setCursor(FInsertType == gtSelect ? Qt::ArrowCursor : Qt::CrossCursor);
    InvalidateScene();
}

void TDocumentEditor::SetPointerTool() {
    FInsertType = gtSelect;
    ApplyToolToRoot();
    emit ToolChanged();
}

void TDocumentEditor::SetInsertTool(const QString& graphClassName) {
    // Example: a kind whose InsertType is gtInsertPolygon gives the polygon tool. A kind marked
    // gtInsertGraphClass, or a name with no kind at all, becomes class insertion when the class is
    // registered and is not "TRootGraph". Anything else, including an empty name, gives the select
    // tool.
    const TElementKind* kind = FindElementKind(graphClassName);
    TGraphInsertType type = kind ? kind->InsertType : gtSelect;
    if (type == gtInsertGraphClass)
        type = gtSelect; // a kind inserted by its class name, as the gallery's are
    if (type == gtSelect && !graphClassName.isEmpty() && IsGraphClassRegistered(graphClassName) &&
        graphClassName.compare(QLatin1String("TRootGraph"), Qt::CaseInsensitive) != 0)
        type = gtInsertGraphClass;
    FInsertType = type;
    // With the select tool, FInsertClass keeps its previous value; the root reads it only for
    // class insertion.
    if (type != gtSelect)
        FInsertClass = graphClassName;
    ApplyToolToRoot();
    emit ToolChanged();
}

void TDocumentEditor::SetGraphEditMode(TGraphEditMode mode) {
    // The mode is stored even without a document, so that ConnectRoot can apply it later.
    FEditMode = mode;
    if (FDocument)
        FDocument->GraphRoot()->SetEditMode(mode);
    ApplyToolToRoot();
}

void TDocumentEditor::SetSnapToGrid(bool value) {
    FSnapToGrid = value;
    if (FDocument)
        FDocument->GraphRoot()->SetSnapToGrid(value);
}

void TDocumentEditor::SetGripSize(int value) {
    // Example: 0 becomes 1 and 12 becomes 10.
    FGripSize = std::clamp(value, 1, 10);
    InvalidateScene();
}

int TDocumentEditor::GripFor(const TGraph* graph) const {
    if (!graph)
        return FGripSize;
    // The handles of an element much smaller than them shrink with it, so that the element
    // still shows between them (down to 3 pixels).
    const double extent = Metrics().ToPixels(std::max(graph->Width(), graph->Height()));
    // Example with FGripSize 8: a 12-pixel element gives extent/3 = 4, so the grip is 4; a
    // 300-pixel element gives 100, so the grip is 8; a 5-pixel element gives 1, raised to 3.
    return std::min(FGripSize, std::max(3, int(extent / 3)));
}

void TDocumentEditor::SetHotTrack(bool value) {
    FHotTrack = value;
    InvalidateScene();
}

// --- undo -------------------------------------------------------------------------------------

QByteArray TDocumentEditor::Snapshot() const {
    // Requires a document; every caller checks FDocument before it gets here.
    return app::ZlibCompress(SaveDocumentToBinary(*FDocument));
}

void TDocumentEditor::SaveUndoState() {
    RecordUndoStep(QString());
}

void TDocumentEditor::RecordUndoStep(const QString& mergeKey) {
    // No steps while a snapshot is being loaded or while a batch edit suppresses undo.
    if (!FDocument || FRestoring || FSuppressUndo)
        return;
    // A non-empty key equal to the latest step's key joins that step: no snapshot is taken, and a
    // gesture's pending snapshot is discarded.
    if (FHistory.Merges(mergeKey)) {
        FPendingSnapshot.clear();
        FEditedDuringPress = true;
        return;
    }
    // The snapshot taken at the start of a gesture wins over a fresh one, because by the time the
    // root calls back, the new element may already be in the tree.
    QByteArray snapshot = FPendingSnapshot.isEmpty() ? Snapshot() : FPendingSnapshot;
    FPendingSnapshot.clear();
    // Only the first step recorded during a press is marked as the gesture's. The value of
    // LiveUnsaved() at that moment is handed to DropLatest if the gesture ends unchanged.
    if (FPressed && !FGestureSnapshot) {
        FGestureSnapshot = true;
        FGestureNeedSave = FHistory.LiveUnsaved();
    }
    FHistory.Record(std::move(snapshot), mergeKey);
    FEditedDuringPress = true;
    emit UndoStateChanged();
}

void TDocumentEditor::ClearUndo() {
    FHistory.Clear();
    emit UndoStateChanged();
}

bool TDocumentEditor::CanUndo() const {
    return FHistory.CanUndo();
}

bool TDocumentEditor::CanRedo() const {
    return FHistory.CanRedo();
}

void TDocumentEditor::Undo() {
    // Does nothing without a document or without a step to undo.
    if (!FDocument || !FHistory.CanUndo())
        return;
    FHistory.Undo();
    emit UndoStateChanged();
}

void TDocumentEditor::Redo() {
    if (!FDocument || !FHistory.CanRedo())
        return;
    FHistory.Redo();
    emit UndoStateChanged();
}

void TDocumentEditor::RestoreSnapshot(const QByteArray& snapshot) {
    // FRestoring blocks RecordUndoStep, so callbacks raised while loading add no steps.
    FRestoring = true;
    try {
        const QByteArray bytes = app::ZlibDecompress(snapshot);
        // The root is detached before loading replaces the tree and is reconnected afterwards.
        // ConnectRoot runs even when decompressing or loading throws, which is only logged.
        DisconnectRoot();
        LoadDocumentFromBinary(*FDocument, bytes);
    } catch (const std::exception& e) {
        qWarning() << "Undo step could not be restored:" << e.what();
    }
    ConnectRoot();
    FRestoring = false;
    // Recomputes view metrics and scroll bars without moving the scroll position.
    ViewPageCenterKeepingScroll();
    emit DocumentReplaced();
    emit FocusChanged(FocusedGraph());
    emit SelectionChanged();
    emit DocumentChanged();
}

void TDocumentEditor::ViewPageCenterKeepingScroll() {
    UpdateViewMetrics();
    UpdateScrollBars();
    InvalidateScene();
}

bool TDocumentEditor::EditSelection(const std::function<void(TGraph*)>& edit) {
    const QList<TGraph*> selection = SelectedGraphs();
    // An empty selection returns false and records no step.
    if (selection.isEmpty())
        return false;
    // One undo step covers the edits of all selected elements.
    SaveUndoState();
    for (TGraph* graph : selection)
        edit(graph);
    AfterEdit();
    return true;
}

void TDocumentEditor::AfterEdit() {
    // Emission order: focus, then selection, then the document change, for followers that rebuild
    // from the focused element.
    InvalidateScene();
    emit FocusChanged(FocusedGraph());
    emit SelectionChanged();
    emit DocumentChanged();
}

// --- selection --------------------------------------------------------------------------------

QList<TGraph*> TDocumentEditor::SelectedGraphs() const {
    QList<TGraph*> list;
    if (!FDocument)
        return list;
    for (TGraph* g : FDocument->GraphRoot()->SelectedGraphs())
        list.append(g);
    return list;
}

TGraph* TDocumentEditor::FocusedGraph() const {
    if (!FDocument)
        return nullptr;
    TGraph* f = FDocument->GraphRoot()->Focused();
    // The root stands for "nothing focused" and is reported as null.
    return f == FDocument->GraphRoot() ? nullptr : f;
}

bool TDocumentEditor::HasSelection() const {
    return !SelectedGraphs().isEmpty();
}

void TDocumentEditor::SetFocusedGraph(TGraph* graph) {
    if (!FDocument)
        return;
    TRootGraph* root = FDocument->GraphRoot();
    // Focus is cleared from every element before it is set on one. A null graph, or the root,
    // leaves nothing focused. No undo step is recorded.
    root->Notify(deRemoveFocus);
    if (graph && graph != root)
        graph->SetDesignState(graph->DesignState() + TDesignStates{dsFocused});
    InvalidateScene();
    emit FocusChanged(FocusedGraph());
    emit SelectionChanged();
}

void TDocumentEditor::SelectAll() {
    if (!FDocument)
        return;
    // A rectangle far larger than any page selects every element.
    FDocument->GraphRoot()->SelectByRect({-1e12, -1e12, 1e12, 1e12});
    InvalidateScene();
    emit FocusChanged(FocusedGraph());
    emit SelectionChanged();
}

// --- clipboard and deletion -------------------------------------------------------------------

void TDocumentEditor::CopySelection() {
    // Only outermost elements are copied, since a group's copy already holds its members.
    const QList<TGraph*> list = Outermost(SelectedGraphs());
    if (!FDocument || list.isEmpty())
        return;
    TDocument carrier;
    carrier.SetUnitType(FDocument->UnitType());
    for (TGraph* g : list) {
        // Each copy is a save/load round trip, so the clipboard document shares nothing with the
        // live elements; focus and selection marks are stripped from it.
        TGraph* copy = LoadGraphFromBinary(SaveGraphToBinary(*g));
        if (!copy)
            continue;
        copy->SetDesignState(copy->DesignState() - TDesignStates{dsFocused, dsSelected});
        carrier.AddGraph(copy);
    }
    auto* mime = new QMimeData();
    // The elements travel as a whole carrier document in the editor's unit, under the editor's own
    // MIME type.
    mime->setData(QString::fromLatin1(kGraphsMimeType), SaveDocumentToBinary(carrier));
    QApplication::clipboard()->setMimeData(mime);
    // The paste action's enabled state depends on the clipboard, so followers re-check it.
    emit UndoStateChanged(); // paste enabling follows the clipboard
}

bool TDocumentEditor::CanPaste() const {
    const QMimeData* mime = QApplication::clipboard()->mimeData();
    return FDocument && mime && mime->hasFormat(QString::fromLatin1(kGraphsMimeType));
}

void TDocumentEditor::Paste() {
    if (!CanPaste())
        return;
    const QByteArray bytes =
        QApplication::clipboard()->mimeData()->data(QString::fromLatin1(kGraphsMimeType));
    TDocument carrier;
    try {
        // Unreadable clipboard bytes are logged, and the paste is abandoned before any undo step.
        LoadDocumentFromBinary(carrier, bytes);
    } catch (const std::exception& e) {
        qWarning() << "The clipboard does not hold readable elements:" << e.what();
        return;
    }
    // The carrier is brought to the editor's unit before its elements move across.
    if (carrier.UnitType() != FDocument->UnitType())
        carrier.SetUnitType(FDocument->UnitType());
    // The list is copied first, because the loop below removes elements from the carrier's list.
    const std::vector<TGraph*> pasted(carrier.GraphRoot()->Graphs().begin(),
                                      carrier.GraphRoot()->Graphs().end());
    if (pasted.empty())
        return;
    SaveUndoState();
    TRootGraph* root = FDocument->GraphRoot();
    root->Notify(deRemoveFocus);
    // Each further paste of the same elements lands one more step down and right, so copies
    // never pile up on one spot.
    FPasteCount = bytes == FLastPasted ? FPasteCount + 1 : 1;
    FLastPasted = bytes;
    const double offset = GetRealValue(18) * FPasteCount;
    for (TGraph* g : pasted) {
        carrier.GraphRoot()->RemoveGraph(g);
        root->AddGraph(g);
        g->SetGraphBounds(true, g->Left() + offset, g->Top() + offset, g->Width(), g->Height(),
                          g->Angle());
        g->SetDesignState(g->DesignState() - TDesignStates{dsFocused} + TDesignStates{dsSelected});
    }
    // All pasted elements end up selected, and the last one takes the focus instead.
    TGraph* last = pasted.back();
    last->SetDesignState(last->DesignState() - TDesignStates{dsSelected} +
                         TDesignStates{dsFocused});
    AfterEdit();
}

void TDocumentEditor::DeleteSelection() {
    // Only outermost elements are removed, so members go with their group rather than being
    // removed separately.
    const QList<TGraph*> list = Outermost(SelectedGraphs());
    if (!FDocument || list.isEmpty())
        return;
    SaveUndoState();
    for (TGraph* g : list) {
        if (g->Parent())
            g->Parent()->RemoveGraph(g);
        delete g;
    }
    AfterEdit();
}

void TDocumentEditor::CutSelection() {
    if (!HasSelection())
        return;
    // Copy runs before delete, since delete destroys the elements.
    CopySelection();
    DeleteSelection();
}

// --- arrangement ------------------------------------------------------------------------------

void TDocumentEditor::GroupSelection() {
    if (!FDocument || SelectedGraphs().size() < 2)
        return;
    // Fewer than two selected elements leave the document untouched.
    FDocument->GroupSelected();
    AfterEdit();
}

bool TDocumentEditor::CanUngroup() const {
    TGraph* f = FocusedGraph();
    // Only plain groups: a shape's inner text is a member too, and must stay with the shape.
    return f && f->ClassName() == QLatin1String("TGraph") && f->CanUngroup();
}

void TDocumentEditor::UngroupSelection() {
    if (!CanUngroup())
        return;
    TGraph* group = FocusedGraph();
    TGraph* parent = group->Parent();
    group->Ungroup();
    // Locked members stay in the group through Ungroup; bring them out as they are rather
    // than lose them with the group.
    while (group->Graphs().Count() > 0) {
        TGraph* m = group->Graphs()[0];
        // The member's top-left is mapped from the group's coordinates into the parent's, and the
        // group's rotation is added to the member's own angle.
        const TGPPointF origin = group->LocalToParent(TGPPointF(float(m->Left()), float(m->Top())));
        parent->AddGraph(m);
        m->SetGrouped(false);
        m->SetGraphBounds(false, origin.X, origin.Y, m->Width(), m->Height(),
                          m->Angle() + group->Angle());
    }
    // The now-empty group is removed and destroyed.
    parent->RemoveGraph(group);
    delete group;
    AfterEdit();
}

void TDocumentEditor::LockSelection() {
    const QList<TGraph*> list = Outermost(SelectedGraphs());
    if (list.isEmpty())
        return;
    SaveUndoState();
    // Any undo request raised while the flags change adds no step beyond the one saved above.
    // Locked elements also lose focus and selection.
    FSuppressUndo = true;
    for (TGraph* g : list) {
        g->SetLocked(true);
        g->SetDesignState(g->DesignState() - TDesignStates{dsFocused, dsSelected});
    }
    FSuppressUndo = false;
    AfterEdit();
}

bool TDocumentEditor::CanUnlock() const {
    if (!FDocument)
        return false;
    // Only top-level elements are checked and unlocked.
    for (TGraph* g : FDocument->GraphRoot()->Graphs())
        if (g->Locked())
            return true;
    return false;
}

void TDocumentEditor::UnlockAll() {
    if (!CanUnlock())
        return;
    SaveUndoState();
    FSuppressUndo = true;
    for (TGraph* g : FDocument->GraphRoot()->Graphs())
        if (g->Locked())
            g->SetLocked(false);
    FSuppressUndo = false;
    AfterEdit();
}

void TDocumentEditor::AlignSelection(int kind) {
    const QList<TGraph*> list = SelectedGraphs();
    // Fewer than two selected elements do nothing.
    if (list.size() < 2)
        return;
    SaveUndoState();
    // Bounding box of all selected elements, members included.
    double l = 1e300, t = 1e300, r = -1e300, b = -1e300;
    for (TGraph* g : list) {
        l = std::min(l, g->Left());
        t = std::min(t, g->Top());
        r = std::max(r, g->Left() + g->Width());
        b = std::max(b, g->Top() + g->Height());
    }
    for (TGraph* g : list) {
        double left = g->Left(), top = g->Top();
        switch (kind) {
        case adLeft:
            left = l;
            break;
        case adRight:
            left = r - g->Width();
            break;
        case adTop:
            top = t;
            break;
        case adBottom:
            top = b - g->Height();
            break;
        // adHCenter moves elements vertically onto the box's middle, and adVCenter moves them
        // horizontally. Example: box l=10, r=50 with a width of 20 gives left = 30 − 10 = 20.
        case adHCenter:
            top = (t + b) / 2 - g->Height() / 2;
            break;
        case adVCenter:
            left = (l + r) / 2 - g->Width() / 2;
            break;
        default:
            break;
        }
        g->SetGraphBounds(true, left, top, g->Width(), g->Height(), g->Angle());
    }
    AfterEdit();
}

void TDocumentEditor::ArrangeOrder(int order) {
    TGraph* f = FocusedGraph();
    // Only a focused top-level element can change order. With no document, FocusedGraph is null,
    // so this returns before FDocument is used.
    if (!f || f->Parent() != FDocument->GraphRoot())
        return;
    SaveUndoState();
    TGraphList& list = FDocument->GraphRoot()->Graphs();
    // Later positions in the root's list are higher: "top" moves the element to the last index and
    // "bottom" to index 0.
    const int i = list.IndexOf(f), last = list.Count() - 1;
    switch (order) {
    case 0: // one up
        if (i < last)
            list.Exchange(i, i + 1);
        break;
    case 1: // one down
        if (i > 0)
            list.Exchange(i, i - 1);
        break;
    case 2: // top
        list.Move(i, last);
        break;
    case 3: // bottom
        list.Move(i, 0);
        break;
    }
    AfterEdit();
}

void TDocumentEditor::BringUp() {
    ArrangeOrder(0);
}

void TDocumentEditor::SendBack() {
    ArrangeOrder(1);
}

void TDocumentEditor::BringToTop() {
    ArrangeOrder(2);
}

void TDocumentEditor::SendToBottom() {
    ArrangeOrder(3);
}

double TDocumentEditor::NudgeStep() const {
    // One screen pixel at 96 dpi: 1/96 inch, 0.2645833 mm ...
    return double(ConvertUnit(Inch, UnitType(), 1.0f / 96.0f));
}

void TDocumentEditor::NudgeSelection(double dx, double dy) {
    const QList<TGraph*> list = Outermost(SelectedGraphs());
    if (list.isEmpty())
        return;
    // Repeated nudges of the same elements are one undo step.
    QString key = QStringLiteral("nudge");
    for (const TGraph* g : list)
        key += QLatin1Char(':') + QString::number(quintptr(g), 16);
    RecordUndoStep(key);
    for (TGraph* g : list)
        g->SetGraphBounds(true, g->Left() + dx, g->Top() + dy, g->Width(), g->Height(), g->Angle());
    AfterEdit();
}

// --- pictures ---------------------------------------------------------------------------------

TGraph* TDocumentEditor::InsertPicture(const QByteArray& bytes, QPointF documentPoint) {
    if (!FDocument)
        return nullptr;
    // The bytes are decoded first, only to reject non-pictures and to read the pixel size.
    const TGPImage picture = TGPImage::FromBytes(bytes);
    if (picture.IsNull())
        return nullptr;
    auto* image = dynamic_cast<TImageGraph*>(CreateGraphByClassName(QStringLiteral("TImageGraph")));
    if (!image)
        return nullptr;
    SaveUndoState();
    TRootGraph* root = FDocument->GraphRoot();
    root->Notify(deRemoveFocus);
    root->AddGraph(image);
    image->SetEmbedPicture(true);
    // The picture bytes are embedded in the element, not linked from a file.
    image->ReadEmbeddedPicture(bytes);
    const TUnitType unit = UnitType();
    // The picture is placed with its top-left at the given point and its pixel size converted into
    // the document's unit, unrotated.
    image->SetGraphBounds(true, documentPoint.x(), documentPoint.y(),
                          ConvertUnit(Pixel, unit, float(picture.Width())),
                          ConvertUnit(Pixel, unit, float(picture.Height())), 0);
    // The earlier deRemoveFocus leaves the new image as the only focused element.
    image->SetDesignState(image->DesignState() + TDesignStates{dsFocused});
    AfterEdit();
    emit GraphInserted(image);
    return image;
}

// --- control handles --------------------------------------------------------------------------

void TDocumentEditor::DrawCtrlHandle(TGPGraphics* g, bool redraw, TCtrlHandle* h, double x,
                                     double y, TGraph* graph) {
    // Snap handles are never drawn.
    if (!h || h->Kind == pkSnapHandle || h->Kind == pkGraphSnapHandle)
        return;
    // A redraw request, or no painter, only invalidates a 21 × 21 pixel square around the handle's
    // screen position.
    if (redraw || !g) {
        if (!graph)
            return;
        const TGPPointF doc = graph->FromGraphCoord(x, y);
        const QPoint p = DocumentToScreen(doc.X, doc.Y);
        InvalidateScene(QRect(p.x() - 10, p.y() - 10, 21, 21));
        return;
    }
    // The handle's position in the element's coordinates is mapped to device pixels and rounded to
    // whole pixels.
    const QPointF c = g->DeviceFromWorld().map(QPointF(x, y));
    const bool hot = FHotTrack && h->Hot;
    const bool focused = graph && graph->IsFocused();
    THandleMark mark;
    // Hot handles are red (when hot tracking is on), handles of the focused element green, and all
    // others light grey.
    mark.Fill = hot ? QColor(Qt::red) : focused ? QColor(0, 255, 0) : QColor(228, 228, 228);
    mark.Line = focused ? QColor(Qt::black) : QColor(128, 128, 128);
    mark.Centre = QPointF(std::round(c.x()), std::round(c.y()));
    const int grip = GripFor(graph);
    switch (h->Kind) {
    case pkRotateLeftTop:
    case pkRotateRightTop:
    case pkRotateRightBottom:
    case pkRotateLeftBottom:
    case pkRotate:
    case pkRotateCenter:
        mark.Shape = THandleShape::Circle;
        // A pixel larger than the square handles, except when they are shrunk.
        mark.Radius = grip < FGripSize ? grip / 2.0 : (grip + 2) / 2.0;
        break;
    case pkFreeHandle:
        mark.Shape = THandleShape::Circle;
        mark.Radius = grip / 2.0;
        break;
    case pkCtrlHandle:
        mark.Shape = THandleShape::Diamond;
        mark.Fill = hot ? QColor(Qt::red) : QColor(Qt::yellow);
        // Integer division: a grip of 5 gives a radius of 2.
        mark.Radius = grip / 2;
        break;
    default:
        mark.Radius = grip / 2;
        break;
    }
    // While a batch is open, marks are collected and drawn together; otherwise each is drawn at
    // once.
    if (FHandleBatch) {
        FHandleBatch->push_back(mark);
    } else {
        std::vector<THandleMark> one{mark};
        DrawHandleMarks(*g->Painter(), one);
    }
}

// --- pointer ----------------------------------------------------------------------------------

void TDocumentEditor::RouteMouse(QMouseEvent* event, int phase, bool doubleClick) {
    if (!FDocument)
        return;
    // Model globals are applied before every routed event.
    ApplyModelGlobals();
    TRootGraph* root = FDocument->GraphRoot();
    const QPointF d = ScreenToDocument(event->position());
    const TShiftState shift = ShiftOf(event->modifiers(), event->buttons(), doubleClick);
    // Phase 0 is a press, 1 a move, and any other value a release.
    switch (phase) {
    case 0:
        root->MouseDown(ButtonOf(event->button()), shift, d.x(), d.y());
        break;
    case 1:
        root->MouseMove(shift, d.x(), d.y());
        break;
    default:
        root->MouseUp(ButtonOf(event->button()), shift, d.x(), d.y());
        break;
    }
}

bool TDocumentEditor::OnRuler(QPointF p) const {
    // The rulers occupy a band of Metrics().Ruler pixels along the top and left edges.
    return ShowRulers() && (p.x() < Metrics().Ruler || p.y() < Metrics().Ruler);
}

void TDocumentEditor::BeginGesture(bool doubleClick) {
    FPressed = true;
    // Resets the per-press flags that RecordUndoStep and EndGesture read.
    FEditedDuringPress = false;
    FGestureSnapshot = false;
    FPendingSnapshot.clear();
    TRootGraph* root = FDocument->GraphRoot();
    // Gallery shapes join the tree at the press and point shapes are finished by a
    // double-click: the state before the gesture is what their undo step restores.
    const bool finishing = doubleClick && IsPointTool(FInsertType) && !root->FPolygonPts.empty();
    if (FInsertType == gtInsertGraphClass || finishing)
        FPendingSnapshot = Snapshot();
    FPointCount = int(root->FPolygonPts.size());
}

void TDocumentEditor::mousePressEvent(QMouseEvent* event) {
    // Presses on the rulers start no gesture, so their release finds FPressed false.
    setFocus(Qt::MouseFocusReason);
    if (!FDocument || OnRuler(event->position()))
        return;
    BeginGesture(false);
    RouteMouse(event, 0, false);
}

void TDocumentEditor::mouseDoubleClickEvent(QMouseEvent* event) {
    setFocus(Qt::MouseFocusReason);
    if (!FDocument || OnRuler(event->position()))
        return;
    BeginGesture(true);
    TRootGraph* root = FDocument->GraphRoot();
    // Example: a polyline with points placed has a non-empty point list. If that list is empty
    // after routing and the root has gained an element, the double-click finished the shape.
    const bool pointShape = IsPointTool(FInsertType) && !root->FPolygonPts.empty();
    const int before = root->Graphs().Count();
    RouteMouse(event, 0, true);
    if (pointShape && root->FPolygonPts.empty() && root->Graphs().Count() > before) {
        // The double-click finished a point shape: one undo step for it, and the new shape
        // keeps the focus the empty-space press took from it.
        SaveUndoState();
        // The finished shape is the root's last element.
        SetFocusedGraph(root->Graphs()[root->Graphs().Count() - 1]);
        emit GraphInserted(FocusedGraph());
        FEditedDuringPress = true;
    }
}

void TDocumentEditor::mouseMoveEvent(QMouseEvent* event) {
    // The viewer's own move handling runs first, and then the root sees the move.
    TDocumentViewer::mouseMoveEvent(event);
    if (!FDocument)
        return;
    RouteMouse(event, 1, false);
}

void TDocumentEditor::mouseReleaseEvent(QMouseEvent* event) {
    if (!FDocument)
        return;
    const QPointF pos = event->position();
    // Both coordinates lie inside the ruler band: the top-left corner. A press there started no
    // gesture, so FPressed is false.
    if (ShowRulers() && pos.x() < Metrics().Ruler && pos.y() < Metrics().Ruler &&
        event->button() == Qt::LeftButton && !FPressed) {
        // The ruler corner cycles the unit: inch, millimetre, centimetre.
        const TUnitType unit = UnitType();
        // Example: Inch becomes Millimeter, Millimeter becomes Centimeter, and any other unit
        // becomes Inch.
        const TUnitType next = unit == Inch ? Millimeter : unit == Millimeter ? Centimeter : Inch;
        SaveUndoState();
        SetUnitType(next);
        AfterEdit();
        return;
    }
    // A release without a press seen here (for example, a press on the ruler) is ignored.
    if (!FPressed)
        return;
    RouteMouse(event, 2, false);
    EndGesture();
}

void TDocumentEditor::EndGesture() {
    FPressed = false;
    FPendingSnapshot.clear();
    // Compares the uncompressed latest snapshot with a fresh serialization of the document; when
    // they are equal, the step is dropped.
    if (const QByteArray* latest = FGestureSnapshot ? FHistory.Latest() : nullptr) {
        // A press that changed nothing (a click on a selected element, a cancelled text
        // edit) leaves no undo step behind.
        if (app::ZlibDecompress(*latest) == SaveDocumentToBinary(*FDocument)) {
            FHistory.DropLatest(FGestureNeedSave);
            FEditedDuringPress = false;
            emit UndoStateChanged();
        }
    }
    FGestureSnapshot = false;
    // Runs AfterEdit once at the end of the gesture rather than on every move.
    if (FEditedDuringPress) {
        FEditedDuringPress = false;
        // A drag, resize or turn changed the focused element: whatever shows its values
        // (the property panel, the status bar) reads them again, as after a key nudge.
        AfterEdit();
    }
}

// --- keyboard ---------------------------------------------------------------------------------

void TDocumentEditor::keyPressEvent(QKeyEvent* event) {
    // Arrow keys move the outermost selected elements one NudgeStep each.
    const double step = NudgeStep();
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    switch (event->key()) {
    case Qt::Key_Left:
        NudgeSelection(-step, 0);
        break;
    case Qt::Key_Right:
        NudgeSelection(step, 0);
        break;
    case Qt::Key_Up:
        NudgeSelection(0, -step);
        break;
    case Qt::Key_Down:
        NudgeSelection(0, step);
        break;
    case Qt::Key_Delete:
        DeleteSelection();
        break;
    case Qt::Key_Escape:
        SetPointerTool();
        break;
    default:
        // Ctrl shortcuts from the keypad are not handled here. Unhandled keys go to the viewer,
        // which decides on acceptance; keys handled above are accepted.
        if (ctrl && !(event->modifiers() & Qt::KeypadModifier)) {
            switch (event->key()) {
            case Qt::Key_C:
                CopySelection();
                return;
            case Qt::Key_X:
                CutSelection();
                return;
            case Qt::Key_V:
                Paste();
                return;
            case Qt::Key_Z:
                Undo();
                return;
            case Qt::Key_R:
            case Qt::Key_Y:
                Redo();
                return;
            case Qt::Key_A:
                SelectAll();
                return;
            default:
                break;
            }
        }
        TDocumentViewer::keyPressEvent(event);
        return;
    }
    event->accept();
}

// --- context menu -----------------------------------------------------------------------------

void TDocumentEditor::contextMenuEvent(QContextMenuEvent* event) {
    if (!FDocument)
        return;
    // A menu supplied by the host replaces the built-in one.
    if (FHostMenu) {
        FHostMenu->popup(event->globalPos());
        return;
    }
    QMenu menu(this);
    const bool selection = HasSelection();
    const bool focused = FocusedGraph() != nullptr;
    menu.addAction(tr("Copy"), this, &TDocumentEditor::CopySelection)->setEnabled(selection);
    menu.addAction(tr("Cut"), this, &TDocumentEditor::CutSelection)->setEnabled(selection);
    menu.addAction(tr("Paste"), this, &TDocumentEditor::Paste)->setEnabled(CanPaste());
    menu.addAction(tr("Delete"), this, &TDocumentEditor::DeleteSelection)->setEnabled(selection);
    menu.addSeparator();
    // Lock is offered when an element has focus, but it acts on the whole selection.
    menu.addAction(tr("Lock"), this, &TDocumentEditor::LockSelection)->setEnabled(focused);
    menu.addAction(tr("Unlock All"), this, &TDocumentEditor::UnlockAll)->setEnabled(CanUnlock());
    menu.addAction(tr("Group"), this, &TDocumentEditor::GroupSelection)
        ->setEnabled(SelectedGraphs().size() > 1);
    menu.addAction(tr("UnGroup"), this, &TDocumentEditor::UngroupSelection)
        ->setEnabled(CanUngroup());
    menu.exec(event->globalPos());
}

// --- drops from the element library -----------------------------------------------------------

void TDocumentEditor::dragEnterEvent(QDragEnterEvent* event) {
    // Only drags carrying the library's picture format are accepted.
    if (FDocument && event->mimeData()->hasFormat(QString::fromLatin1(kLibraryImageMimeType)))
        event->acceptProposedAction();
    else
        event->ignore();
}

void TDocumentEditor::dragMoveEvent(QDragMoveEvent* event) {
    if (FDocument && event->mimeData()->hasFormat(QString::fromLatin1(kLibraryImageMimeType)))
        event->acceptProposedAction();
    else
        event->ignore();
}

void TDocumentEditor::dropEvent(QDropEvent* event) {
    const QString format = QString::fromLatin1(kLibraryImageMimeType);
    if (!FDocument || !event->mimeData()->hasFormat(format)) {
        event->ignore();
        return;
    }
    // The drop point becomes the picture's top-left in document coordinates. Bytes that do not
    // decode as a picture are refused.
    const QPointF at = ScreenToDocument(event->position());
    if (InsertPicture(event->mimeData()->data(format), at))
        event->acceptProposedAction();
    else
        event->ignore();
}

} // namespace strellis::design
