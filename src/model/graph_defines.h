#pragma once
// Enumerations, sets and small records shared by the document model.

#include "graphics/gp.h"
#include "graphics/units.h"

#include <QString>

#include <cstdint>
#include <initializer_list>
#include <vector>

namespace strellis {

class TGraph;
class TCtrlHandle;

// A small set of enumeration values stored as bits (the value's ordinal is its bit).
template <typename E> class TSet {
public:
    constexpr TSet() = default;
    constexpr TSet(std::initializer_list<E> values) {
        for (E v : values)
            FBits |= Bit(v);
    }
    static constexpr TSet FromBits(uint32_t bits) {
        TSet s;
        s.FBits = bits;
        return s;
    }
    constexpr bool Contains(E v) const { return FBits & Bit(v); }
    constexpr TSet& Include(E v) {
        FBits |= Bit(v);
        return *this;
    }
    constexpr TSet& Exclude(E v) {
        FBits &= ~Bit(v);
        return *this;
    }
    constexpr TSet operator+(TSet o) const { return FromBits(FBits | o.FBits); }
    constexpr TSet operator-(TSet o) const { return FromBits(FBits & ~o.FBits); }
    constexpr TSet operator*(TSet o) const { return FromBits(FBits & o.FBits); }
    constexpr bool operator==(const TSet&) const = default;
    constexpr bool IsEmpty() const { return FBits == 0; }
    constexpr uint32_t Bits() const { return FBits; }

private:
    static constexpr uint32_t Bit(E v) { return uint32_t(1) << unsigned(v); }
    uint32_t FBits = 0;
};

// ---------------------------------------------------------------------------------------------

enum TFillStyleType { FillSolid, FillPattern, FillGradient };

// Same order as the hatch styles of the drawing layer.
enum TFillPatternType {
    FillPatternHorizontal,
    FillPatternVertical,
    FillPatternForwardDiagonal,
    FillPatternBackwardDiagonal,
    FillPatternCross,
    FillPatternDiagonalCross,
    FillPattern05Percent,
    FillPattern10Percent,
    FillPattern20Percent,
    FillPattern25Percent,
    FillPattern30Percent,
    FillPattern40Percent,
    FillPattern50Percent,
    FillPattern60Percent,
    FillPattern70Percent,
    FillPattern75Percent,
    FillPattern80Percent,
    FillPattern90Percent,
    FillPatternLightDownwardDiagonal,
    FillPatternLightUpwardDiagonal,
    FillPatternDarkDownwardDiagonal,
    FillPatternDarkUpwardDiagonal,
    FillPatternWideDownwardDiagonal,
    FillPatternWideUpwardDiagonal,
    FillPatternLightVertical,
    FillPatternLightHorizontal,
    FillPatternNarrowVertical,
    FillPatternNarrowHorizontal,
    FillPatternDarkVertical,
    FillPatternDarkHorizontal,
    FillPatternDashedDownwardDiagonal,
    FillPatternDashedUpwardDiagonal,
    FillPatternDashedHorizontal,
    FillPatternDashedVertical,
    FillPatternSmallConfetti,
    FillPatternLargeConfetti,
    FillPatternZigZag,
    FillPatternWave,
    FillPatternDiagonalBrick,
    FillPatternHorizontalBrick,
    FillPatternWeave,
    FillPatternPlaid,
    FillPatternDivot,
    FillPatternDottedGrid,
    FillPatternDottedDiamond,
    FillPatternShingle,
    FillPatternTrellis,
    FillPatternSphere,
    FillPatternSmallGrid,
    FillPatternSmallCheckerBoard,
    FillPatternLargeCheckerBoard,
    FillPatternOutlinedDiamond,
    FillPatternSolidDiamond
};
constexpr int FillPatternCount = 53;
static_assert(int(FillPatternSolidDiamond) == int(HatchStyleSolidDiamond));

// TLineCapType and TDashStyle (DashStyleSolid ... DashStyleCustom) come from the drawing layer.

enum THandleKind {
    pkLeft,
    pkRight,
    pkTop,
    pkBottom,
    pkLeftTop,
    pkRightTop,
    pkLeftBottom,
    pkRightBottom,
    pkRotateLeftTop,
    pkRotateRightTop,
    pkRotateRightBottom,
    pkRotateLeftBottom,
    pkRotate,
    pkLeftRotate,
    pkTopRotate,
    pkRightRotate,
    pkBottomRotate,
    pkRotateCenter,
    pkFreeHandle,
    pkSnapHandle,
    pkGraphSnapHandle,
    pkCtrlHandle
};

enum THandleAlgin {
    paScale,
    paLeft,
    paTop,
    paRight,
    paBottom,
    paLeftTop,
    paLeftBottom,
    paRightTop,
    paRightBottom,
    paNone
};

enum THandleStyle { psConnect };
using THandleStyles = TSet<THandleStyle>;

enum THandleMoveStyle { msFree, msVertical, msHorizontal, msEllipse };

enum TGraphAlign { salScale, salLeft, salRight, salTop, salBottom };

enum TDesignState {
    dsFocused,
    dsSelected,
    dsCaptureMouse,
    dsLeftButtonDown,
    dsRightButtonDown,
    dsDesignMode,
    dsCanResize,
    dsCanRotate,
    dsCanEditSegment,
    dsUndoStream
};
using TDesignStates = TSet<TDesignState>;

enum TGraphEditMode { emResize, emRotate, emSegment, emResizeAndRotate };

enum TDesignEvent {
    deRepaint,
    deRepaintRect,
    deUpdateLink,
    deRemoved,
    deRemoveFocus,
    deFocusToSelected,
    deSetCursor,
    deDragConnect,
    deDropConnect,
    deRemoveConnect,
    deGetFocused,
    deGetGraphics,
    deGetRoot,
    deSelectGraphByRect,
    deDrawSelected,
    deMoveSelected,
    deFindGraphByName,
    deCorrectAllConection,
    deAddSelectedToList,
    deEditText,
    deEditImage,
    deChangeFocus,
    deNewGraphAdded,
    deNewGraphInsert,
    deGetPointRect,
    deDrawCtrlHandle,
    deRedrawCtrlHandle,
    deUndoSaveState,
    deUndo
};

enum TGraphInsertType {
    gtSelect,
    gtInsertLine,
    gtInsertRect,
    gtInsertRoundRect,
    gtInsertEllipse,
    gtInsertPolygon,
    gtInsertRegularPolygon,
    gtInsertPolyline,
    gtInsertSpline,
    gtInsertFillSpline,
    gtInsertBezier,
    gtInsertFillBezier,
    gtInsertGraphClass,
    gtInsertSnapPoint,
    gtInsertGrid,
    gtInsertText,
    gtInsertImage,
    gtInsertBarcode
};

enum TRootGraphState { rsSelecting, rsInserting };
using TRootGraphStates = TSet<TRootGraphState>;

enum TPrintLanguage { plSpool, plXML, plEPL, plZPL, plTSPL };

// Mouse buttons and modifier keys of a pointer event.
enum TMouseButton { mbLeft, mbRight, mbMiddle };
enum TShiftStateFlag { ssShift, ssAlt, ssCtrl, ssLeft, ssRight, ssMiddle, ssDouble };
using TShiftState = TSet<TShiftStateFlag>;

// Standard cursor codes the model asks the host for.
constexpr int crDefault = 0;
constexpr int crCross = -3;
constexpr int crHandPoint = -21;
constexpr int crSizeAll = -22;

// A payload of the notification channel: the numbers and references an event carries, or the
// answer it gets. Empty means "no answer".
struct TNotifyValue {
    std::vector<double> Numbers;
    TGraph* Graph = nullptr;
    TCtrlHandle* Handle = nullptr;
    TGPGraphics* Graphics = nullptr;
    std::vector<TGraph*>* List = nullptr;
    QString Text;
    bool Flag = false;

    bool IsEmpty() const {
        return Numbers.empty() && !Graph && !Handle && !Graphics && !List && Text.isEmpty();
    }
    void Clear() { *this = TNotifyValue(); }
};

// Names of enumeration members, as stored in documents.
QString HandleKindName(THandleKind k);
QString FillPatternName(int pattern);

} // namespace strellis
