#pragma once
// The example projects shipped with Strellis, built through the same model the editor uses.

#include <QString>
#include <QStringList>

namespace strellis::app {

class TLabelProject;

// Names of the examples, in order ("address-labels", ...).
QStringList ExampleNames();
// Builds one example into `project` (replacing its content). `dataFolder` holds the example
// data files (addresses.csv). Returns false for an unknown name.
bool BuildExample(const QString& name, TLabelProject& project, const QString& dataFolder);

} // namespace strellis::app
