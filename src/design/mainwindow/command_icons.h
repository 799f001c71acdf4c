#pragma once
// Icons of the ribbon commands, drawn as vector pictures so they stay sharp at every size and
// do not depend on the desktop's icon theme.

#include <QIcon>
#include <QString>

namespace strellis::design {

// The icon of a command by its object name ("Act_FileOpen", "QAct_Undo" ...); a null icon for
// a command without a picture.
QIcon CommandIcon(const QString& actionName);

// The application's own icon (a label with a barcode).
QIcon ApplicationIcon();

} // namespace strellis::design
