#pragma once
// The machine's print system (CUPS) as the printing layer's backend.

#include "layout/printers.h"

#include <memory>

namespace strellis {

// The CUPS backend, or one with no printers when built without CUPS.
std::unique_ptr<TPrinterBackend> CreateSystemPrinterBackend();

// Makes the print system the backend of the shared printer objects; the programs call it at
// start.
void UseSystemPrintService();

} // namespace strellis
