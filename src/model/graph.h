#pragma once
// The element tree of a label: fill and border records, control handles, the element base
// class TGraph with its geometry, hit testing, drawing and notification channel, and the
// registry that creates elements by class name.

#include "model/graph_defines.h"

#include <QImage>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

namespace strellis {

class TGraph;
class TRootGraph;
class TDocument;
class TCtrlHandles;

// ---------------------------------------------------------------------------------------------
// Fill and border

class TFillStyle {
public:
    TFillStyle();
    uint32_t Color = 0xFFFFFF; // 0x00BBGGRR
    uint8_t Alpha = 255;
    TFillStyleType Style = FillSolid;
    TFillPatternType Pattern = FillPatternHorizontal;
    uint32_t PatternColor = 0xFF000000;
    uint32_t GradientColor = 0;
    double GradientAngle = 0;
    QImage Texture; // kept and copied, never painted

    // Brush for a shape whose brush rectangle is `rect` (local units).
    TGPBrush GetBrush(const TGPRectF& rect) const;
    void Assign(const TFillStyle& other) { *this = other; }
};

class TBorderStyle {
public:
    TLineCapType Cap = CapFlat;
    uint32_t Color = 0; // 0x00BBGGRR
    uint8_t Alpha = 255;
    TDashStyle Pattern = DashStyleSolid;
    double Width = 0.02;

    TGPPen GetPen() const;
    void Assign(const TBorderStyle& other) { *this = other; }
};

// ---------------------------------------------------------------------------------------------
// Control handles

class TCtrlHandle {
public:
    explicit TCtrlHandle(TCtrlHandles* collection);
    ~TCtrlHandle();
    TCtrlHandle(const TCtrlHandle&) = delete;
    TCtrlHandle& operator=(const TCtrlHandle&) = delete;

    TGraph* Owner() const;
    TCtrlHandles* Collection() const { return FCollection; }
    int Index() const;

    double X = 0;
    double Y = 0;
    QString Name;
    THandleAlgin Align = paScale;
    THandleKind Kind = pkLeft;
    THandleStyles Style;
    THandleMoveStyle MoveStyle = msFree;
    bool Enabled = true;
    bool DisableAlign = false;
    bool SnapHighlight = false;
    bool Hot = false;
    bool ScreenUpdate = false;
    TGPPointF PointMovePos;

    // Pivot of ellipse moves and of line ends; a handle of the same owner.
    TCtrlHandle* CenterHandle() const { return FCenterHandle; }
    void SetCenterHandle(TCtrlHandle* h);
    // Stored form: the centre handle's name (or the name read and not yet resolved).
    QString CenterHandleName() const;
    void SetCenterHandleName(const QString& name) { FCenterHandleName = name; }

    // Connector ends docked to this (snap) handle.
    const std::vector<TCtrlHandle*>& ConnectedCtrlHandles() const { return FConnected; }
    void AddConnected(TCtrlHandle* h);
    bool RemoveConnected(TCtrlHandle* h);
    void ClearConnected();
    // Stored form: "ElementName=HandleName" entries joined by commas.
    QString ConnectedCtrlHandlesList() const;
    void SetConnectedCtrlHandlesList(const QString& text) { FConnectedText = text; }
    // Rebuilds the connection list from the stored text (names resolved through the tree).
    void RelinkConnections();
    // Resolves the centre handle from its stored name among the owner's handles.
    void RelinkCenterHandle();

    // Element whose snap handle this handle is docked to.
    TGraph* DockGraph() const { return FDockGraph; }
    void SetDockGraph(TGraph* g) { FDockGraph = g; }

    // Document position of the handle.
    TGPPointF AbsolutePos() const;
    void CopyFrom(const TCtrlHandle& source);

private:
    friend class TCtrlHandles;
    TCtrlHandles* FCollection;
    TCtrlHandle* FCenterHandle = nullptr;
    QString FCenterHandleName;
    std::vector<TCtrlHandle*> FConnected;
    std::vector<TCtrlHandle*> FConnectedTo; // snap handles whose lists hold this handle
    QString FConnectedText;
    TGraph* FDockGraph = nullptr;
};

class TCtrlHandles {
public:
    explicit TCtrlHandles(TGraph* owner) : FOwner(owner) {}
    ~TCtrlHandles();
    TGraph* Owner() const { return FOwner; }
    int Count() const { return int(FItems.size()); }
    TCtrlHandle* Items(int i) const { return FItems.at(size_t(i)).get(); }
    TCtrlHandle* operator[](int i) const { return Items(i); }
    // Appends a handle with the default name (class name and a per-handle number).
    TCtrlHandle* Add();
    TCtrlHandle* Add(const QString& name, THandleKind kind, double x, double y,
                     THandleAlgin align = paScale);
    int IndexOf(const TCtrlHandle* h) const;
    void Delete(int index);
    void Clear();
    // How often the handles were cleared: a reader tells stored handles from built ones.
    int ClearCount() const { return FClearCount; }
    // Case-insensitive, first match.
    TCtrlHandle* ByName(const QString& name) const;
    // Last match.
    TCtrlHandle* ByKind(THandleKind kind) const;

    auto begin() const { return FItems.begin(); }
    auto end() const { return FItems.end(); }

private:
    TGraph* FOwner;
    int FClearCount = 0;
    std::vector<std::unique_ptr<TCtrlHandle>> FItems;
    void Forget(TCtrlHandle* h);
};

// ---------------------------------------------------------------------------------------------
// Element list (owns its elements; list order is drawing order)

class TGraphList {
public:
    TGraphList() = default;
    ~TGraphList();
    TGraphList(const TGraphList&) = delete;
    TGraphList& operator=(const TGraphList&) = delete;

    int Count() const { return int(FItems.size()); }
    TGraph* Items(int i) const { return FItems.at(size_t(i)); }
    TGraph* operator[](int i) const { return Items(i); }
    int GetGraphIndex(const TGraph* g) const;
    int IndexOf(const TGraph* g) const { return GetGraphIndex(g); }
    void Add(TGraph* g) { FItems.push_back(g); }
    void Insert(int index, TGraph* g);
    // Takes the element out of the list without destroying it.
    bool Remove(TGraph* g);
    void Exchange(int i, int j);
    void Move(int from, int to);
    // Destroys every element.
    void Clear();
    auto begin() const { return FItems.begin(); }
    auto end() const { return FItems.end(); }

private:
    std::vector<TGraph*> FItems;
};

// ---------------------------------------------------------------------------------------------
// Elements

// Shared values kept by the viewer: one screen pixel in document units at the current zoom, and
// the snapping step in document units.
double PixelSize();
void SetPixelSize(double value);
double GridStep();
void SetGridStep(double value);

class TGraph {
public:
    // Creates an element of 1 x 1 document unit; with `createPoints` it gets the fourteen
    // standard handles.
    explicit TGraph(bool createPoints = true);
    virtual ~TGraph();
    TGraph(const TGraph&) = delete;
    TGraph& operator=(const TGraph&) = delete;

    // Registered class name ("TGraph", "TRectangle", ...).
    virtual QString ClassName() const { return QStringLiteral("TGraph"); }
    // A new, default element of the same class.
    virtual TGraph* NewInstance() const;
    // Kinds the model must recognise without knowing the later element classes.
    virtual bool IsTextGraph() const { return false; }
    virtual bool IsDataGraph() const { return false; }
    virtual bool IsRootGraph() const { return false; }
    // Data value of a data element (text of a text element); empty here.
    virtual QString GetDataValue() const { return {}; }
    virtual void SetDataValue(const QString&) {}

    // --- tree ---------------------------------------------------------------------------------
    TGraph* Parent() const { return FParent; }
    TGraphList& Graphs() { return FGraphs; }
    const TGraphList& Graphs() const { return FGraphs; }
    virtual void AddGraph(TGraph* graph);
    void RemoveGraph(TGraph* graph);
    void GetAllChildDataGraphs(std::vector<TGraph*>* list) const;
    TGraph* GraphByName(const QString& name);
    TGraph* TextGraphLink() const;
    // Gives the element an inner text: a new text element (class "TTextGraph") as its first,
    // grouped member, sized to the element. Returns it, or null when no text class is
    // registered or the element already has one.
    TGraph* CreateInnerText();
    QString Text() const;
    void SetText(const QString& text);
    TRootGraph* RootOf() const;
    TDocument* DocumentOf() const;
    TUnitType DocumentUnit() const;
    TGraph* Focused();

    // --- published fields ---------------------------------------------------------------------
    TGraphAlign Align() const { return FAlign; }
    void SetAlign(TGraphAlign v) { FAlign = v; }
    QString GraphName() const { return FGraphName; }
    void SetGraphName(const QString& v) { FGraphName = v; }
    QString Name() const { return FName; }
    virtual void SetName(const QString& v) { FName = v; }
    bool Grouped() const { return FGrouped; }
    void SetGrouped(bool v) { FGrouped = v; }
    bool Locked() const { return FLocked; }
    // Records an undo point, then stores the flag.
    void SetLocked(bool v);
    TFillStyle& Fill() { return FFill; }
    const TFillStyle& Fill() const { return FFill; }
    TBorderStyle& Border() { return FBorder; }
    const TBorderStyle& Border() const { return FBorder; }
    TCtrlHandles& CtrlHandles() { return FCtrlHandles; }
    const TCtrlHandles& CtrlHandles() const { return FCtrlHandles; }
    uint32_t Data() const { return FData; }
    void SetData(uint32_t v) { FData = v; }

    double Left() const { return FLeft; }
    double Top() const { return FTop; }
    double Width() const { return FWidth; }
    double Height() const { return FHeight; }
    int Angle() const { return FAngle; }
    void SetLeft(double v);
    void SetTop(double v);
    void SetWidth(double v);
    void SetHeight(double v);
    void SetAngle(int v);
    TFloatRect Bounds() const { return {FLeft, FTop, FLeft + FWidth, FTop + FHeight}; }
    void SetBounds(const TFloatRect& r);
    // Stores geometry directly, without handles or notifications (reading, drawing the root).
    void SetGeometryDirect(double left, double top, double width, double height, int angle);

    TGPPointF RotateCenter() const { return FRotateCenter; }
    void SetRotateCenter(TGPPointF p) { FRotateCenter = p; }

    TDesignStates DesignState() const { return FDesignState; }
    virtual void SetDesignState(TDesignStates v);
    void AddDesignStateToAll(TDesignStates flags);
    void RemoveDesignStateToAll(TDesignStates flags);
    bool HasState(TDesignState s) const { return FDesignState.Contains(s); }
    bool IsFocused() const { return HasState(dsFocused); }
    bool IsSelected() const { return HasState(dsSelected); }

    bool SnapToGrid() const { return FSnapToGrid; }
    void SetSnapToGrid(bool v);
    bool ShowSnapPoint() const { return FShowSnapPoint; }
    void SetShowSnapPoint(bool v);
    TGraphEditMode EditMode() const { return FEditMode; }
    void SetEditMode(TGraphEditMode v);

    TCtrlHandle* DownHandle() const { return FDownHandle; }
    TGPPointF MovePos() const { return FMovePos; }

    // Reading from a stream: setters store directly and notifications are dropped.
    bool IsLoading() const { return FLoading; }
    void SetLoading(bool v) { FLoading = v; }
    // Called when reading has finished.
    virtual void Loaded();

    // --- geometry -----------------------------------------------------------------------------
    virtual void SetGraphBounds(bool notify, double left, double top, double width, double height,
                                double angle);
    virtual TGPSizeF CorrectSize(double width, double height);
    void Aligning(double newWidth, double newHeight);
    void FitToHandles();
    TGPPointF ParentToLocal(TGPPointF p) const;
    TGPPointF LocalToParent(TGPPointF q) const;
    TGPPointF ToGraphCoord(double x, double y) const;
    TGPPointF FromGraphCoord(double x, double y) const;
    double SnapValue(double x) const;
    virtual TFloatRect GetAbsoluteBounds() const;
    virtual TFloatRect GetRedrawBounds() const;
    virtual void ChangeUnit(TUnitType src, TUnitType dst);
    double HandleX(const QString& name) const;
    double HandleY(const QString& name) const;
    TCtrlHandle* HandleByName(const QString& name) const { return FCtrlHandles.ByName(name); }
    TCtrlHandle* HandleByKind(THandleKind kind) const { return FCtrlHandles.ByKind(kind); }

    // --- hit testing --------------------------------------------------------------------------
    TGraph* GraphByPoint(double x, double y);
    virtual bool PtOnGraph(double x, double y);
    TCtrlHandle* HandleAtPoint(double x, double y);
    TCtrlHandle* GrabHandleAtPoint(double x, double y);
    // Local hit rectangle of a handle (host may adjust it).
    TFloatRect HandleRect(TCtrlHandle* handle);

    // --- drawing ------------------------------------------------------------------------------
    virtual void Draw(TGPGraphics& g);
    virtual void DrawGraph(TGPGraphics& g) {}
    virtual void DrawGraphToPath(TGPPath& path) {}
    virtual void DrawSelection(TGPGraphics& g);
    void SetGraphics(TGPGraphics& g) const;
    void Repaint();
    void RepaintRect(const TFloatRect& box);

    // --- editing ------------------------------------------------------------------------------
    virtual void MouseDown(TMouseButton button, TShiftState shift, double x, double y);
    virtual void MouseMove(TShiftState shift, double x, double y);
    virtual void MouseUp(TMouseButton button, TShiftState shift, double x, double y);
    virtual void MoveHandle(TCtrlHandle* handle, double x, double y);
    bool CanUngroup() const;
    void Ungroup();
    void UpdateConnections(bool cascade);

    // --- notification channel -----------------------------------------------------------------
    virtual void PerformNotification(TDesignEvent event, TGraph* sender, TNotifyValue& result,
                                     const TNotifyValue& data);
    virtual void HandleNotification(TDesignEvent event, TGraph* sender, TNotifyValue& result,
                                    const TNotifyValue& data);
    // Convenience: raises an event from this element and returns the answer.
    TNotifyValue Notify(TDesignEvent event, const TNotifyValue& data = {});
    void SaveUndoState();
    void RequestCursor(int code);
    TGPGraphics* GetGraphicsContext();

    // --- copying ------------------------------------------------------------------------------
    virtual void CopyFrom(const TGraph* source);

    // --- streaming hooks ----------------------------------------------------------------------
    std::vector<TGraph*> GetChildren() const;
    TGraph* GetParentComponent() const { return FParent; }
    // Attaches the element to a parent read from a stream (see the document for the root).
    void SetParentComponent(TGraph* value);

protected:
    void CreateStandardHandles();
    // Handles that are a point of the shape's point list ("vertex" in the name), in order.
    std::vector<TCtrlHandle*> VertexHandles() const;
    std::vector<TGPPointF> VertexPoints() const;
    void AddOutlineSnaps();
    // Shared reaction of every element to the events of the channel.
    void ReactToNotification(TDesignEvent event, TGraph* sender, TNotifyValue& result,
                             const TNotifyValue& data);
    void ApplyEditMode(TGraphEditMode mode);
    void DragConnect(TCtrlHandle* h, bool drop);
    void RemoveConnect(TCtrlHandle* h);
    void ClearSnapHighlights(bool repaint);
    void SetDesignStateOnly(TDesignStates v) { FDesignState = v; }

    friend class TCtrlHandles;
    friend class TGraphList;
    friend class TRootGraph;
    friend class TDocument;

    TGraph* FParent = nullptr;
    TDocument* FDocument = nullptr; // set on a root owned by a document
    TGraphList FGraphs;
    TGraphAlign FAlign = salScale;
    QString FGraphName;
    QString FName;
    TFillStyle FFill;
    TBorderStyle FBorder;
    TCtrlHandles FCtrlHandles;
    TDesignStates FDesignState{dsCanResize, dsCanRotate};
    double FLeft = 0, FTop = 0, FWidth = 1, FHeight = 1;
    int FAngle = 0;
    TGPPointF FRotateCenter{0.5f, 0.5f};
    bool FSnapToGrid = false;
    bool FGrouped = false;
    bool FLocked = false;
    bool FShowSnapPoint = false;
    TGraphEditMode FEditMode = emResize;
    uint32_t FData = 0;
    TCtrlHandle* FDownHandle = nullptr;
    TGPPointF FMovePos;
    bool FLoading = false;
    bool FUndoPending = false; // focusing press: the first drag records the undo point
};

// ---------------------------------------------------------------------------------------------
// Class registry: creates elements by their stored class name.

using TGraphFactory = std::function<TGraph*()>;
void RegisterGraphClass(const QString& className, TGraphFactory factory);
// A new element of the named class (case-insensitive), or null when the name is unknown.
TGraph* CreateGraphByClassName(const QString& className);
bool IsGraphClassRegistered(const QString& className);
QStringList RegisteredGraphClasses();

// Direction of a vector in degrees, 0 <= dir < 360, from +x towards +y (0 for the zero vector).
double VectorDirection(double dx, double dy);

} // namespace strellis
