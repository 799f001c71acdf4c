// The design surface: opening the largest example into the editor, and redrawing a label of
// 500 elements (shapes, texts, barcodes) at 100 % and 400 % into an off-screen image, beside
// the export path's drawing of the same label (PaintDocumentToCanvas) at the same scale, and
// the repaint after one element moved.
#include "app/project/label_project.h"
#include "barcode/barcode_defines.h"
#include "design/surface/document_editor.h"
#include "model/barcode_graph.h"
#include "model/document.h"
#include "model/graph.h"
#include "model/root_graph.h"
#include "output/label_renderer.h"
#include "layout/page_options.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPainter>

#include "../bench_main.h"

#include <benchmark/benchmark.h>

using namespace strellis;

namespace {

const QSize kView(1200, 900);

// The example project with the most bytes.
QString LargestExample() {
    const QDir dir(QStringLiteral(STRELLIS_SOURCE_DIR "/examples"));
    const QFileInfoList files =
        dir.entryInfoList({QStringLiteral("*.kzt7")}, QDir::Files, QDir::Size);
    return files.isEmpty() ? QString() : files.first().absoluteFilePath();
}

// The largest example with elements added up to 500: rectangles, ellipses, texts and barcodes
// in a grid over the label.
void FillTo500(TDocument& doc) {
    TRootGraph* root = doc.GraphRoot();
    const double w = doc.PageOptions()->LabelWidth(), h = doc.PageOptions()->LabelHeight();
    const int cols = 20, rows = 25;
    const double cw = w / cols, ch = h / rows;
    const char* classes[] = {"TRectangle", "TEllipse", "TTextGraph", "TRoundRect", "TBarcodeGraph"};
    for (int i = root->Graphs().Count(); i < 500; ++i) {
        const QString cls = QString::fromLatin1(classes[i % 5]);
        TGraph* g = CreateGraphByClassName(cls);
        root->AddGraph(g);
        if (auto* b = dynamic_cast<TBarcodeGraph*>(g))
            b->InitializeForInsertion(i % 10 == 4 ? barcode::bsQRCode : barcode::bsCode128);
        else if (g->IsTextGraph())
            g->SetDataValue(QStringLiteral("T%1").arg(i));
        g->SetGraphBounds(true, (i % cols) * cw + 0.2, ((i / cols) % rows) * ch + 0.2, cw - 0.4,
                          ch - 0.4, 0);
    }
}

void OpenLargestExample(benchmark::State& state) {
    const QString path = LargestExample();
    design::TDocumentEditor editor;
    editor.resize(kView);
    for (auto _ : state) {
        app::TLabelProject project;
        project.OpenProjectFile(path);
        editor.SetDocument(&project.Document());
        benchmark::DoNotOptimize(editor.RenderView(kView));
        editor.SetDocument(nullptr);
    }
    state.SetLabel(QFileInfo(path).fileName().toStdString());
}

struct Label500 {
    app::TLabelProject project;
    design::TDocumentEditor editor;
    Label500() {
        project.OpenProjectFile(LargestExample());
        FillTo500(project.Document());
        editor.resize(kView);
        editor.SetDocument(&project.Document());
    }
};

// The design view: work area, label, grid, 500 elements and the selection.
void RedrawSurface(benchmark::State& state) {
    Label500 l;
    l.editor.SetScale(state.range(0) / 100.0);
    l.editor.SetShowGrid(true);
    l.editor.SelectAll();
    for (auto _ : state)
        benchmark::DoNotOptimize(l.editor.RenderView(kView));
    state.counters["elements"] = l.project.Document().GraphRoot()->Graphs().Count();
}

// The same label as export draws it, into an image of the label's size at the same scale.
void PaintDocumentToCanvasSameLabel(benchmark::State& state) {
    Label500 l;
    const double scale = state.range(0) / 100.0;
    TDocument& doc = l.project.Document();
    const double k = l.editor.GetRealValue(1) / scale; // document units per pixel at 100 %
    QImage image(QSize(int(doc.PageOptions()->LabelWidth() / k * scale) + 1,
                       int(doc.PageOptions()->LabelHeight() / k * scale) + 1),
                 QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        image.fill(Qt::white);
        QPainter p(&image);
        PaintDocumentToCanvas(doc, p, 0, 0, float(scale));
    }
}

// One element moved: the surface re-renders only the rectangles it touched.
void RepaintAfterOneMove(benchmark::State& state) {
    Label500 l;
    l.editor.show();
    QApplication::processEvents();
    TGraph* g = l.project.Document().GraphRoot()->Graphs()[250];
    double dx = 0.5;
    for (auto _ : state) {
        g->SetGraphBounds(true, g->Left() + dx, g->Top(), g->Width(), g->Height(), 0);
        dx = -dx;
        l.editor.viewport()->repaint();
    }
}

BENCHMARK(OpenLargestExample)->Unit(benchmark::kMillisecond);
BENCHMARK(RedrawSurface)->Arg(100)->Arg(400)->Unit(benchmark::kMillisecond);
BENCHMARK(PaintDocumentToCanvasSameLabel)->Arg(100)->Arg(400)->Unit(benchmark::kMillisecond);
BENCHMARK(RepaintAfterOneMove)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return strellis::bench::RunBenchmarksInQt<QApplication>(argc, argv);
}
