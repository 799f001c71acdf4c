#pragma once
// Records shared by the page layout and the printing layer: printer orientation, one paper of
// a printer and the device settings a print job applies.

#include <QList>
#include <QString>

#include <cstdint>

namespace strellis {

enum TPrinterOrientation : std::uint8_t { poPortrait, poLandscape };

// Paper code of a size typed in by the user (DMPAPER_USER); other codes are the DMPAPER_* ones.
constexpr std::uint16_t kPaperUser = 256;

// One paper a printer offers. Sizes are in millimetres as the paper lies in portrait.
struct TPaperInfo {
    bool Customize = false;
    std::uint16_t PaperType = 0;
    QString PaperName;
    TPrinterOrientation Orientation = poPortrait;
    double Height = 0;
    double Width = 0;
};

// Papers in the order the printer reports them.
using TPaperList = QList<TPaperInfo>;

// Device settings of one printer. Which fields count is said by Fields, as in a device mode.
struct TDeviceMode {
    enum : std::uint32_t {
        fmOrientation = 0x1,
        fmPaperSize = 0x2,
        fmPaperLength = 0x4,
        fmPaperWidth = 0x8,
        fmCopies = 0x100,
    };
    std::uint32_t Fields = 0;
    std::uint16_t PaperSize = 9;  // paper code; kPaperUser means PaperWidth x PaperLength
    std::int32_t PaperWidth = 0;  // tenths of a millimetre, portrait
    std::int32_t PaperLength = 0; // tenths of a millimetre, portrait
    TPrinterOrientation Orientation = poPortrait;
    int Copies = 1;

    bool operator==(const TDeviceMode&) const = default;
};

} // namespace strellis
