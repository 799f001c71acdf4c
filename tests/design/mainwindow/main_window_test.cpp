// The main window driven through its own commands and widgets: opening an example, inserting
// every element kind by dragging on the surface, grouping, undo and redo, clipboard, saving and
// reopening, the unsaved-changes question, failed opens, language switching and recovery.

#include "app/language/language.h"
#include "app/project/label_project.h"
#include "data/data_table.h"
#include "design/mainwindow/autosave.h"
#include "design/mainwindow/commands.h"
#include "design/mainwindow/main_window.h"
#include "design/mainwindow/options_dialog.h"
#include "design/mainwindow/ribbon.h"
#include "design/properties/virtual_property_tree.h"
#include "design/surface/document_editor.h"
#include "layout/page_options.h"
#include "layout/printers.h"
#include "model/barcode_graph.h"
#include "model/document.h"
#include "model/graph.h"
#include "model/stream/document_stream.h"
#include "output/label_renderer.h"
#include "support/fake_printers.h"
#include "support/scripted_prompts.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDoubleSpinBox>
#include <QDropEvent>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace strellis::design {
namespace {

// Drives a real TForm_Main through its actions, surface mouse events, modal boxes and status-bar
// widgets, and judges each outcome by comparing the document's text form. File-level helpers
// settle and round that text, count top-level elements and answer modal boxes by polling the
// active modal widget on a timer, because each box runs its own event loop inside the call that
// opened it. The fixture builds one shown window per test on a temporary settings file. It clears
// the modified flag before closing so teardown raises no save question. Each test starts from a
// project in the source tree's examples folder.
const QString kExamples = QStringLiteral(STRELLIS_SOURCE_DIR "/examples/");

// The document's text form once drawn: drawing fits each barcode symbol to its box, so
// documents are compared in that settled state.
QByteArray SettledText(TDocument& document) {
    // The image is thrown away; only the painting's effect on the document matters before the text
    // form is taken.
    QImage image(64, 64, QImage::Format_ARGB32);
    QPainter painter(&image);
    PaintDocumentToCanvas(document, painter, 0, 0, 0.1f);
    // Painting is ended explicitly before saving, so the text is taken only after drawing has
    // finished.
    painter.end();
    return SaveDocumentToText(document);
}

// The text form with every decimal number cut to 12 significant digits, for comparing
// documents whose handles were recomputed in another order (last-digit noise).
std::string Rounded(const QByteArray& text) {
    // Only numbers with a fractional part match, so integers in the text stay as written. The
    // pattern is static, so it is compiled once across calls.
    static const QRegularExpression number(QStringLiteral("-?\\d+\\.\\d+"));
    QString result = QString::fromUtf8(text);
    QString out;
    qsizetype last = 0;
    // The string is rebuilt piecewise: text between matches is copied unchanged and each match is
    // replaced by its 12-significant-digit form. For example, 12.3456789012345 becomes
    // 12.3456789012 and 2.50000000000001 becomes 2.5.
    for (auto it = number.globalMatch(result); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        out += result.mid(last, m.capturedStart() - last);
        out += QString::number(m.captured().toDouble(), 'g', 12);
        last = m.capturedEnd();
    }
    // Appends whatever follows the last match, or the whole text when nothing matched.
    out += result.mid(last);
    return out.toStdString();
}

// Shorthand for the settled text of the window's current document.
QByteArray Stream(TForm_Main& w) {
    return SettledText(*w.Document());
}

// Whether any element of the label lies under a document point.
bool HitAt(TRootGraph* root, double x, double y) {
    // GraphByPoint may hit an element nested in a group, so only a hit that is itself one of the
    // root's direct children counts. A null hit ends the loop at once and gives false.
    TGraph* g = root->GraphByPoint(x, y);
    for (int i = 0; g && i < root->Graphs().Count(); ++i)
        if (root->Graphs()[i] == g)
            return true;
    return false;
}

// Counts only direct children of the root, so grouping several elements into one drops the count
// to 1.
int TopLevelCount(TForm_Main& w) {
    return w.Document()->GraphRoot()->Graphs().Count();
}

// Answers the next modal message box with `button` and records its text. Polls, since the box
// appears inside the command's own event loop.
class BoxAnswer {
public:
    // The timer starts in the constructor, so the object must exist before the call that opens the
    // box. It fires every 20 ms until a message box is the active modal widget.
    explicit BoxAnswer(QMessageBox::StandardButton button) {
        FTimer.setInterval(20);
        QObject::connect(&FTimer, &QTimer::timeout, [this, button] {
            // Any other modal widget, or none, leaves the timer running to try again on the next
            // tick.
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box)
                return;
            // Stopping first means one BoxAnswer answers at most one box; a second box in the same
            // scope stays unanswered and Count stays 1.
            FTimer.stop();
            Text = box->text();
            ++Count;
            // If the box lacks the requested button it is rejected instead, so its modal loop
            // still ends and the triggering call returns.
            if (QAbstractButton* b = box->button(button))
                b->click();
            else
                box->reject();
        });
        FTimer.start();
    }
    // Text of the answered box; empty until one appears.
    QString Text;
    // Number of boxes answered, 0 or 1, since the timer stops after the first.
    int Count = 0;

private:
    // Held by value, so polling stops when the object leaves scope even if no box appeared. The
    // block scopes in the tests bound how long each one listens.
    QTimer FTimer;
};

// Runs `edit` on the modal Options dialog when it appears, then presses OK.
void AnswerOptions(const std::function<void(TForm_Options&)>& edit) {
    // Heap-allocated without a parent, so it outlives this call. It deletes itself through
    // deleteLater once the dialog is found, and keeps polling otherwise.
    auto* timer = new QTimer;
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, [timer, edit] {
        auto* dialog = qobject_cast<TForm_Options*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        timer->stop();
        timer->deleteLater();
        // The edit runs while the dialog is modal inside the triggering action, and OK then
        // applies it. The caller's trigger returns only after that.
        edit(*dialog);
        dialog->findChild<QPushButton*>(QStringLiteral("Btn_OK"))->click();
    });
    timer->start();
}

class MainWindowTest : public ::testing::Test {
protected:
    // Each test gets a fresh temporary directory holding the settings file. XDG_DATA_HOME points
    // into it, so anything stored under the per-user data location lands there too and nothing
    // carries over between tests.
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        qputenv("XDG_DATA_HOME", dir.filePath(QStringLiteral("data")).toUtf8());
        // Constructed after the variable is set, so anything the window reads at construction
        // already sees it.
        window = std::make_unique<TForm_Main>(SettingsPath());
        window->resize(1200, 800);
        window->show();
        // Helpers that work from view metrics, such as DragOnLabel, need a shown and exposed
        // window with its layout done.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        // Text editing keeps the text; a picture asked for is the program's icon.
        prompts.Standing = [](const QString& kind, const QString& current) {
            return kind == QLatin1String("ChooseOpenFile")
                       ? QStringLiteral(STRELLIS_SOURCE_DIR
                                        "/desktop/icons/strellis-designer-64.png")
                       : current;
        };
        // From here on the window asks its prompts through this object, so tests can script file
        // names with prompts.Answer.
        SetPrompts(window.get(), &prompts);
    }
    void TearDown() override {
        if (window) {
            // The window may be null when a test released it. Clearing the modified flag first
            // keeps close() from raising a save question that no one would answer.
            window->SetDocumentModified(false);
            window->close();
        }
    }
    QString SettingsPath() const { return dir.filePath(QStringLiteral("settings.conf")); }

    // Fails with the action's name when it is missing or disabled, instead of triggering nothing.
    // Being an ASSERT inside a void helper, a failure returns only from Trigger; the test itself
    // goes on.
    void Trigger(const char* name) {
        QAction* a = window->Action(QLatin1String(name));
        ASSERT_NE(a, nullptr) << name;
        ASSERT_TRUE(a->isEnabled()) << name;
        a->trigger();
    }
    // Drags on the surface between two points given as fractions of the label, as the window
    // system sends the pointer events.
    void DragOnLabel(double x0, double y0, double x1, double y1) {
        TDocumentEditor* e = window->Editor();
        const TViewMetrics& m = e->Metrics();
        const auto at = [&](double fx, double fy) {
            // Fractions scale the label's document size, then the metrics map the point to
            // viewport pixels. For example, fx 0.5 on a label 100 wide gives document x 50.
            return m.DocumentToScreen(m.DocumentWidth * fx, m.DocumentHeight * fy);
        };
        QWidget* vp = e->viewport();
        const auto send = [vp](QEvent::Type type, QPointF pos, Qt::MouseButton button,
                               Qt::MouseButtons buttons) {
            // The global position is derived from the same viewport point, so handlers reading
            // either coordinate agree.
            QMouseEvent ev(type, pos, vp->mapToGlobal(pos), button, buttons, Qt::NoModifier);
            QApplication::sendEvent(vp, &ev);
        };
        const QPointF a = at(x0, y0), b = at(x1, y1);
        send(QEvent::MouseButtonPress, a, Qt::LeftButton, Qt::LeftButton);
        // Six moves with the button held, the sixth landing exactly on b, so move handlers see a
        // gradual drag rather than a single jump.
        for (int i = 1; i <= 6; ++i)
            send(QEvent::MouseMove, a + (b - a) * i / 6, Qt::NoButton, Qt::LeftButton);
        send(QEvent::MouseButtonRelease, b, Qt::LeftButton, Qt::NoButton);
        // Lets any work queued by the release run before the caller inspects the document.
        QApplication::processEvents();
    }
    // Drags a new element's box from a free spot of the label: a press on an element goes to
    // that element whatever the tool, so insertion starts where nothing is.
    void DragInFreeSpace(double width, double height) {
        const TViewMetrics& m = window->Editor()->Metrics();
        TRootGraph* root = window->Document()->GraphRoot();
        // Scans in steps of 0.02 of the label, row by row from the top left, and drags from the
        // first start point not on an element where the box still fits. With width 0.1 the last x
        // tried is about 0.88. Only the start point is tested, so the new box may overlap elements
        // further along.
        for (double fy = 0.02; fy + height < 1.0; fy += 0.02)
            for (double fx = 0.02; fx + width < 1.0; fx += 0.02)
                if (!HitAt(root, m.DocumentWidth * fx, m.DocumentHeight * fy)) {
                    DragOnLabel(fx, fy, fx + width, fy + height);
                    return;
                }
        ADD_FAILURE() << "no free spot on the label";
    }
    // The document as it stands once drawn (drawing settles measured sizes).
    QByteArray Settled() {
        // Grabbing the viewport makes the surface paint itself now, settling measured sizes before
        // the text form is read.
        window->Editor()->viewport()->grab();
        QApplication::processEvents();
        return Stream(*window);
    }

    QTemporaryDir dir;
    strellis::testing::TScriptedPrompts prompts;
    std::unique_ptr<TForm_Main> window;
};

TEST_F(MainWindowTest, InsertsEveryElementKindGroupsUndoesAndRedoes) {
    ASSERT_TRUE(window->OpenFile(kExamples + QStringLiteral("price-labels.kzt7")));
    EXPECT_FALSE(window->DocumentModified());
    EXPECT_EQ(window->Ribbon()->DocumentName(), kExamples + QStringLiteral("price-labels.kzt7"));
    // Ribbon page 1 is selected before inserting, as in the other tests that drag new elements.
    window->Ribbon()->SetCurrentIndex(1);
    // The baseline is taken after drawing, so undoing back to it compares settled text with
    // settled text.
    const QByteArray opened = Settled();
    const int before = TopLevelCount(*window);

    struct Tool {
        const char* action;
        const char* graphClass;
    } tools[] = {{"Act_AddLine", "TLine"},
                 {"Act_AddRect", "TRectangle"},
                 {"Act_AddRoundRect", "TRoundRect"},
                 {"Act_AddEllipse", "TEllipse"},
                 {"Act_AddPolygon", "TRegularPolygon"},
                 {"Act_AddGrid", "TAdvGrid"},
                 {"Act_AddText", "TTextGraph"},
                 {"Act_AddImage", "TImageGraph"},
                 {"Act_QRCode", "TBarcodeGraph"}};
    // n counts insertions, so the expected top-level count after each tool is before + n.
    int n = 0;
    for (const Tool& tool : tools) {
        SCOPED_TRACE(tool.action);
        Trigger(tool.action);
        DragInFreeSpace(0.1, 0.06);
        ++n;
        ASSERT_EQ(TopLevelCount(*window), before + n);
        // The new element is expected to be the focused one right after the drag.
        TGraph* inserted = window->Editor()->FocusedGraph();
        ASSERT_NE(inserted, nullptr);
        EXPECT_EQ(inserted->ClassName(), QLatin1String(tool.graphClass));
        // After one insertion the tool falls back to the pointer, so each pass of the loop arms
        // its own tool again.
        EXPECT_TRUE(window->Action(QStringLiteral("Act_Pointer"))->isChecked());
    }
    auto* barcode = dynamic_cast<TBarcodeGraph*>(window->Editor()->FocusedGraph());
    ASSERT_NE(barcode, nullptr);
    EXPECT_EQ(barcode->BarCode().Symbology(), barcode::bsQRCode);
    // Arming the QR-code tool also records that symbology on the document for later barcode
    // insertions.
    EXPECT_EQ(window->Document()->NewBarcodeSymbology, barcode::bsQRCode);
    EXPECT_TRUE(window->DocumentModified());
    EXPECT_TRUE(window->windowTitle().startsWith(QLatin1Char('*')));

    window->Editor()->SelectAll();
    QApplication::processEvents();
    // SelectAll takes in the opened elements and the nine new ones; grouping them leaves a single
    // top-level element.
    Trigger("Act_Group");
    EXPECT_EQ(TopLevelCount(*window), 1);
    EXPECT_TRUE(window->Action(QStringLiteral("Act_Ungroup"))->isEnabled());
    const QByteArray edited = Stream(*window);

    int undos = 0;
    // Undoes until the action disables, capped at 50 passes. The expected n + 1 steps are one per
    // insertion plus one for the group, which also shows that opening the file left no undo step.
    while (window->Action(QStringLiteral("QAct_Undo"))->isEnabled() && undos < 50) {
        window->Action(QStringLiteral("QAct_Undo"))->trigger();
        ++undos;
    }
    EXPECT_EQ(undos, n + 1);
    EXPECT_EQ(Stream(*window), opened);
    // Redo is bounded by the number of undos done and must land back on the grouped state.
    while (window->Action(QStringLiteral("QAct_Redo"))->isEnabled() && undos-- > 0)
        window->Action(QStringLiteral("QAct_Redo"))->trigger();
    EXPECT_EQ(Stream(*window), edited);
}

TEST_F(MainWindowTest, CopyPasteSaveAndReopenGiveTheSameDocument) {
    ASSERT_TRUE(window->OpenFile(kExamples + QStringLiteral("shipping-label.kzt7")));
    // Copy starts disabled, since a freshly opened file has nothing focused.
    EXPECT_FALSE(window->Action(QStringLiteral("Act_Copy"))->isEnabled());
    const int before = TopLevelCount(*window);
    // Focusing the first top-level element gives Copy something to act on; processEvents lets the
    // action states update.
    window->Editor()->SetFocusedGraph(window->Document()->GraphRoot()->Graphs()[0]);
    QApplication::processEvents();
    Trigger("Act_Copy");
    QApplication::processEvents();
    Trigger("Act_Paste");
    EXPECT_EQ(TopLevelCount(*window), before + 1);
    EXPECT_TRUE(window->DocumentModified());

    const QString saved = dir.filePath(QStringLiteral("copy.kzt7"));
    // The scripted answer becomes the file name the Save As prompt returns.
    prompts.Answer(saved);
    Trigger("Act_FileSaveAs");
    EXPECT_TRUE(QFile::exists(saved));
    EXPECT_FALSE(window->DocumentModified());
    EXPECT_EQ(window->CurrentFileName(), saved);
    const QByteArray stream = Stream(*window);

    Trigger("Act_Close");
    // Close on an unmodified document empties it and forgets the file name without asking.
    EXPECT_TRUE(window->CurrentFileName().isEmpty());
    EXPECT_EQ(TopLevelCount(*window), 0);
    prompts.Answer(saved);
    Trigger("Act_FileOpen");
    EXPECT_EQ(window->CurrentFileName(), saved);
    // The reopened file gives the same settled text as before closing, so saving and opening keep
    // the pasted copy.
    EXPECT_EQ(Stream(*window), stream);
}

// Undo and Redo keys act on the label wherever the keyboard focus is in the window, the
// property panel included; a field with typing of its own takes them first.
TEST_F(MainWindowTest, UndoKeysReachTheLabelFromThePropertyPanel) {
    ASSERT_TRUE(window->OpenFile(kExamples + QStringLiteral("price-labels.kzt7")));
    window->activateWindow();
    // Window shortcuts fire only in the active window, so the key sequences below need it active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    const int before = TopLevelCount(*window);
    window->Editor()->SetFocusedGraph(window->Document()->GraphRoot()->Graphs()[0]);
    QApplication::processEvents();
    Trigger("Act_Copy");
    Trigger("Act_Paste");
    // The paste gives Undo something to take back: undo should remove it and redo restore it.
    ASSERT_EQ(TopLevelCount(*window), before + 1);

    auto* panel = window->findChild<TVirtualPropertyTree*>();
    ASSERT_NE(panel, nullptr);
    // The keyboard in the panel: the editor over the Left row has the focus, as after a click.
    const auto focusPanel = [&]() -> QWidget* {
        window->Editor()->SetFocusedGraph(window->Document()->GraphRoot()->Graphs()[0]);
        QApplication::processEvents();
        // The value cell of the Left row in the property tree.
        const QModelIndex left = panel->ValueIndex(panel->GetFieldIndex(QStringLiteral("Left")));
        panel->Tree()->setFocus();
        // Clearing first makes setting Left a real change of the current index, even when Left was
        // already current.
        panel->Tree()->setCurrentIndex(QModelIndex());
        panel->Tree()->setCurrentIndex(left);
        QApplication::processEvents();
        QWidget* editor = panel->Tree()->indexWidget(left);
        EXPECT_NE(editor, nullptr);
        if (!editor)
            return nullptr;
        editor->setFocus();
        QApplication::processEvents();
        QWidget* focus = QApplication::focusWidget();
        // Focus may land on a child of the editor, such as the line edit inside a spin box, so
        // either counts.
        EXPECT_TRUE(focus == editor || editor->isAncestorOf(focus))
            << (focus ? focus->metaObject()->className() : "no focus");
        return focus;
    };
    // The actions' own shortcuts are used rather than fixed keys, so the test follows whatever the
    // window binds.
    const QKeySequence undo = window->Action(QStringLiteral("QAct_Undo"))->shortcut();
    const QKeySequence redo = window->Action(QStringLiteral("QAct_Redo"))->shortcut();
    ASSERT_FALSE(undo.isEmpty());
    // The panel is focused again before each key, so each key starts from the same focus.
    QTest::keySequence(focusPanel(), undo);
    QApplication::processEvents();
    EXPECT_EQ(TopLevelCount(*window), before);
    QTest::keySequence(focusPanel(), redo);
    QApplication::processEvents();
    EXPECT_EQ(TopLevelCount(*window), before + 1);

    // Typing in the row, then Undo: the typing goes, the label stays.
    QWidget* field = focusPanel();
    ASSERT_NE(field, nullptr);
    QLineEdit* line = qobject_cast<QLineEdit*>(field);
    // The row editor may be a line edit itself or contain one.
    if (!line)
        line = field->findChild<QLineEdit*>();
    ASSERT_NE(line, nullptr);
    const QString shown = line->text();
    QTest::keyClick(line, Qt::Key_End);
    QTest::keyClicks(line, QStringLiteral("7"));
    // Typing after End appends, so a shown value such as 12.5 becomes 12.57.
    ASSERT_EQ(line->text(), shown + QStringLiteral("7"));
    // Undo here must go to the field's own text editing first: the typed 7 disappears and the
    // pasted element remains.
    QTest::keySequence(field, undo);
    QApplication::processEvents();
    EXPECT_EQ(line->text(), shown);
    EXPECT_EQ(TopLevelCount(*window), before + 1);
}

TEST_F(MainWindowTest, SaveQuestionGuardsEveryWayOfLosingWork) {
    // A copy: answering Yes saves into the open project's own file.
    const QString saved = dir.filePath(QStringLiteral("asset-tags.kzt7"));
    ASSERT_TRUE(QFile::copy(kExamples + QStringLiteral("asset-tags.kzt7"), saved));
    // Owner read and write make sure the copy can be saved over.
    QFile(saved).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    ASSERT_TRUE(window->OpenFile(saved));
    window->Ribbon()->SetCurrentIndex(1);
    Trigger("Act_AddRect");
    // One inserted rectangle makes the document modified, the state every guarded command must ask
    // about.
    DragInFreeSpace(0.3, 0.3);
    ASSERT_TRUE(window->DocumentModified());
    const QByteArray edited = Stream(*window);

    // Cancel keeps everything: New, Close, Open, a recent file and closing the window.
    for (const char* command : {"Act_FileNew", "Act_Close", "Act_FileOpen"}) {
        SCOPED_TRACE(command);
        BoxAnswer cancel(QMessageBox::Cancel);
        Trigger(command);
        EXPECT_EQ(cancel.Count, 1);
        EXPECT_EQ(cancel.Text, window->Language().Message(pmInfo_SaveChanges));
        EXPECT_EQ(Stream(*window), edited);
    }
    {
        BoxAnswer cancel(QMessageBox::Cancel);
        window->OpenRecentFile(kExamples + QStringLiteral("price-labels.kzt7"));
        EXPECT_EQ(cancel.Count, 1);
        EXPECT_EQ(Stream(*window), edited);
    }
    {
        BoxAnswer cancel(QMessageBox::Cancel);
        // Terminate is replaced so that exiting can be observed without ending the test program.
        bool terminated = false;
        window->Terminate = [&terminated] { terminated = true; };
        Trigger("Act_ExitApplication");
        EXPECT_EQ(cancel.Count, 1);
        EXPECT_FALSE(terminated);
    }
    {
        BoxAnswer cancel(QMessageBox::Cancel);
        // close() returns false when the close is refused, and a refused close writes no settings
        // file.
        EXPECT_FALSE(window->close());
        EXPECT_EQ(cancel.Count, 1);
        EXPECT_TRUE(window->isVisible());
        EXPECT_TRUE(window->DocumentModified());
        EXPECT_FALSE(QFile::exists(SettingsPath()));
    }
    // Yes saves into the project's file first, then closes.
    {
        // Yes on Close saves into the opened project's file, since it has one, and then closes.
        BoxAnswer yes(QMessageBox::Yes);
        Trigger("Act_Close");
        EXPECT_EQ(yes.Count, 1);
    }
    EXPECT_TRUE(QFile::exists(saved));
    EXPECT_EQ(TopLevelCount(*window), 0);
    // Reads the saved file through a separate project object, so the check does not depend on the
    // window's state.
    app::TLabelProject reread;
    reread.Open(saved);
    EXPECT_EQ(SettledText(reread.Document()), edited);
    // No on closing the window: it closes and writes the settings with the recent file.
    Trigger("Act_AddRect");
    DragInFreeSpace(0.3, 0.3);
    ASSERT_TRUE(window->DocumentModified());
    {
        BoxAnswer no(QMessageBox::No);
        // No discards the changes and lets the window close; only now does the settings file
        // appear.
        EXPECT_TRUE(window->close());
        EXPECT_EQ(no.Count, 1);
    }
    EXPECT_TRUE(QFile::exists(SettingsPath()));
    // Releasing the window here leaves TearDown nothing to close.
    window.reset();
}

TEST_F(MainWindowTest, FailedOpenKeepsTheCurrentProject) {
    const QString example = kExamples + QStringLiteral("price-labels.kzt7");
    ASSERT_TRUE(window->OpenFile(example));
    const QByteArray opened = Settled();
    const QString bogus = dir.filePath(QStringLiteral("text.kzt7"));
    {
        QFile file(bogus);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("not a project\n");
    }
    // A compound-file signature followed by garbage fails later, inside the reader.
    const QString damaged = dir.filePath(QStringLiteral("damaged.kzt7"));
    {
        QFile file(damaged);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray::fromHex("D0CF11E0A1B11AE1") + QByteArray(600, '\x5a'));
    }
    // Both bad files must fail the same way. One error box appears, and the open project, its file
    // name and its unmodified state are all kept.
    for (const QString& path : {bogus, damaged}) {
        SCOPED_TRACE(path.toStdString());
        BoxAnswer ok(QMessageBox::Ok);
        EXPECT_FALSE(window->OpenFile(path));
        EXPECT_EQ(ok.Count, 1);
        EXPECT_FALSE(ok.Text.isEmpty());
        EXPECT_EQ(Stream(*window), opened);
        EXPECT_EQ(window->CurrentFileName(), example);
        EXPECT_FALSE(window->DocumentModified());
    }
    {
        // The plain-text file is reported as the wrong file type.
        BoxAnswer ok(QMessageBox::Ok);
        window->OpenFile(bogus);
        EXPECT_EQ(ok.Text, window->Language().Message(pmErr_WrongFileType));
    }
    {
        BoxAnswer ok(QMessageBox::Ok);
        // A recent entry whose file does not exist reports a missing file and keeps the project.
        window->OpenRecentFile(dir.filePath(QStringLiteral("gone.kzt7")));
        EXPECT_EQ(ok.Text, window->Language().Message(pmErr_NoFile));
        EXPECT_EQ(Stream(*window), opened);
    }
}

TEST_F(MainWindowTest, DroppedProjectFileOpens) {
    const QString example = kExamples + QStringLiteral("address-labels.kzt7");
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(example)});
    // A drag carrying a local project file must be accepted on enter.
    QDragEnterEvent enter(QPoint(50, 50), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window.get(), &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(50, 50), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window.get(), &drop);
    // QTRY_COMPARE polls, so the open may complete after the drop event returns.
    QTRY_COMPARE(window->CurrentFileName(), example);
    EXPECT_GT(TopLevelCount(*window), 0);

    QMimeData other;
    other.setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/picture.png"))});
    QDragEnterEvent refused(QPoint(50, 50), Qt::CopyAction, &other, Qt::LeftButton, Qt::NoModifier);
    // Cleared first so that only the window could mark it accepted; a picture file must stay
    // refused.
    refused.setAccepted(false);
    QApplication::sendEvent(window.get(), &refused);
    EXPECT_FALSE(refused.isAccepted());
}

TEST_F(MainWindowTest, LanguageSwitchRetranslatesRibbonDialogsAndMessages) {
    // The tool panel's tab widget, whose first tab is checked against the Tab_Properties text.
    QTabWidget* tools = window->findChild<QTabWidget*>(QStringLiteral("PageCtrol"));
    ASSERT_NE(tools, nullptr);
    const QString englishHome = window->Ribbon()->TabBar()->tabText(0);
    const QString englishOpen = window->Action(QStringLiteral("Act_FileOpen"))->text();
    EXPECT_EQ(englishHome, QStringLiteral("Home"));
    EXPECT_EQ(englishOpen, QStringLiteral("Open"));

    // Ending on English leaves the window in English for teardown.
    for (TLanguageType language : {German, Janpanese, English}) {
        SCOPED_TRACE(LanguageName(language).toStdString());
        AnswerOptions([language](TForm_Options& dialog) {
            QComboBox* list = dialog.findChild<QComboBox*>(QStringLiteral("CBox_Language"));
            // The language list shows each language under its display name, at the index of its
            // enum value.
            EXPECT_EQ(list->itemText(int(language)), LanguageDisplayName(language));
            EXPECT_EQ(list->itemText(int(Janpanese)), QStringLiteral("日本語"));
            list->setCurrentIndex(int(language));
        });
        // The trigger returns after the Options dialog has been answered, so the language is
        // already applied on the next line.
        window->Action(QStringLiteral("Act_Options"))->trigger();
        ASSERT_EQ(window->Language().Language(), language);
        TLanguage expected; // the language's own table, read independently
        expected.SetLanguage(language);
        QString caption, hint;
        ASSERT_TRUE(expected.ActionText(QStringLiteral("RPage_Home"), caption, hint));
        EXPECT_EQ(window->Ribbon()->TabBar()->tabText(0), caption);
        ASSERT_TRUE(expected.ActionText(QStringLiteral("Act_FileOpen"), caption, hint));
        EXPECT_EQ(window->Action(QStringLiteral("Act_FileOpen"))->text(), caption);
        EXPECT_EQ(window->Action(QStringLiteral("Act_FileOpen"))->toolTip(), hint);
        ASSERT_TRUE(expected.ActionText(QStringLiteral("RGroup_AddElements"), caption, hint));
        EXPECT_EQ(window->findChild<TRibbonGroup*>(QStringLiteral("RGroup_AddElements"))->Title(),
                  caption);
        ASSERT_TRUE(expected.ControlText(QStringLiteral("Form_Main"),
                                         QStringLiteral("Tab_Properties"), caption, hint));
        EXPECT_EQ(tools->tabText(0), caption);
        ASSERT_TRUE(expected.ControlText(QStringLiteral("Form_Options"), QStringLiteral("Caption"),
                                         caption, hint));
        // The Options dialog is still a child of the window after closing, and its caption is
        // retranslated too.
        EXPECT_EQ(window->findChild<TForm_Options*>()->windowTitle(), caption);
        if (language != English) {
            EXPECT_NE(window->Ribbon()->TabBar()->tabText(0), englishHome);
            EXPECT_NE(window->Action(QStringLiteral("Act_FileOpen"))->text(), englishOpen);
        }
        // A message box in the new language.
        window->SetDocumentModified(true);
        BoxAnswer cancel(QMessageBox::Cancel);
        window->Action(QStringLiteral("Act_Close"))->trigger();
        EXPECT_EQ(cancel.Text, expected.Message(pmInfo_SaveChanges));
        window->SetDocumentModified(false);
    }
}

TEST_F(MainWindowTest, OptionsApplyUnitAndKeepCorrectionsInMillimetres) {
    // Printer corrections are held in millimetres, and 2.54 mm is 0.1 inch.
    window->Settings().AdjustPrinterX = 2.54;
    AnswerOptions([](TForm_Options& dialog) {
        dialog.findChild<QComboBox*>(QStringLiteral("CBox_Unit"))->setCurrentIndex(0); // inch
    });
    window->Action(QStringLiteral("Act_Options"))->trigger();
    // Inch is applied to the editor, while the stored correction must stay 2.54 rather than be
    // converted.
    EXPECT_EQ(window->Editor()->UnitType(), Inch);
    EXPECT_NEAR(window->Settings().AdjustPrinterX, 2.54, 1e-9);
    // Shown in inches now: 0.1.
    double shown = 0;
    // The second opening only reads the left correction field, where 2.54 mm shows as 2.54 / 25.4
    // = 0.1.
    AnswerOptions([&shown](TForm_Options& dialog) {
        shown = dialog.findChild<QDoubleSpinBox*>(QStringLiteral("Sedt_left"))->value();
    });
    window->Action(QStringLiteral("Act_Options"))->trigger();
    EXPECT_NEAR(shown, 0.1, 1e-9);
}

// Help (F1) shows the bundled help in a window of its own: no browser or network needed.
TEST_F(MainWindowTest, HelpOpensTheBundledHelpWindow) {
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    // F1 opens the help dialog as a child of the main window.
    QTest::keyClick(window.get(), Qt::Key_F1);
    auto* help = window->findChild<QDialog*>(QStringLiteral("Form_Help"));
    ASSERT_NE(help, nullptr);
    EXPECT_TRUE(help->isVisible());
    auto* browser = help->findChild<QTextBrowser*>(QStringLiteral("Browser_Help"));
    ASSERT_NE(browser, nullptr);
    EXPECT_TRUE(browser->toPlainText().contains(QStringLiteral("Check Labels")));
    help->close();
    window->Action(QStringLiteral("Act_Help"))->trigger();
    // Triggering Help again reuses the same dialog rather than creating a second one.
    EXPECT_EQ(window->findChildren<QDialog*>(QStringLiteral("Form_Help")).size(), 1);
    EXPECT_TRUE(help->isVisible());
    help->close();
}

// The status bar steps through the records on the design page and shows and sets the zoom; a
// project opens with the whole label in view.
TEST_F(MainWindowTest, RecordNavigatorAndZoomBox) {
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    ASSERT_TRUE(window->OpenFile(kExamples + QStringLiteral("price-labels.kzt7")));
    const data::TDataTable& table = window->Project().Table();
    // One row of the table is not counted as a record. For example, 6 rows give "of 5", and
    // CurrentRow runs from 1 to 5.
    const int records = table.RowCount() - 1;
    ASSERT_GE(records, 3);
    auto* count = window->findChild<QLabel*>(QStringLiteral("Lab_RecordCount"));
    auto* number = window->findChild<QSpinBox*>(QStringLiteral("SpEdt_Record"));
    ASSERT_NE(count, nullptr);
    ASSERT_NE(number, nullptr);
    EXPECT_EQ(count->text(), QStringLiteral("of %1").arg(records));
    EXPECT_EQ(number->value(), 1);
    const QByteArray first = Stream(*window);

    // Clicks the status-bar tool button with the given object name.
    const auto click = [&](const char* name) {
        QTest::mouseClick(window->findChild<QToolButton*>(QLatin1String(name)), Qt::LeftButton);
    };
    click("Btn_NextRecord");
    EXPECT_EQ(table.CurrentRow(), 2);
    EXPECT_EQ(number->value(), 2);
    // Moving to another record changes the data shown, so the text form differs.
    EXPECT_NE(Stream(*window), first) << "the label shows the second record";
    click("Btn_LastRecord");
    EXPECT_EQ(table.CurrentRow(), records);
    // On the last record Next is disabled.
    EXPECT_FALSE(window->findChild<QToolButton*>(QStringLiteral("Btn_NextRecord"))->isEnabled());
    click("Btn_FirstRecord");
    EXPECT_EQ(table.CurrentRow(), 1);
    // Back at the first record the text equals the first snapshot again.
    EXPECT_EQ(Stream(*window), first);
    EXPECT_FALSE(window->DocumentModified()) << "looking at records is no edit";

    // Opened fitted: the label lies inside the view.
    QApplication::processEvents();
    const TViewMetrics& m = window->Editor()->Metrics();
    // Opening fits the whole label inside the view.
    EXPECT_LE(m.DocumentWidth, m.ViewWidth);
    EXPECT_LE(m.DocumentHeight, m.ViewHeight);

    auto* zoom = window->findChild<QComboBox*>(QStringLiteral("CBox_Zoom"));
    ASSERT_NE(zoom, nullptr);
    zoom->setCurrentIndex(zoom->findText(QStringLiteral("200 %")));
    // Setting the index from code does not emit activated, which is sent only for user choices, so
    // it is emitted by hand.
    emit zoom->activated(zoom->currentIndex());
    EXPECT_DOUBLE_EQ(window->Editor()->Scale(), 2.0);
    EXPECT_EQ(zoom->currentText(), QStringLiteral("200 %"));
    zoom->lineEdit()->selectAll();
    // A typed value without the percent sign is accepted: 150 gives scale 1.5.
    QTest::keyClicks(zoom->lineEdit(), QStringLiteral("150"));
    QTest::keyClick(zoom->lineEdit(), Qt::Key_Return);
    EXPECT_DOUBLE_EQ(window->Editor()->Scale(), 1.5);
    // Zoom In from 150 % reaches 180 %, and the box shows the view's new scale.
    window->Action(QStringLiteral("Act_ZoomIn"))->trigger();
    EXPECT_EQ(zoom->currentText(), QStringLiteral("180 %")) << "the box follows the view";
    zoom->lineEdit()->selectAll();
    // Text that is not a number is rejected: the scale and the shown 180 % stay.
    QTest::keyClicks(zoom->lineEdit(), QStringLiteral("lots"));
    QTest::keyClick(zoom->lineEdit(), Qt::Key_Return);
    EXPECT_DOUBLE_EQ(window->Editor()->Scale(), 1.8);
    EXPECT_EQ(zoom->currentText(), QStringLiteral("180 %"));
}

// A selected barcode changes symbology in place from its context menu or the barcode menu, as
// one undoable step; the barcode menu marks the symbology the insert tool is armed with.
TEST_F(MainWindowTest, ChangeSymbologyInPlaceAndShowTheArmedOne) {
    ASSERT_TRUE(window->OpenFile(kExamples + QStringLiteral("price-labels.kzt7")));
    TRootGraph* root = window->Document()->GraphRoot();
    TBarcodeGraph* barcode = nullptr;
    TGraph* other = nullptr;
    // Picks the first barcode and a non-barcode element from the top-level elements.
    for (int i = 0; i < root->Graphs().Count(); ++i) {
        TGraph* g = root->Graphs()[i];
        if (auto* b = dynamic_cast<TBarcodeGraph*>(g); b && !barcode)
            barcode = b;
        else if (!dynamic_cast<TBarcodeGraph*>(g))
            other = g;
    }
    ASSERT_NE(barcode, nullptr);
    ASSERT_NE(other, nullptr);
    QAction* change = window->Action(QStringLiteral("Act_ChangeSymbology"));
    window->Editor()->SetFocusedGraph(other);
    // States are refreshed by hand so that the enabled check sees the new focus at once.
    window->Commands().UpdateStates();
    EXPECT_FALSE(change->isEnabled());

    window->Editor()->SetFocusedGraph(barcode);
    window->Commands().UpdateStates();
    ASSERT_TRUE(change->isEnabled());
    // The change action is shared by the surface's context menu and the barcode menu.
    auto* surfaceMenu = window->findChild<QMenu*>(QStringLiteral("PopMenu"));
    ASSERT_NE(surfaceMenu, nullptr);
    EXPECT_TRUE(surfaceMenu->actions().contains(change));
    auto* barcodeMenu = window->findChild<QMenu*>(QStringLiteral("PopMenu_Barcodes"));
    ASSERT_NE(barcodeMenu, nullptr);
    EXPECT_TRUE(barcodeMenu->actions().contains(change));

    const barcode::TBarcodeSymbology before = barcode->BarCode().Symbology();
    const QString data = barcode->DataValue();
    // The current symbology must differ from Code 128 for the change to be visible.
    ASSERT_NE(before, barcode::bsCode128);
    ASSERT_NE(change->menu(), nullptr);
    QAction* toCode128 = change->menu()->findChild<QAction*>(QStringLiteral("Choose_Act_Code128"));
    ASSERT_NE(toCode128, nullptr);
    // Cleared so that the change itself has to set the modified flag.
    window->SetDocumentModified(false);
    toCode128->trigger();
    EXPECT_EQ(barcode->BarCode().Symbology(), barcode::bsCode128);
    EXPECT_EQ(barcode->DataValue(), data) << "the data stays";
    EXPECT_TRUE(window->DocumentModified());
    window->Action(QStringLiteral("QAct_Undo"))->trigger();
    // After undo the barcode is looked up again through the focus instead of the earlier pointer.
    auto* restored = dynamic_cast<TBarcodeGraph*>(window->Editor()->FocusedGraph());
    ASSERT_NE(restored, nullptr);
    EXPECT_EQ(restored->BarCode().Symbology(), before) << "one undo step brings it back";

    // Arming one symbology tool unchecks the previous one, so the tools act as exclusive choices.
    window->Action(QStringLiteral("Act_QRCode"))->trigger();
    EXPECT_TRUE(window->Action(QStringLiteral("Act_QRCode"))->isChecked());
    window->Action(QStringLiteral("Act_Ean13"))->trigger();
    EXPECT_TRUE(window->Action(QStringLiteral("Act_Ean13"))->isChecked());
    EXPECT_FALSE(window->Action(QStringLiteral("Act_QRCode"))->isChecked());
    // Clears the flag left by the earlier change so teardown closes without a question.
    window->SetDocumentModified(false);
}

// A printer installed while the designer runs shows in the panel once the window is active
// again, and a label without a printer takes the default one.
TEST_F(MainWindowTest, PrintersThatAppearShowWhenTheWindowIsActivatedAgain) {
    auto* panel = window->findChild<TVirtualPropertyTree*>();
    ASSERT_NE(panel, nullptr);
    // Reads the Current Printer row's value from the panel, or a marker when the row is absent.
    const auto currentPrinter = [panel] {
        const int row = panel->GetFieldIndex(QStringLiteral("Current Printer"));
        return row < 0 ? QStringLiteral("<missing>")
                       : panel->Tree()->model()->data(panel->ValueIndex(row)).toString();
    };
    QWidget other;
    // Shows and activates a window; a failed ASSERT ends only the lambda.
    const auto activate = [](QWidget* w) {
        w->show();
        w->activateWindow();
        QApplication::setActiveWindow(w);
        ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    };
    activate(window.get());
    // Before any printer is installed the row reads No printers.
    EXPECT_EQ(currentPrinter(), QStringLiteral("No printers"));

    auto printers = std::make_unique<strellis::testing::TFakePrinters>();
    printers->Installed = {
        {{QStringLiteral("Shelf Printer"), QStringLiteral("Acme"), QStringLiteral("usb://s")},
         strellis::testing::ModeWithPaper(9),
         TPaperList{},
         300}};
    printers->DefaultName = QStringLiteral("Shelf Printer");
    // Installing the backend alone changes nothing shown. The panel picks it up when the window
    // becomes active again, hence the switch to another window and back.
    SetPrinterBackend(std::move(printers));
    activate(&other);
    activate(window.get());
    EXPECT_EQ(currentPrinter(), QStringLiteral("Shelf Printer"));
    // The label had no printer, so it takes the backend's default.
    EXPECT_EQ(window->Document()->PageOptions()->CurPrinterName(), QStringLiteral("Shelf Printer"));
    // Clears the backend set above before the test ends.
    SetPrinterBackend(nullptr);
}

// The ribbon's caption carries the unsaved-changes mark, and every file opened joins the recent
// files at once and in the next run.
TEST_F(MainWindowTest, UnsavedMarkAndRecentFilesFollowTheDocument) {
    QMenu* recent = window->findChild<QMenu*>(QStringLiteral("Menu_Recent"));
    ASSERT_NE(recent, nullptr);
    // With a fresh settings file, loading leaves the recent menu empty and disabled.
    window->LoadAppConfig();
    EXPECT_FALSE(recent->isEnabled()) << "no recent files yet";

    const QString price = kExamples + QStringLiteral("price-labels.kzt7");
    const QString shipping = kExamples + QStringLiteral("shipping-label.kzt7");
    ASSERT_TRUE(window->OpenFile(price));
    EXPECT_EQ(window->Ribbon()->DocumentName(), price);
    window->Ribbon()->SetCurrentIndex(1);
    Trigger("Act_AddEllipse");
    DragInFreeSpace(0.2, 0.2);
    ASSERT_TRUE(window->DocumentModified());
    // While modified, the ribbon shows the file name with a leading *.
    EXPECT_EQ(window->Ribbon()->DocumentName(), QStringLiteral("*") + price);
    // Clearing the flag also means opening the next file raises no save question.
    window->SetDocumentModified(false);
    EXPECT_EQ(window->Ribbon()->DocumentName(), price);

    ASSERT_TRUE(window->OpenFile(shipping));
    const auto tips = [](QMenu* menu) {
        QStringList files;
        for (QAction* a : menu->actions())
            files << a->toolTip();
        return files;
    };
    EXPECT_TRUE(recent->isEnabled());
    // Newest first: the last file opened leads the list, and each entry's tooltip holds its full
    // path.
    EXPECT_EQ(tips(recent), (QStringList{shipping, price}));

    // Settings are written explicitly before the window goes; a second window on the same settings
    // path reads the list back.
    window->SaveAppConfig();
    window.reset();
    auto next = std::make_unique<TForm_Main>(SettingsPath());
    next->LoadAppConfig();
    QMenu* nextRecent = next->findChild<QMenu*>(QStringLiteral("Menu_Recent"));
    EXPECT_EQ(tips(nextRecent), (QStringList{shipping, price}));
}

TEST_F(MainWindowTest, RecoveryCopyIsOfferedAfterAnAbnormalEnd) {
    ASSERT_TRUE(window->OpenFile(kExamples + QStringLiteral("price-labels.kzt7")));
    window->Ribbon()->SetCurrentIndex(1);
    Trigger("Act_AddEllipse");
    DragInFreeSpace(0.2, 0.2);
    ASSERT_TRUE(window->DocumentModified());
    const QByteArray edited = Stream(*window);
    // Writes the recovery copy immediately.
    window->AutoSave()->SaveNow();
    ASSERT_TRUE(QFile::exists(window->AutoSave()->RecoveryPath()));
    // The window goes away without closing normally: the copy stays behind.
    window.reset();

    auto second = std::make_unique<TForm_Main>(SettingsPath());
    {
        BoxAnswer yes(QMessageBox::Yes);
        // Yes accepts the offered copy: the document becomes the edited one, tied to the original
        // file name and marked modified.
        second->OfferRecovery();
        EXPECT_EQ(yes.Count, 1);
    }
    // Numbers are rounded before comparing, since the recovered document's values were recomputed.
    // For example, 2.5000000000001 and 2.4999999999999 both become 2.5.
    EXPECT_EQ(Rounded(SettledText(*second->Document())), Rounded(edited));
    EXPECT_EQ(second->CurrentFileName(), kExamples + QStringLiteral("price-labels.kzt7"));
    EXPECT_TRUE(second->DocumentModified());
    {
        BoxAnswer none(QMessageBox::No);
        second->OfferRecovery(); // offered once only
        // Waits well past the 20 ms polling interval, so a second box would have been seen.
        QTest::qWait(100);
        EXPECT_EQ(none.Count, 0);
    }
    // Clears the flag so closing raises no question.
    second->SetDocumentModified(false);
    second->close();
}

} // namespace
} // namespace strellis::design
