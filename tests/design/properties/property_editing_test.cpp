// Editing element values through the property panel's real editors: each editor kind, refused
// values and their messages, undo, data binding, a barcode option that changes the symbol, and
// zero values that must survive saving.
#include "panel_fixture.h"

#include "design/properties/input_dialog.h"
#include "design/properties/property_editors.h"
#include "model/adv_grid.h"
#include "model/barcode_graph.h"
#include "model/image_graph.h"
#include "model/regular_polygon.h"
#include "model/shapes.h"
#include "model/text_graph.h"
#include "support/barcode_check.h"
#include "support/scripted_prompts.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QFileDialog>
#include <QFontDatabase>
#include <QFontDialog>
#include <QTemporaryDir>
#include <QToolButton>

namespace strellis::testing {
namespace {

using design::TEllipsisEdit;
using design::TSpinEdit;

class PropertyEditingTest : public PanelTest {
protected:
    // Appends the element to the document's root and gives it a 20 x 10 box at (5, 5) with no
    // rotation, so each test starts from known geometry.
    template <typename T> T* Add(T* g) {
        Doc().GraphRoot()->AddGraph(g);
        g->SetGraphBounds(false, 5, 5, 20, 10, 0);
        return g;
    }
    // Data is set only when given, so an empty argument keeps whatever InitializeForInsertion
    // chose for the symbology.
    TBarcodeGraph* AddBarcode(barcode::TBarcodeSymbology s, const QString& data = QString()) {
        auto* g = Add(new TBarcodeGraph());
        g->InitializeForInsertion(s);
        if (!data.isEmpty())
            g->SetDataValue(data);
        return g;
    }
    // Types into a row's spin or text editor and presses Enter.
    void Type(const QString& caption, const QString& text) {
        const QModelIndex index = panel.ValueIndex(Row(caption));
        panel.Tree()->setFocus();
        // Clearing the current index first makes setting it a real change, so the view opens the
        // row's editor even when that row was current already.
        panel.Tree()->setCurrentIndex(QModelIndex());
        panel.Tree()->setCurrentIndex(index);
        Settle();
        QWidget* editor = panel.Tree()->indexWidget(index);
        // No editor widget means the row has no typing editor; the caption is printed to show
        // which row failed.
        ASSERT_NE(editor, nullptr) << caption.toStdString();
        QLineEdit* line = qobject_cast<QLineEdit*>(editor);
        // A spin editor keeps its text in an inner QLineEdit, and that line is where the keys must
        // go.
        if (auto* spin = qobject_cast<TSpinEdit*>(editor))
            line = spin->findChild<QLineEdit*>();
        ASSERT_NE(line, nullptr);
        // Selecting all first makes the typed text replace the old value instead of being inserted
        // into it.
        line->selectAll();
        QTest::keyClicks(line, text);
        // Enter is sent to the editor widget itself, and the outcome is read from the element and
        // the row after settling.
        QTest::keyClick(editor, Qt::Key_Return);
        Settle();
    }
    // Picks a combo row's item with the keyboard, as a user does on the closed list.
    void Choose(const QString& caption, const QString& item) {
        auto* combo = OpenEditor<QComboBox>(caption);
        ASSERT_NE(combo, nullptr);
        // findText needs an exact match; for example "H" among L, M, Q, H is index 3, so Home and
        // then three Down presses select it.
        const int target = combo->findText(item);
        ASSERT_GE(target, 0) << item.toStdString();
        // Home starts from the first item whatever was selected before, so the number of Down
        // presses equals the target index.
        QTest::keyClick(combo, Qt::Key_Home);
        for (int i = 0; i < target; ++i)
            QTest::keyClick(combo, Qt::Key_Down);
        Settle();
    }
    // Presses a row's ellipsis button; `answer` fills and closes the dialog it opens.
    void PressEllipsis(const QString& caption, std::function<void(QWidget*)> answer) {
        auto* edit = OpenEditor<TEllipsisEdit>(caption);
        ASSERT_NE(edit, nullptr);
        // The handler is set up before the trigger so it is in place when the dialog opens; its
        // Seen flag records whether any dialog appeared.
        ModalHandler handler(std::move(answer));
        edit->Button()->trigger();
        Settle();
        EXPECT_TRUE(handler.Seen) << "no dialog for " << caption.toStdString();
    }
};

TEST_F(PropertyEditingTest, SpinEditsTakeNumbersAndReportWhatTheyRefuse) {
    auto* rect = Add(new TRectangle());
    Focus(rect);
    Type(QStringLiteral("Left"), QStringLiteral("12.5"));
    EXPECT_DOUBLE_EQ(rect->Left(), 12.5);
    // Values show with three decimals: 12.5 reads back as "12.500".
    EXPECT_EQ(Shown("Left"), QStringLiteral("12.500"));

    {
        MessageCatcher message;
        // 1000 is just past the Left row's 0 - 999 range; the refusal shows a message and leaves
        // both the element and the shown text at 12.5.
        Type(QStringLiteral("Left"), QStringLiteral("1000"));
        EXPECT_EQ(message.Text, QStringLiteral("Value must be in range of 0 - 999!"));
    }
    EXPECT_DOUBLE_EQ(rect->Left(), 12.5);
    EXPECT_EQ(Shown("Left"), QStringLiteral("12.500"));

    Type(QStringLiteral("Left"), QStringLiteral("abc")); // not a number: the row's minimum
    EXPECT_DOUBLE_EQ(rect->Left(), 0.0);

    Type(QStringLiteral("Angle"), QStringLiteral("30"));
    EXPECT_EQ(rect->Angle(), 30);
    {
        MessageCatcher message;
        // Unlike "abc" on the Left row, "3x" on the Angle row is refused with a message and the
        // angle stays 30.
        Type(QStringLiteral("Angle"), QStringLiteral("3x"));
        EXPECT_EQ(message.Text, QStringLiteral("\"3x\" is not a valid number!"));
    }
    EXPECT_EQ(rect->Angle(), 30);

    // A barcode's angle steps by quarter turns, other elements by 10 degrees.
    auto* spin = OpenEditor<TSpinEdit>(QStringLiteral("Angle"));
    ASSERT_NE(spin, nullptr);
    // One step up from the 30 typed above gives 40.
    spin->stepBy(1);
    EXPECT_EQ(spin->Text(), QStringLiteral("40"));
    // Element(2) is a barcode, so one Up press from its angle shows 90.
    Focus(Element(2));
    spin = OpenEditor<TSpinEdit>(QStringLiteral("Angle"));
    ASSERT_NE(spin, nullptr);
    QTest::keyClick(spin, Qt::Key_Up);
    EXPECT_EQ(spin->Text(), QStringLiteral("90"));
}

TEST_F(PropertyEditingTest, ComboAndCheckBoxEditorsApplyAtOnce) {
    auto* rect = Add(new TRectangle());
    Focus(rect);
    // Each choice applies as soon as the item is selected, with no Enter press.
    Choose(QStringLiteral("Border Style"), QStringLiteral("Dot"));
    EXPECT_EQ(rect->Border().Pattern, DashStyleDot);
    Choose(QStringLiteral("Fill Style"), QStringLiteral("Gradient"));
    EXPECT_EQ(rect->Fill().Style, FillGradient);
    // The solid colour rows give way to the gradient rows.
    EXPECT_LT(panel.GetFieldIndex(QStringLiteral("Fill Color")), 0);
    EXPECT_GE(panel.GetFieldIndex(QStringLiteral("Gradient Angle")), 0);
    EXPECT_GE(panel.GetFieldIndex(QStringLiteral("Start Color")), 0);
    EXPECT_GE(panel.GetFieldIndex(QStringLiteral("End Color")), 0);

    auto* grid = Add(new TAdvGrid());
    grid->InitializeGrid(2, 2);
    Focus(grid);
    auto* check = OpenEditor<QCheckBox>(QStringLiteral("Draw Left Border"));
    ASSERT_NE(check, nullptr);
    // The borders start drawn, so one Space press must turn the left one off and leave the top one
    // on.
    ASSERT_TRUE(check->isChecked());
    QTest::keyClick(check, Qt::Key_Space);
    Settle();
    EXPECT_FALSE(grid->LeftBorder());
    EXPECT_TRUE(grid->TopBorder());
    // The shown value of a check box row is the word True or False.
    EXPECT_EQ(Shown("Draw Left Border"), QStringLiteral("False"));
}

TEST_F(PropertyEditingTest, DialogEditorsSetColourFontPictureAndText) {
    auto* text = Add(new TTextGraph());
    text->SetDataValue(QStringLiteral("Hello"));
    Focus(text);

    PressEllipsis(QStringLiteral("Border Color"), [](QWidget* w) {
        auto* dialog = qobject_cast<QColorDialog*>(w);
        ASSERT_NE(dialog, nullptr);
        // The dialog must offer alpha, since the element stores it apart from the colour.
        EXPECT_TRUE(dialog->testOption(QColorDialog::ShowAlphaChannel));
        dialog->setCurrentColor(QColor(10, 20, 30, 128));
        dialog->accept();
    });
    // The colour is packed red + green * 256 + blue * 65536: 10 + 5120 + 1966080 = 1971210, with
    // alpha kept in its own field.
    EXPECT_EQ(text->Border().Color, 10u + 20u * 256 + 30u * 65536);
    EXPECT_EQ(text->Border().Alpha, 128);
    EXPECT_EQ(Shown("Border Color"), QStringLiteral("10, 20, 30"));
    EXPECT_EQ(Shown("Border Color Alpha"), QStringLiteral("128"));

    QFont chosen;
    PressEllipsis(QStringLiteral("Font"), [&chosen](QWidget* w) {
        auto* dialog = qobject_cast<QFontDialog*>(w);
        ASSERT_NE(dialog, nullptr);
        // Any installed family works; the dialog's current font is read back as the expected value
        // because it may differ from the one set.
        QFont font(QFontDatabase::families().value(0), 14);
        font.setBold(true);
        dialog->setCurrentFont(font);
        chosen = dialog->currentFont();
        dialog->accept();
    });
    EXPECT_EQ(text->Font().family(), chosen.family());
    EXPECT_EQ(text->Font().pointSize(), 14);
    EXPECT_EQ(text->Font().bold(), chosen.bold());
    EXPECT_EQ(Shown("Font"), chosen.family());

    PressEllipsis(QStringLiteral("Text Data"), [](QWidget* w) {
        auto* dialog = qobject_cast<design::TDlg_Input*>(w);
        ASSERT_NE(dialog, nullptr);
        // The input dialog opens with the element's current text.
        EXPECT_EQ(dialog->Text(), QStringLiteral("Hello"));
        // A two-line value checks that the line break survives the dialog.
        dialog->SetText(QStringLiteral("First line\nSecond line"));
        dialog->accept();
    });
    EXPECT_EQ(text->GetDataValue(), QStringLiteral("First line\nSecond line"));

    // The picture is written to a temporary folder so its path and its 30 x 20 size are known.
    QTemporaryDir dir;
    const QString picture = dir.filePath(QStringLiteral("logo.png"));
    QImage image(30, 20, QImage::Format_RGB32);
    image.fill(Qt::red);
    ASSERT_TRUE(image.save(picture));
    auto* img = Add(new TImageGraph());
    Focus(img);
    PressEllipsis(QStringLiteral("Picture File"), [&picture](QWidget* w) {
        auto* dialog = qobject_cast<QFileDialog*>(w);
        ASSERT_NE(dialog, nullptr);
        dialog->selectFile(picture);
        static_cast<QDialog*>(dialog)->accept();
    });
    // The element keeps the chosen path and takes its pixel size from the file.
    EXPECT_EQ(img->GetDataValue(), picture);
    EXPECT_EQ(img->ImgWidth(), 30);
    EXPECT_EQ(img->ImgHeight(), 20);
}

// The dialog of a "..." button takes the keyboard focus from the panel, and the view closes the
// row's editor while the dialog is open; the value chosen there still reaches the element.
TEST_F(PropertyEditingTest, EllipsisValuesArriveAfterTheDialogTookTheFocus) {
    QTemporaryDir dir;
    const QString picture = dir.filePath(QStringLiteral("logo.png"));
    QImage image(30, 20, QImage::Format_RGB32);
    image.fill(Qt::blue);
    ASSERT_TRUE(image.save(picture));
    auto* text = Add(new TTextGraph());
    text->SetDataValue(QStringLiteral("Hello"));
    auto* img = Add(new TImageGraph());

    // The panel's ellipsis buttons go through these prompts, which record each question in Asked
    // and hand back the queued Answer.
    TScriptedPrompts prompts;
    design::SetPrompts(&panel, &prompts);
    // expectedAsk is the question as the prompts record it, a kind followed by a caption, which is
    // empty for the text editor.
    struct Case {
        TGraph* element;
        QString row;
        QString answer;
        QString expectedAsk;
    };
    const Case cases[] = {
        {img, QStringLiteral("Picture File"), picture,
         QStringLiteral("ChooseOpenFile: Picture File")},
        {text, QStringLiteral("Text Data"), QStringLiteral("Chosen text"),
         QStringLiteral("EditText: ")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row.toStdString());
        panel.activateWindow(); // the prompt before took the activation
        ASSERT_TRUE(QTest::qWaitForWindowActive(&panel));
        Focus(c.element);
        auto* edit = OpenEditor<TEllipsisEdit>(c.row);
        ASSERT_NE(edit, nullptr);
        edit->setFocus(); // the user is in the row, as after a click into it
        QApplication::processEvents();
        ASSERT_TRUE(edit->hasFocus());
        prompts.Answer(c.answer);
        // The button as the user presses it: a mouse click on the line edit's button.
        QToolButton* button = nullptr;
        // The last visible tool button is taken; hidden ones are skipped because a mouse click
        // needs a widget on screen.
        for (QToolButton* b : edit->findChildren<QToolButton*>())
            if (b->isVisible())
                button = b;
        ASSERT_NE(button, nullptr);
        QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
        Settle();
        // AllAnswered confirms the queued answer was consumed by this click.
        EXPECT_TRUE(prompts.AllAnswered());
        EXPECT_EQ(prompts.Asked.last(), c.expectedAsk);
        EXPECT_EQ(c.element->GetDataValue(), c.answer);
        EXPECT_EQ(Shown(c.row), c.answer);
    }
    // The picture's size is read from the file even though its path arrived through a prompt.
    EXPECT_EQ(img->ImgWidth(), 30);
    EXPECT_EQ(img->ImgHeight(), 20);
    // The prompts are local, so the panel is told to drop them before they go out of scope.
    design::SetPrompts(&panel, nullptr);
}

TEST_F(PropertyEditingTest, QrErrorCorrectionChangesTheSymbolWhichStillReads) {
    // The data is set explicitly so it can be compared with what the decoder reads.
    auto* qr = AddBarcode(barcode::bsQRCode, QStringLiteral("PANEL TEST 2026"));
    Focus(qr);
    const QImage before = RenderComponent(qr->BarCode());
    // The first render must decode before any change, so a later failure points at the new level.
    ASSERT_EQ(DecodeImage(before, "QRCode").text, "PANEL TEST 2026");
    Choose(QStringLiteral("Error Correction"), QStringLiteral("H"));
    EXPECT_EQ(qr->BarCode().QRCodeErrorCorrectionLevel(), barcode::qrlH);
    EXPECT_EQ(Shown("Error Correction"), QStringLiteral("H"));
    const QImage after = RenderComponent(qr->BarCode());
    // A higher level adds error correction codewords, so the picture must differ while the text it
    // encodes stays the same.
    EXPECT_NE(before, after);
    EXPECT_EQ(DecodeImage(after, "QRCode").text, "PANEL TEST 2026");
}

TEST_F(PropertyEditingTest, RefusedValuesShowTheirMessageAndKeepTheValue) {
    auto* ean = AddBarcode(barcode::bsEan13);
    Focus(ean);
    const double width = ean->BarCode().BarWidth();
    const QString data = ean->GetDataValue();
    // The undo count is taken before the refusals to prove they add no step.
    const int undo = editor.UndoCount();
    {
        MessageCatcher message;
        // 0 is below the Bar Width row's minimum of 0.001.
        Type(QStringLiteral("Bar Width"), QStringLiteral("0"));
        EXPECT_EQ(message.Text, QStringLiteral("Value must be in range of 0.001 - 999!"));
    }
    EXPECT_EQ(ean->BarCode().BarWidth(), width);
    {
        MessageCatcher message;
        // Letters are not valid EAN-13 data; the message is checked against both the language
        // table and its English text.
        Type(QStringLiteral("Barcode Data"), QStringLiteral("ABC123"));
        EXPECT_EQ(message.Text, language.Message(pmErr_WrongBarcodeData));
        EXPECT_EQ(message.Text, QStringLiteral("The data is invalid for this type of barcode!"));
    }
    EXPECT_EQ(ean->GetDataValue(), data);
    EXPECT_EQ(Shown("Barcode Data"), data);
    EXPECT_EQ(editor.UndoCount(), undo); // a refused value leaves no undo step

    // Twelve digits are accepted and stored as typed.
    Type(QStringLiteral("Barcode Data"), QStringLiteral("590123412345"));
    EXPECT_EQ(ean->GetDataValue(), QStringLiteral("590123412345"));

    // A value the barcode component itself refuses shows the component's message.
    auto* code39 = AddBarcode(barcode::bsCode39);
    Focus(code39);
    const double ratio = code39->BarCode().BarRatio();
    {
        MessageCatcher message;
        Type(QStringLiteral("Ratio"), QStringLiteral("0"));
        EXPECT_EQ(message.Text, QStringLiteral("You must specify a number greater than zero."));
    }
    EXPECT_EQ(code39->BarCode().BarRatio(), ratio);
    // After the refusal the row shows the kept ratio again, with three decimals.
    EXPECT_EQ(Shown("Ratio"), QString::number(ratio, 'f', 3));
}

TEST_F(PropertyEditingTest, EachChangeIsOneUndoStep) {
    auto* rect = Add(new TRectangle());
    rect->SetGraphBounds(false, 7, 5, 20, 10, 0);
    // The index is taken now because after undo the element at that place is a new object, so rect
    // must not be used again.
    const int index = Doc().GraphRoot()->Graphs().IndexOf(rect);
    Focus(rect);
    const int undo = editor.UndoCount();
    Type(QStringLiteral("Left"), QStringLiteral("40"));
    EXPECT_DOUBLE_EQ(rect->Left(), 40.0);
    // One typed value makes exactly one undo step.
    EXPECT_EQ(editor.UndoCount(), undo + 1);
    editor.Undo();
    Settle();
    TGraph* restored = Doc().GraphRoot()->Graphs().Items(index);
    EXPECT_DOUBLE_EQ(restored->Left(), 7.0);
    // The panel follows the replaced document and holds no stale element.
    EXPECT_EQ(panel.FocusedGraph(), editor.FocusedGraph());
    // The shown value is checked only when the panel still focuses the restored element.
    if (panel.FocusedGraph() == restored) {
        EXPECT_EQ(Shown("Left"), QStringLiteral("7.000"));
    }
}

TEST_F(PropertyEditingTest, BindingTextToAColumnShowsTheCurrentRow) {
    auto* text = Add(new TTextGraph());
    text->SetDataValue(QStringLiteral("constant"));
    Focus(text);
    // Choosing DataTable brings in the Data Column row, which is asserted before it is used.
    Choose(QStringLiteral("Data Type"), QStringLiteral("DataTable"));
    EXPECT_EQ(text->DataType(), dtDataTable);
    ASSERT_GE(panel.GetFieldIndex(QStringLiteral("Data Column")), 0);
    Choose(QStringLiteral("Data Column"), QStringLiteral("Price"));
    EXPECT_EQ(text->DataExpression(), QStringLiteral("Price"));
    // The expected text is the Price cell of the table's current row, which must be non-empty for
    // the comparison to mean anything.
    const auto& table = project.Table();
    const QString cell =
        table.Cell(table.ColumnOfHeader(QStringLiteral("Price")), table.CurrentRow());
    ASSERT_FALSE(cell.isEmpty());
    EXPECT_EQ(text->GetDataValue(), cell);
    EXPECT_EQ(Shown("Text Data"), cell);
    // Once bound to a column, the Text Data row is read-only.
    EXPECT_EQ(panel.Fields().Field(Row("Text Data")).DataType, design::dtConstText);

    Choose(QStringLiteral("Data Type"), QStringLiteral("Script"));
    // The combo item is a caption; the element stores the expression FUN_DATE_YMD behind it.
    Choose(QStringLiteral("Data Expression"), QStringLiteral("Date YYYY-MM-DD [2010-1-26]"));
    EXPECT_EQ(text->DataExpression(), QStringLiteral("FUN_DATE_YMD"));
}

TEST_F(PropertyEditingTest, ABindingToAMissingColumnShowsTheColumnsName) {
    auto* text = Add(new TTextGraph());
    // The binding is set on the element directly, so the panel first meets the missing column when
    // the element is focused.
    text->SetDataType(dtDataTable);
    text->SetDataExpression(QStringLiteral("Gone"));
    Focus(text);
    // Named and marked, not shown as another column or a blank.
    EXPECT_EQ(Shown("Data Column"), QStringLiteral("Gone (not in the data)"));
    // Choosing a real column rebinds; the marked entry is never applied as a name.
    Choose(QStringLiteral("Data Column"), QStringLiteral("Price"));
    EXPECT_EQ(text->DataExpression(), QStringLiteral("Price"));
}

TEST_F(PropertyEditingTest, ZeroMarginsSurviveSavingAndReopening) {
    auto* ean = static_cast<TBarcodeGraph*>(Element(2));
    // The separation must start well above zero, or a zero lost in saving would go unnoticed.
    ASSERT_GT(ean->BarCode().EanUpcSupplementSeparation(), 0.1);
    Focus(ean);
    Type(QStringLiteral("Supplement Left Margin"), QStringLiteral("0"));
    Type(QStringLiteral("Supplement Top Margin"), QStringLiteral("0"));
    EXPECT_EQ(Shown("Supplement Left Margin"), QStringLiteral("0.000"));
    auto* star = Add(new TRegularPolygon());
    Focus(star);
    Type(QStringLiteral("Radius"), QStringLiteral("0"));
    // The float radius is compared against a small bound rather than exactly zero.
    EXPECT_LT(star->Radius(), 1e-6f);
    // The star's place in the list is taken now to find it again in the reopened document.
    const int starIndex = Doc().GraphRoot()->Graphs().IndexOf(star);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("zero.kzt7"));
    // Saving to a temporary file and opening into a fresh project checks only what the file holds.
    project.SaveProjectToFile(path);
    app::TLabelProject reopened;
    reopened.Open(path);
    // dynamic_cast yields null when the element at that place is not a barcode, which the
    // assertion then catches.
    auto* ean2 = dynamic_cast<TBarcodeGraph*>(reopened.Document().GraphRoot()->Graphs().Items(2));
    ASSERT_NE(ean2, nullptr);
    EXPECT_LT(ean2->BarCode().EanUpcSupplementSeparation(), 1e-9);
    EXPECT_LT(ean2->BarCode().EanUpcSupplementTopMargin(), 1e-9);
    auto* star2 =
        dynamic_cast<TRegularPolygon*>(reopened.Document().GraphRoot()->Graphs().Items(starIndex));
    ASSERT_NE(star2, nullptr);
    EXPECT_LT(star2->Radius(), 1e-6f);
}

} // namespace
} // namespace strellis::testing
