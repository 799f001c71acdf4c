// Loading records of the data table into a document's data elements.
#include "data/binding.h"
#include "data/data_table.h"
#include "model/barcode_graph.h"
#include "model/document.h"
#include "model/image_graph.h"
#include "model/text_graph.h"

#include <QDate>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace strellis;
using namespace strellis::data;

namespace {

TTextGraph* BoundText(TDocument& document, TGraphDataType type, const QString& expression) {
    auto* text = new TTextGraph();
    document.AddGraph(text);
    text->SetDataValue(QStringLiteral("before"));
    text->SetDataType(type);
    text->SetDataExpression(expression);
    return text;
}

TDataTable Table(const QStringList& headers, const QList<QStringList>& rows) {
    TDataTable table;
    table.SetColCount(static_cast<int>(headers.size()) + 1);
    table.SetRowCount(static_cast<int>(rows.size()) + 1);
    for (int c = 0; c < headers.size(); ++c)
        table.SetCell(c + 1, 0, headers[c]);
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < rows[r].size(); ++c)
            table.SetCell(c + 1, r + 1, rows[r][c]);
    return table;
}

TEST(Binding, ColumnsByExactNameAndCopyNumbers) {
    TDocument document;
    TTextGraph* name = BoundText(document, dtDataTable, "Name");
    TTextGraph* lower = BoundText(document, dtDataTable, "name");
    TTextGraph* missing = BoundText(document, dtDataTable, "Gone");
    TTextGraph* constant = BoundText(document, dtConstant, "Name");
    TTextGraph* index = BoundText(document, dtDataTable, "Copy");
    const TDataTable table = Table({"Name", "Copy"}, {{"A", "x"}, {"B", "#IDX#"}});
    EXPECT_TRUE(HasDataFromGrid(document));

    UpdateDataGraphs(document, table, 2, "3");
    EXPECT_EQ(name->DataValue(), "B");
    EXPECT_EQ(lower->DataValue(), "before");   // other case: untouched
    EXPECT_EQ(missing->DataValue(), "before"); // no such column: keeps its value
    EXPECT_EQ(constant->DataValue(), "before");
    EXPECT_EQ(index->DataValue(), "3");        // "#IDX#" shows the copy number
    UpdateDataGraphs(document, table, 1, "1");
    EXPECT_EQ(name->DataValue(), "A");
    EXPECT_EQ(index->DataValue(), "x");
}

TEST(Binding, DateAndTimeFunctions) {
    TDocument document;
    TTextGraph* date = BoundText(document, dtScript, "FUN_DATE_YMD");
    TTextGraph* time = BoundText(document, dtScript, "FUN_TIME_HM");
    TTextGraph* blank = BoundText(document, dtScript, "  ");
    EXPECT_FALSE(HasDataFromGrid(document));
    const QDate before = QDate::currentDate();
    UpdateDataGraphs(document, TDataTable(), 1, "1");
    const QDate after = QDate::currentDate();
    EXPECT_TRUE(date->DataValue() == before.toString("yyyy-MM-dd") ||
                date->DataValue() == after.toString("yyyy-MM-dd"))
        << date->DataValue().toStdString();
    EXPECT_TRUE(QRegularExpression("^\\d\\d:\\d\\d$").match(time->DataValue()).hasMatch());
    EXPECT_EQ(blank->DataValue(), "before");
    EXPECT_EQ(DateTimeFunctionValue("FUN_NOPE"), "");
}

TEST(Binding, BarcodesAndTheirAddOnAndImages) {
    QTemporaryDir dir;
    QImage picture(30, 20, QImage::Format_RGB32);
    picture.fill(Qt::red);
    const QString path = dir.filePath("p.png");
    ASSERT_TRUE(picture.save(path));

    TDocument document;
    auto* ean = new TBarcodeGraph();
    document.AddGraph(ean);
    ean->InitializeForInsertion(barcode::bsEan13);
    ean->BarCode().SetEanUpcSupplement(barcode::spDigits2);
    ean->SetDataType(dtDataTable);
    ean->SetDataExpression("EAN");
    ean->SetSuppDataType(dtDataTable);
    ean->SetSuppDataExpression("Add");
    auto* code = new TBarcodeGraph();
    document.AddGraph(code);
    code->InitializeForInsertion(barcode::bsCode128);
    code->SetDataType(dtDataTable);
    code->SetDataExpression("EAN");
    code->SetSuppDataType(dtDataTable);
    code->SetSuppDataExpression("Add");
    auto* image = new TImageGraph();
    document.AddGraph(image);
    image->SetDataType(dtDataTable);
    image->SetDataExpression("Picture");

    const TDataTable table = Table({"EAN", "Add", "Picture"}, {{"400638133393", "42", path}});
    UpdateDataGraphs(document, table, 1, "1");
    EXPECT_EQ(ean->DataValue(), "400638133393");
    EXPECT_EQ(ean->BarCode().Code(), "400638133393");
    EXPECT_EQ(ean->SuppDataValue(), "42");
    EXPECT_NE(code->SuppDataValue(), "42"); // add-ons bind only for EAN/UPC symbols
    EXPECT_EQ(image->ImgWidth(), 30);
    EXPECT_EQ(image->ImgHeight(), 20);
}

} // namespace
