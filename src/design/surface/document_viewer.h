#pragma once
// The label view: one label at any zoom on a shaded work area, with rulers in the document's
// unit, an optional grid, a paper shadow and scroll bars. Everything is rendered into an
// off-screen scene image; the model's repaint requests re-render only the changed rectangle.

#include "graphics/units.h"

#include <QAbstractScrollArea>
#include <QColor>
#include <QImage>
#include <QList>
#include <QPointF>
#include <QRegion>

#include <vector>

namespace strellis {
class TDocument;
class TGPGraphics;
class TRootGraph;
} // namespace strellis

namespace strellis::design {

enum TGridKind { gkAuto, gkFixed };
enum TViewKind { vkPage, vkBlank };

// Where the label lies in a view of some size at some zoom. Lengths are document units unless
// named otherwise; "work" coordinates span the scrollable area, the label's top-left corner
// sits at (DocumentX, DocumentY) in them.
struct TViewMetrics {
    double PixelsPerUnit = 1; // screen pixels per document unit at the zoom
    int Ruler = 0;            // ruler thickness in pixels, 0 when rulers are hidden
    QSize Client;             // pixels
    double ViewX = 0, ViewY = 0;
    double DocumentX = 0, DocumentY = 0;
    double DocumentWidth = 0, DocumentHeight = 0;
    double WorkWidth = 0, WorkHeight = 0;
    double ViewWidth = 0, ViewHeight = 0;

    // Document coordinates to view pixels and back (exact, unrounded).
    QPointF DocumentToScreen(double x, double y) const;
    QPointF ScreenToDocument(QPointF p) const;
    double ToUnits(double pixels) const { return pixels / PixelsPerUnit; }
    double ToPixels(double length) const { return length * PixelsPerUnit; }
};

// One numbered mark of a ruler: its position in view pixels and its text.
struct TRulerMark {
    double Pixel = 0;
    QString Text;
};

class TDocumentViewer : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit TDocumentViewer(QWidget* parent = nullptr);
    ~TDocumentViewer() override;

    // The document shown; not owned (the project owns it). Null shows an empty work area.
    virtual void SetDocument(TDocument* document);
    TDocument* Document() const { return FDocument; }

    double Scale() const { return FScale; }
    void SetScale(double scale);
    void ZoomIn();  // x 1.2
    void ZoomOut(); // / 1.2
    // Fits the label's longer side into the window.
    void ScaleToFitWindow();
    void ScaleToActualSize();

    bool ShowGrid() const { return FShowGrid; }
    void SetShowGrid(bool value);
    TGridKind GridKind() const { return FGridKind; }
    void SetGridKind(TGridKind value);
    // Fixed-grid spacing in the document's unit; the horizontal one is also the snapping step.
    double GridHSize() const { return FGridHSize; }
    void SetGridHSize(double value);
    double GridVSize() const { return FGridVSize; }
    void SetGridVSize(double value);
    bool ShowRulers() const { return FShowRulers; }
    void SetShowRulers(bool value);
    bool ShowPaperShadow() const { return FShowPaperShadow; }
    void SetShowPaperShadow(bool value);
    bool Smooth() const { return FSmooth; }
    void SetSmooth(bool value);
    TViewKind ViewKind() const { return FViewKind; }
    void SetViewKind(TViewKind value);
    QColor RulerBackColor() const { return FRulerBackColor; }
    void SetRulerBackColor(const QColor& c);
    QColor RulerTicsColor() const { return FRulerTicsColor; }
    void SetRulerTicsColor(const QColor& c);

    // Unit of the rulers and of every length: the document's. Setting it converts the document
    // (elements and page layout) and the grid spacing.
    TUnitType UnitType() const;
    void SetUnitType(TUnitType unit);
    // "in", "mm", "cm", "pt" or "px".
    static QString UnitAbbreviation(TUnitType unit);

    // Geometry of the view as it is on screen.
    const TViewMetrics& Metrics() const { return FMetrics; }
    QPoint DocumentToScreen(double x, double y) const; // viewport pixels, rounded
    QPointF ScreenToDocument(QPointF viewportPoint) const;
    double GetRealValue(double pixels) const;
    int GetPixelValue(double length) const;
    // Major ruler step in document units at the current zoom.
    double TicsStep() const;
    // The numbered marks of the horizontal ruler as they are drawn.
    QList<TRulerMark> HorizontalRulerMarks() const;

    // Shows the work area from (x, y) (work coordinates), clamped to the scrollable range.
    void ScrollTo(double x, double y);
    // Centres the label in the window.
    void ViewPageCenter();

    // Paints the design view (work area, label, elements, selection) into an image of `size`
    // logical pixels, the label centred as in a window of that size.
    QImage RenderView(QSize size);

signals:
    void ScaleChanged(double scale);
    void MousePositionChanged(QPointF documentPoint);
    void UnitTypeChanged(strellis::TUnitType unit);

protected:
    // The model's host callbacks on the current root (the editor adds its own).
    virtual void ConnectRoot();
    void DisconnectRoot();
    // True when `root` is the root of the document shown (callbacks of an earlier document,
    // which may already be freed, are ignored).
    bool IsCurrentRoot(const TRootGraph* root) const;
    // Makes the globals the model reads (pixel size, snapping step) this view's.
    void ApplyModelGlobals() const;
    // Re-renders the given view pixels of the scene on the next paint (all when empty).
    void InvalidateScene(const QRect& rect = QRect());
    void InvalidateDocRect(double left, double top, double right, double bottom);
    // Computes the metrics for a client size with the current zoom and view offset.
    TViewMetrics ComputeMetrics(QSize client, bool centre) const;
    void UpdateViewMetrics();
    void UpdateScrollBars();
    // Renders the scene (background, label, grid, elements) into `painter` for `m`.
    void RenderScene(QPainter& painter, const TViewMetrics& m);
    void DrawRulers(QPainter& painter, const TViewMetrics& m, double mouseX, double mouseY);
    // Called while the document draws, with its graphics context bound to the scene.
    virtual void BeforeDrawDocument(TGPGraphics&) {}

    // A selection handle to draw, in device pixels of the scene. The handles of one repaint are
    // gathered and drawn together over the marks, each look with its pen and brush set once.
    enum class THandleShape { Square, Circle, Diamond };
    struct THandleMark {
        THandleShape Shape = THandleShape::Square;
        QPointF Centre;
        double Radius = 4; // half the side of a square or diamond, the radius of a circle
        QColor Fill;
        QColor Line;
    };
    // Where handles go while the marks are drawn; null draws each one at once.
    std::vector<THandleMark>* FHandleBatch = nullptr;
    static void DrawHandleMarks(QPainter& painter, const std::vector<THandleMark>& marks);

    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void wheelEvent(QWheelEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    bool viewportEvent(QEvent* event) override;

    TDocument* FDocument = nullptr;
    TViewMetrics FMetrics;
    QPointF FMousePos{-1, -1};             // viewport pixels
    TGPGraphics* FSceneGraphics = nullptr; // while rendering: the context the model may ask for

private:
    double FScale = 1.0;
    bool FShowGrid = false;
    TGridKind FGridKind = gkAuto;
    double FGridHSize = 0.05;
    double FGridVSize = 0.05;
    bool FShowRulers = true;
    bool FShowPaperShadow = true;
    bool FSmooth = true;
    TViewKind FViewKind = vkPage;
    QColor FRulerBackColor{Qt::white};
    QColor FRulerTicsColor{Qt::black};
    TUnitType FGridUnit = Inch; // unit the grid sizes are held in
    bool FUpdatingScrollBars = false;

    // The label's elements as last drawn, without the design marks, on a transparent image the
    // size of the target; redrawn where the scene is invalidated, or all of it when the view
    // it was drawn for changes.
    struct TElementsKey {
        QSize Size;
        qreal Ratio = 1;
        double Scale = 0, X = 0, Y = 0;
        int Unit = 0;
        bool Smooth = false;
        const TDocument* Document = nullptr;
        bool operator==(const TElementsKey&) const = default;
    };
    void DrawElements(QPainter& target, TGPGraphics& scene, const TViewMetrics& m);
    QImage FElements;
    TElementsKey FElementsKey;
    bool FElementsAll = true;
    bool FElementsLive = false; // drawn for the viewport, so its invalidations apply
    QRegion FElementsDirty;
    bool FRenderingLive = false;

    QImage FScene;       // device pixels of the viewport
    QRegion FSceneDirty; // view pixels still to re-render
    bool FSceneAll = true;

    void SyncGridUnit();
    void DrawGrid(TGPGraphics& g, const TViewMetrics& m, double width, double height);
    void EnsureScene();
};

} // namespace strellis::design
