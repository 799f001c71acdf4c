#pragma once
// The printer profiles of the user: one per printer (a print-system queue or a raw address such
// as socket://host:9100), kept in the user's settings file beside the designer's options. A
// profile says how that printer really prints, so labels land where they belong.
//
// In the file: group "Printer Profiles", an array "Profile" whose entries hold "Printer" and
// the fields by their own names; media and language as words.

#include "layout/printer_profile.h"

#include <QSettings>
#include <QString>
#include <QStringList>

#include <optional>

namespace strellis::app {

inline constexpr const char* kPrinterProfilesGroup = "Printer Profiles";

// What a profile may hold; a value outside these is a mistake (of a hand-edited file or of the
// user) and is not used.
inline constexpr double kMaxProfileOffsetMm = 50;
inline constexpr double kMinProfileScale = 0.5;
inline constexpr double kMaxProfileScale = 1.5;
inline constexpr int kMinProfileDpi = 72;
inline constexpr int kMaxProfileDpi = 2400;
inline constexpr int kMinDarkness = -30;
inline constexpr int kMaxDarkness = 30;
inline constexpr int kMinSpeed = 1;
inline constexpr int kMaxSpeed = 14;
inline constexpr int kMaxBarReductionDots = 10;

// The words media and language are stored as ("gap", "blackmark", "continuous"; "driver",
// "zpl"), and back; false for an unknown word.
QString MediaKindName(TMediaKind media);
bool MediaKindByName(const QString& name, TMediaKind& media);
QString PrinterLanguageName(TPrinterLanguage language);
bool PrinterLanguageByName(const QString& name, TPrinterLanguage& language);

// Why a profile cannot be kept (the first field out of range, in plain words), empty when it
// is fine.
QString ProfileProblem(const TPrinterProfile& profile);

// Printer names compare trimmed and without regard to case, as the print system's queues do.
bool SamePrinterName(const QString& a, const QString& b);

// Names of the printers that have a profile, in the order stored.
QStringList PrinterProfileNames(QSettings& store);
// The stored profile of a printer; none when there is none. A stored value out of range (or
// not a number) reads as its default, so a damaged file never stops printing.
std::optional<TPrinterProfile> LoadPrinterProfile(QSettings& store, const QString& printer);
// The profile stored for a printer in the user's own settings file.
std::optional<TPrinterProfile> StoredPrinterProfile(const QString& printer);
// Stores the profile under its printer, replacing one of the same printer. Returns why it was
// not stored (no printer name, a value out of range, the file cannot be written); empty when
// it was.
QString SavePrinterProfile(QSettings& store, const TPrinterProfile& profile);
// Removes the profile of a printer; false when it had none.
bool RemovePrinterProfile(QSettings& store, const QString& printer);

} // namespace strellis::app
