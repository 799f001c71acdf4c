#pragma once
// Per-user preferences of the designer: window placement, interface language, unit, how New
// sets up a label, the splash screen, the recent-file list, the export resolution and the
// printer position correction. Stored as an INI file under the XDG config folder with the
// key names the Windows edition kept in the registry.

#include <QList>
#include <QRect>
#include <QSettings>
#include <QString>
#include <QStringList>

#include <optional>

namespace strellis::app {

enum TNewDocMode { ndmWizard = 0, ndmExpert = 1 };

// Window states as stored in "WindStat".
enum TWindowStat { wsNormal = 0, wsMinimized = 1, wsMaximized = 2 };

struct TAppSettings {
    int WindStat = wsNormal;
    // Normal-state measures; unset until stored or read.
    std::optional<int> WindWidth, WindHeight, WindLeft, WindTop;
    int Language = 0; // TLanguageType ordinal, English
    // Unit of the design surface as stored; only Inch (0) and Millimeter (1) are applied at
    // start-up, the surface otherwise keeps its built-in Centimeter.
    int Units = 2;
    int NewDocMode = ndmWizard;
    bool ShowSplash = true;
    int RecentFileCount = 10;
    int ExportDPI = 96;
    double AdjustPrinterX = 0; // millimetres
    double AdjustPrinterY = 0;
    // Most recent first, as loaded at start-up.
    QStringList RecentFiles;
    // The database connection last chosen, as the connection dialog wrote it (a connection
    // text never holds a password).
    QString LastConnection;
};

inline constexpr int kMaxRecentFiles = 10;
inline constexpr int kMinExportDPI = 20;
inline constexpr int kMaxExportDPI = 2400;
// Client size of the window when nothing is stored.
inline constexpr int kDefaultWindowWidth = 1084;
inline constexpr int kDefaultWindowHeight = 762;

// "<XDG config>/Tavik/Strellis 7 Linux Edition.conf".
QString DefaultSettingsPath();
// Group names inside the file: "Options" and "Recent Files".
inline constexpr const char* kOptionsGroup = "Options";
inline constexpr const char* kRecentGroup = "Recent Files";

// Reads what is present; absent or out-of-range values keep the defaults.
TAppSettings LoadAppSettings(QSettings& store);
// Writes the options, and the recent-file list with `currentFile` first, then the settings' own
// list (the files of this run), then the stored entries (when the count is not 0). Measures are
// written only while the state is normal.
void SaveAppSettings(QSettings& store, const TAppSettings& settings, const QString& currentFile);

// The recent-file list after closing with `currentFile` open: the stored entries without the
// current one (trimmed, ignoring case), the current one first, at most `count` entries.
QStringList UpdatedRecentFiles(const QStringList& stored, const QString& currentFile, int count);

// Where the window goes: the stored normal geometry when it still lies on one of the screens
// (at least a strip of its top edge visible), otherwise the default size centred on the first
// screen. `screens` are available geometries; the first is the primary one.
QRect RestoredWindowGeometry(const TAppSettings& settings, const QList<QRect>& screens);

// A print correction in millimetres shown in a surface unit (inch, mm, cm) and back.
double MillimetresToUnit(double mm, int unit);
double UnitToMillimetres(double value, int unit);

} // namespace strellis::app
