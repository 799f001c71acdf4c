// INI over byte streams, the built-in language tables, dictionary lookups and the translation
// of windows, commands and controls.

#include "app/language/language.h"
#include "app/language/stream_ini.h"
#include "layout/page_options.h"

#include <QAction>
#include <QBuffer>
#include <QFile>
#include <QSet>
#include <QStringEncoder>
#include <QWindow>
#include <gtest/gtest.h>

namespace strellis {
namespace {

const char* const kSample = "; comment line\r\n"
                            "ignored=before any section\r\n"
                            "[General]\r\n"
                            "Name = Étiquette ελληνικά 日本語\r\n"
                            "Count=42\r\n"
                            "Hex=0x1F\r\n"
                            "Delphi=$10\r\n"
                            "Bad=4x\r\n"
                            "Flag=1\r\n"
                            "Off=0\r\n"
                            "Word=true\r\n"
                            "Real=2,5\r\n"
                            "Day=2024-02-29\r\n"
                            "count=7\r\n"
                            "\r\n"
                            "[second]\n"
                            "A=1\r"
                            "B=x=y\n";

QByteArray Encode(QStringConverter::Encoding encoding, const QByteArray& bom) {
    QStringEncoder encoder(encoding);
    return bom + QByteArray(encoder(QString::fromUtf8(kSample)));
}

TEST(StreamIni, EncodingFromTheByteOrderMark) {
    const struct {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"utf-8 with mark", Encode(QStringConverter::Utf8, "\xEF\xBB\xBF")},
        {"utf-16 le", Encode(QStringConverter::Utf16LE, "\xFF\xFE")},
        {"utf-16 be", Encode(QStringConverter::Utf16BE, "\xFE\xFF")},
        {"no mark (system: utf-8)", Encode(QStringConverter::Utf8, "")},
    };
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.name);
        const TStreamIni ini(tc.bytes);
        EXPECT_EQ(ini.ReadString("general", "NAME"),
                  QString::fromUtf8(" Étiquette ελληνικά 日本語"));
        EXPECT_EQ(ini.ReadSections(), QStringList({"General", "second"}));
        EXPECT_EQ(ini.FileName(), "Stream");
    }
}

TEST(StreamIni, ValuesKeysAndSections) {
    QByteArray bytes(kSample);
    QBuffer buffer(&bytes);
    ASSERT_TRUE(buffer.open(QIODevice::ReadOnly));
    buffer.seek(bytes.size()); // the reader starts from the beginning anyway
    const TStreamIni ini(buffer);

    EXPECT_EQ(ini.ReadInteger("General", "Count", -1), 42) << "the first of repeated keys wins";
    EXPECT_EQ(ini.ReadInteger("General", "Hex", -1), 31);
    EXPECT_EQ(ini.ReadInteger("General", "Delphi", -1), 16);
    EXPECT_EQ(ini.ReadInteger("General", "Bad", -1), -1);
    EXPECT_EQ(ini.ReadInteger("General", "Missing", 9), 9);
    EXPECT_TRUE(ini.ReadBool("General", "Flag", false));
    EXPECT_FALSE(ini.ReadBool("General", "Off", true));
    EXPECT_TRUE(ini.ReadBool("General", "Word", false));
    EXPECT_TRUE(ini.ReadBool("General", "Missing", true));
    EXPECT_DOUBLE_EQ(ini.ReadFloat("General", "Real", 0), 2.5);
    EXPECT_DOUBLE_EQ(ini.ReadFloat("General", "Name", 1.5), 1.5);
    EXPECT_EQ(ini.ReadDate("General", "Day", QDate()), QDate(2024, 2, 29));
    EXPECT_EQ(ini.ReadDate("General", "Name", QDate(2000, 1, 1)), QDate(2000, 1, 1));
    EXPECT_EQ(ini.ReadString("Second", "B"), "x=y") << "only the first = splits";
    EXPECT_EQ(ini.ReadString("Second", "A"), "1") << "a lone CR ends a line";
    EXPECT_EQ(ini.ReadString("Nowhere", "A", "dflt"), "dflt");
    EXPECT_FALSE(ini.ValueExists("General", "ignored"));
    EXPECT_TRUE(ini.SectionExists("GENERAL"));
    EXPECT_EQ(ini.ReadSection("second"), QStringList({"A", "B"}));
    EXPECT_EQ(ini.ReadSectionValues("second"), QStringList({"A=1", "B=x=y"}));
    EXPECT_EQ(ini.ReadSection("General").size(), 11);

    // Nothing to read gives an empty file, not an error.
    const TStreamIni empty{QByteArray()};
    EXPECT_TRUE(empty.ReadSections().isEmpty());
}

TEST(Language, CaptionAndHint) {
    const struct {
        const char* value;
        const char* caption;
        const char* hint;
    } cases[] = {
        {"New|Create a new label document", "New", "Create a new label document"},
        {"  Print  |  Print the label  ", "Print", "Print the label"},
        {"Status Bar", "Status Bar", ""},
        {"|Undo", "", "Undo"},
        {"a|b|c", "a", "b|c"},
    };
    for (const auto& tc : cases) {
        QString caption, hint;
        SplitCaptionHint(tc.value, caption, hint);
        EXPECT_EQ(caption, tc.caption) << tc.value;
        EXPECT_EQ(hint, tc.hint) << tc.value;
    }
}

TEST(Language, PlainCaptionDropsMnemonics) {
    const struct {
        const char* caption;
        const char* plain;
    } cases[] = {
        {"1D &Linear Barcode Symbologies", "1D Linear Barcode Symbologies"},
        {"Select Printer && Paper", "Select Printer & Paper"},
        {"G&S1 DataBar", "GS1 DataBar"},
        {"開く(&O)", "開く"},
        {"Trailing &", "Trailing "},
        {"No marks", "No marks"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PlainCaption(QString::fromUtf8(c.caption)), QString::fromUtf8(c.plain))
            << c.caption;
}

TEST(Language, IdentifierNames) {
    EXPECT_EQ(LanguageName(Janpanese), "Janpanese");
    EXPECT_EQ(LanguageName(italian), "italian");
    EXPECT_EQ(int(Thai), 9);
    EXPECT_EQ(GraphPropertyName(proDataMatrixGS1Mode), "proDataMatrixGS1Mode");
    EXPECT_EQ(int(proDataMatrixGS1Mode), 123);
    EXPECT_EQ(int(proBarcodeAlign), 91);
    EXPECT_EQ(DlgMessageName(pmInfo_OpenExportFolder), "pmInfo_OpenExportFolder");
    TGraphProperties p;
    EXPECT_TRUE(GraphPropertyFromName("PROUNITMM", p));
    EXPECT_EQ(p, proUnitMm);
    EXPECT_FALSE(GraphPropertyFromName("proTextFormat", p));
    TDlgMessage m;
    EXPECT_FALSE(DlgMessageFromName("pmErr_NameExist", m));
    // The page layout's output order keys are property identifiers.
    for (int o = ooHLT; o <= ooVRB; ++o)
        EXPECT_TRUE(GraphPropertyFromName(OutputOrderKey(TOutputOrder(o)), p)) << o;
}

// Lists of languages show each one by its own name, never by the identifier's spelling.
TEST(Language, DisplayNamesAreTheLanguagesOwn) {
    const struct {
        TLanguageType language;
        const char* name;
    } cases[] = {{English, "English"}, {French, "Français"},      {German, "Deutsch"},
                 {Greek, "Ελληνικά"},  {italian, "Italiano"},     {Janpanese, "日本語"},
                 {korean, "한국어"},   {Portuguese, "Português"}, {Spanish, "Español"},
                 {Thai, "ไทย"}};
    for (const auto& c : cases)
        EXPECT_EQ(LanguageDisplayName(c.language), QString::fromUtf8(c.name))
            << LanguageName(c.language).toStdString();
}

// Section name -> keys of the English table.
QMap<QString, QStringList> Layout(const TStreamIni& ini) {
    QMap<QString, QStringList> layout;
    for (const QString& section : ini.ReadSections())
        layout.insert(section, ini.ReadSection(section));
    return layout;
}

TEST(Language, EveryTableHasEveryKeyOfEnglish) {
    QFile englishFile(LanguageTablePath(English));
    ASSERT_TRUE(englishFile.open(QIODevice::ReadOnly)) << englishFile.fileName().toStdString();
    const TStreamIni english(englishFile);
    const QMap<QString, QStringList> layout = Layout(english);
    ASSERT_GE(layout.size(), 10);

    for (int l = 0; l < kLanguageCount; ++l) {
        const TLanguageType language = TLanguageType(l);
        SCOPED_TRACE(LanguageName(language).toStdString());
        QFile file(LanguageTablePath(language));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF")) << "UTF-8 with a byte-order mark";
        EXPECT_EQ(bytes.count("\n"), bytes.count("\r\n")) << "CRLF line ends";
        const TStreamIni table(bytes);

        for (auto it = layout.begin(); it != layout.end(); ++it) {
            const QStringList keys = table.ReadSection(it.key());
            EXPECT_EQ(QSet<QString>(keys.begin(), keys.end()).size(), keys.size())
                << "repeated key in [" << it.key().toStdString() << "]";
            for (const QString& key : it.value()) {
                ASSERT_TRUE(table.ValueExists(it.key(), key))
                    << "[" << it.key().toStdString() << "] " << key.toStdString();
                const QString englishValue = english.ReadString(it.key(), key);
                const QString value = table.ReadString(it.key(), key);
                EXPECT_EQ(value.trimmed().isEmpty(), englishValue.trimmed().isEmpty())
                    << key.toStdString();
                // A caption with a hint keeps both parts, and one without stays without.
                EXPECT_EQ(value.contains('|'), englishValue.contains('|')) << key.toStdString();
                QString caption, hint, enCaption, enHint;
                SplitCaptionHint(value, caption, hint);
                SplitCaptionHint(englishValue, enCaption, enHint);
                EXPECT_EQ(caption.isEmpty(), enCaption.isEmpty()) << key.toStdString();
                EXPECT_EQ(hint.isEmpty(), enHint.isEmpty()) << key.toStdString();
            }
        }
        EXPECT_EQ(table.ReadString("Information", "Language").trimmed().isEmpty(), false);

        // Both dictionaries are complete (the alignment caption is fixed, not translated).
        TLanguage manager;
        manager.SetLanguage(language);
        EXPECT_EQ(manager.PropertyDict().size(), kGraphPropertiesCount - 1);
        EXPECT_EQ(manager.MessageDict().size(), kDlgMessageCount);
        for (int p = 0; p < kGraphPropertiesCount; ++p) {
            if (p != proBarcodeAlign) {
                EXPECT_FALSE(manager.Property(TGraphProperties(p)).isEmpty()) << p;
            }
        }
        for (int m = 0; m < kDlgMessageCount; ++m)
            EXPECT_FALSE(manager.Message(TDlgMessage(m)).isEmpty()) << m;
    }
}

TEST(Language, TranslatedTextsDifferFromEnglish) {
    TLanguage english;
    for (int l = French; l < kLanguageCount; ++l) {
        TLanguage other;
        other.SetLanguage(TLanguageType(l));
        SCOPED_TRACE(LanguageName(TLanguageType(l)).toStdString());
        int same = 0;
        for (int m = 0; m < kDlgMessageCount; ++m)
            same += other.Message(TDlgMessage(m)) == english.Message(TDlgMessage(m));
        EXPECT_EQ(same, 0) << "untranslated messages";
        EXPECT_NE(other.Property(proLabelWidth), english.Property(proLabelWidth));
    }
}

TEST(Language, DictionariesFollowTheLanguage) {
    TLanguage language;
    EXPECT_EQ(language.Language(), English);
    EXPECT_EQ(language.Property(proLabelWidth), "Label Width");
    EXPECT_EQ(language.Property(proGuardBarHeight), "Guard Bar Height");
    EXPECT_EQ(language.Message(pmInfo_NoPrinter), "No printers are installed!");
    EXPECT_EQ(language.Message(pmErr_NoFilenameForPrint), "Please specify the filename for print!");
    EXPECT_EQ(language.Property(proBarcodeAlign), "") << "missing keys read as empty";
    // Keys that name no identifier ("proTextFormat", "pmErr_NameExist") are left out.
    EXPECT_EQ(language.PropertyDict().size(), kGraphPropertiesCount - 1);
    EXPECT_EQ(language.MessageDict().size(), kDlgMessageCount);
    EXPECT_EQ(language.SoftwareName(), "Tavik Strellis 7");

    language.SetLanguage(German);
    EXPECT_EQ(language.Language(), German);
    EXPECT_EQ(language.Property(proLabelWidth), QString::fromUtf8("Etikettenbreite"));
    language.SetLanguage(English);
    EXPECT_EQ(language.Property(proLabelWidth), "Label Width");
    language.SetLanguage(TLanguageType(42)); // not a language: nothing changes
    EXPECT_EQ(language.Language(), English);
}

TEST(Language, IncompleteTablesKeepWhatTheyLack) {
    // English is built in; "French" here is a table with a partial [Properties] section, a
    // [Messages] section naming no message, and no [Information].
    const auto source = [](TLanguageType language) -> QByteArray {
        if (language == English)
            return BuiltInLanguageTable(English);
        if (language == French)
            return "\xEF\xBB\xBF[Properties]\r\nproLabelWidth = Largeur \r\n"
                   "proOutputOrderHTL=En haut à gauche\r\nproNoSuchCaption=x\r\n"
                   "[Messages]\r\npmErr_Bogus=ignored\r\n";
        if (language == German)
            return "[Information]\r\nSoftware Name=Etiketten 7\r\n[Messages]\r\n"
                   "pmInfo_Input=Eingabe\r\n";
        return QByteArray();
    };
    TLanguage language({}, source);
    EXPECT_EQ(
        language.OutputOrderTexts(),
        QStringList({"Left Top, Horizontal", "Left Bottom, Horizontal", "Right Top, Horizontal",
                     "Right Bottom, Horizontal", "Left Top, Vertical", "Left Bottom, Vertical",
                     "Right Top, Vertical", "Right Bottom, Vertical"}));

    language.SetLanguage(French);
    // A section that is there replaces the dictionary: what it lacks reads as empty.
    EXPECT_EQ(language.PropertyDict().size(), 2);
    EXPECT_EQ(language.Property(proLabelWidth), "Largeur");
    EXPECT_EQ(language.Property(proLabelHeight), "");
    EXPECT_EQ(language.OutputOrderText(ooHLT), QString::fromUtf8("En haut à gauche"));
    EXPECT_EQ(language.OutputOrderText(ooHLB), "HLB");
    EXPECT_EQ(language.OutputOrderText(ooVRB), "VRB");
    // A [Messages] section whose keys name no message leaves an empty dictionary.
    EXPECT_TRUE(language.MessageDict().isEmpty());
    EXPECT_EQ(language.SoftwareName(), "Tavik Strellis 7");

    language.SetLanguage(German);
    // No [Properties] section: the previous captions stay.
    EXPECT_EQ(language.Property(proLabelWidth), "Largeur");
    EXPECT_EQ(language.Message(pmInfo_Input), "Eingabe");
    EXPECT_EQ(language.SoftwareName(), "Etiketten 7");

    // A language without any table keeps everything.
    language.SetLanguage(Thai);
    EXPECT_EQ(language.Property(proLabelWidth), "Largeur");
    EXPECT_EQ(language.Message(pmInfo_Input), "Eingabe");
}

// Fixed words of the interface (yes/no, list items, menu headings) are looked up by their
// English text; a table without one shows the English text.
TEST(Language, FixedTextsComeFromTheTable) {
    const auto source = [](TLanguageType language) -> QByteArray {
        if (language == French)
            return "\xEF\xBB\xBF[Texts]\r\nTrue = Vrai \r\nBar Align=Alignement\r\n";
        return BuiltInLanguageTable(language);
    };
    TLanguage language({}, source);
    EXPECT_EQ(language.FixedText("True"), "True");
    language.SetLanguage(French);
    const struct {
        const char* english;
        const char* shown;
    } cases[] = {{"True", "Vrai"}, {"bar align", "Alignement"}, {"False", "False"}, {"", ""}};
    for (const auto& c : cases)
        EXPECT_EQ(language.FixedText(c.english), c.shown) << c.english;

    // The built-in tables translate the words the designer shows.
    language.SetLanguage(German);
    for (const char* word : {"True", "False", "None", "Constant", "DataTable", "RoundRect",
                             "Bar Align", "No printers"})
        EXPECT_NE(language.FixedText(word), word) << word;
}

TEST(Language, WindowsCommandsAndControlsAreTranslated) {
    QWindow main;
    main.setObjectName("Form_Main");
    auto* ribbon = new QAction(&main);
    ribbon->setObjectName("MainRibbon");
    auto* fileNew = new QAction("design-time", &main);
    fileNew->setObjectName("Act_FileNew");
    auto* undo = new QAction("design-time", &main);
    undo->setObjectName("QAct_Undo");
    auto* page = new QAction("Design label", &main);
    page->setObjectName("RPage_Insert");
    auto* unknown = new QAction("keeps its text", &main);
    unknown->setObjectName("Act_NotInTheTable");

    QWindow options;
    options.setObjectName("Form_Options");
    auto* cropMark = new QAction("design-time", &options);
    cropMark->setObjectName("Btn_CropMark");

    TLanguage language({&main});
    EXPECT_EQ(ribbon->text(), "Tavik Strellis 7");
    EXPECT_EQ(fileNew->text(), "New");
    EXPECT_EQ(fileNew->toolTip(), "Create a new label document");
    EXPECT_EQ(fileNew->statusTip(), "Create a new label document");
    EXPECT_EQ(undo->text(), "");
    EXPECT_EQ(undo->toolTip(), "Undo");
    EXPECT_EQ(page->text(), "Insert Elements");
    EXPECT_EQ(unknown->text(), "keeps its text");
    EXPECT_EQ(main.title(), "Strellis 7");
    // A window made later keeps its design-time texts until the language changes.
    language.AddWindow(&options);
    EXPECT_EQ(cropMark->text(), "design-time");

    language.SetLanguage(German);
    EXPECT_NE(fileNew->text(), "New");
    EXPECT_NE(page->text(), "Insert Elements");
    EXPECT_NE(cropMark->text(), "design-time");
    EXPECT_NE(options.title(), "Options");
    const QString germanNew = fileNew->text();

    language.SetLanguage(English);
    EXPECT_EQ(fileNew->text(), "New");
    EXPECT_EQ(cropMark->text(), "Print 1 x 1 Crop Mark");
    EXPECT_EQ(options.title(), "Options");
    EXPECT_EQ(page->text(), "Insert Elements");
    EXPECT_NE(germanNew, "New");
}

} // namespace
} // namespace strellis
