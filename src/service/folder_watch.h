#pragma once
// Watch folders: a data file dropped into the folder, named after a template (TEMPLATE.csv or
// TEMPLATE__anything.csv), is exported or printed with that template, then moved to done/ or
// failed/ with a log of what happened beside it. A file is taken once it is complete: renamed
// into the folder, or unchanged for the settle time. A journal in the folder keeps a file from
// being output twice when the watcher stops half way and starts again.

#include "data/sources/data_source.h"

#include <QDateTime>
#include <QMap>
#include <QString>
#include <QStringList>

#include <memory>

namespace strellis::output {
class PrintLog;
}

namespace strellis::service {

struct WatchConfig {
    QString Folder;                         // the folder watched
    QString TemplatesFolder;                // where the templates are
    QString OutputFolder;                   // exports go here (default: FOLDER/output)
    QString Format = QStringLiteral("pdf"); // pdf or png
    QString Printer;                        // print to this printer instead of exporting
    int SettleSeconds = 5;
    bool KeepGoing = false;          // output despite the check's findings
    output::PrintLog* Log = nullptr; // print jobs are recorded here
};

// The outcome of one data file.
struct WatchResult {
    QString File; // its name
    bool Ok = false;
    QString Moved; // where it is now
};

class FolderWatch {
public:
    explicit FolderWatch(WatchConfig config);
    ~FolderWatch();
    FolderWatch(const FolderWatch&) = delete;
    FolderWatch& operator=(const FolderWatch&) = delete;

    // Prepares the folders and the journal; an error text when it cannot.
    QString Start();
    // Looks at the folder once at time `now` and handles every file that is complete.
    QList<WatchResult> Scan(const QDateTime& now = QDateTime::currentDateTimeUtc());

private:
    struct Seen {
        qint64 Size = -1;
        QDateTime Modified;
        QDateTime Since; // when this size and time were first seen
        bool RenamedIn = false;
    };
    WatchResult Handle(const QString& name);
    void ReadRenames();

    WatchConfig FConfig;
    QMap<QString, Seen> FSeen;
    int FNotify = -1;
};

// The template a data file names: "price-labels" for price-labels.csv and
// price-labels__monday.csv; empty for a file that is not a data file.
QString TemplateOfDataFile(const QString& fileName);

} // namespace strellis::service
