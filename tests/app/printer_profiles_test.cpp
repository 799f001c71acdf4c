// Printer profiles kept in a real settings file in a temporary folder: every field survives a
// round trip, printers are told apart by name as the print system does, and damaged or
// out-of-range values never reach the printer.

#include "app/settings/printer_profiles.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace strellis::app {
namespace {

// Each helper opens its own QSettings on the same INI file in the temporary folder and drops it on
// return, so every step reads what an earlier step wrote to disk.
class ProfileStore : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    QString Path() const { return dir.filePath(QStringLiteral("settings.conf")); }
    // A fresh QSettings each time, so that values come from the file, not from a cache.
    std::optional<TPrinterProfile> Load(const QString& printer) {
        QSettings store(Path(), QSettings::IniFormat);
        return LoadPrinterProfile(store, printer);
    }
    QString Save(const TPrinterProfile& p) {
        QSettings store(Path(), QSettings::IniFormat);
        return SavePrinterProfile(store, p);
    }
    QStringList Names() {
        QSettings store(Path(), QSettings::IniFormat);
        return PrinterProfileNames(store);
    }
    // One stored profile written key by key, as a hand-edited file has it.
    void WriteRaw(const QVariantMap& keys) {
        QFile::remove(Path());
        QSettings store(Path(), QSettings::IniFormat);
        store.beginGroup(QLatin1String(kPrinterProfilesGroup));
        store.beginWriteArray(QStringLiteral("Profile"), 1);
        store.setArrayIndex(0);
        for (auto it = keys.cbegin(); it != keys.cend(); ++it)
            store.setValue(it.key(), it.value());
        store.endArray();
        store.endGroup();
    }

    // Every field is set away from its default, so comparing a loaded copy with this one checks
    // that each field is stored and read back.
    static TPrinterProfile Zebra() {
        TPrinterProfile p;
        p.Printer = QStringLiteral("socket://192.168.1.20:9100");
        p.OffsetXmm = -1.25;
        p.OffsetYmm = 0.75;
        p.ScaleX = 1.012;
        p.ScaleY = 0.994;
        p.Dpi = 203;
        p.Darkness = -12;
        p.Speed = 4;
        p.BarReductionDots = 1;
        p.Media = TMediaKind::BlackMark;
        p.Language = TPrinterLanguage::Zpl;
        p.DefaultStock = QStringLiteral("Thermal rolls/100 x 150 mm");
        return p;
    }

    QTemporaryDir dir;
};

TEST_F(ProfileStore, EveryFieldSurvivesARoundTripPerPrinter) {
    const TPrinterProfile zebra = Zebra();
    TPrinterProfile office;
    office.Printer = QStringLiteral("Office_Laser");
    office.OffsetYmm = 2;
    office.Media = TMediaKind::Continuous;
    ASSERT_EQ(Save(zebra), QString());
    ASSERT_EQ(Save(office), QString());

    EXPECT_EQ(Load(zebra.Printer), zebra);
    // Lookup ignores case and surrounding spaces, but a name that is only the start of a stored
    // one matches nothing, and an empty name finds nothing.
    EXPECT_EQ(Load(QStringLiteral("office_laser")), office); // queue names ignore case
    EXPECT_EQ(Load(QStringLiteral(" Office_Laser ")), office);
    EXPECT_FALSE(Load(QStringLiteral("Office")).has_value());
    EXPECT_FALSE(Load(QString()).has_value());
    // Names lists profiles in the order they were first saved, under the spelling each was saved
    // with.
    EXPECT_EQ(Names(), (QStringList{zebra.Printer, office.Printer}));

    // Saving under the same printer replaces, it does not add.
    TPrinterProfile changed = office;
    // Only the case differs from the stored name, so the profile is replaced: the count stays 2
    // and the other profile is untouched.
    changed.Printer = QStringLiteral("OFFICE_LASER");
    changed.ScaleX = 1.02;
    ASSERT_EQ(Save(changed), QString());
    EXPECT_EQ(Names().size(), 2);
    EXPECT_DOUBLE_EQ(Load(QStringLiteral("Office_Laser"))->ScaleX, 1.02);
    EXPECT_EQ(Load(zebra.Printer), zebra);

    {
        QSettings store(Path(), QSettings::IniFormat);
        // Removing reports whether a profile was found, so a second removal of the same name gives
        // false.
        EXPECT_TRUE(RemovePrinterProfile(store, QStringLiteral("office_laser")));
        EXPECT_FALSE(RemovePrinterProfile(store, QStringLiteral("office_laser")));
    }
    EXPECT_EQ(Names(), QStringList{zebra.Printer});
    EXPECT_EQ(Load(zebra.Printer), zebra);
}

TEST_F(ProfileStore, PrinterDefaultsAreKeptAsTheWordDefault) {
    TPrinterProfile p;
    p.Printer = QStringLiteral("Label");
    ASSERT_EQ(Save(p), QString());
    QSettings store(Path(), QSettings::IniFormat);
    // A profile with default values stores the word "default" for darkness and "gap" for media,
    // and reading those back gives a profile equal to the saved one.
    EXPECT_EQ(store.value(QStringLiteral("Printer Profiles/Profile/1/Darkness")).toString(),
              QStringLiteral("default"));
    EXPECT_EQ(store.value(QStringLiteral("Printer Profiles/Profile/1/Media")).toString(),
              QStringLiteral("gap"));
    EXPECT_EQ(LoadPrinterProfile(store, QStringLiteral("Label")), p);
}

// Each case stores the printer name and one bad value; the profile must still load, with only that
// field at its default. Text, NaN, infinity, a fraction for a whole number and values outside the
// ranges are all covered.
TEST_F(ProfileStore, DamagedValuesReadAsTheirDefaults) {
    const TPrinterProfile defaults;
    struct Case {
        const char* key;
        QVariant value;
    } cases[] = {
        {"OffsetXmm", "abc"},
        {"OffsetXmm", 50.5},
        {"OffsetYmm", -51},
        {"OffsetYmm", "nan"},
        {"ScaleX", 0},
        {"ScaleX", -1},
        {"ScaleY", 1.6},
        {"ScaleY", "inf"},
        {"Dpi", 50},
        {"Dpi", 5000},
        {"Dpi", "203dpi"},
        {"Darkness", 31},
        {"Darkness", "dark"},
        {"Speed", 0},
        {"Speed", 15},
        {"BarReductionDots", -1},
        {"BarReductionDots", 11},
        {"Media", "paper"},
        {"Language", "EPL"},
        {"Darkness", 2.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + "=" + c.value.toString().toStdString());
        WriteRaw({{QStringLiteral("Printer"), QStringLiteral("Label")},
                  {QLatin1String(c.key), c.value}});
        const auto p = Load(QStringLiteral("Label"));
        ASSERT_TRUE(p.has_value());
        TPrinterProfile expected = defaults;
        expected.Printer = QStringLiteral("Label");
        EXPECT_EQ(*p, expected);
    }
    // An entry without a printer name is not a profile.
    WriteRaw({{QStringLiteral("OffsetXmm"), 3}});
    EXPECT_TRUE(Names().isEmpty());
}

TEST_F(ProfileStore, ValuesAtTheLimitsAreKept) {
    // Each number sits at an end of its accepted range, next to the damaged values just beyond it
    // above (for example 50 kept, 50.5 dropped). The media word is read with its spaces trimmed
    // and its case ignored, as is "ZPL".
    WriteRaw({{QStringLiteral("Printer"), QStringLiteral("Label")},
              {QStringLiteral("OffsetXmm"), -50},
              {QStringLiteral("OffsetYmm"), 50},
              {QStringLiteral("ScaleX"), 0.5},
              {QStringLiteral("ScaleY"), 1.5},
              {QStringLiteral("Dpi"), 2400},
              {QStringLiteral("Darkness"), -30},
              {QStringLiteral("Speed"), 14},
              {QStringLiteral("BarReductionDots"), 10},
              {QStringLiteral("Media"), QStringLiteral(" Continuous ")},
              {QStringLiteral("Language"), QStringLiteral("ZPL")}});
    const auto p = Load(QStringLiteral("Label"));
    ASSERT_TRUE(p.has_value());
    EXPECT_EQ(p->OffsetXmm, -50);
    EXPECT_EQ(p->OffsetYmm, 50);
    EXPECT_EQ(p->ScaleX, 0.5);
    EXPECT_EQ(p->ScaleY, 1.5);
    EXPECT_EQ(p->Dpi, 2400);
    EXPECT_EQ(p->Darkness, -30);
    EXPECT_EQ(p->Speed, 14);
    EXPECT_EQ(p->BarReductionDots, 10);
    EXPECT_EQ(p->Media, TMediaKind::Continuous);
    EXPECT_EQ(p->Language, TPrinterLanguage::Zpl);
}

// Save returns a non-empty reason that names the field in question and writes nothing, so no
// refused profile can be loaded and the store stays empty after all cases.
TEST_F(ProfileStore, OutOfRangeProfilesAreRefusedWithAReason) {
    struct Case {
        const char* what;
        void (*change)(TPrinterProfile&);
        const char* words;
    } cases[] = {
        {"no printer", [](TPrinterProfile& p) { p.Printer = QStringLiteral("  "); }, "printer"},
        {"offset x", [](TPrinterProfile& p) { p.OffsetXmm = 60; }, "horizontal offset"},
        {"offset y", [](TPrinterProfile& p) { p.OffsetYmm = -60; }, "vertical offset"},
        {"scale x", [](TPrinterProfile& p) { p.ScaleX = 0; }, "horizontal scale"},
        {"scale y", [](TPrinterProfile& p) { p.ScaleY = 2; }, "vertical scale"},
        {"dpi", [](TPrinterProfile& p) { p.Dpi = 20; }, "resolution"},
        {"darkness", [](TPrinterProfile& p) { p.Darkness = 40; }, "darkness"},
        {"speed", [](TPrinterProfile& p) { p.Speed = 0; }, "speed"},
        {"bars", [](TPrinterProfile& p) { p.BarReductionDots = -1; }, "bar reduction"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TPrinterProfile p = Zebra();
        p.Printer = QStringLiteral("Refused");
        c.change(p);
        const QString reason = Save(p);
        EXPECT_TRUE(reason.contains(QLatin1String(c.words))) << reason.toStdString();
        EXPECT_FALSE(Load(QStringLiteral("Refused")).has_value());
    }
    EXPECT_TRUE(Names().isEmpty());
}

// A key this code does not read stays in the file when the profile is saved again.
TEST_F(ProfileStore, KeysOfALaterVersionSurviveARewrite) {
    WriteRaw({{QStringLiteral("Printer"), QStringLiteral("Label")},
              {QStringLiteral("TearOffDots"), 12}});
    TPrinterProfile p = *Load(QStringLiteral("Label"));
    p.OffsetXmm = 1;
    ASSERT_EQ(Save(p), QString());
    QSettings store(Path(), QSettings::IniFormat);
    EXPECT_EQ(store.value(QStringLiteral("Printer Profiles/Profile/1/TearOffDots")).toInt(), 12);
    EXPECT_EQ(LoadPrinterProfile(store, QStringLiteral("Label"))->OffsetXmm, 1);
}

TEST_F(ProfileStore, AnUnwritableFileIsReported) {
    // The settings "folder" is a plain file: nothing can be written below it.
    QFile blocker(dir.filePath(QStringLiteral("blocker")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    QSettings store(dir.filePath(QStringLiteral("blocker/settings.conf")), QSettings::IniFormat);
    const QString reason = SavePrinterProfile(store, Zebra());
    EXPECT_TRUE(reason.contains(QLatin1String("cannot be written"))) << reason.toStdString();
}

} // namespace
} // namespace strellis::app
