#include "app/settings/printer_profiles.h"

#include "app/settings/app_settings.h"

#include <QList>
#include <QVariantMap>

#include <cmath>

namespace strellis::app {
namespace {

constexpr const char* kArray = "Profile";

// Every entry of the array as stored, keys the profile does not know included, so that a
// rewrite keeps what a later version wrote.
QList<QVariantMap> ReadEntries(QSettings& store) {
    QList<QVariantMap> entries;
    store.beginGroup(QLatin1String(kPrinterProfilesGroup));
    const int size = store.beginReadArray(QLatin1String(kArray));
    for (int i = 0; i < size; ++i) {
        store.setArrayIndex(i);
        QVariantMap entry;
        for (const QString& key : store.childKeys())
            entry.insert(key, store.value(key));
        if (!entry.value(QStringLiteral("Printer")).toString().trimmed().isEmpty())
            entries.append(entry);
    }
    store.endArray();
    store.endGroup();
    return entries;
}

QString WriteEntries(QSettings& store, const QList<QVariantMap>& entries) {
    store.beginGroup(QLatin1String(kPrinterProfilesGroup));
    store.remove(QString()); // the whole group
    store.beginWriteArray(QLatin1String(kArray), int(entries.size()));
    for (int i = 0; i < entries.size(); ++i) {
        store.setArrayIndex(i);
        for (auto it = entries[i].cbegin(); it != entries[i].cend(); ++it)
            store.setValue(it.key(), it.value());
    }
    store.endArray();
    store.endGroup();
    store.sync();
    if (store.status() != QSettings::NoError)
        return QStringLiteral("The settings file %1 cannot be written: check that its folder "
                              "exists and may be written to.")
            .arg(store.fileName());
    return {};
}

qsizetype IndexOf(const QList<QVariantMap>& entries, const QString& printer) {
    for (qsizetype i = 0; i < entries.size(); ++i)
        if (SamePrinterName(entries[i].value(QStringLiteral("Printer")).toString(), printer))
            return i;
    return -1;
}

// A number from the entry inside [low, high], else `fallback`.
double Real(const QVariantMap& entry, const char* key, double low, double high, double fallback) {
    bool ok = false;
    const double v = entry.value(QLatin1String(key)).toDouble(&ok);
    return ok && std::isfinite(v) && v >= low && v <= high ? v : fallback;
}

int Whole(const QVariantMap& entry, const char* key, int low, int high, int fallback) {
    bool ok = false;
    const int v = entry.value(QLatin1String(key)).toString().trimmed().toInt(&ok);
    return ok && v >= low && v <= high ? v : fallback;
}

// A setting a printer may leave to itself: "default" (or nothing) keeps its own.
int Optional(const QVariantMap& entry, const char* key, int low, int high) {
    return Whole(entry, key, low, high, TPrinterProfile::kPrinterDefault);
}

QVariant OptionalValue(int value) {
    return value == TPrinterProfile::kPrinterDefault ? QVariant(QStringLiteral("default"))
                                                     : QVariant(value);
}

bool InRange(double v, double low, double high) {
    return std::isfinite(v) && v >= low && v <= high;
}

} // namespace

QString MediaKindName(TMediaKind media) {
    switch (media) {
    case TMediaKind::BlackMark:
        return QStringLiteral("blackmark");
    case TMediaKind::Continuous:
        return QStringLiteral("continuous");
    case TMediaKind::Gap:
    default:
        return QStringLiteral("gap");
    }
}

bool MediaKindByName(const QString& name, TMediaKind& media) {
    const QString n = name.trimmed().toLower();
    if (n == QLatin1String("gap"))
        media = TMediaKind::Gap;
    else if (n == QLatin1String("blackmark"))
        media = TMediaKind::BlackMark;
    else if (n == QLatin1String("continuous"))
        media = TMediaKind::Continuous;
    else
        return false;
    return true;
}

QString PrinterLanguageName(TPrinterLanguage language) {
    return language == TPrinterLanguage::Zpl ? QStringLiteral("zpl") : QStringLiteral("driver");
}

bool PrinterLanguageByName(const QString& name, TPrinterLanguage& language) {
    const QString n = name.trimmed().toLower();
    if (n == QLatin1String("driver"))
        language = TPrinterLanguage::Driver;
    else if (n == QLatin1String("zpl"))
        language = TPrinterLanguage::Zpl;
    else
        return false;
    return true;
}

bool SamePrinterName(const QString& a, const QString& b) {
    return a.trimmed().compare(b.trimmed(), Qt::CaseInsensitive) == 0;
}

QString ProfileProblem(const TPrinterProfile& p) {
    if (p.Printer.trimmed().isEmpty())
        return QStringLiteral("The profile has no printer name: give the print queue or the "
                              "printer's address (such as socket://host:9100).");
    const auto offset = [](const char* axis) {
        return QStringLiteral("The %1 offset must be from -%2 to %2 mm.")
            .arg(QLatin1String(axis))
            .arg(kMaxProfileOffsetMm);
    };
    if (!InRange(p.OffsetXmm, -kMaxProfileOffsetMm, kMaxProfileOffsetMm))
        return offset("horizontal");
    if (!InRange(p.OffsetYmm, -kMaxProfileOffsetMm, kMaxProfileOffsetMm))
        return offset("vertical");
    const auto scale = [](const char* axis) {
        return QStringLiteral("The %1 scale must be from %2 to %3 (1 leaves the size as it is).")
            .arg(QLatin1String(axis))
            .arg(kMinProfileScale)
            .arg(kMaxProfileScale);
    };
    if (!InRange(p.ScaleX, kMinProfileScale, kMaxProfileScale))
        return scale("horizontal");
    if (!InRange(p.ScaleY, kMinProfileScale, kMaxProfileScale))
        return scale("vertical");
    if (p.Dpi != 0 && (p.Dpi < kMinProfileDpi || p.Dpi > kMaxProfileDpi))
        return QStringLiteral("The resolution must be from %1 to %2 dpi, or 0 when unknown.")
            .arg(kMinProfileDpi)
            .arg(kMaxProfileDpi);
    if (p.Darkness != TPrinterProfile::kPrinterDefault &&
        (p.Darkness < kMinDarkness || p.Darkness > kMaxDarkness))
        return QStringLiteral("The darkness must be from %1 to %2, or the printer's own.")
            .arg(kMinDarkness)
            .arg(kMaxDarkness);
    if (p.Speed != TPrinterProfile::kPrinterDefault && (p.Speed < kMinSpeed || p.Speed > kMaxSpeed))
        return QStringLiteral("The speed must be from %1 to %2 inches a second, or the printer's "
                              "own.")
            .arg(kMinSpeed)
            .arg(kMaxSpeed);
    if (p.BarReductionDots < 0 || p.BarReductionDots > kMaxBarReductionDots)
        return QStringLiteral("The bar reduction must be from 0 to %1 dots.")
            .arg(kMaxBarReductionDots);
    return {};
}

QStringList PrinterProfileNames(QSettings& store) {
    QStringList names;
    for (const QVariantMap& entry : ReadEntries(store))
        names.append(entry.value(QStringLiteral("Printer")).toString());
    return names;
}

std::optional<TPrinterProfile> LoadPrinterProfile(QSettings& store, const QString& printer) {
    if (printer.trimmed().isEmpty())
        return std::nullopt;
    const QList<QVariantMap> entries = ReadEntries(store);
    const qsizetype index = IndexOf(entries, printer);
    if (index < 0)
        return std::nullopt;
    const QVariantMap& e = entries[index];
    TPrinterProfile p;
    p.Printer = e.value(QStringLiteral("Printer")).toString();
    p.OffsetXmm = Real(e, "OffsetXmm", -kMaxProfileOffsetMm, kMaxProfileOffsetMm, 0);
    p.OffsetYmm = Real(e, "OffsetYmm", -kMaxProfileOffsetMm, kMaxProfileOffsetMm, 0);
    p.ScaleX = Real(e, "ScaleX", kMinProfileScale, kMaxProfileScale, 1);
    p.ScaleY = Real(e, "ScaleY", kMinProfileScale, kMaxProfileScale, 1);
    p.Dpi = Whole(e, "Dpi", kMinProfileDpi, kMaxProfileDpi, 0);
    p.Darkness = Optional(e, "Darkness", kMinDarkness, kMaxDarkness);
    p.Speed = Optional(e, "Speed", kMinSpeed, kMaxSpeed);
    p.BarReductionDots = Whole(e, "BarReductionDots", 0, kMaxBarReductionDots, 0);
    if (!MediaKindByName(e.value(QStringLiteral("Media")).toString(), p.Media))
        p.Media = TMediaKind::Gap;
    if (!PrinterLanguageByName(e.value(QStringLiteral("Language")).toString(), p.Language))
        p.Language = TPrinterLanguage::Driver;
    p.DefaultStock = e.value(QStringLiteral("DefaultStock")).toString();
    return p;
}

QString SavePrinterProfile(QSettings& store, const TPrinterProfile& p) {
    if (const QString problem = ProfileProblem(p); !problem.isEmpty())
        return problem;
    QList<QVariantMap> entries = ReadEntries(store);
    const qsizetype index = IndexOf(entries, p.Printer);
    QVariantMap entry = index >= 0 ? entries[index] : QVariantMap();
    entry.insert(QStringLiteral("Printer"), p.Printer.trimmed());
    entry.insert(QStringLiteral("OffsetXmm"), p.OffsetXmm);
    entry.insert(QStringLiteral("OffsetYmm"), p.OffsetYmm);
    entry.insert(QStringLiteral("ScaleX"), p.ScaleX);
    entry.insert(QStringLiteral("ScaleY"), p.ScaleY);
    entry.insert(QStringLiteral("Dpi"), p.Dpi);
    entry.insert(QStringLiteral("Darkness"), OptionalValue(p.Darkness));
    entry.insert(QStringLiteral("Speed"), OptionalValue(p.Speed));
    entry.insert(QStringLiteral("BarReductionDots"), p.BarReductionDots);
    entry.insert(QStringLiteral("Media"), MediaKindName(p.Media));
    entry.insert(QStringLiteral("Language"), PrinterLanguageName(p.Language));
    entry.insert(QStringLiteral("DefaultStock"), p.DefaultStock);
    if (index >= 0)
        entries[index] = entry;
    else
        entries.append(entry);
    return WriteEntries(store, entries);
}

bool RemovePrinterProfile(QSettings& store, const QString& printer) {
    QList<QVariantMap> entries = ReadEntries(store);
    const qsizetype index = IndexOf(entries, printer);
    if (index < 0)
        return false;
    entries.removeAt(index);
    return WriteEntries(store, entries).isEmpty();
}

std::optional<TPrinterProfile> StoredPrinterProfile(const QString& printer) {
    QSettings store(DefaultSettingsPath(), QSettings::IniFormat);
    return LoadPrinterProfile(store, printer);
}

} // namespace strellis::app
