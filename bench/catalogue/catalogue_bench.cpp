// Time to list and search the whole built-in label stock catalogue, and to load every sheet.

#include "catalogue/label_catalogue.h"
#include "layout/page_options.h"
#include "layout/printers.h"

#include <QFile>
#include <QGuiApplication>

#include "../bench_main.h"

#include <benchmark/benchmark.h>

using namespace strellis;

namespace {

class NoPrinters : public TPrinterBackend {
public:
    QList<TPrinterDevice> Printers() override { return {}; }
    QString DefaultPrinterName() override { return {}; }
    bool DefaultDeviceMode(const QString&, TDeviceMode&) override { return false; }
    bool Papers(const QString&, TPaperList&) override { return false; }
    int Resolution(const QString&) override { return 0; }
    void SubmitPdf(const QString&, const QString&, const QString&, const TDeviceMode&) override {}
};

QString CatalogueText() {
    QFile file(QStringLiteral(":/catalogue/templates.ini"));
    file.open(QIODevice::ReadOnly);
    return QString::fromUtf8(file.readAll());
}

// Reading the resource text into sections and entries.
void BM_ParseCatalogue(benchmark::State& state) {
    const QString text = CatalogueText();
    for (auto _ : state) {
        const TTemplateCatalogue catalogue = TTemplateCatalogue::FromText(text);
        benchmark::DoNotOptimize(catalogue.Count());
    }
    state.SetItemsProcessed(state.iterations() * TTemplateCatalogue::FromText(text).Count());
}
BENCHMARK(BM_ParseCatalogue)->Unit(benchmark::kMicrosecond);

// What the setup dialog does to fill its lists: every category, then every category's names.
void BM_ListWholeCatalogue(benchmark::State& state) {
    int names = 0;
    for (auto _ : state) {
        QStringList categories;
        ListTemplateCategories(categories);
        names = 0;
        for (const QString& category : categories) {
            QStringList list;
            ListTemplates(category, list);
            names += int(list.size());
        }
        benchmark::DoNotOptimize(names);
    }
    state.SetItemsProcessed(state.iterations() * names);
}
BENCHMARK(BM_ListWholeCatalogue)->Unit(benchmark::kMicrosecond);

// Searching every name and maker for a part number, a word and a miss.
void BM_SearchCatalogue(benchmark::State& state) {
    const TTemplateCatalogue& catalogue = TTemplateCatalogue::BuiltIn();
    const QString queries[] = {QStringLiteral("5160"), QStringLiteral("address"),
                               QStringLiteral("no such sheet")};
    const QString& query = queries[state.range(0)];
    for (auto _ : state)
        benchmark::DoNotOptimize(catalogue.Find(query).size());
    state.SetItemsProcessed(state.iterations() * catalogue.Count());
    state.SetLabel(query.toStdString());
}
BENCHMARK(BM_SearchCatalogue)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);

// Loading every sheet of the catalogue into page options.
void BM_LoadEverySheet(benchmark::State& state) {
    NoPrinters backend;
    TAdvPrinter printer(&backend);
    const TTemplateCatalogue& catalogue = TTemplateCatalogue::BuiltIn();
    for (auto _ : state) {
        for (const TTemplateSection& section : catalogue.Sections())
            for (const TTemplateEntry& entry : section.Entries) {
                TPageOptions options;
                ApplyTemplateLine(options, section.Name, entry.Name, entry.Line, printer);
                benchmark::DoNotOptimize(options.LabelWidth());
            }
    }
    state.SetItemsProcessed(state.iterations() * catalogue.Count());
}
BENCHMARK(BM_LoadEverySheet)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return strellis::bench::RunBenchmarksInQt<QGuiApplication>(argc, argv);
}
