// Documents written to and read from the binary and text forms: round trips of every shape
// class, the byte-level writing rules, the reading rules and the errors.
#include "model/adv_grid.h"
#include "model/barcode_graph.h"
#include "model/document.h"
#include "model/image_graph.h"
#include "model/shapes.h"
#include "model/stream/binary_reader.h"
#include "model/stream/binary_writer.h"
#include "model/stream/document_stream.h"
#include "model/stream/stream_error.h"
#include "model/stream/stream_tables.h"
#include "model/stream/text_form.h"
#include "model/text_graph.h"
#include "layout/page_options.h"

#include <QBuffer>
#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace strellis;
using namespace strellis::stream;

namespace {

TGraph* Add(TDocument& doc, TGraph* graph, double left, double top, double width, double height,
            double angle = 0) {
    doc.AddGraph(graph);
    graph->SetGraphBounds(true, left, top, width, height, angle);
    return graph;
}

TPointListGraph* WithVertices(TPointListGraph* graph) {
    graph->AddVertex(0, 0);
    graph->AddVertex(1, 0.25);
    graph->AddVertex(0.5, 1);
    return graph;
}

// A document with every basic shape class: rotated, grouped, locked, with a connector docked
// to a rectangle, a non-ASCII display name and a non-ASCII component name.
void BuildSampleDocument(TDocument& doc) {
    doc.PL_DPI = 300;
    doc.NewBarcodeSymbology = barcode::bsQRCode;
    doc.PageOptions()->SetPageHeader(QStringLiteral("Page %p%"));
    doc.PageOptions()->SetLabelWidth(2.5);
    doc.PageOptions()->SetLabelHeight(1.25);

    TGraph* box = Add(doc, new TRectangle(), 0.25, 0.5, 1, 0.75);
    box->SetName(QStringLiteral("Box"));
    box->SetGraphName(QStringLiteral("\u00C9tiquette \u6807\u7B7E"));
    box->Fill().Color = 0x123456;
    box->Fill().GradientAngle = 45;
    Add(doc, new TRoundRect(), 1.5, 0.25, 0.5, 0.5, 30);
    TGraph* ellipse = Add(doc, new TEllipse(), 0, 0, 0.5, 0.25);
    ellipse->SetLocked(true);
    ellipse->SetData(0xFF000000u);
    TGraph* line = Add(doc, new TLine(), 0.5, 1, 1, 0.5);
    line->SetName(QStringLiteral("L\u00E9gende"));
    Add(doc, WithVertices(new TPolygon()), 0.25, 0.25, 1, 1);
    auto* star = static_cast<TRegularPolygon*>(Add(doc, new TRegularPolygon(), 1, 1, 0.5, 0.5));
    star->SetVertices(6);
    star->SetRadius(0.25f);
    Add(doc, WithVertices(new TPolyline()), 0, 0.5, 1, 0.5);
    Add(doc, WithVertices(new TSpline()), 0.5, 0.5, 1, 0.5);
    Add(doc, WithVertices(new TFillSpline()), 0.5, 0, 0.5, 1);
    Add(doc, WithVertices(new TBezier()), 0, 0, 2, 1);
    Add(doc, WithVertices(new TFillBezier()), 0.75, 0.25, 1, 1);

    auto* group = new TGraph();
    doc.AddGraph(group);
    for (int i = 0; i < 2; ++i) {
        auto* member = new TEllipse();
        group->AddGraph(member);
        member->SetGraphBounds(false, 0.5 * i, 0, 0.5, 0.5, 0);
        member->SetGrouped(true);
    }
    group->SetGraphBounds(true, 1, 0.25, 1, 0.5, 0);

    // The line's start docked to the rectangle's first snap handle.
    TCtrlHandle* snap = box->HandleByKind(pkSnapHandle);
    TCtrlHandle* start = line->HandleByName(QStringLiteral("start"));
    ASSERT_NE(snap, nullptr);
    ASSERT_NE(start, nullptr);
    snap->AddConnected(start);
    start->SetDockGraph(box);
}

QString ErrorOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const EStreamError& error) {
        return error.text;
    }
    return QString();
}

// Property entry of a record as it appears in the binary form.
QByteArray Entry(const char* name, const QByteArray& value) {
    return char(std::strlen(name)) + QByteArray(name) + value;
}

template <typename F> QByteArray Value(F write) {
    QByteArray out;
    TBinaryWriter writer(out);
    write(writer);
    return out;
}

TEST(StreamDocument, BinaryRoundTripWritesTheSameBytes) {
    TDocument doc;
    BuildSampleDocument(doc);
    const QByteArray first = SaveDocumentToBinary(doc);

    TDocument copy;
    LoadDocumentFromBinary(copy, first);
    EXPECT_EQ(SaveDocumentToBinary(copy).toHex().toStdString(), first.toHex().toStdString());

    // What was read is the document that was written.
    const TGraphList& graphs = copy.GraphRoot()->Graphs();
    ASSERT_EQ(graphs.Count(), 12);
    const char* classes[] = {"TRectangle",  "TRoundRect",      "TEllipse",    "TLine",
                             "TPolygon",    "TRegularPolygon", "TPolyline",   "TSpline",
                             "TFillSpline", "TBezier",         "TFillBezier", "TGraph"};
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(graphs[i]->ClassName(), QLatin1String(classes[i]));
    EXPECT_EQ(copy.PL_DPI, 300);
    EXPECT_EQ(copy.NewBarcodeSymbology, barcode::bsQRCode);
    EXPECT_EQ(copy.PageOptions()->PageHeader(), QStringLiteral("Page %p%"));
    EXPECT_EQ(copy.PageOptions()->LabelWidth(), 2.5);
    EXPECT_EQ(graphs[0]->GraphName(), QStringLiteral("\u00C9tiquette \u6807\u7B7E"));
    EXPECT_EQ(graphs[0]->Fill().Color, 0x123456u);
    EXPECT_EQ(graphs[1]->Angle(), 30);
    EXPECT_EQ(graphs[1]->Left(), doc.GraphRoot()->Graphs()[1]->Left());
    EXPECT_TRUE(graphs[2]->Locked());
    EXPECT_EQ(graphs[2]->Data(), 0xFF000000u);
    EXPECT_EQ(graphs[3]->Name(), QStringLiteral("L\u00E9gende"));
    EXPECT_EQ(static_cast<TRegularPolygon*>(graphs[5])->Vertices(), 6);
    EXPECT_EQ(static_cast<TRegularPolygon*>(graphs[5])->Radius(), 0.25f);
    ASSERT_EQ(graphs[11]->Graphs().Count(), 2);
    EXPECT_TRUE(graphs[11]->Graphs()[1]->Grouped());
    EXPECT_EQ(graphs[11]->Graphs()[1]->Parent(), graphs[11]);
    for (int i = 0; i < 12; ++i)
        EXPECT_FALSE(graphs[i]->IsLoading()) << i;

    // The connection was re-linked by name when loading finished.
    TCtrlHandle* snap = graphs[0]->HandleByKind(pkSnapHandle);
    TCtrlHandle* start = graphs[3]->HandleByName(QStringLiteral("start"));
    ASSERT_EQ(snap->ConnectedCtrlHandles().size(), 1u);
    EXPECT_EQ(snap->ConnectedCtrlHandles()[0], start);
    EXPECT_EQ(start->DockGraph(), graphs[0]);
}

TEST(StreamDocument, TextRoundTripAndConversions) {
    TDocument doc;
    BuildSampleDocument(doc);
    const QByteArray binary = SaveDocumentToBinary(doc);
    const QByteArray text = SaveDocumentToText(doc);
    EXPECT_EQ(text, ObjectBinaryToText(binary));
    // A non-ASCII component name calls for the byte-order mark; string values are escaped.
    EXPECT_TRUE(text.startsWith("\xEF\xBB\xBF"));
    EXPECT_TRUE(text.contains("    GraphName = #201'tiquette '#26631#31614\r\n"));
    EXPECT_TRUE(text.contains("  object L\xC3\xA9gende: TLine\r\n"));

    // Text read back writes the same text; the document agrees with the one read from binary
    // in every stored value (the text keeps 16 significant digits).
    TDocument fromText;
    LoadDocumentFromText(fromText, text);
    EXPECT_EQ(SaveDocumentToText(fromText).toStdString(), text.toStdString());
    TDocument fromBinary;
    LoadDocumentFromBinary(fromBinary, ObjectTextToBinary(ObjectBinaryToText(binary)));
    EXPECT_EQ(SaveDocumentToText(fromBinary).toStdString(), text.toStdString());

    // Streams through a device and through files.
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    SaveToStream(doc, buffer);
    EXPECT_EQ(buffer.data(), text);
    TDocument fromStream;
    LoadFromStream(fromStream, buffer);
    EXPECT_EQ(SaveDocumentToBinary(fromStream), SaveDocumentToBinary(fromText));

    QTemporaryDir dir;
    const QString binFile = dir.filePath(QStringLiteral("label.bin"));
    const QString textFile = dir.filePath(QStringLiteral("label.txt"));
    SaveToBinFile(doc, binFile);
    SaveToTextFile(doc, textFile);
    TDocument fromFiles;
    LoadFromBinFile(fromFiles, binFile);
    EXPECT_EQ(SaveDocumentToBinary(fromFiles), binary);
    LoadFromTextFile(fromFiles, textFile);
    EXPECT_EQ(SaveDocumentToText(fromFiles), text);
}

TEST(StreamDocument, BinaryTextBinaryIsExactForDecimalValues) {
    // Values that 16 digits represent exactly pass through the text form unchanged.
    TDocument doc;
    auto* rect = new TRectangle();
    doc.AddGraph(rect);
    rect->SetGeometryDirect(0.25, 1.5, 2, 0.75, 15);
    rect->Border().Width = 0.01;
    const QByteArray binary = SaveDocumentToBinary(doc);
    TDocument back;
    LoadDocumentFromText(back, ObjectBinaryToText(binary));
    EXPECT_EQ(SaveDocumentToBinary(back).toHex().toStdString(), binary.toHex().toStdString());
}

TEST(StreamDocument, NewDocumentWithOneRectangle) {
    TDocument doc;
    auto* rect = new TRectangle();
    doc.AddGraph(rect);
    const QByteArray binary = SaveDocumentToBinary(doc);
    const QByteArray text = ObjectBinaryToText(binary);
    const QList<QByteArray> lines = text.split('\n');
    ASSERT_GE(lines.size(), 5);
    EXPECT_EQ(lines[0], "object TDocument: TDocument\r");
    EXPECT_TRUE(lines.contains("  object TRootGraph\r"));
    EXPECT_LT(lines.indexOf("  object TRootGraph\r"), lines.indexOf("    object TRectangle\r"));
    EXPECT_EQ(lines.mid(lines.size() - 4),
              QList<QByteArray>({"    end\r", "  end\r", "end\r", ""}));
    EXPECT_FALSE(text.startsWith("\xEF\xBB\xBF"));

    // The document's own properties, in order, with the integer and identifier tags.
    QByteArray head("TPF0");
    head += char(9) + QByteArray("TDocument") + char(9) + QByteArray("TDocument");
    head += Entry("PL_DPI", QByteArray::fromHex("03CB00"));
    head += Entry("PL_PrintLanguage", Value([](TBinaryWriter& w) { w.WriteIdent("plSpool"); }));
    head += Entry("UnitType", Value([](TBinaryWriter& w) { w.WriteIdent("Inch"); }));
    EXPECT_TRUE(binary.startsWith(head));
    EXPECT_TRUE(binary.contains(
        Entry("NewBarcodeSymbology", Value([](TBinaryWriter& w) { w.WriteIdent("bsCode39"); })) +
        QByteArray(1, '\0') + char(10) + "TRootGraph"));

    // The rectangle at the origin: no Left or Top, no gradient angle; white as clWhite; its
    // name as a short string; the default texture as a nested 58-byte bitmap.
    const qsizetype at = binary.indexOf("\x0ATRectangle\x00", 0);
    ASSERT_GT(at, 0);
    const QByteArray rectangle = binary.mid(at);
    EXPECT_FALSE(rectangle.contains(Entry("Left", "")));
    EXPECT_FALSE(rectangle.contains(Entry("Top", "")));
    EXPECT_FALSE(rectangle.contains(Entry("Fill.GradientAngle", "")));
    EXPECT_TRUE(
        rectangle.contains(Entry("Width", Value([](TBinaryWriter& w) { w.WriteExtended(1.0L); }))));
    EXPECT_TRUE(rectangle.contains(
        Entry("GraphName", Value([](TBinaryWriter& w) { w.WriteString("TRectangle"); }))));
    EXPECT_TRUE(rectangle.contains(Entry("GraphName", "\x06\x0ATRectangle")));
    EXPECT_TRUE(rectangle.contains(Entry("Fill.Color", "\x07\x07"
                                                       "clWhite")));
    EXPECT_TRUE(rectangle.contains(Entry("Fill.PatternColor", QByteArray::fromHex("04000000FF"))));
    EXPECT_TRUE(rectangle.contains(Entry("DesignState", Value([](TBinaryWriter& w) {
                                             w.WriteSet({"dsCanResize", "dsCanRotate"});
                                         }))));
    const QByteArray bmp = QByteArray::fromHex("3A000000"
                                               "424D3A000000000000003600000028000000"
                                               "0100000001000000010018000000000004000000"
                                               "0000000000000000000000000000000000000000");
    EXPECT_TRUE(rectangle.contains(
        Entry("Fill.Texture.Data", Value([&](TBinaryWriter& w) { w.WriteBinary(bmp); }))));
    // Texture data comes right after the fill's published properties.
    EXPECT_LT(rectangle.indexOf("Fill.Alpha"), rectangle.indexOf("Fill.Texture.Data"));
    EXPECT_LT(rectangle.indexOf("Fill.Texture.Data"), rectangle.indexOf("Border.Cap"));
    // 62 bytes: on lines of 32 bytes below the property line.
    EXPECT_TRUE(text.contains("      Fill.Texture.Data = {\r\n        3A000000424D3A00"));

    // Handles as a collection; a colour without a name as its number.
    EXPECT_TRUE(
        text.contains("      CtrlHandles = <\r\n        item\r\n          Name = 'lefttop'\r\n"
                      "          Align = paScale\r\n          Kind = pkLeftTop\r\n"
                      "          Style = []\r\n          MoveStyle = msFree\r\n"
                      "          Enabled = True\r\n        end\r\n        item\r\n"
                      "          X = 0.500000000000000000\r\n"));
    rect->Fill().Color = 0x123456;
    EXPECT_TRUE(SaveDocumentToText(doc).contains("      Fill.Color = 1193046\r\n"));

    // Reading back: omitted values are the defaults, zero stays zero.
    TDocument back;
    LoadDocumentFromBinary(back, binary);
    TGraph* read = back.GraphRoot()->Graphs()[0];
    EXPECT_EQ(read->Left(), 0);
    EXPECT_EQ(read->Fill().GradientAngle, 0);
    EXPECT_EQ(read->Fill().Color, 0xFFFFFFu);
    EXPECT_EQ(read->Fill().Texture.size(), QSize(1, 1));
    EXPECT_EQ(read->CtrlHandles().Count(), rect->CtrlHandles().Count());
}

TEST(StreamDocument, LongNameIsSplitInTheTextForm) {
    TDocument doc;
    auto* rect = new TRectangle();
    doc.AddGraph(rect);
    QString name;
    for (int i = 0; i < 300; ++i)
        name += QChar(u'a' + i % 26);
    rect->SetGraphName(name);
    const QByteArray text = SaveDocumentToText(doc);
    QByteArray expected = "      GraphName = \r\n";
    for (int start = 0; start < 300; start += 64)
        expected += "        '" + name.mid(start, 64).toLatin1() + "'" +
                    (start + 64 < 300 ? " +\r\n" : "\r\n");
    EXPECT_TRUE(text.contains(expected)) << text.toStdString();
    TDocument back;
    LoadDocumentFromText(back, text);
    EXPECT_EQ(back.GraphRoot()->Graphs()[0]->GraphName(), name);
}

QByteArray ReplaceOnce(QByteArray text, const QByteArray& from, const QByteArray& to) {
    const qsizetype at = text.indexOf(from);
    EXPECT_GE(at, 0) << from.toStdString();
    return at < 0 ? text : text.replace(at, from.size(), to);
}

TEST(StreamDocument, DataElementsTableAndGallery) {
    TDocument doc;
    auto* accented = new TTextGraph();
    doc.AddGraph(accented);
    accented->SetDataValue(QStringLiteral("Caf\u00E9"));
    auto* chinese = new TTextGraph();
    doc.AddGraph(chinese);
    chinese->SetDataValue(QStringLiteral("\u4E2D\u6587\u6807\u7B7E"));
    auto* longText = new TTextGraph();
    doc.AddGraph(longText);
    QString value;
    for (int i = 0; i < 300; ++i)
        value += QChar(u'0' + i % 10);
    longText->SetDataValue(value);
    auto* code = new TBarcodeGraph();
    doc.AddGraph(code);
    code->SetDataValue(QStringLiteral("ABC-123"));
    code->BarCode().SetSymbology(barcode::bsCode128);
    doc.AddGraph(new TImageGraph());
    auto* grid = new TAdvGrid();
    doc.AddGraph(grid);
    grid->SetRows(3);
    TGraph* triangle = CreateGraphByClassName(QStringLiteral("Triangle"));
    ASSERT_NE(triangle, nullptr);
    doc.AddGraph(triangle);
    // A rectangle with an inner text.
    auto* framed = new TRectangle();
    doc.AddGraph(framed);
    auto* inner = new TTextGraph();
    framed->AddGraph(inner);
    inner->SetDataValue(QStringLiteral("inside"));

    const QByteArray binary = SaveDocumentToBinary(doc);
    EXPECT_TRUE(
        binary.contains(Entry("DataValue", QByteArray::fromHex("1405000000") + "Caf\xC3\xA9")));
    EXPECT_TRUE(binary.contains(Entry("DataValue", Value([](TBinaryWriter& w) {
                                          w.WriteString(QStringLiteral("\u4E2D\u6587\u6807\u7B7E"));
                                      }))));
    EXPECT_TRUE(binary.contains(Entry("DataValue", QByteArray::fromHex("1204000000"))));
    EXPECT_TRUE(
        binary.contains(Entry("DataValue", QByteArray::fromHex("0C2C010000") + value.toLatin1())));
    // The barcode component as a nested stream.
    const qsizetype nested = binary.indexOf(Entry("BarcodeX", QByteArray(1, char(vaBinary))));
    ASSERT_GT(nested, 0);
    EXPECT_EQ(binary.mid(nested + 14, 14), QByteArray("TPF0\x09TBarcodeX\x00", 15).left(14));

    TDocument back;
    LoadDocumentFromBinary(back, binary);
    EXPECT_EQ(SaveDocumentToBinary(back).toHex().toStdString(), binary.toHex().toStdString());
    const TGraphList& graphs = back.GraphRoot()->Graphs();
    ASSERT_EQ(graphs.Count(), 8);
    EXPECT_EQ(graphs[0]->GetDataValue(), QStringLiteral("Caf\u00E9"));
    EXPECT_EQ(graphs[1]->GetDataValue(), QStringLiteral("\u4E2D\u6587\u6807\u7B7E"));
    EXPECT_EQ(graphs[2]->GetDataValue(), value);
    EXPECT_EQ(static_cast<TBarcodeGraph*>(graphs[3])->BarCode().Symbology(), barcode::bsCode128);
    EXPECT_EQ(static_cast<TBarcodeGraph*>(graphs[3])->BarCode().Code(), QStringLiteral("ABC-123"));
    EXPECT_EQ(static_cast<TAdvGrid*>(graphs[5])->Rows(), 3);
    EXPECT_EQ(graphs[6]->ClassName(), QStringLiteral("Triangle"));
    ASSERT_EQ(graphs[7]->Graphs().Count(), 1);
    EXPECT_EQ(graphs[7]->Text(), QStringLiteral("inside"));

    const QByteArray text = SaveDocumentToText(doc);
    EXPECT_TRUE(text.contains("      DataValue = 'Caf'#233\r\n"));
    EXPECT_TRUE(
        text.contains("      DataValue = \r\n        '" + value.left(64).toLatin1() + "' +\r\n"));
    TDocument fromText;
    LoadDocumentFromText(fromText, text);
    EXPECT_EQ(SaveDocumentToText(fromText).toStdString(), text.toStdString());
}

TEST(StreamDocument, ReadingRules) {
    // A stored handle collection replaces the constructor's handles.
    TDocument doc;
    auto* rect = new TRectangle();
    doc.AddGraph(rect);
    const int standard = rect->CtrlHandles().Count();
    rect->CtrlHandles().Delete(rect->CtrlHandles().IndexOf(rect->HandleByName("top")));
    TDocument back;
    LoadDocumentFromBinary(back, SaveDocumentToBinary(doc));
    EXPECT_EQ(back.GraphRoot()->Graphs()[0]->CtrlHandles().Count(), standard - 1);
    EXPECT_EQ(back.GraphRoot()->Graphs()[0]->HandleByName("top"), nullptr);

    // An empty stored collection keeps them; an item without name or coordinates gets the
    // new handle's name and 0, 0.
    const QByteArray text = SaveDocumentToText(doc);
    const qsizetype from = text.indexOf("CtrlHandles = <", text.indexOf("object TRectangle"));
    const qsizetype to = text.indexOf(">\r\n", from);
    QByteArray emptied = text;
    emptied.replace(from, to - from + 1, "CtrlHandles = <>");
    LoadDocumentFromText(back, emptied);
    EXPECT_EQ(back.GraphRoot()->Graphs()[0]->CtrlHandles().Count(), standard);
    QByteArray bare = text;
    bare.replace(from, to - from + 1, "CtrlHandles = <\r\n item\r\n Kind = pkRotate\r\n end>");
    LoadDocumentFromText(back, bare);
    ASSERT_EQ(back.GraphRoot()->Graphs()[0]->CtrlHandles().Count(), 1);
    const TCtrlHandle* only = back.GraphRoot()->Graphs()[0]->CtrlHandles()[0];
    EXPECT_TRUE(only->Name.startsWith("TRectangle"));
    EXPECT_EQ(only->X, 0);
    EXPECT_EQ(only->Kind, pkRotate);

    // Geometry is stored as read: a changed width does not move the handles.
    QByteArray wider = ReplaceOnce(text, "      Width = 1.000000000000000000\r\n",
                                   "      Width = 3.000000000000000000\r\n");
    LoadDocumentFromText(back, wider);
    EXPECT_EQ(back.GraphRoot()->Graphs()[0]->Width(), 3);
    EXPECT_EQ(back.GraphRoot()->Graphs()[0]->HandleX("rightbottom"), 1);

    // Validating setters ignore bad stored values.
    TDocument stars;
    auto* star = new TRegularPolygon();
    stars.AddGraph(star);
    star->SetVertices(7);
    const QByteArray starText = SaveDocumentToText(stars);
    LoadDocumentFromText(back, ReplaceOnce(starText, "Vertices = 7", "Vertices = 2"));
    EXPECT_EQ(static_cast<TRegularPolygon*>(back.GraphRoot()->Graphs()[0])->Vertices(), 5);
    LoadDocumentFromText(back,
                         ReplaceOnce(starText, "Vertices = 7", "Vertices = 7\r\nRadius = 3.5"));
    EXPECT_EQ(static_cast<TRegularPolygon*>(back.GraphRoot()->Graphs()[0])->Radius(), 0.5f);

    // A document comes back in its unit, with lengths as stored.
    TDocument metric;
    metric.SetUnitType(Millimeter);
    auto* mm = new TRectangle();
    metric.AddGraph(mm);
    mm->SetGraphBounds(true, 10, 20, 30, 15, 0);
    const double margin = metric.PageOptions()->MarginLeft();
    LoadDocumentFromBinary(back, SaveDocumentToBinary(metric));
    EXPECT_EQ(back.UnitType(), Millimeter);
    EXPECT_EQ(back.PageOptions()->UnitType(), Millimeter);
    EXPECT_EQ(back.PageOptions()->MarginLeft(), margin);
    EXPECT_EQ(back.GraphRoot()->Graphs()[0]->Left(), 10);
    EXPECT_EQ(back.GraphRoot()->Graphs()[0]->Width(), 30);
}

TEST(StreamDocument, AddFromFiles) {
    QTemporaryDir dir;
    TDocument source;
    auto* ellipse = new TEllipse();
    source.AddGraph(ellipse);
    ellipse->SetGraphBounds(true, 1, 2, 3, 4, 0);
    const QString bin = dir.filePath("one.bin");
    const QString txt = dir.filePath("one.txt");
    SaveToBinFile(source, bin);
    SaveToTextFile(source, txt);

    TDocument target;
    target.AddGraph(new TRectangle());
    TGraph* added = AddFromBinFile(target, bin);
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->ClassName(), "TEllipse");
    EXPECT_EQ(added->Width(), 3);
    TGraph* again = AddFromTextFile(target, txt);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(target.GraphRoot()->Graphs().Count(), 3);
    EXPECT_EQ(target.GraphRoot()->Graphs()[2], again);

    TDocument empty;
    const QString none = dir.filePath("empty.bin");
    SaveToBinFile(empty, none);
    EXPECT_EQ(AddFromBinFile(target, none), nullptr);
    EXPECT_EQ(target.GraphRoot()->Graphs().Count(), 3);
}

TEST(StreamDocument, ElementRecordsForTheClipboard) {
    TDocument doc;
    BuildSampleDocument(doc);
    const TGraph* group = doc.GraphRoot()->Graphs()[11];
    const QByteArray bytes = SaveGraphToBinary(*group);
    std::unique_ptr<TGraph> copy(LoadGraphFromBinary(bytes));
    ASSERT_EQ(copy->Graphs().Count(), 2);
    EXPECT_FALSE(copy->IsLoading());
    EXPECT_EQ(SaveGraphToBinary(*copy), bytes);
}

TEST(StreamDocument, ErrorsNameRecordAndProperty) {
    TDocument doc;
    auto* rect = new TRectangle();
    doc.AddGraph(rect);
    doc.AddGraph(new TEllipse());
    const QByteArray text = SaveDocumentToText(doc);
    struct Case {
        QByteArray from, to;
        const char* error;
    };
    const Case cases[] = {
        {"object TEllipse", "object TCircle", "Class TCircle not found"},
        {"object TEllipse", "object TRootGraph", "Invalid stream format"},
        {"object TEllipse", "object TDocument", "Invalid stream format"},
        {"  PL_DPI = 203", "  PL_DPX = 203",
         "Error reading TDocument.PL_DPX: Property PL_DPX does not exist"},
        {"  UnitType = Inch", "  UnitType = Furlong",
         "Error reading TDocument.UnitType: Invalid property value"},
        {"  PL_DPI = 203", "  PL_DPI = 'many'",
         "Error reading TDocument.PL_DPI: Invalid property value"},
        {"  PL_DPI = 203", "  PL_DPI = 5000000000",
         "Error reading TDocument.PL_DPI: Invalid property value"},
        {"  PL_DPI = 203", "  PageOptions.Rows.X = 1",
         "Error reading TDocument.PageOptions.Rows.X: Invalid property path"},
        {"  PL_DPI = 203", "  Page.Rows = 1",
         "Error reading TDocument.Page.Rows: Property Page does not exist"},
        {"      Fill.Alpha = 255", "      Fill.Colour = 255",
         "Error reading TRectangle.Fill.Colour: Property Fill.Colour does not exist"},
        {"      Fill.Alpha = 255", "      Fill.Color = clChartreuse",
         "Error reading TRectangle.Fill.Color: Invalid property value"},
        {"      Width = 1.000000000000000000", "      Width = NAN",
         "Error reading TRectangle.Width: Invalid property value"},
        {"      Width = 1.000000000000000000", "      Width = 1e5000",
         "Error reading TRectangle.Width: Invalid property value"},
        {"      DesignState = [dsCanResize, dsCanRotate]", "      DesignState = [dsAsleep]",
         "Error reading TRectangle.DesignState: Invalid property value"},
        {"          Kind = pkLeftTop", "          Kind = pkNowhere",
         "Error reading TRectangle.CtrlHandles.Kind: Invalid property value"},
        {"          Kind = pkLeftTop", "          Knd = pkLeftTop",
         "Error reading TRectangle.CtrlHandles.Knd: Property Knd does not exist"},
        {"      Fill.Texture.Data = {", "      Fill.Texture.Data = {FF000000 0100",
         "Error reading TRectangle.Fill.Texture.Data: Invalid property value"},
        {"      Fill.Texture.Data = {", "      Fill.Texture.Data = {04000000 00000000",
         "Error reading TRectangle.Fill.Texture.Data: Invalid property value"},
        // A tile whose header claims 1 x 33554432 pixels in four bytes is refused unread.
        {"      Fill.Texture.Data = {",
         "      Fill.Texture.Data = {3A000000424D3A0000000000000036000000280000000100000000000002"
         "01001800000000000400000000000000000000000000000000000000000000000000",
         "Error reading TRectangle.Fill.Texture.Data: Invalid property value"},
    };
    for (const Case& c : cases) {
        QByteArray changed = text;
        ASSERT_GE(changed.indexOf(c.from), 0) << c.from.toStdString();
        changed.replace(changed.indexOf(c.from), c.from.size(), c.to);
        if (c.from.endsWith("{")) {
            // Drop the original data up to its closing brace.
            const qsizetype open = changed.indexOf(c.to) + c.to.size();
            changed.remove(open, changed.indexOf('}', open) - open);
        }
        TDocument target;
        EXPECT_EQ(ErrorOf([&] { LoadDocumentFromText(target, changed); }).toStdString(), c.error)
            << c.to.toStdString();
    }

    // A failed load keeps what was read before the error, in a usable state.
    QByteArray broken = text;
    broken.replace(broken.indexOf("object TEllipse"), 15, "object TCircle");
    TDocument partial;
    partial.AddGraph(new TLine());
    EXPECT_FALSE(ErrorOf([&] { LoadDocumentFromText(partial, broken); }).isEmpty());
    ASSERT_EQ(partial.GraphRoot()->Graphs().Count(), 1);
    EXPECT_EQ(partial.GraphRoot()->Graphs()[0]->ClassName(), "TRectangle");
    EXPECT_FALSE(partial.GraphRoot()->Graphs()[0]->IsLoading());

    EXPECT_EQ(ErrorOf([&] { LoadDocumentFromBinary(partial, "TPF1"); }), "Invalid stream format");
    EXPECT_EQ(partial.GraphRoot()->Graphs().Count(), 0);
    EXPECT_EQ(ErrorOf([&] { LoadDocumentFromText(partial, "garbage"); }), "Invalid stream format");
    EXPECT_TRUE(ErrorOf([&] {
                    LoadFromBinFile(partial, "/nonexistent/label.bin");
                }).startsWith("Cannot open file \"/nonexistent/label.bin\"."));
}

TEST(StreamDocument, TruncatedAndCorruptedStreamsFailCleanly) {
    TDocument doc;
    auto* line = new TLine();
    doc.AddGraph(line);
    line->SetName(QStringLiteral("Line"));
    const QByteArray binary = SaveDocumentToBinary(doc);
    for (qsizetype n = 0; n < binary.size(); n += 5) {
        TDocument target;
        EXPECT_FALSE(ErrorOf([&] { LoadDocumentFromBinary(target, binary.left(n)); }).isEmpty())
            << n;
    }
    // Bytes flipped: either an error or a document; never a crash.
    for (qsizetype i = 4; i < binary.size(); i += 5) {
        QByteArray corrupt = binary;
        corrupt[i] = char(corrupt[i] ^ 0xA5);
        TDocument target;
        ErrorOf([&] { LoadDocumentFromBinary(target, corrupt); });
    }
}

} // namespace
