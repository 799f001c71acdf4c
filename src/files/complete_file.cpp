#include "files/complete_file.h"

namespace strellis {

QString WriteErrorText(const QFileDevice& file) {
    const QString text = file.errorString();
    if (text.isEmpty() || text == QLatin1String("Unknown error"))
        return QStringLiteral("the file could not be written completely (is the disk full?)");
    return text;
}

bool CommitCompleteFile(QSaveFile& file, QString* error) {
    // QSaveFile::commit alone can miss a write that failed in its last flush.
    if (!file.flush() || file.error() != QFileDevice::NoError) {
        if (error)
            *error = WriteErrorText(file);
        file.cancelWriting();
        return false;
    }
    if (!file.commit()) {
        if (error)
            *error = WriteErrorText(file);
        return false;
    }
    return true;
}

} // namespace strellis
