#pragma once
// The one way output files are finished: written through QSaveFile beside the target (an
// unnamed file where the file system allows it), every buffered byte checked, and put in
// place only when complete, so that a full disk, an error or an interrupt leaves no partial
// file under the target's name.
#include <QSaveFile>
#include <QString>

namespace strellis {

// Flushes, checks and commits `file`. On failure the temporary file is discarded and `error`
// (when given) says why in plain words.
bool CommitCompleteFile(QSaveFile& file, QString* error = nullptr);

// Why writing `file` failed, in plain words: Qt reports a disk that filled up during the last
// flush as "Unknown error".
QString WriteErrorText(const QFileDevice& file);

} // namespace strellis
