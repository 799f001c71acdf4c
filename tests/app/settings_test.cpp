// Designer preferences written to and read back from a real settings file under a temporary
// XDG config folder: value ranges, the recent-file list and window placement.

#include "app/settings/app_settings.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace strellis::app {
namespace {

class SettingsFile : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        oldConfig = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", dir.path().toUtf8());
    }
    void TearDown() override { qputenv("XDG_CONFIG_HOME", oldConfig); }

    TAppSettings SaveAndLoad(const TAppSettings& s, const QString& current) {
        {
            QSettings store(DefaultSettingsPath(), QSettings::IniFormat);
            SaveAppSettings(store, s, current);
        }
        QSettings store(DefaultSettingsPath(), QSettings::IniFormat);
        return LoadAppSettings(store);
    }

    QTemporaryDir dir;
    QByteArray oldConfig;
};

TEST_F(SettingsFile, EveryValueSurvivesARoundTripUnderTheConfigFolder) {
    TAppSettings s;
    s.WindWidth = 900;
    s.WindHeight = 640;
    s.WindLeft = 40;
    s.WindTop = 30;
    s.Language = 5;
    s.Units = 1;
    s.NewDocMode = ndmExpert;
    s.ShowSplash = false;
    s.RecentFileCount = 4;
    s.ExportDPI = 600;
    s.AdjustPrinterX = -1.25;
    s.AdjustPrinterY = 0.375;
    s.LastConnection = QStringLiteral("QPSQL:host=db.local;port=5433;dbname=shop;user=labels");
    const TAppSettings r = SaveAndLoad(s, QStringLiteral("/labels/a.kzt7"));

    EXPECT_TRUE(DefaultSettingsPath().startsWith(dir.path()));
    EXPECT_TRUE(QFile::exists(DefaultSettingsPath()));
    EXPECT_EQ(r.WindStat, wsNormal);
    EXPECT_EQ(r.WindWidth, 900);
    EXPECT_EQ(r.WindHeight, 640);
    EXPECT_EQ(r.WindLeft, 40);
    EXPECT_EQ(r.WindTop, 30);
    EXPECT_EQ(r.Language, 5);
    EXPECT_EQ(r.Units, 1);
    EXPECT_EQ(r.NewDocMode, ndmExpert);
    EXPECT_FALSE(r.ShowSplash);
    EXPECT_EQ(r.RecentFileCount, 4);
    EXPECT_EQ(r.ExportDPI, 600);
    EXPECT_DOUBLE_EQ(r.AdjustPrinterX, -1.25);
    EXPECT_DOUBLE_EQ(r.AdjustPrinterY, 0.375);
    EXPECT_EQ(r.LastConnection, s.LastConnection);
    EXPECT_EQ(r.RecentFiles, QStringList{QStringLiteral("/labels/a.kzt7")});
}

TEST_F(SettingsFile, MissingFileGivesDefaults) {
    QSettings store(DefaultSettingsPath(), QSettings::IniFormat);
    const TAppSettings r = LoadAppSettings(store);
    EXPECT_EQ(r.Language, 0);
    EXPECT_EQ(r.Units, 2);
    EXPECT_EQ(r.NewDocMode, ndmWizard);
    EXPECT_TRUE(r.ShowSplash);
    EXPECT_EQ(r.RecentFileCount, 10);
    EXPECT_EQ(r.ExportDPI, 96);
    EXPECT_FALSE(r.WindLeft.has_value());
    EXPECT_TRUE(r.RecentFiles.isEmpty());
}

TEST_F(SettingsFile, OutOfRangeValuesAreIgnoredOnLoad) {
    struct Case {
        const char* key;
        QVariant value;
        int language, units, mode;
    } cases[] = {
        {"Language", 10, 0, 2, 0},  {"Language", -1, 0, 2, 0},  {"Language", 9, 9, 2, 0},
        {"Units", 2, 0, 2, 0},      {"Units", 0, 0, 0, 0},      {"Units", 4, 0, 2, 0},
        {"NewDocMode", 2, 0, 2, 0}, {"NewDocMode", 1, 0, 2, 1}, {"Language", "x", 0, 2, 0},
    };
    for (const Case& c : cases) {
        QFile::remove(DefaultSettingsPath());
        {
            QSettings store(DefaultSettingsPath(), QSettings::IniFormat);
            store.setValue(QStringLiteral("Options/") + QLatin1String(c.key), c.value);
        }
        QSettings store(DefaultSettingsPath(), QSettings::IniFormat);
        const TAppSettings r = LoadAppSettings(store);
        SCOPED_TRACE(std::string(c.key) + "=" + c.value.toString().toStdString());
        EXPECT_EQ(r.Language, c.language);
        EXPECT_EQ(r.Units, c.units);
        EXPECT_EQ(r.NewDocMode, c.mode);
    }
}

TEST_F(SettingsFile, MaximisedWindowKeepsThePreviousNormalPlacement) {
    TAppSettings s;
    s.WindWidth = 800;
    s.WindHeight = 600;
    s.WindLeft = 10;
    s.WindTop = 20;
    SaveAndLoad(s, QString());
    TAppSettings maximised;
    maximised.WindStat = wsMaximized;
    maximised.WindWidth = 1920;
    maximised.WindHeight = 1080;
    maximised.WindLeft = 0;
    maximised.WindTop = 0;
    const TAppSettings r = SaveAndLoad(maximised, QString());
    EXPECT_EQ(r.WindStat, wsMaximized);
    EXPECT_FALSE(r.WindWidth.has_value()); // not read while maximised

    QSettings store(DefaultSettingsPath(), QSettings::IniFormat);
    EXPECT_EQ(store.value(QStringLiteral("Options/WindWidth")).toInt(), 800);
    EXPECT_EQ(store.value(QStringLiteral("Options/WindLeft")).toInt(), 10);
}

TEST_F(SettingsFile, RecentListMovesTheCurrentFileFirstAndKeepsTheCount) {
    TAppSettings s;
    s.RecentFileCount = 3;
    SaveAndLoad(s, QStringLiteral("/c.kzt7"));
    SaveAndLoad(s, QStringLiteral("/b.kzt7"));
    TAppSettings r = SaveAndLoad(s, QStringLiteral("/a.kzt7"));
    EXPECT_EQ(r.RecentFiles, (QStringList{"/a.kzt7", "/b.kzt7", "/c.kzt7"}));
    // Already third (spelt with other case and blanks): moves to the top, nothing doubled.
    r = SaveAndLoad(s, QStringLiteral(" /C.KZT7 "));
    EXPECT_EQ(r.RecentFiles, (QStringList{" /C.KZT7 ", "/a.kzt7", "/b.kzt7"}));
    r = SaveAndLoad(s, QStringLiteral("/d.kzt7"));
    EXPECT_EQ(r.RecentFiles, (QStringList{"/d.kzt7", " /C.KZT7 ", "/a.kzt7"}));
    // No current file: the list stays as it is.
    r = SaveAndLoad(s, QString());
    EXPECT_EQ(r.RecentFiles.size(), 3);
    EXPECT_EQ(r.RecentFiles.first(), QStringLiteral("/d.kzt7"));
}

TEST_F(SettingsFile, ZeroRecentCountNeitherLoadsNorTouchesTheList) {
    TAppSettings s;
    SaveAndLoad(s, QStringLiteral("/kept.kzt7"));
    s.RecentFileCount = 0;
    const TAppSettings r = SaveAndLoad(s, QStringLiteral("/other.kzt7"));
    EXPECT_TRUE(r.RecentFiles.isEmpty());
    QSettings store(DefaultSettingsPath(), QSettings::IniFormat);
    EXPECT_EQ(store.value(QStringLiteral("Recent Files/1")).toString(),
              QStringLiteral("/kept.kzt7"));
    EXPECT_FALSE(store.contains(QStringLiteral("Recent Files/2")));
}

TEST_F(SettingsFile, MoreThanNineEntriesKeepTheirNumericOrder) {
    QStringList stored;
    for (int i = 1; i <= 10; ++i)
        stored.append(QStringLiteral("/f%1.kzt7").arg(i));
    EXPECT_EQ(UpdatedRecentFiles(stored, QString(), 10), stored);
    TAppSettings s;
    {
        QSettings store(DefaultSettingsPath(), QSettings::IniFormat);
        for (int i = 0; i < 10; ++i)
            store.setValue(QStringLiteral("Recent Files/%1").arg(i + 1), stored[i]);
    }
    QSettings store(DefaultSettingsPath(), QSettings::IniFormat);
    EXPECT_EQ(LoadAppSettings(store).RecentFiles, stored); // "10" after "9", not after "1"
}

TEST(WindowPlacement, StoredPlacementOnlyOnAScreenThatStillExists) {
    TAppSettings s;
    s.WindWidth = 800;
    s.WindHeight = 600;
    s.WindLeft = 1700; // on the second screen of a former two-screen desk
    s.WindTop = 100;
    const QRect primary(0, 0, 1280, 800), second(1280, 0, 1920, 1080);
    EXPECT_EQ(RestoredWindowGeometry(s, {primary, second}), QRect(1700, 100, 800, 600));
    const QRect alone = RestoredWindowGeometry(s, {primary});
    EXPECT_EQ(alone.size(), QSize(800, 600));
    EXPECT_EQ(alone.center(), primary.center());
    // Nothing stored: default size centred, shrunk to a small screen.
    const QRect small(0, 0, 1024, 700);
    const QRect fresh = RestoredWindowGeometry(TAppSettings{}, {small});
    EXPECT_TRUE(small.contains(fresh));
    EXPECT_EQ(fresh.width(), 1024);
}

TEST(PrintCorrection, ShownInTheSurfaceUnit) {
    EXPECT_NEAR(MillimetresToUnit(2.54, 0), 0.1, 1e-12);
    EXPECT_NEAR(MillimetresToUnit(2.5, 1), 2.5, 1e-12);
    EXPECT_NEAR(MillimetresToUnit(25, 2), 2.5, 1e-12);
    for (int unit = 0; unit <= 2; ++unit)
        EXPECT_NEAR(UnitToMillimetres(MillimetresToUnit(-3.7, unit), unit), -3.7, 1e-12);
}

} // namespace
} // namespace strellis::app
