#pragma once
// strellis serve: the label service on the command line.
#include <QStringList>

namespace strellis::service {

int RunServe(const QStringList& args);

} // namespace strellis::service
