#pragma once
// The root of a document's element tree: host callbacks, the background element and the
// pointer routing and insertion state of the editor.

#include "model/graph.h"

#include <functional>

namespace strellis {

class TRootGraph : public TGraph {
public:
    TRootGraph();
    ~TRootGraph() override;
    QString ClassName() const override { return QStringLiteral("TRootGraph"); }
    TGraph* NewInstance() const override { return new TRootGraph(); }
    bool IsRootGraph() const override { return true; }

    // --- host callbacks (each optional) -------------------------------------------------------
    std::function<void(TRootGraph*)> OnRepaint;
    std::function<void(TRootGraph*, double, double, double, double)> OnRepaintRect;
    std::function<void(TRootGraph*, int)> OnSetCursor;
    std::function<void(TRootGraph*, TGPGraphics*&)> OnGetGraphics;
    std::function<void(TRootGraph*, TGraph*)> OnEditText;
    std::function<void(TRootGraph*, TGraph*)> OnEditImage;
    std::function<void(TRootGraph*, TGraph*)> OnChangeFocus;
    std::function<void(TRootGraph*, TGraph*)> OnGraphAddedEvent;
    std::function<void(TRootGraph*, TGraph*)> OnGraphInsertEvent;
    // (root, context or null, redraw, handle, x, y, element)
    std::function<void(TRootGraph*, TGPGraphics*, bool, TCtrlHandle*, double, double, TGraph*)>
        OnDrawCtrlHandle;
    std::function<void(TRootGraph*, TGraph*, TFloatRect&, TCtrlHandle*)> OnGetPointRectEvent;
    std::function<void(TRootGraph*)> OnUndoSaveState;
    std::function<void(TRootGraph*)> OnUndo;

    // Background element drawn first, stretched to the label, never hit. The root owns it.
    TGraph* BackGraph() const { return FBackGraph.get(); }
    void SetBackGraph(TGraph* graph);

    // --- editor state -------------------------------------------------------------------------
    TGraphInsertType Mode = gtSelect;
    QString InsertGraphClass = QStringLiteral("TRectangle");
    TRootGraphStates State;
    TGPPointF FStartPos;
    TGPPointF FMovePos;
    std::vector<TGPPointF> FPolygonPts;
    TFloatRect FPolygonRect{16777215, 16777215, -16777215, -16777215};
    TGraph* FMoveGraph = nullptr;
    bool FCaptured = false;
    // Element that has the pointer captured during a press, if any.
    TGraph* CapturedGraph();

    // --- overrides ----------------------------------------------------------------------------
    void AddGraph(TGraph* graph) override;
    void Draw(TGPGraphics& g) override;
    // The two halves of Draw: the elements (what the label shows), then the design marks over
    // them (selection outlines and handles, the rubber band, the shape being drawn).
    void DrawElements(TGPGraphics& g);
    void DrawDesignMarks(TGPGraphics& g);
    void Loaded() override;
    // Pointer input in document coordinates.
    void MouseDown(TMouseButton button, TShiftState shift, double x, double y) override;
    void MouseMove(TShiftState shift, double x, double y) override;
    void MouseUp(TMouseButton button, TShiftState shift, double x, double y) override;
    void PerformNotification(TDesignEvent event, TGraph* sender, TNotifyValue& result,
                             const TNotifyValue& data) override;
    void HandleNotification(TDesignEvent event, TGraph* sender, TNotifyValue& result,
                            const TNotifyValue& data) override;

    // Groups the selected elements into a new element (added to the root) and returns it, or
    // null when nothing is selected.
    TGraph* GroupSelected();
    // Every unlocked element that is focused or selected, in tree order.
    std::vector<TGraph*> SelectedGraphs();
    // Selects the unlocked, ungrouped top-level elements inside a document rectangle.
    void SelectByRect(const TFloatRect& rect);

private:
    std::unique_ptr<TGraph> FBackGraph;
    // The element being inserted was placed by a click, so its box is the tool's default size
    // rather than one the user drew; deNewGraphInsert carries it as its Flag.
    bool FInsertedByClick = false;
    TGraph* HitGraph(double x, double y);
    void InsertNewGraph(TGraph* graph);
    void FinishPointShape(bool spline);
    TGPPointF SnapPoint(double x, double y) const;
    void DrawFeedback(TGPGraphics& g);
};

// False when the painter behind g clips the rectangle (world coordinates) away entirely, so
// what lies there need not be drawn; true when nothing clips.
bool MayPaint(TGPGraphics& g, const TFloatRect& r);

} // namespace strellis
