// Writes products.xls, the small Excel workbook (.xls, BIFF5 records: FreeXL does not open
// the BIFF8 files this writer makes) the reader tests use.
// Run with the npm package "xlsx" (SheetJS, Apache-2.0) installed:
//   npm install xlsx@0.18.5 && node make_xls_fixture.js
const XLSX = require("xlsx");

const products = XLSX.utils.aoa_to_sheet([
  ["Name", "EAN", "Price", "Date", "Note"],
  ["Gruesse", 4006381333931, 1.5, new Date(Date.UTC(2024, 2, 5)), "first"],
  ["Plain", 5901234123457, 12, new Date(Date.UTC(1999, 11, 31)), null],
  ["", 42, -0.25, null, "last"],
], { cellDates: true });
products["C2"].z = "0.00";
products["C3"].z = "0.00";
products["C4"].z = "0.00";
products["D2"].z = "yyyy-mm-dd";
products["D3"].z = "yyyy-mm-dd";

// Enough rows that the workbook stream leaves the compound file's mini stream, which
// FreeXL does not read.
const otherRows = [["Code"], ["A1"], ["B2"]];
for (let i = 3; i <= 400; i++) otherRows.push(["C" + i]);
const other = XLSX.utils.aoa_to_sheet(otherRows);

const book = XLSX.utils.book_new();
XLSX.utils.book_append_sheet(book, other, "Other");
XLSX.utils.book_append_sheet(book, products, "Products");
XLSX.writeFile(book, "products.xls", { bookType: "biff5", cellDates: true });
