#pragma once
// Running the label setup: the Setup command on the open document, the setup shown by New, and
// installing both into the main window.

#include "graphics/units.h"

#include <QString>

#include <functional>

class QWidget;

namespace strellis {
class TAdvPrinter;
class TDocument;
class TLanguage;
class TPageOptions;
} // namespace strellis

namespace strellis::design {

class TForm_Main;

// " (Unit: inch)": the caption suffix naming the unit the dialog's lengths are in.
QString UnitCaptionSuffix(const TLanguage& language, TUnitType unit);
// Replaces an earlier parenthesised suffix of caption by the unit's.
QString WithUnitSuffix(const QString& caption, const TLanguage& language, TUnitType unit);

// Shows the label setup dialog on a copy of the document's page layout. On OK with a change,
// beforeApply runs (the editor saves its undo state there) and the copy is assigned to the
// document; returns true then. Cancel changes nothing.
bool RunLabelSetup(QWidget* parent, TLanguage& language, TDocument& document,
                   const std::function<void()>& beforeApply = {}, TAdvPrinter* printer = nullptr);

// The setup of New: the wizard (wizard true, label made as large as fits) or the setup dialog
// on layout; on OK / Finish layout receives the result and true is returned.
bool RunNewLabelSetup(QWidget* parent, TLanguage& language, bool wizard, TPageOptions& layout,
                      TAdvPrinter* printer = nullptr);

// Gives the main window its Setup command and the setup of New.
void InstallLabelSetup(TForm_Main& main);

} // namespace strellis::design
