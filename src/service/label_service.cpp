/*
 * Runs the label service, an HTTP server (cpp-httplib) whose routes list templates, render labels
 * as PNG, PDF or ZPL, queue print jobs and reprint jobs from the print log. A bearer-token check
 * runs before routing, and every error is answered as JSON. Requests are parsed and checked on the
 * connection threads, and all document work is posted to a WorkerPool. Each WorkerState in that
 * pool caches loaded projects and restores their data before each use. Document work goes through
 * one process-wide mutex, and printing also takes PrintMutex after it. Jobs enter the PrintLog
 * before they are posted, and a running-job count lets Stop wait for them.
 */
#include "service/label_service.h"

#include "app/cli/cli_project.h"
#include "app/project/label_project.h"
#include "app/settings/printer_profiles.h"
#include "data/binding.h"
#include "data/data_table.h"
#include "graphics/units.h"
#include "layout/page_options.h"
#include "layout/printers.h"
#include "model/document.h"
#include "output/output_job.h"
#include "output/output_plan.h"
#include "output/preflight.h"
#include "output/print_log.h"
#include "output/raw_printer.h"
#include "output/zpl_writer.h"
#include "service/worker_pool.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <httplib.h>
#include <zip.h>

#include <arpa/inet.h>

#include <atomic>
#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <future>
#include <map>
#include <mutex>
#include <optional>
#include <thread>

namespace strellis::service {

namespace {

// Largest raster label drawn for a request (4 bytes a pixel while it is drawn).
constexpr qint64 kMaxRasterPixels = 150LL * 1000 * 1000;
// Bounds of options.dpi, checked by WholeNumber. PNG and ZPL output is also capped by
// kMaxRasterPixels: 150 million pixels at 4 bytes each is about 600 MB while a label is drawn.
constexpr int kMinDpi = 20;
constexpr int kMaxDpi = 2400;

// An answer other than success: the status and a message for the client.
struct HttpError {
    // Thrown from any depth of a handler and caught by the guarded wrapper in Routes, which turns
    // it into the JSON answer. Findings is filled only by a failed preflight check.
    HttpError(int status, QString message, QJsonArray findings = {})
        : Status(status), Message(std::move(message)), Findings(std::move(findings)) {}
    int Status;
    QString Message;
    QJsonArray Findings;
};

// Compact JSON for an array or an object; any other kind of value is written as its object form.
std::string JsonText(const QJsonValue& value) {
    const QByteArray bytes = value.isArray()
                                 ? QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact)
                                 : QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact);
    return bytes.toStdString();
}

// The "findings" key is added only when there are findings, so a plain error body is just
// {"error": message}.
void SendError(httplib::Response& res, const HttpError& error) {
    QJsonObject body{{QStringLiteral("error"), error.Message}};
    if (!error.Findings.isEmpty())
        body.insert(QStringLiteral("findings"), error.Findings);
    res.status = error.Status;
    res.set_content(JsonText(body), "application/json");
}

void SendJson(httplib::Response& res, int status, const QJsonValue& value) {
    res.status = status;
    res.set_content(JsonText(value), "application/json");
}

// What a render or print request asks for.
struct LabelRequest {
    // Path is the canonical project file that TemplatePath resolved from Template. Rows, Set and
    // Records follow the request body. ReprintOf stays 0 unless the reprint route fills it.
    QString Template;
    QString Path;
    QString Format = QStringLiteral("png");
    QStringList Columns;
    QList<QStringList> Records; // empty: the project's own data
    QString Rows;               // empty or "all": every record
    int Copies = 1;             // labels of each record
    int Dpi = 300;
    bool KeepGoing = false;
    QStringList Set; // COLUMN=VALUE
    QString Printer;
    qint64 ReprintOf = 0;
    QString ReprintReason;
};

// Turns one JSON cell into table text. A whole number below 1e15 is written without a fraction, so
// 12.0 becomes "12". Other numbers keep 15 significant digits, so 0.1 becomes "0.1". Null or a
// missing key gives empty text, and an array or object is refused with 422.
QString CellText(const QJsonValue& value, const QString& where) {
    switch (value.type()) {
    case QJsonValue::String:
        return value.toString();
    case QJsonValue::Double: {
        const double d = value.toDouble();
        // The 1e15 bound keeps the value inside the exact integer range of a double before it is
        // cast to qint64.
        if (std::isfinite(d) && d == std::floor(d) && std::abs(d) < 1e15)
            return QString::number(static_cast<qint64>(d));
        return QString::number(d, 'g', 15);
    }
    case QJsonValue::Bool:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QJsonValue::Null:
    case QJsonValue::Undefined:
        return {};
    default:
        throw HttpError{422, QStringLiteral("%1 must be text, a number or true/false").arg(where)};
    }
}

int WholeNumber(const QJsonValue& value, int minimum, int maximum, const QString& name) {
    // NaN is the fallback for a value that is not a number, but isDouble is tested first anyway.
    // So "3", 2.5 or 0 for copies (minimum 1) are all refused with the range in the message.
    const double d = value.toDouble(std::nan(""));
    if (!value.isDouble() || d != std::floor(d) || d < minimum || d > maximum)
        throw HttpError{422, QStringLiteral("%1 must be a whole number from %2 to %3")
                                 .arg(name)
                                 .arg(minimum)
                                 .arg(maximum)};
    return static_cast<int>(d);
}

// A row range over `count` records: "", "all", "N" or "FROM-TO" (1-based); false when bad.
bool ParseRows(const QString& text, int count, int& from, int& to) {
    // "" and "all" cover records 1..count. "N" splits into one part, so from = to = N. "2-4" gives
    // 2..4. "3-", "-2", "a-b", "1-2-3", "4-2" and anything past count are refused, so a range is
    // never empty or outside the records.
    const QString rows = text.trimmed();
    if (rows.isEmpty() || rows.compare(QLatin1String("all"), Qt::CaseInsensitive) == 0) {
        from = 1;
        to = count;
        return true;
    }
    const QStringList parts = rows.split(QLatin1Char('-'));
    bool ok1 = false;
    bool ok2 = false;
    from = parts.value(0).trimmed().toInt(&ok1);
    // With a single part the same text is read again, which makes "N" the range N..N.
    to = parts.value(parts.size() > 1 ? 1 : 0).trimmed().toInt(&ok2);
    return parts.size() <= 2 && ok1 && ok2 && from >= 1 && from <= to && to <= count;
}

// The documents' classes keep state of their own for the whole process (the registry of
// element classes, filled on first use, and the running count of element handles) without
// locks, so documents are opened, drawn and dropped by one worker at a time. The workers still
// parse requests, pack answers and write the log side by side.
std::mutex& DocumentMutex() {
    // A function-local static, built once on first use. Every opening, drawing or dropping of a
    // document (WorkerState, Render, Print, the templates list) holds this lock.
    static std::mutex mutex;
    return mutex;
}

// Loaded projects of one worker, read again when their file changes.
struct WorkerState {
    // Owns its projects and is not copyable, so each worker keeps exactly one cache.
    WorkerState() = default;
    WorkerState(const WorkerState&) = delete;
    WorkerState& operator=(const WorkerState&) = delete;
    // Dropping the projects destroys documents, which touches the same unlocked process state, so
    // the lock is taken here too.
    ~WorkerState() {
        std::lock_guard lock(DocumentMutex());
        Projects.clear();
    }

    // Table and QuantityCol are copies taken when the file was read. Requests change the live
    // table (records, a copies column), and these copies undo that before the next request.
    struct Loaded {
        QDateTime Modified;
        qint64 Size = -1;
        std::unique_ptr<app::TLabelProject> Project;
        data::TDataTable Table; // the project's own data, restored before each request
        int QuantityCol = -1;
    };
    std::map<QString, Loaded> Projects;

    // Reads the project again when it has never loaded or when the file's modification time or
    // size differs from the last read. It then resets the live table and quantity column to their
    // loaded state, so no request sees the records of the one before. Callers must hold
    // DocumentMutex.
    app::TLabelProject& Project(const QString& path, const QString& name) {
        const QFileInfo info(path);
        // operator[] makes an empty entry for a new path, which the !loaded.Project test then
        // loads.
        Loaded& loaded = Projects[path];
        if (!loaded.Project || loaded.Modified != info.lastModified() ||
            loaded.Size != info.size()) {
            loaded.Project = std::make_unique<app::TLabelProject>();
            if (const QString error = cli::OpenProject(path, *loaded.Project); !error.isEmpty()) {
                // The entry is left without a project, so the next request tries the file again
                // instead of using a half-read one.
                loaded.Project.reset();
                // The message names the file: name the template only.
                throw HttpError{422, QStringLiteral("the template %1 cannot be read").arg(name)};
            }
            loaded.Modified = info.lastModified();
            loaded.Size = info.size();
            loaded.Table = loaded.Project->Table();
            loaded.QuantityCol = loaded.Project->QuantityCtrlCol();
        }
        // This runs on every call, also right after a fresh load, so the caller always starts from
        // the project's own data.
        loaded.Project->Table() = loaded.Table;
        loaded.Project->SetQuantityCtrlCol(loaded.QuantityCol);
        return *loaded.Project;
    }
};

// A project with the request's records in place and the plan of its labels.
struct PreparedLabels {
    // Project points into the worker's cache and stays valid until the same worker reloads that
    // path. Findings counts the preflight problems, which can be above zero only with keep_going.
    app::TLabelProject* Project = nullptr;
    output::OutputPlan Plan;
    int Findings = 0;
};

// One preflight finding as JSON: the record, the element, the offending value and the reason.
QJsonObject FindingJson(const output::PreflightFinding& finding) {
    return {{QStringLiteral("record"), finding.Row},
            {QStringLiteral("element"), finding.Element},
            {QStringLiteral("value"), finding.Value},
            {QStringLiteral("reason"), finding.Reason}};
}

} // namespace

bool IsLoopbackAddress(const QString& address) {
    const QString a = address.trimmed();
    if (a.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    const QByteArray text = a.toLatin1();
    in_addr v4{};
    if (inet_pton(AF_INET, text.constData(), &v4) == 1)
        return (ntohl(v4.s_addr) >> 24) == 127;
    in6_addr v6{};
    if (inet_pton(AF_INET6, text.constData(), &v6) == 1)
        return IN6_IS_ADDR_LOOPBACK(&v6) != 0;
    return false;
}

// Both inputs go through the same hash, so the loop compares two equally long digests. It ORs
// every byte difference instead of stopping at the first one.
bool SameSecret(const QByteArray& a, const QByteArray& b) {
    // Compared as hashes, so the time does not tell the length or the first difference.
    const QByteArray x = output::Sha256Hex(a).toLatin1();
    const QByteArray y = output::Sha256Hex(b).toLatin1();
    unsigned char difference = 0;
    for (qsizetype i = 0; i < x.size(); ++i)
        difference |= static_cast<unsigned char>(x[i] ^ y[i]);
    return difference == 0;
}

// Accepts a bare file name only. It refuses empty names, names over 200 characters, a leading dot,
// surrounding spaces, "..", any '/', '\\' or ':', and unprintable characters. "price-labels"
// passes; "shelf/x" and "..x" do not.
bool IsPlainTemplateName(const QString& name) {
    if (name.isEmpty() || name.size() > 200 || name.startsWith(QLatin1Char('.')) ||
        name.trimmed() != name || name.contains(QLatin1String("..")))
        return false;
    for (const QChar c : name)
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QLatin1Char(':') ||
            !c.isPrint())
            return false;
    return true;
}

class LabelService::Impl {
public:
    // Start must run before any route is served, because it sets Folder, Log and Pool.
    explicit Impl(ServiceConfig config) : Config(std::move(config)) {}

    QString Start();
    void Stop();

    // The project file of a template name; raises HttpError for a name that is not a plain
    // one or names no project.
    QString TemplatePath(const QString& name) const;
    LabelRequest ParseRequest(const std::string& body) const;
    // `wholeDots`: the output lays modules on whole dots of `dpi` (label printers).
    PreparedLabels Prepare(WorkerState& state, const LabelRequest& request, double dpi,
                           bool wholeDots = false);
    // Sends the labels as ZPL to a printer at socket://HOST:PORT; the labels printed.
    int PrintToLabelPrinter(WorkerState& state, const LabelRequest& request);
    // Prints the labels on a queue of the print system; the labels printed.
    int PrintToQueue(WorkerState& state, const LabelRequest& request);
    std::pair<std::string, std::string> Render(WorkerState& state, const LabelRequest& request);
    void Print(WorkerState& state, const LabelRequest& request, qint64 id);
    qint64 QueueJob(const LabelRequest& request);

    // Runs a task on a worker and waits for its answer.
    template <typename T> T OnWorker(std::function<T(WorkerState&)> task) {
        auto promise = std::make_shared<std::promise<T>>();
        std::future<T> answer = promise->get_future();
        Pool->Post([promise, task](WorkerState& state) {
            try {
                promise->set_value(task(state));
            } catch (...) {
                promise->set_exception(std::current_exception());
            }
        });
        return answer.get();
    }

    void Routes();

    ServiceConfig Config;
    // Canonical, so TemplatePath can test that a resolved template lies inside it by comparing
    // text.
    QString Folder; // the templates folder, canonical
    std::unique_ptr<output::PrintLog> Log;
    std::unique_ptr<WorkerPool<WorkerState>> Pool;
    httplib::Server Server;
    std::thread Listener;
    // The port actually listened on, which differs from Config.Port when that is 0 and any free
    // port was bound.
    int BoundPort = 0;
    // Read by handlers without JobsMutex, but set under it in Stop, so QueueJob's check under the
    // mutex cannot race the wait for running jobs.
    std::atomic<bool> Stopping{false};
    std::mutex JobsMutex;
    std::condition_variable JobsDone;
    // Jobs logged but not yet finished by a worker. Guarded by JobsMutex, and Stop waits on
    // JobsDone until it reaches zero.
    int RunningJobs = 0;
    // Print takes DocumentMutex first and then this, while QueueJob and Render take only one of
    // the two, so the two locks are never taken in opposite order.
    std::mutex PrintMutex; // the print system is asked by one job at a time
};

// Appends ".kzt7" unless the name ends with it in any case, so "price-labels" and
// "price-labels.KZT7" reach the same file.
QString LabelService::Impl::TemplatePath(const QString& name) const {
    if (!IsPlainTemplateName(name))
        throw HttpError{400, QStringLiteral("a template is named by its plain name in the "
                                            "templates folder (no '/', no '..'), such as "
                                            "price-labels")};
    QString path = QDir(Folder).filePath(name);
    if (!name.endsWith(QLatin1String(".kzt7"), Qt::CaseInsensitive))
        path += QStringLiteral(".kzt7");
    const QFileInfo info(path);
    const QString canonical = info.canonicalFilePath();
    // canonicalFilePath is empty for a missing file and follows symbolic links, so a link that
    // leads out of the templates folder is answered as "no template" too. The trailing '/' stops a
    // sibling folder whose name merely starts with Folder's name from passing.
    if (!info.isFile() || canonical.isEmpty() || !canonical.startsWith(Folder + QLatin1Char('/')))
        throw HttpError{404, QStringLiteral("there is no template named '%1': GET /v1/templates "
                                            "lists them")
                                 .arg(name)};
    return canonical;
}

// Checks the whole body before any worker is used, so a bad request costs no document work. The
// first problem found is thrown as 400 (not JSON, not an object) or 422 (a field of the wrong kind
// or out of range).
LabelRequest LabelService::Impl::ParseRequest(const std::string& body) const {
    QJsonParseError parseError{};
    const QJsonDocument document =
        QJsonDocument::fromJson(QByteArray::fromStdString(body), &parseError);
    if (parseError.error != QJsonParseError::NoError || !document.isObject())
        throw HttpError{400, QStringLiteral("the request body must be a JSON object (%1)")
                                 .arg(parseError.error != QJsonParseError::NoError
                                          ? parseError.errorString()
                                          : QStringLiteral("not an object"))};
    const QJsonObject o = document.object();
    LabelRequest request;
    if (!o.value(QStringLiteral("template")).isString())
        throw HttpError{422, QStringLiteral("give the template's name in \"template\"")};
    request.Template = o.value(QStringLiteral("template")).toString();
    // The template is resolved while parsing, so an unknown name fails with 404 before anything
    // else is read.
    request.Path = TemplatePath(request.Template);
    if (o.contains(QStringLiteral("format"))) {
        request.Format = o.value(QStringLiteral("format")).toString().toLower();
        if (request.Format != QLatin1String("png") && request.Format != QLatin1String("pdf") &&
            request.Format != QLatin1String("zpl"))
            throw HttpError{422, QStringLiteral("\"format\" is png, pdf or zpl")};
    }
    const QJsonValue records = o.value(QStringLiteral("records"));
    // A missing or null "records" leaves Records empty, which Prepare reads as "print the
    // project's own data".
    if (!records.isUndefined() && !records.isNull()) {
        if (!records.isArray())
            throw HttpError{422, QStringLiteral("\"records\" must be a list of objects")};
        const QJsonArray array = records.toArray();
        // Counted before any record is read, so an oversized list is refused without converting
        // its cells.
        if (array.size() > Config.MaxRecords)
            throw HttpError{422, QStringLiteral("a request may hold at most %1 records, not %2")
                                     .arg(Config.MaxRecords)
                                     .arg(array.size())};
        // First pass: the union of all keys in order of first appearance, because records may name
        // different columns.
        for (int i = 0; i < array.size(); ++i) {
            if (!array[i].isObject())
                throw HttpError{422, QStringLiteral("record %1 is not an object").arg(i + 1)};
            const QJsonObject record = array[i].toObject();
            for (auto it = record.begin(); it != record.end(); ++it)
                if (!request.Columns.contains(it.key()))
                    request.Columns.append(it.key());
        }
        // Second pass: each record gets one cell per column, and a key it lacks reads as empty.
        // [{"a":1},{"b":"x"}] gives columns a, b and records ["1",""] and ["","x"].
        for (int i = 0; i < array.size(); ++i) {
            const QJsonObject record = array[i].toObject();
            QStringList values;
            for (const QString& column : request.Columns)
                values.append(CellText(record.value(column),
                                       QStringLiteral("record %1, \"%2\"").arg(i + 1).arg(column)));
            request.Records.append(values);
        }
    }
    const QJsonValue options = o.value(QStringLiteral("options"));
    if (!options.isUndefined() && !options.isObject())
        throw HttpError{422, QStringLiteral("\"options\" must be an object")};
    const QJsonObject opts = options.toObject();
    if (opts.contains(QStringLiteral("rows"))) {
        const QJsonValue rows = opts.value(QStringLiteral("rows"));
        // A number is turned into text for ParseRows, so 3 and "3" mean the same. A fraction such
        // as 2.5 reads as 0 and is refused later as out of range.
        request.Rows = rows.isDouble() ? QString::number(rows.toInt()) : rows.toString();
        if (!rows.isDouble() && !rows.isString())
            throw HttpError{422, QStringLiteral("options.rows is \"all\", N or \"FROM-TO\"")};
    }
    // Copies is bounded by MaxLabels here, and Prepare bounds the whole plan by it again.
    if (opts.contains(QStringLiteral("copies")))
        request.Copies = WholeNumber(opts.value(QStringLiteral("copies")), 1, Config.MaxLabels,
                                     QStringLiteral("options.copies"));
    if (opts.contains(QStringLiteral("dpi")))
        request.Dpi = WholeNumber(opts.value(QStringLiteral("dpi")), kMinDpi, kMaxDpi,
                                  QStringLiteral("options.dpi"));
    else if (request.Format == QLatin1String("zpl"))
        request.Dpi = 203; // the common label printer
    const QJsonValue keepGoing = o.value(QStringLiteral("keep_going"));
    if (!keepGoing.isUndefined() && !keepGoing.isBool())
        throw HttpError{422, QStringLiteral("\"keep_going\" is true or false")};
    request.KeepGoing = keepGoing.toBool(false);
    const QJsonValue set = o.value(QStringLiteral("set"));
    if (!set.isUndefined()) {
        if (!set.isObject())
            throw HttpError{422, QStringLiteral("\"set\" must be an object of column: value")};
        const QJsonObject columns = set.toObject();
        for (auto it = columns.begin(); it != columns.end(); ++it) {
            if (it.key().trimmed().isEmpty())
                throw HttpError{422, QStringLiteral("\"set\" names a column without a name")};
            // Stored as "COLUMN=VALUE" for cli::ApplyColumnSettings. Readers take the value as
            // everything after the first '=', so a value may contain '='.
            request.Set.append(it.key() + QLatin1Char('=') +
                               CellText(it.value(), QStringLiteral("set \"%1\"").arg(it.key())));
        }
    }
    const QJsonValue printer = o.value(QStringLiteral("printer"));
    if (!printer.isUndefined() && !printer.isString())
        throw HttpError{422, QStringLiteral("\"printer\" is the name of a printer")};
    request.Printer = printer.toString();
    return request;
}

// Puts the request's data into the worker's project, plans the labels and runs the preflight
// check, throwing 422 on any problem. Callers hold DocumentMutex for the whole call and until they
// have drawn the plan. dpi 0 is passed when the output has no fixed dot grid.
PreparedLabels LabelService::Impl::Prepare(WorkerState& state, const LabelRequest& request,
                                           double dpi, bool wholeDots) {
    PreparedLabels prepared;
    app::TLabelProject& project = state.Project(request.Path, request.Template);
    prepared.Project = &project;
    data::TDataTable& table = project.Table();
    if (!request.Records.isEmpty() || !request.Columns.isEmpty()) {
        const int quantityCol = project.QuantityCtrlCol();
        // A quantity column's header (row 0) is passed on so SetTableRecords can relate it to the
        // request's columns. A column index of 0 counts as none here.
        const QString quantityHeader = quantityCol > 0 ? table.Cell(quantityCol, 0) : QString();
        cli::SetTableRecords(project, request.Columns, request.Records, quantityHeader);
    }
    if (const QString error = cli::ApplyColumnSettings(request.Set, table); !error.isEmpty())
        throw HttpError{422, error};
    // Without any element bound to the data grid there are no records to go through, so Copies
    // becomes the number of identical labels and options.rows is ignored.
    const bool bound = data::HasDataFromGrid(project.Document());
    // Row 0 of the table holds the headers, so three records mean RowCount 4 and count 3.
    const int count = table.RowCount() - 1;
    output::OutputRequest plan;
    if (!bound) {
        plan.Mode = output::OutputMode::IdenticalCopies;
        plan.Quantity = request.Copies;
    } else {
        if (!ParseRows(request.Rows, count, plan.From, plan.To))
            throw HttpError{422, QStringLiteral("options.rows must be \"all\", a record N or "
                                                "\"FROM-TO\" within the %1 records")
                                     .arg(count)};
        plan.Mode = output::OutputMode::RowRange;
        // Copies is put into a new column holding the same number in every record, and that column
        // becomes the quantity column. With copies 3 and rows "2-4" the plan makes 9 labels. This
        // replaces any quantity column of the project, and WorkerState restores the project's own
        // on the next request.
        if (request.Copies > 1) {
            const int col = table.ColCount();
            table.SetColCount(col + 1);
            table.SetCell(col, 0, cli::kCopiesColumn);
            for (int row = 1; row <= count; ++row)
                table.SetCell(col, row, QString::number(request.Copies));
            project.SetQuantityCtrlCol(col);
        }
    }
    // Shows the current record before planning. The same call after CheckLabels undoes the record
    // and copy that the check left in the document.
    project.UpdateDataGraphs(table.CurrentRow(), QStringLiteral("1"));
    prepared.Plan = output::MakeOutputPlan(plan, table, project.QuantityCtrlCol());
    // Checked against the plan's total, so 5 records × 30 copies is refused when MaxLabels is
    // below 150, even though each number alone is allowed.
    if (prepared.Plan.Total > Config.MaxLabels)
        throw HttpError{422, QStringLiteral("the request would make %1 labels; at most %2 are "
                                            "made for one request")
                                 .arg(prepared.Plan.Total)
                                 .arg(Config.MaxLabels)};
    output::PreflightOptions options;
    options.DotsPerInch = dpi;
    options.WholeDotModules = wholeDots;
    // At most 100 findings are listed in the answer; Total() is what the message counts.
    options.MaxFindings = 100;
    const output::PreflightReport report = output::CheckLabels(
        project.Document(), table, output::RowsOfPlan(prepared.Plan, table.CurrentRow()),
        [&project](int row, const QString& copy) { project.UpdateDataGraphs(row, copy); }, options);
    project.UpdateDataGraphs(table.CurrentRow(), QStringLiteral("1"));
    prepared.Findings = report.Total();
    // With keep_going the findings are only counted and the labels are made anyway.
    if (prepared.Findings > 0 && !request.KeepGoing) {
        HttpError error{422,
                        QStringLiteral("%1 problem(s) found, nothing was made: correct the records "
                                       "or the template, or send \"keep_going\": true")
                            .arg(prepared.Findings),
                        {}};
        for (const output::PreflightFinding& finding : report.Findings)
            error.Findings.append(FindingJson(finding));
        throw error;
    }
    return prepared;
}

// The files of a folder packed into a zip archive in memory.
std::string ZipFiles(const QStringList& files) {
    // Builds the archive in a growable memory buffer. An unreadable file is skipped, not an error,
    // so the zip may hold fewer files than were given. Entries are named by file name only,
    // without folders.
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* buffer = zip_source_buffer_create(nullptr, 0, 0, &error);
    zip_t* archive = buffer ? zip_open_from_source(buffer, ZIP_TRUNCATE, &error) : nullptr;
    if (!archive) {
        if (buffer)
            zip_source_free(buffer);
        zip_error_fini(&error);
        throw HttpError{500, QStringLiteral("the labels could not be packed into a zip file")};
    }
    // An extra reference, so the buffer survives zip_close and can be read back below. Every path
    // out then frees it once more.
    zip_source_keep(buffer);
    for (const QString& file : files) {
        QFile in(file);
        if (!in.open(QIODevice::ReadOnly))
            continue;
        const QByteArray bytes = in.readAll();
        // Each entry gets its own malloc copy, at least one byte even for an empty file, which
        // libzip frees with the entry (the last argument 1).
        void* copy = std::malloc(static_cast<size_t>(std::max<qsizetype>(bytes.size(), 1)));
        std::memcpy(copy, bytes.constData(), static_cast<size_t>(bytes.size()));
        zip_source_t* entry = zip_source_buffer(archive, copy, bytes.size(), 1);
        if (!entry || zip_file_add(archive, QFileInfo(file).fileName().toUtf8().constData(), entry,
                                   ZIP_FL_ENC_UTF_8) < 0) {
            if (entry)
                zip_source_free(entry);
            zip_discard(archive);
            zip_source_free(buffer);
            throw HttpError{500, QStringLiteral("the labels could not be packed into a zip file")};
        }
    }
    std::string result;
    if (zip_close(archive) < 0) {
        zip_discard(archive);
        zip_source_free(buffer);
        throw HttpError{500, QStringLiteral("the labels could not be packed into a zip file")};
    }
    // Reads the finished archive back from the buffer. If opening or stat fails the result stays
    // empty.
    if (zip_source_open(buffer) == 0) {
        zip_stat_t stat;
        zip_stat_init(&stat);
        if (zip_source_stat(buffer, &stat) == 0) {
            result.resize(stat.size);
            zip_source_read(buffer, result.data(), stat.size);
        }
        zip_source_close(buffer);
    }
    zip_source_free(buffer);
    return result;
}

// Returns the body and its content type: ZPL as one stream, PDF as one file, PNG as one file for a
// single label, and a zip for several files. DocumentMutex is held only while the document is
// used, so reading files back and zipping run beside other workers.
std::pair<std::string, std::string> LabelService::Impl::Render(WorkerState& state,
                                                               const LabelRequest& request) {
    std::unique_lock documents(DocumentMutex());
    const bool zpl = request.Format == QLatin1String("zpl");
    // Only ZPL fixes the dot grid in the preflight check, at the requested dpi with whole-dot
    // modules. PDF and PNG are checked without a dpi.
    PreparedLabels prepared = Prepare(state, request, zpl ? request.Dpi : 0, zpl);
    app::TLabelProject& project = *prepared.Project;
    const bool pdf = request.Format == QLatin1String("pdf");
    if (!pdf) {
        const TPageOptions& page = *project.Document().PageOptions();
        const TUnitType unit = project.Document().UnitType();
        const double w = ConvertUnit(unit, Inch, static_cast<float>(page.LabelWidth()));
        const double h = ConvertUnit(unit, Inch, static_cast<float>(page.LabelHeight()));
        // Label width and height in inches times dpi gives the pixel size. At 4×6 in and 300 dpi
        // that is 1200×1800, 2.16 million pixels. At 2400 dpi a 6×8 in label would be 14400×19200,
        // 276 million, and is refused.
        if (std::llround(w * request.Dpi) * std::llround(h * request.Dpi) > kMaxRasterPixels)
            throw HttpError{422, QStringLiteral("at %1 dpi a label would have more than %2 "
                                                "megapixels: ask for a lower options.dpi")
                                     .arg(request.Dpi)
                                     .arg(kMaxRasterPixels / 1000000)};
    }
    if (zpl) {
        // One stream of label formats, made in memory.
        output::ZplOptions options;
        options.Dpi = request.Dpi;
        // No stored profile is used here, only the request's dpi.
        output::UsePrinterProfile(options, std::nullopt, true);
        options.CurrentRow = project.Table().CurrentRow();
        QByteArray stream;
        const output::JobResult result = output::WriteZpl(
            project.Document(), prepared.Plan, options,
            [&stream](const QByteArray& bytes) { stream += bytes; },
            [&project](int row, const QString& copy) { project.UpdateDataGraphs(row, copy); });
        // The stream is complete in memory, so the lock is released before the answer is checked
        // and packed.
        documents.unlock();
        if (result.Labels == 0)
            throw HttpError{422, QStringLiteral("the request makes no labels")};
        return {stream.toStdString(), "application/zpl"};
    }
    // The folder and its files are removed when this object goes out of scope, which is after they
    // have been read or zipped below.
    QTemporaryDir folder(QDir::tempPath() + QStringLiteral("/strellis-render-XXXXXX"));
    if (!folder.isValid())
        throw HttpError{500, QStringLiteral("the service cannot write its temporary files")};
    output::ExportOptions options;
    options.Format = pdf ? output::ExportFormat::Pdf : output::ExportFormat::Png;
    // PDF puts all pages into one file, while PNG writes one file per label, which is why several
    // PNGs come back as a zip.
    options.Mode = pdf ? output::ExportMode::AllPagesOneFile : output::ExportMode::LabelPerFile;
    options.Dpi = request.Dpi;
    options.Folder = folder.path();
    options.CurrentRow = project.Table().CurrentRow();
    const output::JobResult result = output::ExportLabels(
        project.Document(), prepared.Plan, options,
        [&project](int row, const QString& copy) { project.UpdateDataGraphs(row, copy); });
    documents.unlock();
    if (result.Files.isEmpty())
        throw HttpError{422, QStringLiteral("the request makes no labels")};
    if (result.Files.size() == 1) {
        QFile file(result.Files.first());
        if (!file.open(QIODevice::ReadOnly))
            throw HttpError{500, QStringLiteral("the label could not be read back")};
        return {file.readAll().toStdString(), pdf ? "application/pdf" : "image/png"};
    }
    return {ZipFiles(result.Files), "application/zip"};
}

// Runs a queued job on a worker and records its end in the print log. Any error is caught and
// turned into the job's failure text, with the first finding's reason added for a refused
// preflight. Nothing is thrown to the pool, and labels keeps the number printed before a failure,
// which is 0 when preparing failed.
void LabelService::Impl::Print(WorkerState& state, const LabelRequest& request, qint64 id) {
    QString failure;
    int labels = 0;
    try {
        // Lock order is DocumentMutex, then PrintMutex, the same for every job.
        std::lock_guard documents(DocumentMutex());
        std::lock_guard lock(PrintMutex);
        labels = output::IsSocketAddress(request.Printer) ? PrintToLabelPrinter(state, request)
                                                          : PrintToQueue(state, request);
    } catch (const HttpError& e) {
        failure = e.Message;
        if (!e.Findings.isEmpty())
            failure += QStringLiteral(": ") +
                       e.Findings.first().toObject().value(QStringLiteral("reason")).toString();
    } catch (const TPrinterError& e) {
        failure = e.text;
    } catch (const std::exception& e) {
        failure = QString::fromUtf8(e.what());
    }
    try {
        if (failure.isEmpty())
            Log->Finish(id, labels);
        else
            Log->Fail(id, failure, labels);
    } catch (const output::PrintLogError&) {
        // Nothing to tell: the job's client has its answer already.
    }
}

// Prints the labels on a queue of the print system; the labels printed.
int LabelService::Impl::PrintToQueue(WorkerState& state, const LabelRequest& request) {
    // The queue's resolution is what the preflight check judges the labels at.
    const double dpi = PrinterBackend().Resolution(request.Printer);
    PreparedLabels prepared = Prepare(state, request, dpi);
    app::TLabelProject& project = *prepared.Project;
    TAdvPrinter printer(&PrinterBackend());
    // The printer is looked up again here, because it may have gone since QueueJob checked it.
    const int index = printer.IndexOfPrinter(request.Printer);
    if (index < 0)
        throw HttpError{422, QStringLiteral("no printer named '%1'").arg(request.Printer)};
    printer.SetPrinterIndex(index);
    printer.SetPrintToFile(false);
    printer.SetTitle(request.Template);
    output::PrintOptions options;
    options.CurrentRow = project.Table().CurrentRow();
    // A stored profile for this printer, if any, adds its correction to the page output.
    if (const auto profile = app::StoredPrinterProfile(request.Printer))
        output::AddPrinterCorrection(options, *profile);
    const output::JobResult result = output::PrintPages(
        project.Document(), prepared.Plan, options, printer,
        [&project](int row, const QString& copy) { project.UpdateDataGraphs(row, copy); });
    return result.Labels;
}

int LabelService::Impl::PrintToLabelPrinter(WorkerState& state, const LabelRequest& request) {
    QString host;
    int port = output::kRawPrintPort;
    QString error;
    if (!output::ParseSocketAddress(request.Printer, host, port, error))
        throw HttpError{422, error};
    // The printer's profile: resolution, offsets, darkness, speed and bar reduction.
    output::ZplOptions options;
    output::UsePrinterProfile(options, app::StoredPrinterProfile(request.Printer));
    PreparedLabels prepared = Prepare(state, request, options.Dpi, true);
    app::TLabelProject& project = *prepared.Project;
    options.CurrentRow = project.Table().CurrentRow();
    // Opened only after Prepare succeeded, so a refused request never connects to the printer.
    const auto link = output::OpenRawLink(host, port, 10000);
    const output::JobResult result = output::WriteZpl(
        project.Document(), prepared.Plan, options,
        [&link](const QByteArray& bytes) { link->Write(bytes); },
        [&project](int row, const QString& copy) { project.UpdateDataGraphs(row, copy); });
    link->Close();
    return result.Labels;
}

// Checks the printer, records the job in the print log and posts it to a worker, returning the
// log's id at once. Errors before Begin leave nothing in the log. After Begin the job counts as
// running until its worker task ends.
qint64 LabelService::Impl::QueueJob(const LabelRequest& request) {
    if (output::IsSocketAddress(request.Printer)) {
        QString host;
        int port = 0;
        QString error;
        if (!output::ParseSocketAddress(request.Printer, host, port, error))
            throw HttpError{422, error};
    } else {
        // Listing printers asks the print system, which is done by one caller at a time.
        std::lock_guard lock(PrintMutex);
        // The 422 names every printer the system knows, or "none", so a client can correct the
        // name.
        if (request.Printer.isEmpty() ||
            TAdvPrinter(&PrinterBackend()).IndexOfPrinter(request.Printer) < 0) {
            QStringList names;
            for (const TPrinterDevice& device : PrinterBackend().Printers())
                names.append(device.Device);
            throw HttpError{
                422,
                QStringLiteral("%1: the printers are %2")
                    .arg(
                        request.Printer.isEmpty()
                            ? QStringLiteral("give the printer in \"printer\"")
                            : QStringLiteral("there is no printer named '%1'").arg(request.Printer),
                        names.isEmpty() ? QStringLiteral("none")
                                        : names.join(QStringLiteral(", ")))};
        }
    }
    output::PrintJob job;
    job.Template = QFileInfo(request.Path).completeBaseName();
    job.TemplatePath = request.Path;
    job.TemplateSha256 = output::FileSha256(request.Path);
    job.Printer = request.Printer;
    // The log keeps the records as they are printed: the rows chosen, the set values in them.
    // Without records the project's own data are printed: the choice is kept instead.
    job.Columns = request.Columns;
    job.Records = request.Records;
    QString rows = request.Rows;
    QJsonObject set;
    // With records given, the logged records are exactly those printed. Rows slices them (5
    // records with "2-3" keep records 2 and 3), the set values are written into their cells, and
    // rows is then cleared, so a reprint takes all kept records.
    if (!job.Records.isEmpty()) {
        int from = 0;
        int to = 0;
        if (!ParseRows(rows, static_cast<int>(job.Records.size()), from, to))
            throw HttpError{422, QStringLiteral("options.rows must be \"all\", a record N or "
                                                "\"FROM-TO\" within the %1 records")
                                     .arg(job.Records.size())};
        job.Records = job.Records.mid(from - 1, to - from + 1);
        rows.clear();
        for (const QString& setting : request.Set) {
            const QString column = setting.section(QLatin1Char('='), 0, 0).trimmed();
            const QString value = setting.section(QLatin1Char('='), 1);
            qsizetype col = job.Columns.indexOf(column);
            if (col < 0) {
                job.Columns.append(column);
                col = job.Columns.size() - 1;
            }
            for (QStringList& record : job.Records) {
                // Short records are padded so a set column appended after them has a cell to fill.
                while (record.size() <= col)
                    record.append(QString());
                record[col] = value;
            }
        }
    } else {
        // Without records the project's own data are printed, so the row choice and the set values
        // are kept as options for a reprint to apply again.
        for (const QString& setting : request.Set)
            set.insert(setting.section(QLatin1Char('='), 0, 0).trimmed(),
                       setting.section(QLatin1Char('='), 1));
    }
    job.ValuesKept = Config.LogValues;
    job.Options = QString::fromUtf8(
        QJsonDocument(QJsonObject{{QStringLiteral("mode"), QStringLiteral("rows")},
                                  {QStringLiteral("label_copies"), request.Copies},
                                  {QStringLiteral("rows"), rows},
                                  {QStringLiteral("set"), set}})
            .toJson(QJsonDocument::Compact));
    job.Source = output::JobSource::Service;
    job.ReprintOf = request.ReprintOf;
    job.ReprintReason = request.ReprintReason;
    {
        std::lock_guard lock(JobsMutex);
        if (Stopping)
            throw HttpError{503, QStringLiteral("the service is stopping and takes no new jobs")};
        ++RunningJobs;
    }
    try {
        Log->Begin(job);
    } catch (const output::PrintLogError& e) {
        // A job that could not be logged is not printed, and its count is given back so Stop is
        // not left waiting.
        std::lock_guard lock(JobsMutex);
        --RunningJobs;
        JobsDone.notify_all();
        throw HttpError{500, QStringLiteral("the job cannot be recorded in the print log, so it "
                                            "was not printed")};
    }
    // Begin has given the job its id.
    const qint64 id = job.Id;
    // The request is copied into the task, which prints from it. The decrement comes after Print
    // has written the job's end to the log.
    Pool->Post([this, request, id](WorkerState& state) {
        Print(state, request, id);
        std::lock_guard lock(JobsMutex);
        --RunningJobs;
        JobsDone.notify_all();
    });
    return id;
}

void LabelService::Impl::Routes() {
    // Every handler answers errors as JSON; nothing of the machine (paths, stacks) leaks.
    auto guarded = [this](auto handler) {
        return [this, handler](const httplib::Request& req, httplib::Response& res) {
            try {
                handler(req, res);
            } catch (const HttpError& e) {
                SendError(res, e);
            } catch (...) {
                SendError(res, {500, QStringLiteral("the request could not be carried out"), {}});
            }
        };
    };

    // Also reachable without a token, because the pre-routing check skips this path.
    Server.Get("/v1/health", guarded([this](const httplib::Request&, httplib::Response& res) {
                   SendJson(
                       res, 200,
                       QJsonObject{{QStringLiteral("status"),
                                    Stopping ? QStringLiteral("stopping") : QStringLiteral("ok")}});
               }));

    // Served from the program's Qt resources.
    Server.Get("/v1/openapi.yaml", guarded([](const httplib::Request&, httplib::Response& res) {
                   QFile file(QStringLiteral(":/service/openapi.yaml"));
                   if (!file.open(QIODevice::ReadOnly))
                       throw HttpError{500, QStringLiteral("the description is missing")};
                   res.set_content(file.readAll().toStdString(), "application/yaml");
               }));

    Server.Get(
        "/v1/templates", guarded([this](const httplib::Request&, httplib::Response& res) {
            // The file list is read on the connection thread. Loading each template needs a worker
            // and DocumentMutex like any document work.
            const QStringList files =
                QDir(Folder).entryList({QStringLiteral("*.kzt7")}, QDir::Files, QDir::Name);
            const QJsonArray list = OnWorker<QJsonArray>([this, files](WorkerState& state) {
                std::lock_guard documents(DocumentMutex());
                QJsonArray array;
                for (const QString& file : files) {
                    const QString name = QFileInfo(file).completeBaseName();
                    QJsonObject entry{{QStringLiteral("name"), name}};
                    // A template that cannot be read is still listed, with its error and no
                    // columns or size, so one bad file does not fail the list.
                    try {
                        app::TLabelProject& project =
                            state.Project(QDir(Folder).filePath(file), name);
                        QJsonArray columns;
                        for (const QString& c : cli::BoundColumns(project.Document()))
                            columns.append(c);
                        const TPageOptions& page = *project.Document().PageOptions();
                        const TUnitType unit = project.Document().UnitType();
                        // Sizes in millimetres rounded to two decimals; 2 inches becomes 50.8.
                        auto mm = [unit](double v) {
                            const double converted =
                                ConvertUnit(unit, Millimeter, static_cast<float>(v));
                            return std::round(converted * 100) / 100;
                        };
                        entry.insert(QStringLiteral("columns"), columns);
                        entry.insert(
                            QStringLiteral("label"),
                            QJsonObject{{QStringLiteral("width_mm"), mm(page.LabelWidth())},
                                        {QStringLiteral("height_mm"), mm(page.LabelHeight())}});
                    } catch (const HttpError& e) {
                        entry.insert(QStringLiteral("error"), e.Message);
                    }
                    array.append(entry);
                }
                return array;
            });
            SendJson(res, 200, list);
        }));

    Server.Post("/v1/render", guarded([this](const httplib::Request& req, httplib::Response& res) {
                    // New renders are refused once Stop has begun; a render already on a worker
                    // still runs to its end.
                    if (Stopping)
                        throw HttpError{503, QStringLiteral("the service is stopping")};
                    const LabelRequest request = ParseRequest(req.body);
                    const auto [bytes, type] = OnWorker<std::pair<std::string, std::string>>(
                        [this, request](WorkerState& state) { return Render(state, request); });
                    res.status = 200;
                    res.set_content(bytes, type);
                }));

    // Answers 202 as soon as the job is logged and queued. The client follows Location to the log
    // entry for the job's end.
    Server.Post("/v1/jobs", guarded([this](const httplib::Request& req, httplib::Response& res) {
                    const LabelRequest request = ParseRequest(req.body);
                    const qint64 id = QueueJob(request);
                    res.set_header("Location", "/v1/jobs/" + std::to_string(id));
                    SendJson(res, 202,
                             QJsonObject{{QStringLiteral("id"), id},
                                         {QStringLiteral("state"), QStringLiteral("running")}});
                }));

    // At most 18 digits, so every match fits in qint64, whose largest value has 19 digits.
    Server.Get(R"(/v1/jobs/(\d{1,18}))",
               guarded([this](const httplib::Request& req, httplib::Response& res) {
                   const qint64 id = QString::fromStdString(req.matches[1]).toLongLong();
                   const std::optional<output::PrintJob> job = Log->Job(id);
                   if (!job)
                       throw HttpError{404, QStringLiteral("there is no job %1").arg(id)};
                   SendJson(res, 200, output::JobToJson(*job, false));
               }));

    // Builds a new job from a logged one, with a required reason. It refuses when the values were
    // not kept, the template is gone, or the template's SHA-256 differs from the logged one (409).
    // rows, printer and keep_going may be given anew, and the new job records which job it
    // repeats.
    Server.Post(
        R"(/v1/jobs/(\d{1,18})/reprint)",
        guarded([this](const httplib::Request& req, httplib::Response& res) {
            const qint64 id = QString::fromStdString(req.matches[1]).toLongLong();
            const QJsonDocument document =
                QJsonDocument::fromJson(QByteArray::fromStdString(req.body));
            if (!document.isObject())
                throw HttpError{400, QStringLiteral("the request body must be a JSON object")};
            const QJsonObject o = document.object();
            const QString reason = o.value(QStringLiteral("reason")).toString().trimmed();
            if (reason.isEmpty())
                throw HttpError{422, QStringLiteral("say why the job is printed again in "
                                                    "\"reason\"")};
            const std::optional<output::PrintJob> original = Log->Job(id);
            if (!original)
                throw HttpError{404, QStringLiteral("there is no job %1").arg(id)};
            // A job without records printed the project's own data, so it can be repeated even
            // when values were not kept.
            if (!original->ValuesKept && original->RecordCount > 0)
                throw HttpError{422, QStringLiteral("job %1 was logged without its records' "
                                                    "values, so it cannot be printed again")
                                         .arg(id)};
            LabelRequest request;
            request.Template = original->Template;
            try {
                request.Path = TemplatePath(original->Template);
            } catch (const HttpError&) {
                throw HttpError{422, QStringLiteral("the template of job %1 is not in the "
                                                    "templates folder")
                                         .arg(id)};
            }
            if (output::FileSha256(request.Path) != original->TemplateSha256)
                throw HttpError{409, QStringLiteral("the template %1 has changed since job %2 "
                                                    "was printed: send a new job")
                                         .arg(original->Template)
                                         .arg(id)};
            const QJsonObject options =
                QJsonDocument::fromJson(original->Options.toUtf8()).object();
            request.Columns = original->Columns;
            request.Records = original->Records;
            const QJsonValue rows = o.value(QStringLiteral("rows"));
            // Kept records are sliced directly by rows, counted over the job's records. Without
            // records, rows is handed to Prepare to choose among the project's own records.
            if (!rows.isUndefined() && !request.Records.isEmpty()) {
                int from = 0;
                int to = 0;
                const QString text =
                    rows.isDouble() ? QString::number(rows.toInt()) : rows.toString();
                if (!ParseRows(text, static_cast<int>(request.Records.size()), from, to))
                    throw HttpError{422, QStringLiteral("\"rows\" must be \"all\", a record N or "
                                                        "\"FROM-TO\" within the %1 records of job "
                                                        "%2")
                                             .arg(request.Records.size())
                                             .arg(id)};
                request.Records = request.Records.mid(from - 1, to - from + 1);
            } else if (!rows.isUndefined()) {
                request.Rows = rows.isDouble() ? QString::number(rows.toInt()) : rows.toString();
            } else {
                // Without new rows the logged choice is used. It is empty when the job had
                // records, which means all of them.
                request.Rows = options.value(QStringLiteral("rows")).toString();
            }
            // A "copies" mode uses quantity and the rows mode uses label_copies. Either way at
            // least 1 copy is made.
            if (options.value(QStringLiteral("mode")).toString() == QLatin1String("copies"))
                request.Copies = std::max(options.value(QStringLiteral("quantity")).toInt(1), 1);
            else
                request.Copies =
                    std::max(options.value(QStringLiteral("label_copies")).toInt(1), 1);
            const QJsonObject set = options.value(QStringLiteral("set")).toObject();
            for (auto it = set.begin(); it != set.end(); ++it)
                request.Set.append(it.key() + QLatin1Char('=') + it.value().toString());
            request.Printer = o.contains(QStringLiteral("printer"))
                                  ? o.value(QStringLiteral("printer")).toString()
                                  : original->Printer;
            request.KeepGoing = o.value(QStringLiteral("keep_going")).toBool(false);
            request.ReprintOf = id;
            request.ReprintReason = reason;
            const qint64 newId = QueueJob(request);
            res.set_header("Location", "/v1/jobs/" + std::to_string(newId));
            SendJson(res, 202,
                     QJsonObject{{QStringLiteral("id"), newId},
                                 {QStringLiteral("state"), QStringLiteral("running")},
                                 {QStringLiteral("reprint_of"), id}});
        }));
}

// Returns empty text on success or the reason the service cannot start. The order matters: the
// folder is resolved before routes use it, the token rule is checked before anything opens, the
// log opens before jobs can start, and the port is bound before the listener thread runs.
QString LabelService::Impl::Start() {
    const QFileInfo folder(Config.TemplatesFolder);
    if (!folder.isDir())
        return QStringLiteral("the templates folder %1 does not exist").arg(Config.TemplatesFolder);
    Folder = folder.canonicalFilePath();
    // A service reachable from other machines is not started without a token.
    if (!IsLoopbackAddress(Config.Address) && Config.Token.isEmpty())
        return QStringLiteral("listening on %1 reaches other machines, so the clients must send a "
                              "token: give it with --token-file FILE or STRELLIS_TOKEN (or listen "
                              "on 127.0.0.1)")
            .arg(Config.Address);
    try {
        Log = std::make_unique<output::PrintLog>(Config.LogLocation, Config.LogPassword);
    } catch (const output::PrintLogError& e) {
        return e.text;
    }
    // Workers 0 or below means one per hardware thread, at least 1, since hardware_concurrency may
    // report 0.
    const int workers = Config.Workers > 0
                            ? Config.Workers
                            : std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
    Pool = std::make_unique<WorkerPool<WorkerState>>(workers);

    // Connections are served by a pool of their own; a client that sends or reads slowly is
    // cut off after the time-outs and holds none of the workers.
    Server.new_task_queue = [workers] {
        // At least 8 connection threads, otherwise 4 per worker: 4 workers give 16.
        return new httplib::ThreadPool(static_cast<size_t>(std::max(8, workers * 4)));
    };
    Server.set_read_timeout(Config.ReadTimeoutSeconds, 0);
    Server.set_write_timeout(Config.WriteTimeoutSeconds, 0);
    Server.set_payload_max_length(static_cast<size_t>(Config.MaxBodyBytes));
    Server.set_pre_routing_handler([this](const httplib::Request& req, httplib::Response& res) {
        // With no token configured every request passes. /v1/health is always open.
        if (Config.Token.isEmpty() || req.path == "/v1/health")
            return httplib::Server::HandlerResponse::Unhandled;
        const std::string header = req.get_header_value("Authorization");
        const std::string prefix = "Bearer ";
        const bool given = header.compare(0, prefix.size(), prefix) == 0;
        // Only the "Bearer " form with the exact token passes; another scheme or a wrong token
        // gets 401 before any route runs.
        if (!given || !SameSecret(QByteArray::fromStdString(header.substr(prefix.size())),
                                  Config.Token.toUtf8())) {
            res.set_header("WWW-Authenticate", "Bearer");
            SendError(res, {401,
                            QStringLiteral("send the service's token as "
                                           "\"Authorization: Bearer TOKEN\""),
                            {}});
            return httplib::Server::HandlerResponse::Handled;
        }
        return httplib::Server::HandlerResponse::Unhandled;
    });
    // Answers the library makes itself (no route, body too large) are JSON too.
    Server.set_error_handler(httplib::Server::HandlerWithResponse([](const httplib::Request&,
                                                                     httplib::Response& res) {
        // A response that already has a body came from a handler and is left as it is. Only the
        // library's own empty errors get a JSON message.
        if (!res.body.empty())
            return httplib::Server::HandlerResponse::Unhandled;
        QString message;
        switch (res.status) {
        case 404:
            message = QStringLiteral("there is no such route: GET /v1/openapi.yaml describes them");
            break;
        case 405:
            message = QStringLiteral("the route does not take this method");
            break;
        case 413:
            message = QStringLiteral("the request body is larger than the service takes");
            break;
        default:
            message = QStringLiteral("the request could not be carried out");
        }
        SendError(res, {res.status, message, {}});
        return httplib::Server::HandlerResponse::Handled;
    }));
    Routes();

    const std::string host = Config.Address.toStdString();
    // Port 0 binds any free port, and Port() then reports the one bound.
    if (Config.Port == 0) {
        BoundPort = Server.bind_to_any_port(host);
        if (BoundPort <= 0)
            return QStringLiteral("cannot listen on %1").arg(Config.Address);
    } else {
        if (!Server.bind_to_port(host, Config.Port))
            return QStringLiteral("cannot listen on %1:%2 (is the port in use?)")
                .arg(Config.Address)
                .arg(Config.Port);
        BoundPort = Config.Port;
    }
    // Listening runs on its own thread, so Start returns once the port is bound.
    Listener = std::thread([this] { Server.listen_after_bind(); });
    return {};
}

// Refuses new jobs and renders, waits until every logged job has finished on its worker, then
// stops the server and its listener, and only then closes the worker pool. A job waited for
// therefore still has a worker.
void LabelService::Impl::Stop() {
    {
        std::unique_lock lock(JobsMutex);
        Stopping = true;
        JobsDone.wait(lock, [this] { return RunningJobs == 0; });
    }
    Server.stop();
    if (Listener.joinable())
        Listener.join();
    if (Pool)
        Pool->Close();
}

LabelService::LabelService(ServiceConfig config)
    : FImpl(std::make_unique<Impl>(std::move(config))) {}

LabelService::~LabelService() {
    // Stops the service before Impl is destroyed, so no worker or listener still uses it.
    FImpl->Stop();
}

QString LabelService::Start() {
    return FImpl->Start();
}

int LabelService::Port() const {
    return FImpl->BoundPort;
}

void LabelService::Stop() {
    FImpl->Stop();
}

} // namespace strellis::service
