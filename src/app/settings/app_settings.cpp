#include "app/settings/app_settings.h"

#include <QDir>
#include <QStandardPaths>

#include <algorithm>

namespace strellis::app {
namespace {

std::optional<int> ReadInt(QSettings& store, const char* key) {
    const QVariant value = store.value(QLatin1String(key));
    if (!value.isValid())
        return std::nullopt;
    bool ok = false;
    const int number = value.toInt(&ok);
    return ok ? std::optional<int>(number) : std::nullopt;
}

std::optional<double> ReadReal(QSettings& store, const char* key) {
    const QVariant value = store.value(QLatin1String(key));
    if (!value.isValid())
        return std::nullopt;
    bool ok = false;
    const double number = value.toDouble(&ok);
    return ok ? std::optional<double>(number) : std::nullopt;
}

// Entries of the recent-file group in the order of their numeric names.
QStringList ReadRecentGroup(QSettings& store) {
    store.beginGroup(QLatin1String(kRecentGroup));
    QStringList keys = store.childKeys();
    std::stable_sort(keys.begin(), keys.end(), [](const QString& a, const QString& b) {
        bool okA = false, okB = false;
        const int na = a.toInt(&okA), nb = b.toInt(&okB);
        if (okA != okB)
            return okA; // numbered entries first
        return okA ? na < nb : a < b;
    });
    QStringList files;
    for (const QString& key : keys)
        files.append(store.value(key).toString());
    store.endGroup();
    return files;
}

} // namespace

QString DefaultSettingsPath() {
    const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    return QDir(config).filePath(QStringLiteral("Tavik/Strellis 7 Linux Edition.conf"));
}

TAppSettings LoadAppSettings(QSettings& store) {
    TAppSettings s;
    store.beginGroup(QLatin1String(kOptionsGroup));
    const bool hasOptions = !store.childKeys().isEmpty();
    if (hasOptions) {
        if (auto v = ReadInt(store, "WindStat"))
            s.WindStat = *v;
        if (s.WindStat == wsNormal) {
            s.WindWidth = ReadInt(store, "WindWidth");
            s.WindHeight = ReadInt(store, "WindHeight");
            s.WindLeft = ReadInt(store, "WindLeft");
            s.WindTop = ReadInt(store, "WindTop");
        }
        if (auto v = ReadInt(store, "Language"); v && *v >= 0 && *v <= 9)
            s.Language = *v;
        if (auto v = ReadInt(store, "Units"); v && *v >= 0 && *v <= 1)
            s.Units = *v;
        if (auto v = ReadInt(store, "NewDocMode"); v && *v >= 0 && *v <= 1)
            s.NewDocMode = *v;
        if (store.contains(QStringLiteral("ShowSplash")))
            s.ShowSplash = store.value(QStringLiteral("ShowSplash")).toBool();
        if (auto v = ReadInt(store, "RecentFileCount"))
            s.RecentFileCount = *v;
        if (auto v = ReadInt(store, "ExportDPI"))
            s.ExportDPI = *v;
        if (auto v = ReadReal(store, "AdjustPrinterX"))
            s.AdjustPrinterX = *v;
        if (auto v = ReadReal(store, "AdjustPrinterY"))
            s.AdjustPrinterY = *v;
        s.LastConnection = store.value(QStringLiteral("LastConnection")).toString();
    }
    store.endGroup();
    if (s.RecentFileCount != 0)
        s.RecentFiles = ReadRecentGroup(store);
    return s;
}

QStringList UpdatedRecentFiles(const QStringList& stored, const QString& currentFile, int count) {
    const QString current = currentFile.trimmed();
    QStringList files;
    for (const QString& entry : stored)
        if (entry.trimmed().compare(current, Qt::CaseInsensitive) != 0)
            files.append(entry);
    if (!currentFile.isEmpty())
        files.prepend(currentFile);
    while (files.size() > std::max(count, 0))
        files.removeLast();
    return files;
}

void SaveAppSettings(QSettings& store, const TAppSettings& s, const QString& currentFile) {
    if (s.RecentFileCount != 0) {
        // The run's own list (files opened since start) goes before what another run stored.
        QStringList base = ReadRecentGroup(store);
        for (auto it = s.RecentFiles.crbegin(); it != s.RecentFiles.crend(); ++it)
            base = UpdatedRecentFiles(base, *it, kMaxRecentFiles + int(base.size()));
        const QStringList files = UpdatedRecentFiles(base, currentFile, s.RecentFileCount);
        store.remove(QLatin1String(kRecentGroup));
        store.beginGroup(QLatin1String(kRecentGroup));
        for (int i = 0; i < files.size(); ++i)
            store.setValue(QString::number(i + 1), files[i]);
        store.endGroup();
    }
    store.beginGroup(QLatin1String(kOptionsGroup));
    store.setValue(QStringLiteral("WindStat"), s.WindStat);
    if (s.WindStat == wsNormal) {
        const auto put = [&store](const char* key, const std::optional<int>& v) {
            if (v)
                store.setValue(QLatin1String(key), *v);
        };
        put("WindWidth", s.WindWidth);
        put("WindHeight", s.WindHeight);
        put("WindLeft", s.WindLeft);
        put("WindTop", s.WindTop);
    }
    store.setValue(QStringLiteral("Language"), s.Language);
    store.setValue(QStringLiteral("Units"), s.Units);
    store.setValue(QStringLiteral("NewDocMode"), s.NewDocMode);
    store.setValue(QStringLiteral("RecentFileCount"), s.RecentFileCount);
    store.setValue(QStringLiteral("ExportDPI"), s.ExportDPI);
    store.setValue(QStringLiteral("AdjustPrinterX"), s.AdjustPrinterX);
    store.setValue(QStringLiteral("AdjustPrinterY"), s.AdjustPrinterY);
    store.setValue(QStringLiteral("ShowSplash"), s.ShowSplash);
    if (s.LastConnection.isEmpty())
        store.remove(QStringLiteral("LastConnection"));
    else
        store.setValue(QStringLiteral("LastConnection"), s.LastConnection);
    store.endGroup();
    store.sync();
}

QRect RestoredWindowGeometry(const TAppSettings& s, const QList<QRect>& screens) {
    const QRect primary = screens.isEmpty() ? QRect(0, 0, 1280, 800) : screens.first();
    const QSize size(s.WindWidth.value_or(kDefaultWindowWidth),
                     s.WindHeight.value_or(kDefaultWindowHeight));
    if (s.WindLeft && s.WindTop && size.width() > 0 && size.height() > 0) {
        const QRect stored(QPoint(*s.WindLeft, *s.WindTop), size);
        // The title strip must be reachable with the mouse on some screen.
        const QRect titleStrip(stored.topLeft(), QSize(stored.width(), 30));
        for (const QRect& screen : screens) {
            const QRect visible = screen.intersected(titleStrip);
            if (visible.width() >= 100 || visible.width() >= stored.width() / 2)
                if (!visible.isEmpty())
                    return stored;
        }
    }
    QSize fitted = size.boundedTo(primary.size());
    if (fitted.width() <= 0 || fitted.height() <= 0)
        fitted = QSize(kDefaultWindowWidth, kDefaultWindowHeight).boundedTo(primary.size());
    QRect centred(QPoint(0, 0), fitted);
    centred.moveCenter(primary.center());
    return centred;
}

double MillimetresToUnit(double mm, int unit) {
    switch (unit) {
    case 0:
        return mm / 25.4;
    case 2:
        return mm / 10.0;
    default:
        return mm;
    }
}

double UnitToMillimetres(double value, int unit) {
    switch (unit) {
    case 0:
        return value * 25.4;
    case 2:
        return value * 10.0;
    default:
        return value;
    }
}

} // namespace strellis::app
