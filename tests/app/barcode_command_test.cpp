// The "strellis barcode" command, run as a program: output files read back and decoded,
// module dumps, listing, and the exit status of rejected input.
#include "support/barcode_check.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <zint.h>

namespace {

struct CommandRun {
    int status = -1;
    QString out;
    QString err;
};

// Runs the built strellis binary with "barcode" put before the given arguments and waits up to 60
// seconds. On a timeout it returns the default run straight away, so status stays -1 and neither
// stream is read. Otherwise it keeps the exit code and both streams decoded as UTF-8, so tests can
// tell a timeout (-1) or a crash (-2) from a real exit code.
CommandRun Strellis(const QStringList& args) {
    QProcess process;
    process.start(QStringLiteral(STRELLIS_BINARY_DIR "/src/app/strellis"),
                  QStringList{QStringLiteral("barcode")} + args);
    CommandRun run;
    if (!process.waitForFinished(60000))
        return run;
    // Only a normal exit carries a meaningful exit code; a crash maps to -2, so it can never match
    // an expected status such as 0, 1, 2 or 3.
    run.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -2;
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

// Each test gets a fresh temporary folder that goes away with the fixture, so an output file left
// by one test cannot satisfy or break an existence check in another.
class BarcodeCommand : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString Path(const QString& name) const { return dir.filePath(name); }
};

} // namespace

// The listing gives one line per symbology: a number, a tab, the bs-prefixed name, a tab and a
// display name. The checks at index 7 and at index 68 expect a line's number to equal its
// position, and 69 lines end at index 68.
TEST_F(BarcodeCommand, ListsEverySymbology) {
    const CommandRun run = Strellis({QStringLiteral("--list")});
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    const QStringList lines = run.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 69);
    EXPECT_EQ(lines[7], QStringLiteral("7\tbsCode128\tCode128"));
    EXPECT_EQ(lines[68], QStringLiteral("68\tbsGridMatrix\tGridMatrix"));
    // section(tab, 2) takes everything from the third field on, so an empty result means a line
    // with no display name.
    for (const QString& line : lines)
        EXPECT_FALSE(line.section(QLatin1Char('\t'), 2).isEmpty()) << line.toStdString();
}

TEST_F(BarcodeCommand, PngDecodesAndMarginWidens) {
    const QString plain = Path(QStringLiteral("plain.png"));
    // The setting name is lowercase here ("barheight") and capitalised in the second run, the
    // symbology is named here and numbered (7) there, and both runs must succeed. --margin=0 is
    // the joined form of the option that the second run passes as two arguments.
    CommandRun run = Strellis({QStringLiteral("--symbology"), QStringLiteral("Code128"),
                               QStringLiteral("--data"), QStringLiteral("Strellis-128"),
                               QStringLiteral("--set"), QStringLiteral("BarWidth=0.01"),
                               QStringLiteral("--set"), QStringLiteral("barheight=0.5"),
                               QStringLiteral("--margin=0"), QStringLiteral("-o"), plain});
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    QImage image(plain);
    ASSERT_FALSE(image.isNull());
    // The bars start at the left edge: add a quiet zone before decoding.
    QImage padded(image.width() + 200, image.height() + 200, QImage::Format_RGB32);
    // A newly built QImage holds uninitialised pixels, so the fill is what makes the 100-pixel
    // border white quiet zone.
    padded.fill(Qt::white);
    QPainter(&padded).drawImage(100, 100, image);
    const auto decoded = strellis::testing::DecodeImage(padded, "Code128");
    ASSERT_TRUE(decoded.ok);
    EXPECT_EQ(decoded.text, "Strellis-128");

    const QString wide = Path(QStringLiteral("wide.png"));
    run =
        Strellis({QStringLiteral("--symbology"), QStringLiteral("7"), QStringLiteral("--data"),
                  QStringLiteral("Strellis-128"), QStringLiteral("--set"),
                  QStringLiteral("BarWidth=0.01"), QStringLiteral("--set"),
                  QStringLiteral("BarHeight=0.5"), QStringLiteral("--margin"), QStringLiteral("10"),
                  QStringLiteral("--dpi"), QStringLiteral("300"), QStringLiteral("-o"), wide});
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    const QImage withMargin(wide);
    // 10 modules of 0.01 inch at 300 dpi on each side.
    EXPECT_NEAR(withMargin.width() - image.width(), 60, 1);
    // The margin goes on the top and bottom as well, so the height grows by the same 60 pixels as
    // the width.
    EXPECT_NEAR(withMargin.height() - image.height(), 60, 1);
    const auto decodedWide = strellis::testing::DecodeImage(withMargin, "Code128");
    ASSERT_TRUE(decodedWide.ok);
    EXPECT_EQ(decodedWide.text, "Strellis-128");
}

// The GS1-128 data carries its AIs in parentheses. Read back as Code128, the decoded text expected
// below has the parentheses dropped and the parts joined: "01" + "12345678901231" + "10" + "ABC".
TEST_F(BarcodeCommand, PdfIsWrittenAndReadable) {
    const QString pdf = Path(QStringLiteral("symbol.pdf"));
    const CommandRun run =
        Strellis({QStringLiteral("--symbology"), QStringLiteral("bsGS1128"),
                  QStringLiteral("--data"), QStringLiteral("(01)12345678901231(10)ABC"),
                  QStringLiteral("--margin"), QStringLiteral("10"), QStringLiteral("-o"), pdf});
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    QFile file(pdf);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Only the "%PDF" header is checked here, because the content check below depends on pdftoppm
    // and is skipped where it is missing.
    EXPECT_TRUE(file.read(5).startsWith("%PDF"));
    file.close();

    const QString pdftoppm = QStandardPaths::findExecutable(QStringLiteral("pdftoppm"));
    if (pdftoppm.isEmpty())
        GTEST_SKIP() << "pdftoppm is not installed";
    QProcess raster;
    // Renders the one page at 400 dpi. With -singlefile, pdftoppm writes the output prefix plus
    // ".png" and adds no page number, which is why the next step opens page.png.
    raster.start(pdftoppm, {QStringLiteral("-r"), QStringLiteral("400"), QStringLiteral("-png"),
                            QStringLiteral("-singlefile"), pdf, Path(QStringLiteral("page"))});
    ASSERT_TRUE(raster.waitForFinished(60000));
    const QImage page(Path(QStringLiteral("page.png")));
    ASSERT_FALSE(page.isNull());
    const auto decoded = strellis::testing::DecodeImage(page, "Code128");
    ASSERT_TRUE(decoded.ok);
    EXPECT_EQ(decoded.text, "0112345678901231"
                            "10ABC");
}

// --dump prints the symbol's modules as text. For this linear symbol libzint gives exactly one
// row, and the command's trimmed output must equal it character for character.
TEST_F(BarcodeCommand, DumpMatchesLibzint) {
    const CommandRun run = Strellis({QStringLiteral("--symbology"), QStringLiteral("bsCode128"),
                                     QStringLiteral("--data"), QStringLiteral("Hello World"),
                                     QStringLiteral("--dump")});
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    const QStringList zint = strellis::testing::ZintModules(BARCODE_CODE128, "Hello World");
    ASSERT_EQ(zint.size(), 1);
    EXPECT_EQ(run.out.trimmed(), zint.first());
}

// Exit statuses expected below: 1 for a refused setting value or for data that fails the check, 3
// when the drawing gives no symbol, and 2 for an unknown symbology or an output extension the
// command does not write.
TEST_F(BarcodeCommand, RejectedInput) {
    CommandRun run =
        Strellis({QStringLiteral("--set"), QStringLiteral("BarWidth=0"), QStringLiteral("--dump")});
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(run.err.contains(QStringLiteral("You must specify a number greater than zero.")))
        << run.err.toStdString();

    run = Strellis(
        {QStringLiteral("--set"), QStringLiteral("Pdf417Columns=31"), QStringLiteral("--dump")});
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(run.err.contains(
        QStringLiteral("The number of columns must be a value between 0 and 30.")));

    // An unknown enumeration value is only checked for its status; the wording of its message is
    // not pinned.
    run = Strellis({QStringLiteral("--set"), QStringLiteral("QRCodeErrorCorrectionLevel=qrlX"),
                    QStringLiteral("--dump")});
    EXPECT_EQ(run.status, 1);

    // The data check names the fault; drawn anyway, the symbology makes nothing of it.
    run = Strellis({QStringLiteral("--symbology"), QStringLiteral("bsGS1128"),
                    QStringLiteral("--data"), QStringLiteral("(01)123"), QStringLiteral("--dump")});
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(run.err.contains(QStringLiteral("AI (01) takes 14 digits, not 3")))
        << run.err.toStdString();
    run = Strellis({QStringLiteral("--symbology"), QStringLiteral("bsGS1128"),
                    QStringLiteral("--data"), QStringLiteral("(01)123"),
                    QStringLiteral("--no-check"), QStringLiteral("--dump")});
    // Status 3 tells a drawing failure apart from the check's refusal (1) of the very same data.
    EXPECT_EQ(run.status, 3);
    EXPECT_TRUE(run.err.contains(QStringLiteral("empty symbol"))) << run.err.toStdString();

    run = Strellis(
        {QStringLiteral("--symbology"), QStringLiteral("bsNoSuch"), QStringLiteral("--dump")});
    EXPECT_EQ(run.status, 2);
    // With no --symbology the default one is used; only the .gif extension differs from a run that
    // succeeds.
    run = Strellis({QStringLiteral("--data"), QStringLiteral("x"), QStringLiteral("-o"),
                    Path(QStringLiteral("out.gif"))});
    EXPECT_EQ(run.status, 2);
}

// For each case the check must refuse the data with status 1, quote the data, give the reason and
// write no file. The same input with --no-check must then draw with status 0. Removing the file
// keeps the next case's "not written" check honest. EAN-13 example: weights 1,3,1,3… on
// 400638133393 sum to 89, and 10 − 9 = 1, so the final 2 is refused.
TEST_F(BarcodeCommand, DataTheSymbologyRefusesIsNotDrawn) {
    struct Case {
        const char* symbology;
        QString data;
        QString reason;
    } cases[] = {
        {"bsSscc18", "376123450000000012",
         "SSCC-18 takes 19 digits, not 18: 00 and the 17 digits before the check digit, which "
         "is added"},
        {"bsSscc18", "00376123450000000016",
         "SSCC-18 takes 19 digits, not 20: 00 and the 17 digits before the check digit, which "
         "is added"},
        {"bsSscc18", "1037612345000000001", "SSCC-18 data must start with 00"},
        {"bsEan13", "4006381333932", "the check digit should be 1, not 2"},
        {"bsEan13", "12", "EAN-13 takes 12 or 13 digits, not 2"},
        {"bsUpcE", "425261", "UPC-E takes 11 or 12 digits, not 6"},
        {"bsInterleaved2of5", "12AB34",
         "Interleaved 2 of 5 takes digits only; \"A\" is not a "
         "digit"},
        {"bsGS1128", QStringLiteral("(420)Caf\u00e9"),
         QStringLiteral("GS1-128 data may hold only the GS1 character set; \"\u00e9\" is not "
                        "in it")},
        {"bsGS1128", "(01)12345678901232", "the check digit of AI (01) should be 1, not 2"},
    };
    for (const Case& c : cases) {
        const QString out = Path(QStringLiteral("refused.png"));
        CommandRun run = Strellis({"--symbology", c.symbology, "--data", c.data, "-o", out});
        EXPECT_EQ(run.status, 1) << c.symbology;
        // arg() puts the data in verbatim, so the message must echo the input exactly as given.
        EXPECT_TRUE(run.err.contains(QStringLiteral("\"%1\" is not valid").arg(c.data)))
            << c.symbology << ": " << run.err.toStdString();
        EXPECT_TRUE(run.err.contains(c.reason)) << c.symbology << ": " << run.err.toStdString();
        EXPECT_FALSE(QFile::exists(out)) << c.symbology;
        run = Strellis({"--symbology", c.symbology, "--data", c.data, "--no-check", "-o", out});
        EXPECT_EQ(run.status, 0) << c.symbology << ": " << run.err.toStdString();
        EXPECT_TRUE(QFile::remove(out)) << c.symbology;
    }
    // Long data is not echoed whole.
    const CommandRun tooLong =
        Strellis({"--symbology", "QRCode", "--data", QString(10000, QLatin1Char('7')), "--dump"});
    // Ten thousand digits are more than a QR symbol can hold, so the drawing fails (3). The
    // message stays under 400 characters and gives the length instead of the data.
    EXPECT_EQ(tooLong.status, 3);
    EXPECT_LT(tooLong.err.size(), 400) << tooLong.err.left(400).toStdString();
    EXPECT_TRUE(tooLong.err.contains("10000 characters")) << tooLong.err.left(400).toStdString();
}

// Each setting makes the Code128 symbol for "Strellis" bigger than a 200-inch page, whatever the
// output. Example: set B needs 11 + 8×11 + 11 + 13 = 123 modules, and at 3 inches a module that is
// 369 inches before margins. The run must end with status 2, print nothing to standard output and
// leave no file.
TEST_F(BarcodeCommand, SymbolLargerThanAPageIsRefused) {
    struct Case {
        QString setting;
        QString output; // file name, or empty for --dump
    } cases[] = {
        {"BarWidth=1e9", "a.png"}, {"BarWidth=1e9", "a.pdf"},  {"BarWidth=1e9", {}},
        {"BarWidth=3", "b.png"},   {"BarHeight=250", "c.pdf"}, {"BarHeight=1e300", {}},
    };
    for (const Case& c : cases) {
        const QString out = c.output.isEmpty() ? QString() : Path(c.output);
        QStringList args = {"--symbology", "Code128", "--data", "Strellis", "--set", c.setting};
        // An empty output name means the case dumps the modules instead of writing a file.
        args += out.isEmpty() ? QStringList{"--dump"} : QStringList{"-o", out};
        const CommandRun run = Strellis(args);
        EXPECT_EQ(run.status, 2) << c.setting.toStdString() << " " << c.output.toStdString();
        EXPECT_TRUE(run.err.contains("larger than the 200 inches a side a page can have"))
            << run.err.toStdString();
        EXPECT_TRUE(run.out.isEmpty());
        if (!out.isEmpty()) {
            EXPECT_FALSE(QFile::exists(out)) << c.output.toStdString();
        }
    }
    // Large but within a page: drawn, and read back.
    const QString big = Path(QStringLiteral("big.png"));
    // 123 modules of 0.5 inch make about 61.5 inches, well under the limit. At 20 dpi a module is
    // 10 pixels, so the picture stays small.
    const CommandRun run =
        Strellis({"--symbology", "Code128", "--data", "Strellis", "--set", "BarWidth=0.5", "--set",
                  "BarHeight=4", "--dpi", "20", "-o", big});
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    const auto decoded = strellis::testing::DecodeImage(QImage(big), "Code128");
    ASSERT_TRUE(decoded.ok);
    EXPECT_EQ(decoded.text, "Strellis");
}

// Counts the dark runs in each dumped row; a run begins at a '1' that starts the row or follows a
// '0'. Because every bar crosses the tracker row, the largest count is the number of bars. A dump
// that dropped or merged bars would give fewer than the 65 expected.
TEST_F(BarcodeCommand, DumpKeepsEveryBarOfAFourStateSymbol) {
    const CommandRun run =
        Strellis({"--symbology", "bsUspsOneCode4CB", "--data", "01234567094987654321", "--dump"});
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    int bars = 0;
    for (const QString& row : run.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        // Every bar crosses the tracker band: the row with the most dark runs.
        int runs = 0;
        for (int i = 0; i < row.size(); ++i)
            if (row[i] == QLatin1Char('1') && (i == 0 || row[i - 1] == QLatin1Char('0')))
                ++runs;
        bars = std::max(bars, runs);
    }
    EXPECT_EQ(bars, 65);
}

// Each case must leave the whole one-pixel border near white (grey above 200 of 255). Then, where
// a format is named, the picture must decode. The four-state symbol has an empty format, so only
// its border is checked.
TEST_F(BarcodeCommand, PicturesHoldTheWholeSymbolInItsQuietZone) {
    struct Case {
        const char* symbology;
        const char* data;
        const char* format;
    } cases[] = {
        {"bsEan13", "400638133393", "EAN-13"},
        {"bsGS1128", "(01)12345678901231(10)ABC", "Code128"},
        {"bsQRCode", "https://www.strellis.org", "QRCode"},
        {"bsUspsOneCode4CB", "01234567094987654321", ""},
    };
    for (const Case& c : cases) {
        const QString out = Path(QStringLiteral("whole.png"));
        const CommandRun run = Strellis({"--symbology", c.symbology, "--data", c.data, "-o", out});
        ASSERT_EQ(run.status, 0) << c.symbology << ": " << run.err.toStdString();
        // After the conversion to Grayscale8, qGray reads one level per pixel; the 200 threshold
        // lets light anti-aliasing through but not ink.
        const QImage image = QImage(out).convertToFormat(QImage::Format_Grayscale8);
        // Nothing touches the edges: the text and the bars lie inside the margin.
        for (int x = 0; x < image.width(); ++x)
            for (int y : {0, image.height() - 1})
                ASSERT_GT(qGray(image.pixel(x, y)), 200) << c.symbology << " at " << x << "," << y;
        for (int y = 0; y < image.height(); ++y)
            for (int x : {0, image.width() - 1})
                ASSERT_GT(qGray(image.pixel(x, y)), 200) << c.symbology << " at " << x << "," << y;
        if (*c.format) {
            const auto decoded = strellis::testing::DecodeImage(image, c.format);
            EXPECT_TRUE(decoded.ok) << c.symbology;
        }
    }
}

TEST_F(BarcodeCommand, AztecSymbolsReadAt300Dpi) {
    for (int i = 0; i < 10; ++i) {
        // The data grows with i, from one "Strellis Aztec 0 " (17 characters) to ten copies of
        // "Strellis Aztec 9 " (170 characters), so the symbols get larger. Each must read back
        // exactly, trailing space included.
        const QString data = QStringLiteral("Strellis Aztec %1 ").arg(i).repeated(i + 1);
        const QString out = Path(QStringLiteral("aztec%1.png").arg(i));
        const CommandRun run =
            Strellis({"--symbology", "bsAztec", "--data", data, "--dpi", "300", "-o", out});
        ASSERT_EQ(run.status, 0) << run.err.toStdString();
        const QImage image(out);
        const auto decoded = strellis::testing::DecodeImage(image, "Aztec");
        ASSERT_TRUE(decoded.ok) << "symbol " << i;
        EXPECT_EQ(QString::fromStdString(decoded.text), data);
    }
}

// Module edges lie on pixel edges at any resolution (no grey seams), and a symbol keeps its
// true size: an EAN-13 drawn at 600 dpi is about three times as wide as at 203 dpi (its
// thirteenth-of-a-module bar corrections do not blow the picture up).
TEST_F(BarcodeCommand, ModulesFallOnWholePixelsAtTrueSize) {
    // Each matrix symbol is drawn at 203, 300 and 600 dpi and must have no grey pixels, only
    // near-black and near-white ones.
    struct Case {
        const char* symbology;
        const char* data;
    } matrixCases[] = {
        {"bsAztec", "Aztec sample 1 HELLO WORLD 12345"},
        {"bsQRCode", "https://www.strellis.org"},
        {"bsDataMatrix", "DM 12345"},
    };
    for (const Case& c : matrixCases)
        for (const char* dpi : {"203", "300", "600"}) {
            const QString out = Path(QStringLiteral("grid.png"));
            const CommandRun run =
                Strellis({"--symbology", c.symbology, "--data", c.data, "--dpi", dpi, "-o", out});
            ASSERT_EQ(run.status, 0) << c.symbology << ": " << run.err.toStdString();
            const QImage image = QImage(out).convertToFormat(QImage::Format_Grayscale8);
            // Pixel levels from 9 to 246 count as grey. A module edge that fell inside a pixel
            // would blend black and white into such a level.
            int grey = 0;
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x)
                    if (const int g = qGray(image.pixel(x, y)); g > 8 && g < 247)
                        ++grey;
            EXPECT_EQ(grey, 0) << c.symbology << " at " << dpi << " dpi";
        }

    QList<int> widths;
    for (const char* dpi : {"203", "600"}) {
        const QString out = Path(QStringLiteral("ean%1.png").arg(dpi));
        const CommandRun run =
            Strellis({"--symbology", "bsEan13", "--data", "400638133393", "--dpi", dpi, "-o", out});
        ASSERT_EQ(run.status, 0) << run.err.toStdString();
        const QImage image(out);
        EXPECT_TRUE(strellis::testing::DecodeImage(image, "EAN-13").ok) << dpi << " dpi";
        widths.append(image.width());
    }
    // 600 / 203 ≈ 2.956, so the width ratio must lie between about 2.81 and 3.11. Each picture
    // must also decode as EAN-13.
    EXPECT_NEAR(double(widths[1]) / widths[0], 600.0 / 203.0, 0.15);
}
