#include "model/graph_defines.h"

namespace strellis {

QString HandleKindName(THandleKind k) {
    static const char* names[] = {"pkLeft",
                                  "pkRight",
                                  "pkTop",
                                  "pkBottom",
                                  "pkLeftTop",
                                  "pkRightTop",
                                  "pkLeftBottom",
                                  "pkRightBottom",
                                  "pkRotateLeftTop",
                                  "pkRotateRightTop",
                                  "pkRotateRightBottom",
                                  "pkRotateLeftBottom",
                                  "pkRotate",
                                  "pkLeftRotate",
                                  "pkTopRotate",
                                  "pkRightRotate",
                                  "pkBottomRotate",
                                  "pkRotateCenter",
                                  "pkFreeHandle",
                                  "pkSnapHandle",
                                  "pkGraphSnapHandle",
                                  "pkCtrlHandle"};
    const int i = int(k);
    return i >= 0 && i < int(sizeof(names) / sizeof(names[0])) ? QString::fromLatin1(names[i])
                                                               : QString();
}

QString FillPatternName(int pattern) {
    static const char* names[] = {"Horizontal",
                                  "Vertical",
                                  "ForwardDiagonal",
                                  "BackwardDiagonal",
                                  "Cross",
                                  "DiagonalCross",
                                  "05Percent",
                                  "10Percent",
                                  "20Percent",
                                  "25Percent",
                                  "30Percent",
                                  "40Percent",
                                  "50Percent",
                                  "60Percent",
                                  "70Percent",
                                  "75Percent",
                                  "80Percent",
                                  "90Percent",
                                  "LightDownwardDiagonal",
                                  "LightUpwardDiagonal",
                                  "DarkDownwardDiagonal",
                                  "DarkUpwardDiagonal",
                                  "WideDownwardDiagonal",
                                  "WideUpwardDiagonal",
                                  "LightVertical",
                                  "LightHorizontal",
                                  "NarrowVertical",
                                  "NarrowHorizontal",
                                  "DarkVertical",
                                  "DarkHorizontal",
                                  "DashedDownwardDiagonal",
                                  "DashedUpwardDiagonal",
                                  "DashedHorizontal",
                                  "DashedVertical",
                                  "SmallConfetti",
                                  "LargeConfetti",
                                  "ZigZag",
                                  "Wave",
                                  "DiagonalBrick",
                                  "HorizontalBrick",
                                  "Weave",
                                  "Plaid",
                                  "Divot",
                                  "DottedGrid",
                                  "DottedDiamond",
                                  "Shingle",
                                  "Trellis",
                                  "Sphere",
                                  "SmallGrid",
                                  "SmallCheckerBoard",
                                  "LargeCheckerBoard",
                                  "OutlinedDiamond",
                                  "SolidDiamond"};
    static_assert(sizeof(names) / sizeof(names[0]) == FillPatternCount);
    if (pattern < 0 || pattern >= FillPatternCount)
        return QString();
    return QStringLiteral("FillPattern") + QString::fromLatin1(names[pattern]);
}

} // namespace strellis
