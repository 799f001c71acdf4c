#pragma once
// libzint encoding the same data as one of our encoders, for the side-by-side timings.
#include <benchmark/benchmark.h>
#include <zint.h>

#include <string>

namespace strellis::bench {

// Encodes `data` with libzint's `symbology` in every iteration; option_1 and option_2 as given
// (-1 and 0 are libzint's defaults).
inline void ZintEncode(benchmark::State& state, int symbology, const std::string& data,
                       int option1 = -1, int option2 = 0, int inputMode = DATA_MODE) {
    for (auto _ : state) {
        zint_symbol* symbol = ZBarcode_Create();
        symbol->symbology = symbology;
        symbol->option_1 = option1;
        symbol->option_2 = option2;
        symbol->input_mode = inputMode;
        if (ZBarcode_Encode(symbol, reinterpret_cast<const unsigned char*>(data.data()),
                            static_cast<int>(data.size())) >= ZINT_ERROR) {
            state.SkipWithError(symbol->errtxt);
            ZBarcode_Delete(symbol);
            return;
        }
        benchmark::DoNotOptimize(symbol->width);
        ZBarcode_Delete(symbol);
    }
}

} // namespace strellis::bench
