// The data page driven through the real grid, commands and dialogs.

#include "app/project/label_project.h"
#include "data/data_table.h"
#include "data/sources/xlsx_writer.h"
#include "design/datapage/choose_table_dialog.h"
#include "design/datapage/connection_dialog.h"
#include "design/datapage/data_page.h"
#include "design/datapage/sequence_dialog.h"
#include "design/datapage/sql_maker_dialog.h"
#include "design/mainwindow/main_window.h"
#include "design/mainwindow/ribbon.h"
#include "design/surface/document_editor.h"
#include "design/widgets/data_table_model.h"
#include "model/document.h"
#include "model/text_graph.h"
#include "support/barcode_check.h"
#include "support/scripted_prompts.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <QUndoStack>

#include <gtest/gtest.h>

#include <functional>

using namespace strellis;
using namespace strellis::design;

namespace {

// Answers the modal windows that appear, in order: each answer gets the modal widget.
class ModalAnswers {
public:
    // Polls every 10 ms for the active modal widget and hands each new one to the next answer, in
    // order. It must be built before the command that opens the modal, since that modal's own
    // event loop blocks the test until an answer closes it; the timer keeps firing inside that
    // loop. Once the answers are used up, later modals are left alone.
    explicit ModalAnswers(QList<std::function<void(QWidget*)>> answers)
        : FAnswers(std::move(answers)) {
        FTimer.setInterval(10);
        QObject::connect(&FTimer, &QTimer::timeout, [this] {
            QWidget* modal = QApplication::activeModalWidget();
            // A modal that was already answered may still be active while it closes; comparing
            // with FLast keeps it from getting a second answer.
            if (!modal || modal == FLast || FAnswers.isEmpty())
                return;
            FLast = modal;
            // Message box texts are taken before the answer runs and closes the box; modals of any
            // other kind add nothing to Texts.
            if (auto* box = qobject_cast<QMessageBox*>(modal))
                Texts << box->text();
            FAnswers.takeFirst()(modal);
        });
        FTimer.start();
    }
    bool AllAnswered() const { return FAnswers.isEmpty(); }
    QStringList Texts; // texts of the message boxes seen

private:
    QList<std::function<void(QWidget*)>> FAnswers;
    // A QPointer turns null when the answered window is deleted, so a later dialog created at the
    // same address is not mistaken for the old one.
    QPointer<QWidget> FLast;
    QTimer FTimer;
};

// Presses Cancel on every progress window as soon as it shows, and counts them.
class CancelProgress : public QObject {
public:
    // An application-wide filter sees the Show event of every progress dialog wherever it is
    // created; the destructor removes it, so no filter stays installed after the object is gone.
    CancelProgress() { qApp->installEventFilter(this); }
    ~CancelProgress() override { qApp->removeEventFilter(this); }
    QStringList Shown; // their labels
    bool Cancel = true;

protected:
    bool eventFilter(QObject* object, QEvent* event) override {
        auto* progress = qobject_cast<QProgressDialog*>(object);
        // Only the Show event counts, so each dialog is recorded once for each time it is shown.
        if (progress && event->type() == QEvent::Show) {
            Shown << progress->findChild<QLabel*>()->text();
            if (Cancel) {
                auto* button = progress->findChild<QPushButton*>();
                // Clicked once the dialog is on screen (the operation turns the event loop).
                QMetaObject::invokeMethod(
                    button, [button] { QTest::mouseClick(button, Qt::LeftButton); },
                    Qt::QueuedConnection);
            }
        }
        // The event is never consumed, so the dialog still shows as it would without the filter.
        return false;
    }
};

std::function<void(QWidget*)> Press(QMessageBox::StandardButton button) {
    return [button](QWidget* w) {
        auto* box = qobject_cast<QMessageBox*>(w);
        if (!box) {
            // Another window than the question expected: the test fails instead of waiting.
            ADD_FAILURE() << "expected a message box, got " << w->metaObject()->className();
            // Rejecting ends the unexpected dialog's modal loop, so the command returns and the
            // test reaches its remaining checks.
            QMetaObject::invokeMethod(w, "reject");
            return;
        }
        box->button(button)->click();
    };
}

// Fills a QInputDialog with the text and accepts it; any other window is failed and rejected the
// same way as in Press.
std::function<void(QWidget*)> Type(const QString& text) {
    return [text](QWidget* w) {
        auto* input = qobject_cast<QInputDialog*>(w);
        if (!input) {
            ADD_FAILURE() << "expected a text prompt, got " << w->metaObject()->className();
            QMetaObject::invokeMethod(w, "reject");
            return;
        }
        input->setTextValue(text);
        input->accept();
    };
}

class DataPageTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        // XDG_DATA_HOME is pointed into the temporary directory before the window is built, and
        // the window gets its own settings file there, so a run neither reads nor writes the
        // user's data or settings.
        qputenv("XDG_DATA_HOME", dir.filePath(QStringLiteral("data")).toUtf8());
        window = std::make_unique<TForm_Main>(dir.filePath(QStringLiteral("settings.conf")));
        prompts.Modal = false; // message boxes here are answered by ModalAnswers
        // Text and file prompts go through the scripted prompts; a test that needs the real
        // dialogs switches with SetPrompts(window, nullptr) and sets them back afterwards.
        SetPrompts(window.get(), &prompts);
        InstallDataPage(*window);
        window->resize(1100, 700);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        window->Ribbon()->SetCurrentIndex(2); // the data page
        page = window->findChild<TDataPage*>();
        ASSERT_NE(page, nullptr);
        ASSERT_TRUE(window->DataPageShown());
        // The grid is taken once here; the tests reach the shown cells through its model.
        grid = page->Grid();
    }
    void TearDown() override {
        // The window is still null if SetUp stopped at its first ASSERT. The modified flag is
        // cleared first, so the window is closed on an unmodified document whatever the test did
        // to it.
        if (window) {
            window->SetDocumentModified(false);
            window->close();
        }
    }

    // The table is addressed as Cell(column, row), with data from 1 and row 0 the header: grid
    // model index (record r, column c) is Table().Cell(c + 1, r + 1), so the typed cell at model
    // (0, 0) is checked as Cell(1, 1).
    data::TDataTable& Table() { return window->Project().Table(); }

    // An ASSERT in a void helper returns from it, so a missing or disabled command fails the test
    // and is never triggered.
    void Trigger(const char* name) {
        QAction* a = window->Action(QLatin1String(name));
        ASSERT_NE(a, nullptr) << name;
        ASSERT_TRUE(a->isEnabled()) << name;
        a->trigger();
    }
    // Makes a grid cell current as a click does (model coordinates: record and data column
    // from 0).
    void Click(int record, int column) {
        const QModelIndex index = grid->model()->index(record, column);
        // scrollTo comes first because the visual rectangle of a row outside the viewport, such as
        // record 99999, cannot be clicked.
        grid->scrollTo(index);
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(index).center());
        ASSERT_EQ(grid->currentIndex(), index);
    }
    QString Shown(int record, int column) const {
        return grid->model()->index(record, column).data().toString();
    }
    QStringList Headers() const {
        QStringList out;
        for (int c = 0; c < grid->model()->columnCount(); ++c)
            out << grid->model()->headerData(c, Qt::Horizontal).toString();
        return out;
    }
    // The file is closed when f goes out of scope at the return, so the bytes are on disk before
    // the caller uses the path.
    QString WriteFile(const QString& name, const QByteArray& bytes) {
        const QString path = dir.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }
    // Every file chooser answers `path` from now on.
    void ChooseFile(const QString& path) {
        // Replaces any earlier standing answer; the optional always holds the path, so the file
        // prompt is never answered as cancelled.
        prompts.Standing = [path](const QString&, const QString&) {
            return std::optional<QString>(path);
        };
    }
    // The first message box, the question asked before the project's table is replaced, is
    // answered Yes; the second is answered by keepHeaders. AllAnswered fails the test if either
    // box never appeared.
    void Import(const QString& path, bool keepHeaders = false) {
        ChooseFile(path);
        ModalAnswers answers(
            {Press(QMessageBox::Yes), Press(keepHeaders ? QMessageBox::Yes : QMessageBox::No)});
        Trigger("Act_DataImport");
        EXPECT_TRUE(answers.AllAnswered());
    }

    QTemporaryDir dir;
    strellis::testing::TScriptedPrompts prompts;
    std::unique_ptr<TForm_Main> window;
    TDataPage* page = nullptr;
    QTableView* grid = nullptr;
};

TEST_F(DataPageTest, ImportEditAddColumnQuantityUndoSortAndExport) {
    Import(WriteFile(QStringLiteral("items.csv"), "Name,Qty\nB,2\nA,3\nC,1\n"));
    EXPECT_EQ(Headers(), (QStringList{"Name", "Qty"}));
    ASSERT_EQ(grid->model()->rowCount(), 3);
    // Record 1 is the file's second data line, A: nothing is sorted yet, so the grid keeps the
    // order of the file.
    EXPECT_EQ(Shown(1, 0), QStringLiteral("A"));
    EXPECT_TRUE(window->DocumentModified());

    // Typing into a cell edits it.
    Click(0, 0);
    QTest::keyClick(grid, Qt::Key_F2);
    auto* editor = qobject_cast<QLineEdit*>(grid->indexWidget(grid->currentIndex()));
    ASSERT_NE(editor, nullptr);
    editor->selectAll();
    QTest::keyClicks(editor, QStringLiteral("Bee"));
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents(); // the delegate commits on the next turn of the loop
    EXPECT_EQ(Table().Cell(1, 1), QStringLiteral("Bee"));

    // A new column goes before the current one.
    Click(0, 1);
    {
        ModalAnswers answers({Type(QStringLiteral("  Price "))});
        // The name typed with spaces around it comes back trimmed, and the new column lands
        // between Name and Qty because Qty was the current column.
        Trigger("Act_DataAddCol");
        EXPECT_TRUE(answers.AllAnswered());
    }
    EXPECT_EQ(Headers(), (QStringList{"Name", "Price", "Qty"}));

    // The quantity column is marked in the grid and the command shows checked.
    Click(0, 2);
    Trigger("Act_DataAmountCol");
    // Model column 2 is Qty, pushed right by the new Price column, which is table column 3.
    EXPECT_EQ(Table().QuantityCtrlCol, 3);
    EXPECT_EQ(grid->model()->index(1, 2).data(Qt::BackgroundRole).value<QColor>(),
              QColor(255, 255, 225));
    EXPECT_TRUE(window->Action(QStringLiteral("Act_DataAmountCol"))->isChecked());

    // Undo walks back through the quantity, the column and the typed cell.
    Trigger("QAct_Undo");
    EXPECT_EQ(Table().QuantityCtrlCol, -1);
    Trigger("QAct_Undo");
    EXPECT_EQ(Headers(), (QStringList{"Name", "Qty"}));
    Trigger("QAct_Undo");
    EXPECT_EQ(Shown(0, 0), QStringLiteral("B"));
    Trigger("QAct_Redo");
    EXPECT_EQ(Shown(0, 0), QStringLiteral("Bee"));

    // A header click sorts, a second one reverses, unsort restores the read order.
    QHeaderView* header = grid->horizontalHeader();
    // The click lands 10 pixels into section 0, the Name header, at half the header's height.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(0) + 10, header->height() / 2));
    EXPECT_EQ((QStringList{Shown(0, 0), Shown(1, 0), Shown(2, 0)}), (QStringList{"A", "Bee", "C"}));
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(0) + 10, header->height() / 2));
    EXPECT_EQ((QStringList{Shown(0, 0), Shown(1, 0), Shown(2, 0)}), (QStringList{"C", "Bee", "A"}));
    Trigger("Act_DataSortNone");
    // Bee, A, C is the order in which the rows were read, with B edited to Bee.
    EXPECT_EQ((QStringList{Shown(0, 0), Shown(1, 0), Shown(2, 0)}), (QStringList{"Bee", "A", "C"}));

    // The export holds what the grid shows.
    const QString out = dir.filePath(QStringLiteral("out.csv"));
    ChooseFile(out);
    Trigger("Act_DataExport");
    QFile f(out);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QString text = QString::fromUtf8(f.readAll());
    // A leading byte order mark, when written, is dropped before the text is split into lines on
    // CRLF.
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    QStringList lines = text.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    // The expected file is the header line and then each row as the grid shows it, cells joined by
    // commas; none of these cells needs quoting.
    QStringList expected{Headers().join(QLatin1Char(','))};
    for (int r = 0; r < grid->model()->rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < grid->model()->columnCount(); ++c)
            cells << Shown(r, c);
        expected << cells.join(QLatin1Char(','));
    }
    EXPECT_EQ(lines, expected);
}

// On the data page Undo and Redo follow the grid's own history, whatever the label's holds;
// back on the label they follow the label's again.
TEST_F(DataPageTest, UndoAndRedoFollowTheGridHistory) {
    QAction* undo = window->Action(QStringLiteral("QAct_Undo"));
    QAction* redo = window->Action(QStringLiteral("QAct_Redo"));
    // Ribbon index 1 is the label's design page and 2 the data page; processEvents lets the switch
    // take effect before DataPageShown is checked.
    const auto showLabel = [&](bool label) {
        window->Ribbon()->SetCurrentIndex(label ? 1 : 2);
        QApplication::processEvents();
        ASSERT_EQ(window->DataPageShown(), !label);
    };
    showLabel(true);
    window->Editor()->SaveUndoState(); // a step on the label's history
    ASSERT_TRUE(undo->isEnabled());
    showLabel(false);
    EXPECT_FALSE(undo->isEnabled());                         // the grid's history is empty
    Import(WriteFile(QStringLiteral("u.csv"), "Name\nA\n")); // the import is the first step
    EXPECT_TRUE(undo->isEnabled());
    EXPECT_FALSE(redo->isEnabled());

    Click(0, 0);
    Trigger("Act_DataAddRow");
    EXPECT_TRUE(undo->isEnabled());
    EXPECT_FALSE(redo->isEnabled());
    // Two undos take back the added row and then the import, which empties the grid's history.
    Trigger("QAct_Undo");
    Trigger("QAct_Undo");
    EXPECT_FALSE(undo->isEnabled());
    EXPECT_TRUE(redo->isEnabled());

    // Back on the label its own step can be undone again and nothing is waiting to be redone; back
    // on the grid the two grid steps are still waiting to be redone.
    showLabel(true);
    EXPECT_TRUE(undo->isEnabled());
    EXPECT_FALSE(redo->isEnabled());
    showLabel(false);
    EXPECT_FALSE(undo->isEnabled());
    EXPECT_TRUE(redo->isEnabled());
}

// The export dialog's switch writes cells that a spreadsheet would run as formulas as they
// stand; left off, they get an apostrophe. The dialog remembers the choice.
TEST_F(DataPageTest, CsvExportDialogSwitchesBetweenGuardedAndRawCells) {
    Import(WriteFile(QStringLiteral("cells.csv"), "Cell\n=2+3\n@SUM(1)\n-5\n"));
    // Each pass exports the same imported table once; the guarded file puts an apostrophe before
    // the cells starting with = and @, while -5 is written as it is in both.
    const struct {
        bool raw;
        const char* file;
        QByteArray rows;
    } cases[] = {
        {false, "guarded.csv", "'=2+3\r\n'@SUM(1)\r\n-5\r\n"},
        {true, "raw.csv", "=2+3\r\n@SUM(1)\r\n-5\r\n"},
    };
    // Without scripted prompts the real QFileDialog opens, carrying the PromptOption switch these
    // answers look for.
    SetPrompts(window.get(), nullptr); // the real file dialog, with its switch
    for (const auto& c : cases) {
        const QString out = dir.filePath(QString::fromLatin1(c.file));
        bool seen = false;
        bool checkedWhenShown = false;
        // Clicks the switch only when its state differs from the case. The first pass leaves it
        // off and the second turns it on, so both times it is shown off; checkedWhenShown records
        // that.
        ModalAnswers answers({[&](QWidget* w) {
            auto* dialog = qobject_cast<QFileDialog*>(w);
            ASSERT_NE(dialog, nullptr) << w->metaObject()->className();
            auto* raw = dialog->findChild<QCheckBox*>(QStringLiteral("PromptOption"));
            ASSERT_NE(raw, nullptr);
            ASSERT_TRUE(raw->isVisible());
            seen = true;
            checkedWhenShown = raw->isChecked();
            if (raw->isChecked() != c.raw)
                QTest::mouseClick(raw, Qt::LeftButton, {}, raw->rect().center());
            dialog->selectFile(out);
            auto* buttons = dialog->findChild<QDialogButtonBox*>();
            ASSERT_NE(buttons, nullptr);
            QTest::mouseClick(buttons->button(QDialogButtonBox::Save), Qt::LeftButton);
        }});
        Trigger("Act_DataExport");
        EXPECT_TRUE(seen) << c.file;
        EXPECT_FALSE(checkedWhenShown) << c.file; // the first export starts guarded
        QFile f(out);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << c.file;
        // The file starts with the UTF-8 byte order mark and the header line, with CRLF after
        // every line.
        EXPECT_EQ(f.readAll(), QByteArray("\xEF\xBB\xBF"
                                          "Cell\r\n") +
                                   c.rows)
            << c.file;
    }
    // Scripted prompts are restored for the other helpers; the page keeps the choice of the last
    // export, which was on.
    SetPrompts(window.get(), &prompts);
    EXPECT_TRUE(page->ExportRawCells);
}

// Refused commands show the language table's message and change nothing.
TEST_F(DataPageTest, RefusedCommandsShowTheirMessage) {
    Import(WriteFile(QStringLiteral("two.csv"), "Name,Qty\nA,1\n"));
    const data::TDataTable before = Table();
    struct Case {
        const char* command;
        QString answer;
        QString message;
    };
    // Three spaces trim to a blank name and Qty already exists, so both column additions are
    // refused with one text; renaming a column to Qty is refused with its own.
    const QList<Case> cases{
        {"Act_DataAddCol", QStringLiteral("   "),
         QStringLiteral("You input a blank name or this name has been exist!")},
        {"Act_DataAddCol", QStringLiteral("Qty"),
         QStringLiteral("You input a blank name or this name has been exist!")},
        {"Act_RenameCol", QStringLiteral("Qty"), QStringLiteral("The column already exists!")},
    };
    for (const Case& c : cases) {
        Click(0, 0);
        // The text prompt comes first, then the refusal; only message boxes are recorded, so Texts
        // holds just the refusal.
        ModalAnswers answers({Type(c.answer), Press(QMessageBox::Ok)});
        Trigger(c.command);
        EXPECT_TRUE(answers.AllAnswered()) << c.command;
        EXPECT_EQ(answers.Texts, QStringList{c.message}) << c.command;
        EXPECT_TRUE(Table() == before) << c.command;
    }
    // Cancel on the delete question keeps the row; Yes removes it.
    Click(0, 0);
    {
        // Cancel answers the delete question, and Texts shows it was that question that appeared.
        ModalAnswers answers({Press(QMessageBox::Cancel)});
        Trigger("Act_DataDelRow");
        EXPECT_EQ(answers.Texts,
                  QStringList{QStringLiteral("Are you sure you want to delete this row?")});
    }
    EXPECT_TRUE(Table() == before);
}

TEST_F(DataPageTest, SequenceFillsTheCurrentColumnDownwards) {
    Import(WriteFile(QStringLiteral("s.csv"), "Code,Name\nx,a\ny,b\n"));
    Click(1, 0); // second record
    // The To field is typed as 010, three characters that set the padding; step 4 from the From
    // value, 1 as the expected values show, gives 1, 5 and 9 with the prefix A.
    ModalAnswers answers({[](QWidget* w) {
        auto* dialog = qobject_cast<TForm_SequenceData*>(w);
        ASSERT_NE(dialog, nullptr);
        auto* to = dialog->findChild<QSpinBox*>(QStringLiteral("SEdt_To"));
        to->selectAll();
        QTest::keyClicks(to, QStringLiteral("010"));
        dialog->findChild<QSpinBox*>(QStringLiteral("SEdt_Step"))->setValue(4);
        QTest::keyClicks(dialog->findChild<QLineEdit*>(QStringLiteral("Edt_Prefix")),
                         QStringLiteral("A"));
        dialog->findChild<QPushButton*>(QStringLiteral("Btn_OK"))->click();
    }});
    Trigger("Act_DataSequence");
    ASSERT_TRUE(answers.AllAnswered());
    // 1, 5, 9 padded to the three typed characters, from the second record down.
    ASSERT_EQ(grid->model()->rowCount(), 4);
    EXPECT_EQ((QStringList{Shown(0, 0), Shown(1, 0), Shown(2, 0), Shown(3, 0)}),
              (QStringList{"x", "A001", "A005", "A009"}));
    EXPECT_EQ(Shown(0, 1), QStringLiteral("a"));
    EXPECT_EQ(Shown(1, 1), QStringLiteral("b"));
    // A single undo takes back both the written values and the added row.
    Trigger("QAct_Undo");
    EXPECT_EQ(grid->model()->rowCount(), 2);
    EXPECT_EQ(Shown(1, 0), QStringLiteral("y"));
}

// The dialog's width, prefix and suffix shape the values; its preview shows the first three
// before they are written, and the grid gets exactly those first.
TEST_F(DataPageTest, SequenceDialogWidthPrefixSuffixAndPreview) {
    // Case one has twelve values, so the preview shows three and then an ellipsis; case two has
    // exactly three and no ellipsis; case three steps by 10 with width 3 and gives 010, 020 and
    // 030 before kg.
    const struct {
        int from, to, step, width;
        const char* prefix;
        const char* suffix;
        const char* preview;
    } cases[] = {
        {1, 12, 1, 5, "S-", "/X", "S-00001/X, S-00002/X, S-00003/X, ..."},
        {7, 9, 1, 0, "", "", "7, 8, 9"},
        {10, 30, 10, 3, "", "kg", "010kg, 020kg, 030kg"},
    };
    for (const auto& c : cases) {
        // Each case imports a one-record table again, so values written by the case before are
        // gone.
        Import(WriteFile(QStringLiteral("seq.csv"), "Code\nx\n"));
        Click(0, 0);
        QString preview;
        ModalAnswers answers({[&](QWidget* w) {
            auto* dialog = qobject_cast<TForm_SequenceData*>(w);
            ASSERT_NE(dialog, nullptr);
            dialog->findChild<QSpinBox*>(QStringLiteral("SEdt_From"))->setValue(c.from);
            auto* to = dialog->findChild<QSpinBox*>(QStringLiteral("SEdt_To"));
            to->selectAll();
            QTest::keyClicks(to, QString::number(c.to));
            dialog->findChild<QSpinBox*>(QStringLiteral("SEdt_Step"))->setValue(c.step);
            auto* width = dialog->findChild<QSpinBox*>(QStringLiteral("SEdt_Width"));
            ASSERT_NE(width, nullptr);
            width->setValue(c.width);
            for (const auto& [name, text] :
                 {std::pair{"Edt_Prefix", c.prefix}, std::pair{"Edt_Suffix", c.suffix}}) {
                // Each field is cleared first so it holds only the case's text; an empty text
                // leaves the field empty.
                auto* edit = dialog->findChild<QLineEdit*>(QString::fromLatin1(name));
                edit->clear();
                QTest::keyClicks(edit, QString::fromUtf8(text));
            }
            preview = dialog->findChild<QLabel*>(QStringLiteral("Lbl_Preview"))->text();
            // Only the five-wide case saves a picture of the dialog.
            if (c.width == 5)
                strellis::testing::SaveArtifact(dialog->grab().toImage(),
                                                QStringLiteral("data_sequence_dialog.png"));
            dialog->findChild<QPushButton*>(QStringLiteral("Btn_OK"))->click();
        }});
        Trigger("Act_DataSequence");
        ASSERT_TRUE(answers.AllAnswered());
        EXPECT_EQ(preview, QString::fromUtf8(c.preview));
        QStringList shown{Shown(0, 0), Shown(1, 0), Shown(2, 0)};
        // The grid's first three values must equal the preview with its trailing ellipsis removed.
        EXPECT_EQ(shown.join(QStringLiteral(", ")),
                  QString::fromUtf8(c.preview).remove(QStringLiteral(", ...")));
    }
}

TEST_F(DataPageTest, WorkbookSheetChosenInTheChooserThenLinkedAndRefreshed) {
    const QString book = dir.filePath(QStringLiteral("book.xlsx"));
    // Rewrites book.xlsx with an empty first sheet, Empty, and then Items holding a header, Apple
    // and lastRow, so the link must go through the chooser to get past the first sheet.
    const auto write = [&](const QByteArray& lastRow) {
        strellis::testing::WriteXlsx(
            book,
            {{QStringLiteral("Empty"), strellis::testing::WorksheetXml("")},
             {QStringLiteral("Items"),
              strellis::testing::WorksheetXml("<row r=\"1\"><c t=\"inlineStr\"><is><t>Item</t></is>"
                                              "</c></row><row r=\"2\"><c t=\"inlineStr\"><is><t>"
                                              "Apple</t></is></c></row>" +
                                              lastRow)}});
    };
    write("");
    ChooseFile(book);
    // Yes to replacing the project's table, then the chooser, where Items is picked and OK
    // pressed.
    ModalAnswers answers(
        {Press(QMessageBox::Yes), [](QWidget* w) {
             auto* chooser = qobject_cast<TForm_ChooseAccessTable*>(w);
             ASSERT_NE(chooser, nullptr) << w->metaObject()->className();
             auto* tables = chooser->findChild<QComboBox*>(QStringLiteral("CBox_Tables"));
             ASSERT_GE(tables->findText(QStringLiteral("Items")), 0);
             tables->setCurrentIndex(tables->findText(QStringLiteral("Items")));
             strellis::testing::SaveArtifact(chooser->grab().toImage(),
                                             QStringLiteral("data_sheet_chooser.png"));
             chooser->findChild<QPushButton*>(QStringLiteral("Btn_OK"))->click();
         }});
    Trigger("Act_DataLink");
    ASSERT_TRUE(answers.AllAnswered());
    EXPECT_EQ(Headers(), QStringList{"Item"});
    ASSERT_EQ(grid->model()->rowCount(), 1);
    EXPECT_EQ(Shown(0, 0), QStringLiteral("Apple"));
    EXPECT_EQ(window->Project().Setting().DataFrom, data::dfLink);
    // A linked table is read-only in the grid.
    EXPECT_FALSE(grid->model()->flags(grid->model()->index(0, 0)) & Qt::ItemIsEditable);
    const QString info = page->findChild<QLabel*>(QStringLiteral("Lbl_DataSource"))->text();
    EXPECT_TRUE(info.contains(QStringLiteral("book.xlsx")) &&
                info.contains(QStringLiteral("Items")))
        << info.toStdString();

    // The file changes; a refresh reads the same sheet again without asking.
    write("<row r=\"3\"><c t=\"inlineStr\"><is><t>Pear</t></is></c></row>");
    // No ModalAnswers is alive here, so a chooser or a question would block the test; the refresh
    // has to go through without one.
    Trigger("Act_DataRefresh");
    ASSERT_EQ(grid->model()->rowCount(), 2);
    EXPECT_EQ(Shown(1, 0), QStringLiteral("Pear"));
}

// An Access table chosen in the chooser; Cancel there keeps the table as it was.
TEST_F(DataPageTest, AccessTableChosenInTheChooser) {
    QFile packed(QStringLiteral(STRELLIS_TEST_DATA "/sources/fruit.mdb.qz"));
    ASSERT_TRUE(packed.open(QIODevice::ReadOnly));
    // The Access file is kept packed with qCompress and is unpacked into the temporary directory.
    const QString mdb = WriteFile(QStringLiteral("fruit.mdb"), qUncompress(packed.readAll()));
    // Builds an answer for the chooser, which must offer five tables; an empty name presses Cancel
    // instead of choosing.
    const auto choose = [](const QString& name) {
        return [name](QWidget* w) {
            auto* chooser = qobject_cast<TForm_ChooseAccessTable*>(w);
            ASSERT_NE(chooser, nullptr) << w->metaObject()->className();
            auto* tables = chooser->findChild<QComboBox*>(QStringLiteral("CBox_Tables"));
            EXPECT_EQ(tables->count(), 5);
            if (name.isEmpty()) {
                chooser->findChild<QPushButton*>(QStringLiteral("Btn_Cancel"))->click();
                return;
            }
            tables->setCurrentIndex(tables->findText(name));
            chooser->findChild<QPushButton*>(QStringLiteral("Btn_OK"))->click();
        };
    };
    ChooseFile(mdb);
    {
        ModalAnswers answers({Press(QMessageBox::Yes), choose(QStringLiteral("Veggie Salad"))});
        Trigger("Act_DataImport");
        ASSERT_TRUE(answers.AllAnswered());
    }
    EXPECT_EQ(Shown(2, 0), QStringLiteral("Pepper, Red Bell"));
    // ExFileName holds the name of the table chosen in the Access file.
    EXPECT_EQ(window->Project().Setting().ExFileName, QStringLiteral("Veggie Salad"));
    const data::TDataTable before = Table();
    {
        // Yes to the question, then Cancel in the chooser: the import stops and the table still
        // equals the one read before.
        ModalAnswers answers({Press(QMessageBox::Yes), choose(QString())});
        Trigger("Act_DataImport");
        ASSERT_TRUE(answers.AllAnswered());
    }
    EXPECT_TRUE(Table() == before);
}

TEST_F(DataPageTest, AMissingFileIsReportedAndTheTableKept) {
    Import(WriteFile(QStringLiteral("keep.csv"), "Name\nA\n"));
    const data::TDataTable before = Table();
    const QString missing = dir.filePath(QStringLiteral("gone.csv"));
    ChooseFile(missing);
    // Yes and No for the two import questions, then Ok on the error; the error is the third text
    // recorded and must name the missing file.
    ModalAnswers answers({Press(QMessageBox::Yes), Press(QMessageBox::No), Press(QMessageBox::Ok)});
    Trigger("Act_DataImport");
    ASSERT_TRUE(answers.AllAnswered());
    ASSERT_EQ(answers.Texts.size(), 3);
    EXPECT_TRUE(answers.Texts.last().contains(QStringLiteral("gone.csv")))
        << answers.Texts.last().toStdString();
    EXPECT_TRUE(Table() == before);
}

// A large table is served row by row: it scrolls and sorts through the grid.
TEST_F(DataPageTest, LargeTableScrollsAndSorts) {
    QByteArray csv = "Code\n";
    // Codes run from 100000 down to 1, padded to six digits so that text order and number order
    // agree.
    for (int i = 100000; i > 0; --i)
        csv += QByteArray::number(i).rightJustified(6, '0') + '\n';
    Import(WriteFile(QStringLiteral("big.csv"), csv));
    ASSERT_EQ(grid->model()->rowCount(), 100000);
    // qWait gives the view time to lay out and paint the last rows before the header click.
    grid->scrollToBottom();
    QTest::qWait(10);
    QHeaderView* header = grid->horizontalHeader();
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(0) + 10, header->height() / 2));
    // An ascending sort puts 000001 first and 100000 last, the reverse of the file.
    EXPECT_EQ(Shown(0, 0), QStringLiteral("000001"));
    EXPECT_EQ(Shown(99999, 0), QStringLiteral("100000"));
}

// A SQLite file chosen in the connection dialog, a query ticked in the builder, the rows in the
// grid.
TEST_F(DataPageTest, SqliteThroughTheConnectionDialogAndQueryBuilder) {
    const QString file = dir.filePath(QStringLiteral("shop.db"));
    {
        // The setup connection lives in an inner scope so that no QSqlDatabase copy of it is left
        // when removeDatabase runs.
        QSqlDatabase db =
            QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("fill"));
        db.setDatabaseName(file);
        ASSERT_TRUE(db.open());
        QSqlQuery q(db);
        ASSERT_TRUE(q.exec(QStringLiteral("CREATE TABLE Items (Name TEXT, Price INTEGER)")));
        // Fig's price is NULL, a row the query must still return.
        ASSERT_TRUE(q.exec(
            QStringLiteral("INSERT INTO Items VALUES ('Pear', 3), ('Apple', 2), ('Fig', NULL)")));
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("fill"));

    ModalAnswers answers(
        {[file](QWidget* w) {
             auto* link = qobject_cast<TForm_DataLink*>(w);
             ASSERT_NE(link, nullptr) << w->metaObject()->className();
             auto* driver = link->findChild<QComboBox*>(QStringLiteral("CBox_Driver"));
             ASSERT_GE(driver->findData(QStringLiteral("QSQLITE")), 0);
             driver->setCurrentIndex(driver->findData(QStringLiteral("QSQLITE")));
             QTest::keyClicks(link->findChild<QLineEdit*>(QStringLiteral("Edt_File")), file);
             link->findChild<QPushButton*>(QStringLiteral("Btn_OK"))->click();
         },
         [](QWidget* w) {
             auto* maker = qobject_cast<TForm_SQLMaker*>(w);
             ASSERT_NE(maker, nullptr) << w->metaObject()->className();
             auto* tree = maker->findChild<QTreeWidget*>(QStringLiteral("Tree_Tabels"));
             ASSERT_EQ(tree->topLevelItemCount(), 1);
             QTreeWidgetItem* items = tree->topLevelItem(0);
             ASSERT_EQ(items->text(0), QStringLiteral("Items"));
             // Tick the Name field only, then sort by it.
             items->setExpanded(true);
             // Child 0 of a table item is the all-fields entry, which turns partly checked when
             // only Name, child 1, is ticked.
             QTreeWidgetItem* name = items->child(1);
             ASSERT_EQ(name->text(0), QStringLiteral("Name"));
             QTest::mouseClick(tree->viewport(), Qt::LeftButton, {},
                               tree->visualItemRect(name).center());
             EXPECT_EQ(name->checkState(0), Qt::Checked);
             EXPECT_EQ(items->child(0)->checkState(0), Qt::PartiallyChecked);
             auto* terms = maker->findChild<QTabWidget*>(QStringLiteral("Pages_Terms"));
             terms->setCurrentWidget(maker->findChild<QWidget*>(QStringLiteral("lbSort")));
             auto* sort = maker->findChild<QTableWidget*>(QStringLiteral("lbSort"));
             // Row 0 of the sort grid: column 0 is the direction, column 1 the field.
             sort->item(0, 0)->setText(QStringLiteral("DESC"));
             sort->item(0, 1)->setText(QStringLiteral("Items.Name"));
             maker->findChild<QPushButton*>(QStringLiteral("Btn_GetSql"))->click();
             const QString sql =
                 maker->findChild<QPlainTextEdit*>(QStringLiteral("Memo_SQL"))->toPlainText();
             EXPECT_TRUE(sql.contains(QStringLiteral("ORDER BY Items.Name DESC")))
                 << sql.toStdString();
             maker->findChild<QPushButton*>(QStringLiteral("Btn_RunSQL"))->click();
             // Four preview rows: the header and the three items.
             EXPECT_EQ(maker->Preview().RowCount(), 4);
             strellis::testing::SaveArtifact(maker->grab().toImage(),
                                             QStringLiteral("data_sql_maker.png"));
             maker->findChild<QPushButton*>(QStringLiteral("Btn_OK"))->click();
         }});
    Trigger("Act_DataSQL");
    ASSERT_TRUE(answers.AllAnswered());
    EXPECT_EQ(Headers(), QStringList{"Name"});
    ASSERT_EQ(grid->model()->rowCount(), 3);
    // Descending by name gives Pear, Fig, Apple.
    EXPECT_EQ((QStringList{Shown(0, 0), Shown(1, 0), Shown(2, 0)}),
              (QStringList{"Pear", "Fig", "Apple"}));
    EXPECT_EQ(window->Project().Setting().DataFrom, data::dfDatabase);
    EXPECT_TRUE(window->Project().Setting().Connection.contains(file));
    EXPECT_TRUE(page->findChild<QLabel*>(QStringLiteral("Lbl_DataSource"))->text().contains(file));

    // The query runs again when the project opens, so its rows are not edited in the grid:
    // each way of editing says how to change them and changes nothing.
    const data::TDataTable queried = Table();
    const QString how = QStringLiteral("edit the query");
    // Six ways to edit the queried rows: a typed key, F2 and a double click on a cell, and three
    // commands that would change rows, columns or values.
    const struct {
        const char* gesture;
        std::function<void()> act;
    } edits[] = {
        {"typing", [&] { QTest::keyClick(grid, Qt::Key_P); }},
        {"F2", [&] { QTest::keyClick(grid, Qt::Key_F2); }},
        {"double click",
         [&] {
             QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {},
                                grid->visualRect(grid->model()->index(0, 0)).center());
         }},
        {"insert row", [&] { Trigger("Act_DataAddRow"); }},
        {"rename column", [&] { Trigger("Act_RenameCol"); }},
        {"sequence", [&] { Trigger("Act_DataSequence"); }},
    };
    for (const auto& e : edits) {
        Click(0, 0);
        // Messages is emptied before each gesture, so exactly one refusal is expected per gesture.
        prompts.Messages.clear();
        // A dialog that opens (an edit let through) is closed so that the checks below run.
        ModalAnswers close({[](QWidget* w) { QMetaObject::invokeMethod(w, "reject"); }});
        e.act();
        QCoreApplication::processEvents();
        EXPECT_EQ(grid->indexWidget(grid->currentIndex()), nullptr) << e.gesture; // no editor
        ASSERT_EQ(prompts.Messages.size(), 1) << e.gesture;
        EXPECT_TRUE(prompts.Messages.first().contains(how)) << e.gesture;
        EXPECT_TRUE(Table() == queried) << e.gesture;
    }
    EXPECT_TRUE(page->findChild<QLabel*>(QStringLiteral("Lbl_DataSource"))->text().contains(how));
    // Sorting only orders the rows: still allowed.
    Click(0, 0);
    Trigger("Act_DataSortAsce");
    EXPECT_EQ(Shown(0, 0), QStringLiteral("Apple"));
}

// Searching starts at the current cell and moves to the next cell containing the text.
TEST_F(DataPageTest, FindMovesToTheNextMatchOrSaysItIsMissing) {
    Import(WriteFile(QStringLiteral("f.csv"), "Name,City\nAnna,Oslo\nBert,Rome\nCleo,Roma\n"));
    Click(0, 0);
    // The text prompt goes through the scripted prompts: Answer queues the reply and AllAnswered
    // checks that it was taken.
    prompts.Answer(QStringLiteral("rom"));
    Trigger("Act_DataFind");
    ASSERT_TRUE(prompts.AllAnswered());
    // Rome at (1, 1) comes before Roma at (2, 1), and lowercase rom matches it, so the search
    // ignores case and reads across columns.
    EXPECT_EQ(grid->currentIndex(), grid->model()->index(1, 1));
    {
        prompts.Answer(QStringLiteral("Paris"));
        // No match: one message box names the text searched for, and the current cell stays on
        // Rome.
        ModalAnswers answers({Press(QMessageBox::Ok)});
        Trigger("Act_DataFind");
        ASSERT_TRUE(prompts.AllAnswered());
        ASSERT_TRUE(answers.AllAnswered());
        ASSERT_EQ(answers.Texts.size(), 1);
        EXPECT_TRUE(answers.Texts.first().contains(QStringLiteral("Paris")));
    }
    EXPECT_EQ(grid->currentIndex(), grid->model()->index(1, 1));
}

// A server field cannot add connection keys of its own.
TEST(DataLinkDialogTest, FieldsCannotAddConnectionKeys) {
    TForm_DataLink dialog;
    auto* driver = dialog.findChild<QComboBox*>(QStringLiteral("CBox_Driver"));
    // Without the PostgreSQL driver the combo box has no QPSQL entry and the test is skipped.
    if (driver->findData(QStringLiteral("QPSQL")) < 0)
        GTEST_SKIP() << "no PostgreSQL driver";
    driver->setCurrentIndex(driver->findData(QStringLiteral("QPSQL")));
    dialog.findChild<QLineEdit*>(QStringLiteral("Edt_Host"))->setText(QStringLiteral("db.local"));
    dialog.findChild<QSpinBox*>(QStringLiteral("SEdt_Port"))->setValue(5433);
    dialog.findChild<QLineEdit*>(QStringLiteral("Edt_Database"))->setText(QStringLiteral("shop"));
    auto* user = dialog.findChild<QLineEdit*>(QStringLiteral("Edt_User"));
    user->setText(QStringLiteral("labels"));
    // The connection string is the driver name, a colon, then key=value pairs joined by
    // semicolons.
    EXPECT_EQ(dialog.Connection(),
              QStringLiteral("QPSQL:host=db.local;port=5433;dbname=shop;user=labels"));
    // A semicolon in the user field would add a key of its own; the result is empty and the error
    // names the user field.
    user->setText(QStringLiteral("labels;sslmode=disable"));
    QString error;
    EXPECT_TRUE(dialog.Connection(&error).isEmpty());
    EXPECT_TRUE(error.contains(QStringLiteral("user"))) << error.toStdString();
}

// The driver list names kinds of databases; the connection chosen last fills the dialog the
// next time and is kept in the settings file, which never holds a password.
TEST_F(DataPageTest, ConnectionDialogNamesKindsAndRemembersTheLastConnection) {
    const QString file = WriteFile(QStringLiteral("remember.db"), QByteArray()); // empty base
    // Captions for three drivers; the caption of any other driver must only differ from its bare
    // driver name.
    const QMap<QString, QString> captions{
        {"QSQLITE", "SQLite file"}, {"QPSQL", "PostgreSQL server"}, {"QODBC", "ODBC data source"}};
    QStringList seen;
    QString fileShownAgain, kindShownAgain;
    // The first answer picks the SQLite file and presses OK; the second reads what the dialog
    // shows on its next opening, then cancels.
    ModalAnswers answers(
        {[&](QWidget* w) {
             auto* driver = w->findChild<QComboBox*>(QStringLiteral("CBox_Driver"));
             ASSERT_NE(driver, nullptr);
             for (int i = 0; i < driver->count(); ++i) {
                 const QString name = driver->itemData(i).toString();
                 seen << driver->itemText(i);
                 EXPECT_NE(driver->itemText(i), name); // never the bare Qt driver name
                 if (captions.contains(name)) {
                     EXPECT_EQ(driver->itemText(i), captions[name]);
                 }
             }
             driver->setCurrentIndex(driver->findData(QStringLiteral("QSQLITE")));
             QTest::keyClicks(w->findChild<QLineEdit*>(QStringLiteral("Edt_File")), file);
             w->findChild<QPushButton*>(QStringLiteral("Btn_OK"))->click();
         },
         [&](QWidget* w) {
             kindShownAgain =
                 w->findChild<QComboBox*>(QStringLiteral("CBox_Driver"))->currentText();
             fileShownAgain = w->findChild<QLineEdit*>(QStringLiteral("Edt_File"))->text();
             w->findChild<QPushButton*>(QStringLiteral("Btn_Cancel"))->click();
         }});
    // A chosen SQLite file comes back as QSQLITE: followed by its path.
    EXPECT_EQ(page->ChooseConnection(QString()), QStringLiteral("QSQLITE:") + file);
    EXPECT_TRUE(seen.contains(QStringLiteral("SQLite file"))) << seen.join(", ").toStdString();
    EXPECT_EQ(page->ChooseConnection(QString()), QString()); // cancelled
    EXPECT_TRUE(answers.AllAnswered());
    EXPECT_EQ(kindShownAgain, QStringLiteral("SQLite file"));
    EXPECT_EQ(fileShownAgain, file);

    // The window is closed before the settings file is read; the last connection is found under
    // Options/LastConnection as driver and path only.
    window->SetDocumentModified(false);
    window->close();
    QSettings stored(dir.filePath(QStringLiteral("settings.conf")), QSettings::IniFormat);
    EXPECT_EQ(stored.value(QStringLiteral("Options/LastConnection")).toString(),
              QStringLiteral("QSQLITE:") + file);
}

// The builder's term cells offer what may stand there: the fields of the chosen tables, the
// comparisons, AND or OR, ASC or DESC; a criterion is typed. The picks make the statement.
TEST(SqlMakerDialogTest, TermCellsOfferPickLists) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("pick.db"));
    {
        QSqlDatabase db =
            QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("pickfill"));
        db.setDatabaseName(file);
        ASSERT_TRUE(db.open());
        QSqlQuery q(db);
        ASSERT_TRUE(q.exec(QStringLiteral("CREATE TABLE Items (Name TEXT, Price INTEGER)")));
        ASSERT_TRUE(q.exec(QStringLiteral("INSERT INTO Items VALUES ('Pear', 3), ('Fig', 1)")));
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("pickfill"));
    // A builder on its own, connected straight to the file without the connection dialog.
    TForm_SQLMaker maker({});
    ASSERT_TRUE(maker.Connect(QStringLiteral("QSQLITE:") + file));
    maker.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&maker));
    auto* tree = maker.findChild<QTreeWidget*>(QStringLiteral("Tree_Tabels"));
    const auto items = tree->findItems(QStringLiteral("Items"), Qt::MatchExactly);
    ASSERT_EQ(items.size(), 1);
    // Clicking the Items table chooses it, so the term cells offer its two fields.
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {},
                      tree->visualItemRect(items[0]).center());
    auto* terms = maker.findChild<QTabWidget*>(QStringLiteral("Pages_Terms"));
    const QStringList fields{"Items.Name", "Items.Price"};

    struct Cell {
        const char* grid;
        int column;
        QStringList offered; // empty: typed
        QString pick;
    };
    // Where cells: field, comparison, typed criterion, joining word; sort cells: direction, field.
    // Each pick is checked in the cell once committed.
    const Cell cells[] = {
        {"lbWhere", 0, fields, "Items.Price"},
        {"lbWhere", 1, strellis::data::TSqlBuilder::Operators(), ">="},
        {"lbWhere", 2, {}, "2"},
        {"lbWhere", 3, {"AND", "OR"}, "OR"},
        {"lbSort", 0, {"ASC", "DESC"}, "DESC"},
        {"lbSort", 1, fields, "Items.Name"},
    };
    for (const Cell& c : cells) {
        auto* grid = maker.findChild<QTableWidget*>(QString::fromLatin1(c.grid));
        terms->setCurrentWidget(grid);
        // The first pick on a grid adds its first term row when it has none.
        if (grid->rowCount() == 0)
            maker.findChild<QPushButton*>(QStringLiteral("Btn_Add"))->click();
        const QModelIndex index = grid->model()->index(0, c.column);
        grid->setCurrentIndex(index);
        // edit opens the cell's editor, a combo box or a line edit; Return commits it and
        // processEvents lets the commit reach the item.
        grid->edit(index);
        QWidget* editor = grid->indexWidget(index);
        ASSERT_NE(editor, nullptr) << c.grid << c.column;
        if (c.offered.isEmpty()) {
            auto* line = qobject_cast<QLineEdit*>(editor);
            ASSERT_NE(line, nullptr) << c.grid << c.column;
            line->setText(c.pick);
        } else {
            auto* box = qobject_cast<QComboBox*>(editor);
            ASSERT_NE(box, nullptr) << c.grid << c.column;
            QStringList offered;
            for (int i = 0; i < box->count(); ++i)
                offered << box->itemText(i);
            EXPECT_EQ(offered, c.offered) << c.grid << c.column;
            box->setCurrentIndex(box->findText(c.pick));
        }
        QTest::keyClick(editor, Qt::Key_Return);
        QCoreApplication::processEvents();
        EXPECT_EQ(grid->item(0, c.column)->text(), c.pick) << c.grid << c.column;
    }
    maker.findChild<QPushButton*>(QStringLiteral("Btn_GetSql"))->click();
    const QString sql = maker.SQL();
    // Price at least 2 in brackets plus the sort clause; running it leaves only Pear, whose price
    // is 3.
    EXPECT_TRUE(sql.contains(QStringLiteral("(Items.Price>=2)"))) << sql.toStdString();
    EXPECT_TRUE(sql.contains(QStringLiteral("ORDER BY Items.Name DESC"))) << sql.toStdString();
    maker.findChild<QPushButton*>(QStringLiteral("Btn_RunSQL"))->click();
    ASSERT_EQ(maker.Preview().RowCount(), 2); // the header and Pear
    EXPECT_EQ(maker.Preview().Cell(1, 1), QStringLiteral("Pear"));
}

TEST_F(DataPageTest, ImagePathGoesIntoTheCurrentCell) {
    Import(WriteFile(QStringLiteral("img.csv"), "Name,Picture\nA,\nB,\n"));
    // The picture's bytes are never read; only its path is put in the cell.
    const QString picture = WriteFile(QStringLiteral("b.png"), "not read here");
    ChooseFile(picture);
    Click(1, 1); // last record: the path goes there, no row is added
    Trigger("Act_DataImagePath");
    EXPECT_EQ(Shown(1, 1), picture);
    EXPECT_EQ(grid->model()->rowCount(), 2);
    // A single undo clears the cell again.
    Trigger("QAct_Undo");
    EXPECT_EQ(Shown(1, 1), QString());
}

// The label shows the record of the grid's current row.
TEST_F(DataPageTest, CurrentRecordIsShownOnTheLabel) {
    // A label text fed from the table's Name column: its value follows the current record,
    // whichever column is current.
    auto* text = new TTextGraph();
    window->Document()->AddGraph(text);
    text->SetDataType(dtDataTable);
    text->SetDataExpression(QStringLiteral("Name"));
    Import(WriteFile(QStringLiteral("names.csv"), "Code,Name\n1,Anna\n2,Bert\n3,Cleo\n"));
    Click(2, 0);
    EXPECT_EQ(text->DataValue(), QStringLiteral("Cleo"));
    Click(1, 1);
    EXPECT_EQ(text->DataValue(), QStringLiteral("Bert"));
    window->Ribbon()->SetCurrentIndex(1); // back on the design page
    // Back on the design page the label keeps the record last made current in the grid.
    EXPECT_EQ(text->DataValue(), QStringLiteral("Bert"));
}

// Import and link both ask before replacing the project's own table; No keeps it without
// asking for a file, Yes replaces it, and Undo brings the table and its source back.
TEST_F(DataPageTest, ImportAndLinkAskFirstAndAreUndone) {
    const QString csv = WriteFile(QStringLiteral("new.csv"), "Code,Name\n7,Fig\n8,Kiwi\n");
    const struct {
        const char* command;
        QList<std::function<void(QWidget*)>> yes; // the answers that go ahead
        data::TGridDataFrom source;
    } cases[] = {
        {"Act_DataImport", {Press(QMessageBox::Yes), Press(QMessageBox::No)}, data::dfInner},
        {"Act_DataLink", {Press(QMessageBox::Yes)}, data::dfLink},
    };
    for (const auto& c : cases) {
        // The project's own table: a generated serial column.
        Table().Reset();
        window->Project().SetDataFrom(data::dfInner);
        window->Project().Setting() = data::TDataSetting{};
        Table().SetCell(1, 0, QStringLiteral("Serial"));
        // Three rows are the header and two records, filled next; Reload shows the table in the
        // grid.
        Table().SetRowCount(3);
        Table().SetCell(1, 1, QStringLiteral("001"));
        Table().SetCell(1, 2, QStringLiteral("002"));
        page->Reload();
        const data::TDataTable own = Table();
        ChooseFile(csv);
        // Asked records the file prompts; it is emptied so that No can be shown to ask for no file
        // at all.
        prompts.Asked.clear();
        {
            ModalAnswers answers({Press(QMessageBox::No)});
            Trigger(c.command);
            EXPECT_TRUE(answers.AllAnswered()) << c.command;
        }
        EXPECT_TRUE(prompts.Asked.isEmpty()) << c.command; // no file asked for
        EXPECT_TRUE(Table() == own) << c.command;

        {
            ModalAnswers answers(c.yes);
            Trigger(c.command);
            EXPECT_TRUE(answers.AllAnswered()) << c.command;
        }
        EXPECT_EQ(Headers(), (QStringList{"Code", "Name"})) << c.command;
        EXPECT_EQ(window->Project().Setting().DataFrom, c.source) << c.command;

        // One undo brings back the serial table, its source and its editable cells; redo gives the
        // read file again, with Kiwi at record 1.
        Trigger("QAct_Undo");
        EXPECT_EQ(Headers(), QStringList{"Serial"}) << c.command;
        EXPECT_EQ((QStringList{Shown(0, 0), Shown(1, 0)}), (QStringList{"001", "002"}))
            << c.command;
        EXPECT_EQ(window->Project().Setting().DataFrom, data::dfInner) << c.command;
        EXPECT_TRUE(grid->model()->flags(grid->model()->index(0, 0)) & Qt::ItemIsEditable)
            << c.command;
        Trigger("QAct_Redo");
        EXPECT_EQ(Shown(1, 1), QStringLiteral("Kiwi")) << c.command;
        EXPECT_EQ(window->Project().Setting().DataFrom, c.source) << c.command;
    }
}

// After an import or a link the quantity column is the column of the same name wherever it
// now stands; new data without it leave no quantity column, and the page says so.
TEST_F(DataPageTest, QuantityColumnFollowsItsNameAcrossImportAndLink) {
    const QString moved = WriteFile(QStringLiteral("moved.csv"), "Qty,Name,Code,EAN\n2,a,c,e\n");
    const QString without = WriteFile(QStringLiteral("without.csv"), "Name,EAN\na,e\n");
    const struct {
        const char* command;
        QList<std::function<void(QWidget*)>> yes;
    } cases[] = {
        {"Act_DataImport", {Press(QMessageBox::Yes), Press(QMessageBox::No)}},
        {"Act_DataLink", {Press(QMessageBox::Yes)}},
    };
    const auto read = [&](const char* command, const QString& file,
                          const QList<std::function<void(QWidget*)>>& yes) {
        ChooseFile(file);
        ModalAnswers answers(yes);
        Trigger(command);
        EXPECT_TRUE(answers.AllAnswered()) << command;
    };
    for (const auto& c : cases) {
        // Each case starts from an import with Qty in the fourth column, marked as the quantity
        // column: table column 4.
        Import(WriteFile(QStringLiteral("first.csv"), "Name,Code,EAN,Qty\na,c,e,2\n"));
        Click(0, 3);
        Trigger("Act_DataAmountCol");
        ASSERT_EQ(Table().QuantityCtrlCol, 4);
        prompts.Messages.clear();

        // Qty moves to the front; the mark follows it, shown as a star in its header and the
        // yellow background, and the old fourth position loses it without any message.
        read(c.command, moved, c.yes);
        EXPECT_EQ(Headers(), (QStringList{"Qty *", "Name", "Code", "EAN"})) << c.command;
        EXPECT_EQ(grid->model()->index(0, 0).data(Qt::BackgroundRole).value<QColor>(),
                  QColor(255, 255, 225))
            << c.command;
        EXPECT_FALSE(grid->model()->index(0, 3).data(Qt::BackgroundRole).isValid()) << c.command;
        EXPECT_TRUE(prompts.Messages.isEmpty()) << c.command;

        // Data without Qty leave no quantity column, and exactly one message names the lost column
        // in quotes.
        read(c.command, without, c.yes);
        EXPECT_EQ(Headers(), (QStringList{"Name", "EAN"})) << c.command;
        EXPECT_EQ(Table().QuantityCtrlCol, -1) << c.command;
        ASSERT_EQ(prompts.Messages.size(), 1) << c.command;
        EXPECT_TRUE(prompts.Messages.first().contains(QStringLiteral("\"Qty\"")))
            << prompts.Messages.first().toStdString();
    }
}

// A project whose linked file has gone opens with a header that says the file is missing and
// what to do; once the file is back, Refresh reads it.
TEST_F(DataPageTest, MissingLinkedFileIsNamedInTheHeader) {
    const QByteArray rows = "Name\nAnna\nBert\n";
    const QString csv = WriteFile(QStringLiteral("linked.csv"), rows);
    // Linking needs only the Yes to replace the table, then the standing file answer.
    ChooseFile(csv);
    {
        ModalAnswers answers({Press(QMessageBox::Yes)});
        Trigger("Act_DataLink");
        ASSERT_TRUE(answers.AllAnswered());
    }
    const QString project = dir.filePath(QStringLiteral("linked.kzt7"));
    // The project is saved while linked, and the file it links is removed before it is opened
    // again.
    ASSERT_TRUE(window->SaveProjectToFile(project));
    ASSERT_TRUE(QFile::remove(csv));
    {
        ModalAnswers answers({Press(QMessageBox::Ok)}); // the warning on opening
        ASSERT_TRUE(window->OpenFile(project));
        EXPECT_TRUE(answers.AllAnswered());
    }
    auto* header = page->findChild<QLabel*>(QStringLiteral("Lbl_DataSource"));
    const QString missing = header->text();
    EXPECT_TRUE(missing.contains(QStringLiteral("linked.csv is missing"))) << missing.toStdString();
    EXPECT_TRUE(missing.contains(QStringLiteral("choose Refresh"))) << missing.toStdString();
    // While the file is missing the header shows no read time; it comes back once Refresh has read
    // the file.
    EXPECT_FALSE(missing.contains(QStringLiteral("(read "))) << missing.toStdString();

    WriteFile(QStringLiteral("linked.csv"), rows);
    Trigger("Act_DataRefresh");
    ASSERT_EQ(grid->model()->rowCount(), 2);
    EXPECT_EQ(Shown(1, 0), QStringLiteral("Bert"));
    EXPECT_TRUE(header->text().startsWith(QStringLiteral("Linked file: ") + csv))
        << header->text().toStdString();
    EXPECT_TRUE(header->text().contains(QStringLiteral("(read "))) << header->text().toStdString();
}

// Read rows: each column as wide as its texts (a long one within a limit), and the header
// sums up the source, the size and the quantity column, following the commands.
TEST_F(DataPageTest, ColumnsFitAndTheHeaderSumsUpTheTable) {
    const QString longText = QStringLiteral("Wholegrain spelt flour - stone ground");
    // The Remark cell is 300 letters long and the Description cell a long phrase; record 2 holds
    // short texts.
    const QString csv =
        WriteFile(QStringLiteral("fit.csv"), "N,Description,Remark\n1," + longText.toUtf8() + "," +
                                                 QByteArray(300, 'x') + "\n2,Rye,\n");
    ChooseFile(csv);
    {
        ModalAnswers answers({Press(QMessageBox::Yes)});
        Trigger("Act_DataLink");
        ASSERT_TRUE(answers.AllAnswered());
    }
    const QFontMetrics metrics(grid->font());
    // N holds only digits and is narrower than Description, which is wide enough for its whole
    // text.
    EXPECT_LT(grid->columnWidth(0), grid->columnWidth(1));
    EXPECT_GE(grid->columnWidth(1), metrics.horizontalAdvance(longText));
    EXPECT_LE(grid->columnWidth(2), 360); // 300 letters do not push the rest away
    EXPECT_GT(grid->columnWidth(2), grid->columnWidth(1));

    auto* header = page->findChild<QLabel*>(QStringLiteral("Lbl_DataSource"));
    // Each step's action, then the way the header must end: after linking no quantity column,
    // after marking N its name, and after Undo none again.
    const struct {
        std::function<void()> act;
        const char* summary;
    } steps[] = {
        {[] {}, "2 rows, 3 columns; no quantity column"},
        {[&] {
             Click(0, 0);
             Trigger("Act_DataAmountCol");
         },
         "2 rows, 3 columns; quantity column: N"},
        {[&] { Trigger("QAct_Undo"); }, "2 rows, 3 columns; no quantity column"},
    };
    for (const auto& step : steps) {
        step.act();
        EXPECT_TRUE(header->text().startsWith(QStringLiteral("Linked file: ") + csv))
            << header->text().toStdString();
        EXPECT_TRUE(header->text().endsWith(QString::fromLatin1(step.summary)))
            << header->text().toStdString();
    }
}

// Imports a small table, marks Qty as the quantity column and moves to record 1 before saving a
// picture of the window.
TEST_F(DataPageTest, ScreenshotOfTheDataPage) {
    Import(WriteFile(QStringLiteral("shot.csv"),
                     "Name,Code,Qty\nApple,4006381333931,2\nPear,4006381333948,1\n"
                     "Plum,4006381333955,5\n"));
    Click(0, 2);
    Trigger("Act_DataAmountCol");
    Click(1, 0);
    QTest::qWait(20);
    const QString path =
        strellis::testing::SaveArtifact(window->grab().toImage(), QStringLiteral("data_page.png"));
    EXPECT_GT(QImage(path).width(), 0) << path.toStdString();
}

} // namespace

namespace {

// Long operations show their progress; Cancel leaves the table and the cursor as they were.
TEST_F(DataPageTest, LongOperationsShowProgressAndCancelChangesNothing) {
    Import(WriteFile(QStringLiteral("small.csv"), "Name\nA\nB\n"));
    // A hundred thousand records numbered downwards give each operation enough rows to show
    // progress.
    QByteArray csv = "Code,Name\n";
    for (int i = 100000; i > 0; --i)
        csv += QByteArray::number(i) + ",n" + QByteArray::number(i % 7) + '\n';
    const QString big = WriteFile(QStringLiteral("big.csv"), csv);
    // ProgressDelay 0 shows the progress window at once, so each long step must show exactly one.
    page->ProgressDelay = 0;
    // The grid must hold the same rows as the table: its row count is the table's less the header
    // row.
    const auto sameGrid = [&](const data::TDataTable& before) {
        EXPECT_TRUE(Table() == before);
        EXPECT_EQ(grid->model()->rowCount(), before.RowCount() - 1);
    };

    {
        const data::TDataTable before = Table();
        CancelProgress cancel;
        // The cancelled import leaves the small two-record table in place.
        Import(big);
        EXPECT_EQ(cancel.Shown.size(), 1);
        sameGrid(before);
    }
    {
        CancelProgress watch;
        // This CancelProgress only counts, so the import runs to its end.
        watch.Cancel = false;
        Import(big);
        EXPECT_EQ(watch.Shown.size(), 1);
        ASSERT_EQ(grid->model()->rowCount(), 100000);
    }
    const data::TDataTable before = Table();
    const int undoSteps = page->UndoStack()->count();
    Click(0, 0);
    {
        CancelProgress cancel;
        QHeaderView* header = grid->horizontalHeader();
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                          QPoint(header->sectionViewportPosition(0) + 10, header->height() / 2));
        EXPECT_EQ(cancel.Shown.size(), 1);
        sameGrid(before);
        EXPECT_EQ(page->UndoStack()->count(), undoSteps);
        // The cancelled sort leaves the file order, in which 100000 comes first.
        EXPECT_EQ(Shown(0, 0), QStringLiteral("100000"));

        prompts.Answer(QStringLiteral("no such code"));
        ModalAnswers answers({Press(QMessageBox::Ok)});
        Trigger("Act_DataFind");
        EXPECT_TRUE(prompts.AllAnswered());
        // Find over the whole table shows a second progress window, which is cancelled as well.
        EXPECT_EQ(cancel.Shown.size(), 2);
        EXPECT_TRUE(answers.Texts.isEmpty()); // stopped: no "not found"
        EXPECT_EQ(grid->currentIndex(), grid->model()->index(0, 0));
    }
    // Without Cancel the sort ends with every row in order.
    QHeaderView* header = grid->horizontalHeader();
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(0) + 10, header->height() / 2));
    // In text order 99999 would come last; 100000 last shows that the codes sort as numbers.
    EXPECT_EQ(Shown(0, 0), QStringLiteral("1"));
    EXPECT_EQ(Shown(99999, 0), QStringLiteral("100000"));
}

// The test server's connection fields, or nothing when no server was started.
struct PostgresServer {
    // All four fields come from the environment; only the port decides whether a server is
    // present.
    QString port = qEnvironmentVariable("STRELLIS_TEST_PG_PORT");
    QString db = qEnvironmentVariable("STRELLIS_TEST_PG_DB");
    QString user = qEnvironmentVariable("STRELLIS_TEST_PG_USER");
    QString password = qEnvironmentVariable("STRELLIS_TEST_PG_PASSWORD");
    bool Present() const { return !port.isEmpty(); }
    // Runs statements as the test user.
    bool Exec(const QStringList& statements) const {
        bool ok = true;
        {
            // The fill connection lives in an inner scope so no QSqlDatabase copy is left when it
            // is removed.
            QSqlDatabase db_ = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), "pgfill");
            db_.setHostName(QStringLiteral("127.0.0.1"));
            db_.setPort(port.toInt());
            db_.setDatabaseName(db);
            db_.setUserName(user);
            db_.setPassword(password);
            ok = db_.open();
            EXPECT_TRUE(ok) << db_.lastError().text().toStdString();
            for (const QString& statement : statements) {
                QSqlQuery q(db_);
                // After the first failure the remaining statements are skipped; the connection is
                // still removed and false returned.
                if (ok && !q.exec(statement)) {
                    ADD_FAILURE() << q.lastError().text().toStdString();
                    ok = false;
                }
            }
        }
        QSqlDatabase::removeDatabase(QStringLiteral("pgfill"));
        return ok;
    }
};

// Fills the connection dialog with the server's fields and presses OK.
std::function<void(QWidget*)> FillPostgres(const PostgresServer& server) {
    return [server](QWidget* w) {
        auto* link = qobject_cast<TForm_DataLink*>(w);
        ASSERT_NE(link, nullptr) << w->metaObject()->className();
        auto* driver = link->findChild<QComboBox*>(QStringLiteral("CBox_Driver"));
        ASSERT_GE(driver->findData(QStringLiteral("QPSQL")), 0);
        driver->setCurrentIndex(driver->findData(QStringLiteral("QPSQL")));
        // The fields may hold the connection chosen last: typed afresh.
        for (QLineEdit* field : link->findChildren<QLineEdit*>())
            field->clear();
        // The host is always the local address; the port, database and user come from the
        // environment, with a five-second connect timeout.
        QTest::keyClicks(link->findChild<QLineEdit*>(QStringLiteral("Edt_Host")),
                         QStringLiteral("127.0.0.1"));
        link->findChild<QSpinBox*>(QStringLiteral("SEdt_Port"))->setValue(server.port.toInt());
        QTest::keyClicks(link->findChild<QLineEdit*>(QStringLiteral("Edt_Database")), server.db);
        QTest::keyClicks(link->findChild<QLineEdit*>(QStringLiteral("Edt_User")), server.user);
        QTest::keyClicks(link->findChild<QLineEdit*>(QStringLiteral("Edt_Options")),
                         QStringLiteral("connect_timeout=5"));
        link->findChild<QPushButton*>(QStringLiteral("Btn_OK"))->click();
    };
}

// Connection dialog, password, query builder and rows on the label against the test server;
// a wrong password shows the server's refusal and changes nothing; the saved project asks the
// password again when opened and the file never holds it.
TEST_F(DataPageTest, PostgresThroughTheDialogsAndReopened) {
    const PostgresServer server;
    if (!server.Present())
        GTEST_SKIP() << "no test server: run through scripts/with-postgres.sh (make test does)";
    // The shelf table is recreated so that every run starts from the same three rows.
    ASSERT_TRUE(server.Exec({"DROP TABLE IF EXISTS shelf",
                             "CREATE TABLE shelf (name TEXT, ean TEXT, qty INT)",
                             "INSERT INTO shelf VALUES ('Pear', '4006381333931', 2), "
                             "('Apple', '4006381333948', 5), ('Fig', NULL, 1)"}));
    // A label text bound to the name column, showing kept from the small import until a query
    // replaces the table.
    auto* text = new TTextGraph();
    window->Document()->AddGraph(text);
    text->SetDataType(dtDataTable);
    text->SetDataExpression(QStringLiteral("name"));
    Import(WriteFile(QStringLiteral("old.csv"), "name\nkept\n"));
    const data::TDataTable before = Table();

    // A wrong password: the server's refusal is shown, the table stays.
    {
        // The connection dialog, the password prompt answered wrongly, then Ok on the server's
        // refusal; only the refusal is recorded as a text.
        ModalAnswers answers(
            {FillPostgres(server), Type(QStringLiteral("wrong-password")), Press(QMessageBox::Ok)});
        Trigger("Act_DataSQL");
        ASSERT_TRUE(answers.AllAnswered());
        ASSERT_EQ(answers.Texts.size(), 1);
        EXPECT_TRUE(answers.Texts.first().contains(QStringLiteral("password authentication")))
            << answers.Texts.first().toStdString();
        EXPECT_FALSE(answers.Texts.first().contains(QStringLiteral("wrong-password")));
    }
    EXPECT_TRUE(Table() == before);
    EXPECT_EQ(window->Project().Setting().DataFrom, data::dfInner);
    EXPECT_EQ(text->DataValue(), QStringLiteral("kept"));

    // The right one, asked once for the builder and the load after it.
    int asked = 0;
    // The password prompt must hide what is typed; asked counts how often it appears.
    const auto password = [&](QWidget* w) {
        ++asked;
        auto* input = qobject_cast<QInputDialog*>(w);
        ASSERT_NE(input, nullptr) << w->metaObject()->className();
        EXPECT_EQ(input->textEchoMode(), QLineEdit::Password);
        input->setTextValue(server.password);
        input->accept();
    };
    {
        ModalAnswers answers(
            {FillPostgres(server), password, [](QWidget* w) {
                 auto* maker = qobject_cast<TForm_SQLMaker*>(w);
                 ASSERT_NE(maker, nullptr) << w->metaObject()->className();
                 auto* tree = maker->findChild<QTreeWidget*>(QStringLiteral("Tree_Tabels"));
                 const auto shelves = tree->findItems(QStringLiteral("shelf"), Qt::MatchExactly);
                 ASSERT_EQ(shelves.size(), 1);
                 QTreeWidgetItem* shelf = shelves.first();
                 shelf->setExpanded(true);
                 QTest::mouseClick(tree->viewport(), Qt::LeftButton, {},
                                   tree->visualItemRect(shelf->child(0)).center()); // all fields
                 auto* terms = maker->findChild<QTabWidget*>(QStringLiteral("Pages_Terms"));
                 terms->setCurrentWidget(maker->findChild<QWidget*>(QStringLiteral("lbSort")));
                 auto* sort = maker->findChild<QTableWidget*>(QStringLiteral("lbSort"));
                 // Ascending by name gives Apple, Fig, Pear.
                 sort->item(0, 0)->setText(QStringLiteral("ASC"));
                 sort->item(0, 1)->setText(QStringLiteral("shelf.name"));
                 maker->findChild<QPushButton*>(QStringLiteral("Btn_GetSql"))->click();
                 maker->findChild<QPushButton*>(QStringLiteral("Btn_RunSQL"))->click();
                 EXPECT_EQ(maker->Preview().RowCount(), 4);
                 maker->findChild<QPushButton*>(QStringLiteral("Btn_OK"))->click();
             }});
        Trigger("Act_DataSQL");
        ASSERT_TRUE(answers.AllAnswered());
    }
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(Headers(), (QStringList{"name", "ean", "qty"}));
    ASSERT_EQ(grid->model()->rowCount(), 3);
    EXPECT_EQ((QStringList{Shown(0, 0), Shown(1, 0), Shown(2, 0)}),
              (QStringList{"Apple", "Fig", "Pear"}));
    EXPECT_EQ(window->Project().Setting().DataFrom, data::dfDatabase);
    // Record 2, Pear, is made current, and the label follows it.
    Click(2, 1);
    EXPECT_EQ(text->DataValue(), QStringLiteral("Pear"));

    // Saved and opened again: the password is asked through the dialog, never written.
    const QString file = dir.filePath(QStringLiteral("shelf.kzt7"));
    ASSERT_TRUE(window->SaveProjectToFile(file));
    QFile saved(file);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    const QByteArray bytes = saved.readAll();
    EXPECT_FALSE(bytes.contains(server.password.toUtf8()));
    // The saved file holds the password neither as text nor in Base64.
    EXPECT_FALSE(bytes.contains(server.password.toUtf8().toBase64()));
    // A fourth row added on the server shows that opening runs the query again: ascending by name
    // it lands at record 3.
    ASSERT_TRUE(server.Exec({"INSERT INTO shelf VALUES ('Quince', NULL, 9)"}));
    asked = 0;
    {
        ModalAnswers answers({password});
        ASSERT_TRUE(window->OpenFile(file));
        EXPECT_TRUE(answers.AllAnswered());
    }
    EXPECT_EQ(asked, 1);
    ASSERT_EQ(grid->model()->rowCount(), 4);
    EXPECT_EQ(Shown(3, 0), QStringLiteral("Quince"));
    // A wrong answer on opening: the design opens, the refusal is shown, no rows.
    {
        ModalAnswers answers({Type(QStringLiteral("wrong-password")), Press(QMessageBox::Ok)});
        ASSERT_TRUE(window->OpenFile(file));
        EXPECT_TRUE(answers.AllAnswered());
        ASSERT_EQ(answers.Texts.size(), 1);
        EXPECT_TRUE(answers.Texts.first().contains(QStringLiteral("password authentication")))
            << answers.Texts.first().toStdString();
    }
    // With the load refused the queried headers are gone, while the project still says its data
    // come from the database.
    EXPECT_NE(Headers(), (QStringList{"name", "ean", "qty"}));
    EXPECT_EQ(window->Project().Setting().DataFrom, data::dfDatabase);
}

} // namespace
