#pragma once
// strellis serve: the label service on the command line.
#include <QStringList>

namespace strellis::service {

int RunServe(const QStringList& args);
// strellis watch: the watch folder on the command line.
int RunWatch(const QStringList& args);

} // namespace strellis::service
