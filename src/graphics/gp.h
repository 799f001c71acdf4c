#pragma once
// Drawing layer over QPainter with the vocabulary the model is written in: page units and page
// scale, world transforms, saved states and containers, paths with cardinal splines, pens with
// GDI-style dashes and caps, solid, hatch and gradient brushes, fonts, string formats and
// images. Conventions: y grows downward, angles are degrees clockwise on the screen, paths fill
// by the alternate (even-odd) rule unless asked otherwise.

#include "graphics/units.h"

#include <QByteArray>
#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QString>
#include <QTransform>

#include <cstdint>
#include <memory>
#include <vector>

namespace strellis {

// ---------------------------------------------------------------------------------------------
// Geometric records

struct TGPPointF {
    float X = 0;
    float Y = 0;
    TGPPointF() = default;
    TGPPointF(float x, float y) : X(x), Y(y) {}
    QPointF ToQ() const { return QPointF(X, Y); }
    bool operator==(const TGPPointF&) const = default;
};

struct TGPSizeF {
    float Width = 0;
    float Height = 0;
    TGPSizeF() = default;
    TGPSizeF(float w, float h) : Width(w), Height(h) {}
    bool operator==(const TGPSizeF&) const = default;
};

struct TGPRectF {
    float X = 0;
    float Y = 0;
    float Width = 0;
    float Height = 0;
    TGPRectF() = default;
    TGPRectF(float x, float y, float w, float h) : X(x), Y(y), Width(w), Height(h) {}
    QRectF ToQ() const { return QRectF(X, Y, Width, Height); }
    static TGPRectF FromQ(const QRectF& r) {
        return TGPRectF(float(r.x()), float(r.y()), float(r.width()), float(r.height()));
    }
};

struct TFloatRect {
    double Left = 0;
    double Top = 0;
    double Right = 0;
    double Bottom = 0;
    double Width() const { return Right - Left; }
    double Height() const { return Bottom - Top; }
    bool operator==(const TFloatRect&) const = default;
};

// ---------------------------------------------------------------------------------------------
// Colours

// ARGB value (alpha in the top byte).
using TARGB = uint32_t;

// Combines a colour reference 0x00BBGGRR (top byte ignored) with a separate alpha into ARGB.
TARGB MakeARGB(uint32_t colorRef, uint8_t alpha);
QColor ArgbToQColor(TARGB argb);
TARGB QColorToArgb(const QColor& c);

// ---------------------------------------------------------------------------------------------
// Units

enum TGPUnit {
    UnitWorld,
    UnitDisplay,
    UnitPixel,
    UnitPoint,
    UnitInch,
    UnitDocument,
    UnitMillimeter
};

// The page unit used to draw and convert lengths of a document unit.
TGPUnit GdiPageUnit(TUnitType unit);

// How many device pixels one unit spans on a device of `dpi` pixels per inch.
double DevicePixelsPerUnit(TGPUnit unit, double dpi);

// ---------------------------------------------------------------------------------------------
// Matrix

enum TMatrixOrder { MatrixOrderPrepend, MatrixOrderAppend };

class TGPMatrix {
public:
    TGPMatrix() = default;
    explicit TGPMatrix(const QTransform& t) : FTransform(t) {}
    void Translate(float dx, float dy, TMatrixOrder order = MatrixOrderPrepend);
    void Rotate(float angle, TMatrixOrder order = MatrixOrderPrepend);
    void Scale(float sx, float sy, TMatrixOrder order = MatrixOrderPrepend);
    void Multiply(const TGPMatrix& m, TMatrixOrder order = MatrixOrderPrepend);
    void Reset() { FTransform.reset(); }
    bool Invert();
    TGPPointF TransformPoint(TGPPointF p) const;
    void TransformPoints(std::vector<TGPPointF>& points) const;
    const QTransform& ToQ() const { return FTransform; }

private:
    QTransform FTransform;
};

// ---------------------------------------------------------------------------------------------
// Pens

enum TDashStyle {
    DashStyleSolid,
    DashStyleDash,
    DashStyleDot,
    DashStyleDashDot,
    DashStyleDashDotDot,
    DashStyleCustom
};

enum TLineCapType { CapFlat, CapRound, CapSquare, CapTriangle };

enum TPenAlignment { PenAlignmentCenter, PenAlignmentInset };

class TGPPen {
public:
    TGPPen(TARGB color = 0xFF000000, float width = 1.0f) : Color(color), Width(width) {}
    TARGB Color;
    float Width;
    TDashStyle DashStyle = DashStyleSolid;
    std::vector<float> DashPattern; // for DashStyleCustom, in pen widths
    TLineCapType StartCap = CapFlat;
    TLineCapType EndCap = CapFlat;
    TPenAlignment Alignment = PenAlignmentCenter;

    void SetLineCap(TLineCapType start, TLineCapType end) {
        StartCap = start;
        EndCap = end;
    }
    // The Qt pen drawing this pen (triangle caps come out flat; the graphics adds them).
    QPen ToQPen() const;
};

// ---------------------------------------------------------------------------------------------
// Brushes

enum THatchStyle {
    HatchStyleHorizontal,
    HatchStyleVertical,
    HatchStyleForwardDiagonal,
    HatchStyleBackwardDiagonal,
    HatchStyleCross,
    HatchStyleDiagonalCross,
    HatchStyle05Percent,
    HatchStyle10Percent,
    HatchStyle20Percent,
    HatchStyle25Percent,
    HatchStyle30Percent,
    HatchStyle40Percent,
    HatchStyle50Percent,
    HatchStyle60Percent,
    HatchStyle70Percent,
    HatchStyle75Percent,
    HatchStyle80Percent,
    HatchStyle90Percent,
    HatchStyleLightDownwardDiagonal,
    HatchStyleLightUpwardDiagonal,
    HatchStyleDarkDownwardDiagonal,
    HatchStyleDarkUpwardDiagonal,
    HatchStyleWideDownwardDiagonal,
    HatchStyleWideUpwardDiagonal,
    HatchStyleLightVertical,
    HatchStyleLightHorizontal,
    HatchStyleNarrowVertical,
    HatchStyleNarrowHorizontal,
    HatchStyleDarkVertical,
    HatchStyleDarkHorizontal,
    HatchStyleDashedDownwardDiagonal,
    HatchStyleDashedUpwardDiagonal,
    HatchStyleDashedHorizontal,
    HatchStyleDashedVertical,
    HatchStyleSmallConfetti,
    HatchStyleLargeConfetti,
    HatchStyleZigZag,
    HatchStyleWave,
    HatchStyleDiagonalBrick,
    HatchStyleHorizontalBrick,
    HatchStyleWeave,
    HatchStylePlaid,
    HatchStyleDivot,
    HatchStyleDottedGrid,
    HatchStyleDottedDiamond,
    HatchStyleShingle,
    HatchStyleTrellis,
    HatchStyleSphere,
    HatchStyleSmallGrid,
    HatchStyleSmallCheckerBoard,
    HatchStyleLargeCheckerBoard,
    HatchStyleOutlinedDiamond,
    HatchStyleSolidDiamond,
    HatchStyleCount
};

// The 8 x 8 pattern of a hatch style: bit 7 of row 0 is the top-left pixel; a set bit is drawn in
// the foreground colour. Styles outside the range give an empty pattern.
const uint8_t* HatchPattern(int style);
// One tile of the hatch (8 x 8 pixels, ARGB32).
QImage HatchTile(int style, TARGB fore, TARGB back);

enum TBrushKind { BrushSolid, BrushHatch, BrushLinearGradient, BrushTexture };

class TGPBrush {
public:
    static TGPBrush Solid(TARGB color);
    static TGPBrush Hatch(int style, TARGB fore, TARGB back);
    // Gradient from color1 to color2 across `rect` in the direction `angle` (degrees clockwise).
    static TGPBrush LinearGradient(const TGPRectF& rect, TARGB color1, TARGB color2, float angle);
    static TGPBrush Texture(const QImage& image);

    TBrushKind Kind = BrushSolid;
    TARGB Color = 0xFF000000;
    TARGB Color2 = 0xFF000000;
    int HatchStyle = 0;
    TGPRectF Rect;
    float Angle = 0;
    QImage Image;

    // Qt brush for painting; `deviceFromWorld` is the painter's combined transform, used to keep
    // hatches in device pixels as GDI+ does.
    QBrush ToQBrush(const QTransform& deviceFromWorld, double dpi) const;
};

// ---------------------------------------------------------------------------------------------
// Fonts and string formats

enum TFontStyle {
    FontStyleRegular = 0,
    FontStyleBold = 1,
    FontStyleItalic = 2,
    FontStyleBoldItalic = 3,
    FontStyleUnderline = 4,
    FontStyleStrikeout = 8
};

class TGPFontFamily {
public:
    explicit TGPFontFamily(const QString& name);
    // True when the family is installed.
    static bool Exists(const QString& name);
    // The family drawing with `name`: the name itself when installed, else a generic sans serif.
    static QString Resolve(const QString& name);
    static QString GenericSansSerif();
    QString Name() const { return FName; }
    bool IsAvailable() const { return FAvailable; }

private:
    QString FName;
    bool FAvailable = false;
};

class TGPFont {
public:
    TGPFont() = default;
    TGPFont(const QString& family, float emSize, int style = FontStyleRegular,
            TGPUnit unit = UnitPoint);
    QString Family() const { return FFamily; }       // as asked
    QString ActualFamily() const { return FActual; } // after fallback
    float Size() const { return FSize; }
    int Style() const { return FStyle; }
    TGPUnit Unit() const { return FUnit; }
    // The Qt font at a pixel size (the graphics scales it to the em size in world units).
    QFont ToQFont(double pixelSize) const;

private:
    QString FFamily;
    QString FActual;
    float FSize = 10;
    int FStyle = FontStyleRegular;
    TGPUnit FUnit = UnitPoint;
};

enum TStringAlignment { StringAlignmentNear, StringAlignmentCenter, StringAlignmentFar };

enum TStringFormatFlags {
    StringFormatFlagsNone = 0,
    StringFormatFlagsNoWrap = 0x1000,
    StringFormatFlagsNoClip = 0x4000,
    StringFormatFlagsMeasureTrailingSpaces = 0x0800
};

enum TStringTrimming {
    StringTrimmingNone,
    StringTrimmingCharacter,
    StringTrimmingWord,
    StringTrimmingEllipsisCharacter,
    StringTrimmingEllipsisWord,
    StringTrimmingEllipsisPath
};

struct TCharacterRange {
    int First = 0;
    int Length = 0;
};

class TGPStringFormat {
public:
    TStringAlignment Alignment = StringAlignmentNear;
    TStringAlignment LineAlignment = StringAlignmentNear;
    int FormatFlags = StringFormatFlagsNone;
    TStringTrimming Trimming = StringTrimmingCharacter;
    std::vector<TCharacterRange> MeasurableCharacterRanges;
    bool NoWrap() const { return FormatFlags & StringFormatFlagsNoWrap; }
};

// ---------------------------------------------------------------------------------------------
// Paths

enum TFillMode { FillModeAlternate, FillModeWinding };

class TGPPath {
public:
    explicit TGPPath(TFillMode mode = FillModeAlternate);
    void SetFillMode(TFillMode mode);
    TFillMode GetFillMode() const { return FMode; }

    // Lines and curves join the open figure; polygons, rectangles and ellipses are figures of
    // their own.
    void AddLine(float x1, float y1, float x2, float y2);
    void AddLines(const std::vector<TGPPointF>& points);
    void AddPolygon(const std::vector<TGPPointF>& points);
    void AddRectangle(const TGPRectF& rect);
    void AddEllipse(const TGPRectF& rect);
    void AddBezier(TGPPointF p1, TGPPointF p2, TGPPointF p3, TGPPointF p4);
    // Points 0, 3, 6 ... lie on the curve; the others are control points. Extra points that do
    // not complete a segment are ignored.
    void AddBeziers(const std::vector<TGPPointF>& points);
    // Cardinal spline through the points with a tension (0 = straight lines, 0.5 = the default).
    void AddCurve(const std::vector<TGPPointF>& points, float tension = 0.5f);
    void AddClosedCurve(const std::vector<TGPPointF>& points, float tension = 0.5f);
    // Outline of a string laid out in `layout` (zero width or height = unbounded).
    void AddString(const QString& text, const TGPFontFamily& family, int style, float emSize,
                   const TGPRectF& layout, const TGPStringFormat& format);
    void AddPath(const TGPPath& other, bool connect = false);

    void StartFigure();
    void CloseFigure();
    void CloseAllFigures();
    void Reset();
    void Transform(const TGPMatrix& matrix);

    TGPRectF GetBounds() const;
    int PointCount() const { return FPath.elementCount(); }
    bool IsEmpty() const { return FPath.isEmpty(); }
    // Point inside the filled path (by its fill mode).
    bool IsVisible(float x, float y) const;
    // Point on the outline drawn with `pen` (its width, caps and joins; width 0 counts as a
    // hairline of 1/1000 unit).
    bool IsOutlineVisible(float x, float y, const TGPPen& pen) const;

    const QPainterPath& ToQ() const { return FPath; }
    // Open figures (their start and end points and directions) for triangle caps.
    struct OpenEnd {
        QPointF point;
        QPointF direction; // unit vector pointing outward
    };
    std::vector<OpenEnd> OpenEnds() const;

private:
    QPainterPath FPath;
    TFillMode FMode;
    bool FFigureOpen = false;
    void JoinTo(QPointF p);
};

// Bézier points (start, control, control, end, control, control, end ...) of a cardinal spline.
std::vector<TGPPointF> CardinalToBezier(const std::vector<TGPPointF>& points, float tension,
                                        bool closed);

// ---------------------------------------------------------------------------------------------
// Images

class TGPImage {
public:
    TGPImage() = default;
    explicit TGPImage(const QImage& image) : FImage(image) {}
    // Decodes a picture file held in memory; an undecodable stream gives an empty image and
    // the reason in `error`.
    static TGPImage FromBytes(const QByteArray& bytes, QString* error = nullptr);
    static TGPImage CreateBitmap(int width, int height,
                                 QImage::Format format = QImage::Format_ARGB32);
    bool IsNull() const { return FImage.isNull(); }
    int Width() const { return FImage.width(); }
    int Height() const { return FImage.height(); }
    QImage::Format PixelFormat() const { return FImage.format(); }
    TARGB GetPixel(int x, int y) const;
    void SetPixel(int x, int y, TARGB color);
    QImage& Image() { return FImage; }
    const QImage& Image() const { return FImage; }
    // Encodes by MIME type ("image/png", "image/jpeg", "image/bmp", "image/tiff"); false with a
    // message when the format cannot be written.
    bool Encode(const QString& mimeType, QByteArray& out, QString* error = nullptr) const;

private:
    QImage FImage;
};

// ---------------------------------------------------------------------------------------------
// Drawing context

enum TSmoothingMode { SmoothingModeNone, SmoothingModeAntiAlias };
enum TTextRenderingHint { TextRenderingHintSystemDefault, TextRenderingHintAntiAlias };
enum TCombineMode { CombineModeReplace, CombineModeIntersect };
enum TCoordinateSpace { CoordinateSpaceWorld, CoordinateSpacePage, CoordinateSpaceDevice };

using TGraphicsState = int;
using TGraphicsContainer = int;

class TGPGraphics {
public:
    // Draws on an existing painter (not owned); its current transform counts as the device.
    explicit TGPGraphics(QPainter* painter);
    // Draws on an image (the graphics owns the painter).
    explicit TGPGraphics(QImage* image);
    // A context for measuring only (a 1 x 1 image at the screen resolution).
    static std::unique_ptr<TGPGraphics> ScreenCompatible();
    ~TGPGraphics();
    TGPGraphics(const TGPGraphics&) = delete;
    TGPGraphics& operator=(const TGPGraphics&) = delete;

    QPainter* Painter() const { return FPainter; }
    double DpiX() const { return FDpi; }

    void SetPageUnit(TGPUnit unit);
    TGPUnit GetPageUnit() const { return FPageUnit; }
    void SetPageScale(float scale);
    float GetPageScale() const { return FPageScale; }

    void TranslateTransform(float dx, float dy, TMatrixOrder order = MatrixOrderPrepend);
    void RotateTransform(float angle, TMatrixOrder order = MatrixOrderPrepend);
    void ScaleTransform(float sx, float sy, TMatrixOrder order = MatrixOrderPrepend);
    void SetTransform(const TGPMatrix& m);
    TGPMatrix GetTransform() const { return TGPMatrix(FWorld); }
    void ResetTransform();
    void MultiplyTransform(const TGPMatrix& m, TMatrixOrder order = MatrixOrderPrepend);
    // Converts points between world, page and device space.
    void TransformPoints(TCoordinateSpace dest, TCoordinateSpace src,
                         std::vector<TGPPointF>& points) const;

    TGraphicsState Save();
    void Restore(TGraphicsState state);
    // A container starts with an identity world transform, unit and scale kept, inside the
    // current state; EndContainer returns to the state before it.
    TGraphicsContainer BeginContainer();
    void EndContainer(TGraphicsContainer container);

    void SetClip(const TGPRectF& rect, TCombineMode mode = CombineModeReplace);
    void SetClip(const TGPPath& path, TCombineMode mode = CombineModeReplace);
    void IntersectClip(const TGPRectF& rect) { SetClip(rect, CombineModeIntersect); }
    void ResetClip();
    bool HasClip() const;

    void SetSmoothingMode(TSmoothingMode mode);
    TSmoothingMode GetSmoothingMode() const { return FSmoothing; }
    void SetTextRenderingHint(TTextRenderingHint hint);
    TTextRenderingHint GetTextRenderingHint() const { return FTextHint; }

    void Clear(TARGB color);
    void DrawLine(const TGPPen& pen, float x1, float y1, float x2, float y2);
    void DrawLines(const TGPPen& pen, const std::vector<TGPPointF>& points);
    void DrawRectangle(const TGPPen& pen, const TGPRectF& rect);
    void FillRectangle(const TGPBrush& brush, const TGPRectF& rect);
    void DrawEllipse(const TGPPen& pen, const TGPRectF& rect);
    void FillEllipse(const TGPBrush& brush, const TGPRectF& rect);
    void DrawPolygon(const TGPPen& pen, const std::vector<TGPPointF>& points);
    void FillPolygon(const TGPBrush& brush, const std::vector<TGPPointF>& points);
    void DrawBeziers(const TGPPen& pen, const std::vector<TGPPointF>& points);
    void DrawCurve(const TGPPen& pen, const std::vector<TGPPointF>& points, float tension = 0.5f);
    void DrawClosedCurve(const TGPPen& pen, const std::vector<TGPPointF>& points,
                         float tension = 0.5f);
    void DrawPath(const TGPPen& pen, const TGPPath& path);
    void FillPath(const TGPBrush& brush, const TGPPath& path);
    void DrawImage(const TGPImage& image, const TGPRectF& dest);

    // Draws a string into a layout rectangle (zero width or height = unbounded in that
    // direction) with the format's alignment and wrapping.
    void DrawString(const QString& text, const TGPFont& font, const TGPRectF& layout,
                    const TGPStringFormat& format, const TGPBrush& brush);
    // Bounding box of the laid-out string; `charactersFitted` and `linesFilled` may be null.
    TGPRectF MeasureString(const QString& text, const TGPFont& font, const TGPRectF& layout,
                           const TGPStringFormat& format, int* charactersFitted = nullptr,
                           int* linesFilled = nullptr);
    // One box per measurable character range of the format.
    std::vector<TGPRectF> MeasureCharacterRanges(const QString& text, const TGPFont& font,
                                                 const TGPRectF& layout,
                                                 const TGPStringFormat& format);
    // Em size of a font in world units of this context.
    double FontEmSizeInWorld(const TGPFont& font) const;

    // World-to-device transform that is in force.
    QTransform DeviceFromWorld() const;

private:
    struct SavedState {
        int token;
        bool container;
        QTransform world;
        QTransform containerBase;
        TGPUnit unit;
        float scale;
        TSmoothingMode smoothing;
        TTextRenderingHint textHint;
    };

    QPainter* FPainter = nullptr;
    std::unique_ptr<QImage> FOwnedImage; // device of a measuring context
    std::unique_ptr<QPainter> FOwnedPainter;
    QTransform FBase;          // painter transform when we got it (device space)
    QTransform FWorld;         // world transform inside the current container
    QTransform FContainerBase; // world-to-page transform of enclosing containers
    TGPUnit FPageUnit = UnitDisplay;
    float FPageScale = 1.0f;
    double FDpi = 96;
    TSmoothingMode FSmoothing = SmoothingModeNone;
    TTextRenderingHint FTextHint = TextRenderingHintSystemDefault;
    std::vector<SavedState> FStack;
    int FNextToken = 1;

    QTransform PageTransform() const;
    void Apply();
    void StrokePath(const TGPPen& pen, const QPainterPath& path, bool closedShape);
    void AddTriangleCaps(const TGPPen& pen, const TGPPath& path);
};

} // namespace strellis
