/*
 * Runs one reading query against a Qt SQL database and loads its rows into the data table.
 * ParseConnection turns DRIVER:SETTINGS text into connection fields, and DatabaseSession opens a
 * uniquely named, read-only connection with them. LoadQuery checks the text with
 * SingleReadingStatement, then runs it inside a transaction that is rolled back whatever happens.
 * PostgreSQL rows come from a cursor in batches; other drivers are read row by row, with a SQLite
 * progress handler enforcing the time limit. RowReader feeds a TableBuilder within the
 * process-wide QueryLimits, and the table is replaced only once the whole result was read.
 */
#include "data/sources/database_source.h"

#include "data/progress.h"
#include "data/sources/table_builder.h"

#include <QAtomicInteger>
#include <QDate>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QLocale>
#include <QMutex>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTime>

#include <sqlite3.h>

#include <algorithm>

namespace strellis::data {

namespace {

// Each session needs its own name in Qt's connection registry; the atomic counter keeps names
// distinct across threads: strellis-data-0, strellis-data-1 and so on.
QString NextConnectionName() {
    static QAtomicInteger<int> counter;
    return QStringLiteral("strellis-data-%1").arg(counter.fetchAndAddRelaxed(1));
}

// Decides by suffix alone, case-insensitively: "shop.DB" counts, while a path with any other
// suffix does not.
bool LooksLikeSqliteFile(const QString& text) {
    const QString suffix = QFileInfo(text).suffix().toLower();
    return suffix == QLatin1String("sqlite") || suffix == QLatin1String("sqlite3") ||
           suffix == QLatin1String("db");
}

// A value as text: numbers in plain notation, dates in ISO form, NULL empty.
QString ValueText(const QVariant& value) {
    // NULL and an empty text both end up as an empty cell, so the two cannot be told apart in the
    // table.
    if (value.isNull())
        return {};
    switch (value.metaType().id()) {
    case QMetaType::Double:
    case QMetaType::Float:
        // Up to 15 significant digits with 'g', so 0.1 prints as 0.1 rather than showing its
        // binary rounding.
        return QString::number(value.toDouble(), 'g', 15);
    case QMetaType::QDate:
        return value.toDate().toString(Qt::ISODate);
    case QMetaType::QTime:
        return value.toTime().toString(QStringLiteral("HH:mm:ss"));
    case QMetaType::QDateTime:
        return value.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    case QMetaType::QByteArray:
        // Binary values are read as UTF-8 text.
        return QString::fromUtf8(value.toByteArray());
    default:
        return value.toString();
    }
}

// Process-wide limits; both accessors take the mutex, so a thread never reads a half-written
// QueryLimits.
QMutex gLimitsMutex;
QueryLimits gLimits;

// Adds group separators for messages: 1000000 prints as 1,000,000.
QString English(qint64 n) {
    return QLocale(QLocale::English).toString(n);
}

// How a database reads the text of a query: which quotes and comments it knows.
struct SqlDialect {
    bool dollarQuotes = false;       // PostgreSQL: $tag$ ... $tag$
    bool escapeStrings = false;      // PostgreSQL: E'...' with backslash escapes
    bool backslashInStrings = false; // MySQL: a backslash escapes in every string
    bool hashComments = false;       // MySQL: # to the end of the line
    bool brackets = false;           // SQLite, Access, SQL Server: [name]
};

SqlDialect DialectOf(const QString& driver) {
    SqlDialect d;
    if (driver == QLatin1String("QPSQL")) {
        d.dollarQuotes = true;
        d.escapeStrings = true;
    } else if (driver.startsWith(QLatin1String("QMYSQL")) || driver == QLatin1String("QMARIADB")) {
        d.backslashInStrings = true;
        d.hashComments = true;
    } else if (driver == QLatin1String("QSQLITE") || driver == QLatin1String("QODBC")) {
        d.brackets = true;
    }
    return d;
}

// Used to tell a standalone E'...' or $tag$ from the end of a longer name, as in nameE'x' or
// price$.
bool IsWordChar(QChar c) {
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$');
}

// Splits off the statements of a query text: `ends` receives the position of each ';' that
// ends a statement (outside strings, quoted names and comments); `code` marks the characters
// that are neither comment nor blank, so an empty statement can be told apart.
void ScanStatements(const QString& sql, const SqlDialect& d, QVector<qsizetype>& ends,
                    QVector<bool>& code) {
    const qsizetype n = sql.size();
    // Everything starts as non-code; comments are skipped and never marked, so they stay that way.
    code.fill(false, n);
    // Returns the position just past `closing`, or n when it never appears, so an unclosed comment
    // or quote runs to the end of the text.
    auto skipTo = [&](qsizetype from, QStringView closing) {
        const qsizetype at = sql.indexOf(closing, from);
        return at < 0 ? n : at + closing.size();
    };
    qsizetype i = 0;
    while (i < n) {
        const QChar c = sql[i];
        const QChar next = i + 1 < n ? sql[i + 1] : QChar();
        // A line comment ends before the CR or LF, which is then scanned as a blank.
        if ((c == QLatin1Char('-') && next == QLatin1Char('-')) ||
            (d.hashComments && c == QLatin1Char('#'))) {
            while (i < n && sql[i] != QLatin1Char('\n') && sql[i] != QLatin1Char('\r'))
                ++i;
            continue;
        }
        if (c == QLatin1Char('/') && next == QLatin1Char('*')) {
            // Not nested: where a database nests comments, more text counts as code here,
            // which can only refuse a query, never let a second statement through.
            i = skipTo(i + 2, u"*/");
            continue;
        }
        const qsizetype start = i;
        if (c == QLatin1Char('\'')) {
            // Example: PostgreSQL E'a\'b' is one string because the E stands alone, while in
            // xE'a\' the E ends a word, so the backslash is plain and the string closes at the
            // second quote.
            const bool escapes =
                d.backslashInStrings ||
                (d.escapeStrings && i > 0 &&
                 (sql[i - 1] == QLatin1Char('E') || sql[i - 1] == QLatin1Char('e')) &&
                 (i < 2 || !IsWordChar(sql[i - 2])));
            ++i;
            while (i < n) {
                if (escapes && sql[i] == QLatin1Char('\\')) {
                    // Skips the backslash and the character after it, so \' does not close the
                    // string; at the very end i can pass n, hence the min below.
                    i += 2;
                } else if (sql[i] == QLatin1Char('\'')) {
                    if (i + 1 < n && sql[i + 1] == QLatin1Char('\'')) {
                        // A doubled quote '' stands for a quote inside the string.
                        i += 2;
                    } else {
                        ++i;
                        break;
                    }
                } else {
                    ++i;
                }
            }
        } else if (c == QLatin1Char('"') || c == QLatin1Char('`')) {
            ++i;
            while (i < n) {
                if (sql[i] == c) {
                    if (i + 1 < n && sql[i + 1] == c) {
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                ++i;
            }
        } else if (d.brackets && c == QLatin1Char('[')) {
            // Brackets have no escape: the name ends at the first ']'.
            i = skipTo(i + 1, u"]");
        } else if (d.dollarQuotes && c == QLatin1Char('$') && (i == 0 || !IsWordChar(sql[i - 1]))) {
            qsizetype j = i + 1;
            // A tag cannot start with a digit, so $1 is a parameter; otherwise the tag is letters,
            // digits and '_', and it may be empty, as in $$.
            if (j < n && !sql[j].isDigit())
                while (j < n && (sql[j].isLetterOrNumber() || sql[j] == QLatin1Char('_')))
                    ++j;
            if (j < n && sql[j] == QLatin1Char('$')) {
                // The closing delimiter is the whole opening text: for $fn$ body $fn$ the tag is
                // "$fn$".
                const QString tag = sql.mid(i, j - i + 1);
                i = skipTo(j + 1, tag);
            } else {
                ++i; // a parameter such as $1, or a name
            }
        } else if (c == QLatin1Char(';')) {
            // Only a ';' reached outside strings, names and comments is recorded, and it is never
            // marked as code.
            ends.append(i);
            ++i;
            continue;
        } else {
            ++i;
        }
        // Marks every non-blank character of the token just passed, including quotes and their
        // contents, as code.
        for (qsizetype k = start; k < std::min(i, n); ++k)
            code[k] = !sql[k].isSpace();
    }
}

// Example: 1 gives "1 second", 90 gives "90 seconds" and 3600 gives "3,600 seconds".
QString TimeLimitMessage(const QString& display, int seconds) {
    return QStringLiteral("The query on %1 ran longer than %2 and was stopped. Narrow the query "
                          "(a WHERE clause), or allow more time (on the command line: "
                          "--query-timeout SECONDS).")
        .arg(display, seconds == 1 ? QStringLiteral("1 second")
                                   : QStringLiteral("%1 seconds").arg(English(seconds)));
}

// The error of a failed query, told plainly when the database refused a change or stopped a
// query that ran out of time.
DataSourceError QueryError(const QString& what, const QString& display, const QSqlError& error,
                           const QueryLimits& limits, bool timedOut) {
    const QString text = error.text().trimmed();
    const QString code = error.nativeErrorCode();
    const QString lower = text.toLower();
    // An expired deadline or native code 57014 gets the time-limit message; code 25006 or
    // read-only wording in the text gets the refused-change message; anything else gets the
    // generic one.
    if (timedOut || code == QLatin1String("57014"))
        return DataSourceError(TimeLimitMessage(display, limits.Seconds));
    if (code == QLatin1String("25006") || lower.contains(QLatin1String("read-only")) ||
        lower.contains(QLatin1String("readonly")) || lower.contains(QLatin1String("read only")) ||
        lower.contains(QLatin1String("data-modifying")))
        return DataSourceError(
            QStringLiteral("The query on %1 would change the database, and a data source only "
                           "reads: give a SELECT statement. (The database said: %2)")
                .arg(display, text));
    // Example: with what "The query on" this reads "The query on <display> failed: <database
    // text>".
    return DataSourceError(QStringLiteral("%1 %2 failed: %3").arg(what, display, text));
}

// Stops a SQLite statement once its time is up: SQLite calls this every few thousand steps.
int SqliteProgress(void* deadline) {
    // A non-zero return makes SQLite interrupt the running statement; exec then fails, and
    // QueryError reports it as a time-out because the deadline has expired.
    return static_cast<QDeadlineTimer*>(deadline)->hasExpired() ? 1 : 0;
}

// Reads the sqlite3 pointer out of the driver handle; returns nullptr when the handle holds
// another type, and the progress handler is then not installed.
sqlite3* SqliteHandle(const QSqlDatabase& db) {
    const QVariant handle = db.driver()->handle();
    if (handle.isValid() && qstrcmp(handle.typeName(), "sqlite3*") == 0)
        return *static_cast<sqlite3* const*>(handle.constData());
    return nullptr;
}

// A transaction for the length of one query, always rolled back: nothing a query did (had
// a database let it) is kept.
class RollbackTransaction {
public:
    // A driver without transactions gets none, and Open() stays false.
    explicit RollbackTransaction(QSqlDatabase& db) : FDb(db) {
        if (db.driver()->hasFeature(QSqlDriver::Transactions))
            FOpen = db.transaction();
    }
    ~RollbackTransaction() {
        if (FOpen)
            FDb.rollback();
    }
    bool Open() const { return FOpen; }

private:
    QSqlDatabase& FDb;
    bool FOpen = false;
};

// Reads the rows of an executed query into the builder within the limits.
class RowReader {
public:
    // Keeps copies of the limits and the deadline, so the reader checks the same expiry that
    // LoadQuery set.
    RowReader(TableBuilder& builder, const QueryLimits& limits, const QDeadlineTimer& deadline,
              const QString& display)
        : FBuilder(builder), FLimits(limits), FDeadline(deadline), FDisplay(display) {}

    // Reads every row of `query`; the first call also takes the field names.
    qint64 Read(QSqlQuery& query, qint64 total) {
        // Headers come from the first call only; each call still takes its own record for the
        // field count.
        const QSqlRecord record = query.record();
        if (!FHeadersTaken) {
            QStringList headers;
            for (int i = 0; i < record.count(); ++i)
                headers.append(record.fieldName(i));
            FBuilder.AddRecord(headers);
            FHeadersTaken = true;
        }
        // Counts this call only, while FRows counts across calls, so the row limit applies to the
        // whole result across all PostgreSQL batches.
        qint64 read = 0;
        while (query.next()) {
            ++read;
            // Checked before the row is stored: with Rows 100, the 101st row raises, so at most
            // Rows rows reach the builder.
            if (++FRows > FLimits.Rows)
                throw DataSourceError(
                    QStringLiteral("The query on %1 returns more than %2 rows, more than a data "
                                   "source reads at once. Narrow the query (a WHERE clause or "
                                   "LIMIT), or allow more rows (on the command line: --max-rows "
                                   "N).")
                        .arg(FDisplay, English(FLimits.Rows)));
            // Progress and the time check run every 1024 rows. ReportProgress may throw
            // OperationCancelled; Finish is then never reached and the table keeps its contents.
            if (FRows % 1024 == 0) {
                ReportProgress(FRows, total);
                if (FDeadline.hasExpired())
                    throw DataSourceError(TimeLimitMessage(FDisplay, FLimits.Seconds));
            }
            QStringList fields;
            fields.reserve(record.count());
            for (int i = 0; i < record.count(); ++i)
                fields.append(ValueText(query.value(i)));
            FBuilder.AddRecord(std::move(fields));
        }
        return read;
    }
    qint64 Rows() const { return FRows; }

private:
    TableBuilder& FBuilder;
    QueryLimits FLimits;
    QDeadlineTimer FDeadline;
    QString FDisplay;
    qint64 FRows = 0;
    bool FHeadersTaken = false;
};

} // namespace

// Returns a copy, so a later SetDefaultQueryLimits does not change a query that is already
// running.
QueryLimits DefaultQueryLimits() {
    QMutexLocker lock(&gLimitsMutex);
    return gLimits;
}

void SetDefaultQueryLimits(const QueryLimits& limits) {
    QMutexLocker lock(&gLimitsMutex);
    gLimits = limits;
}

// Returns the first statement without its ';' or surrounding blanks: "SELECT 1; -- done" gives
// "SELECT 1".
QString SingleReadingStatement(const QString& sql, const QString& driver, const QString& display) {
    QVector<qsizetype> ends;
    QVector<bool> code;
    ScanStatements(sql, DialectOf(driver), ends, code);
    auto hasCode = [&](qsizetype from, qsizetype to) {
        return std::any_of(code.cbegin() + from, code.cbegin() + to, [](bool b) { return b; });
    };
    // Without a ';' the whole text is the statement.
    const qsizetype end = ends.isEmpty() ? sql.size() : ends.first();
    // A text made only of comments and blanks, or one that starts with ';', holds no statement.
    if (!hasCode(0, end))
        throw DataSourceError(
            QStringLiteral("No query is given for the database %1.").arg(display));
    // After the first ';' only blanks, comments and further ';' may follow.
    for (qsizetype i = end; i < sql.size(); ++i)
        if (code[i] && sql[i] != QLatin1Char(';'))
            throw DataSourceError(
                QStringLiteral("The query on %1 holds more than one statement; a data source runs "
                               "one SELECT statement only. Remove the text after the ';'.")
                    .arg(display));
    // The first word, past comments, blanks and opening brackets.
    qsizetype i = 0;
    while (i < end && (!code[i] || sql[i] == QLatin1Char('(')))
        ++i;
    qsizetype j = i;
    // The word is made of letters only, so "SELECT*" still gives SELECT.
    while (j < end && sql[j].isLetter())
        ++j;
    const QString word = sql.mid(i, j - i).toUpper();
    if (word != QLatin1String("SELECT") && word != QLatin1String("WITH") &&
        word != QLatin1String("VALUES") && word != QLatin1String("TABLE"))
        throw DataSourceError(
            QStringLiteral("The query on %1 is not a SELECT statement: a data source only reads "
                           "the database, it never changes it. Give one SELECT statement.")
                .arg(display));
    return sql.left(end).trimmed();
}

QStringList AvailableDatabaseDrivers() {
    return QSqlDatabase::drivers();
}

// Example: "QPSQL:host=db;port=5432;user=reader;sslmode=require" gives Driver QPSQL, Host db, Port
// 5432, User reader and ConnectOptions "sslmode=require".
DatabaseConnection ParseConnection(const QString& connection) {
    DatabaseConnection c;
    const QString text = connection.trimmed();
    if (text.isEmpty())
        throw DataSourceError(QStringLiteral("No database connection is given."));
    const qsizetype colon = text.indexOf(QLatin1Char(':'));
    const QString prefix = colon > 0 ? text.left(colon) : QString();
    // A driver prefix has at least two characters, starts with Q and is all upper case, so a
    // Windows path such as C:\data\shop.db is not taken for a driver.
    const bool hasDriver =
        prefix.size() > 1 && prefix.startsWith(QLatin1Char('Q')) && prefix == prefix.toUpper();
    if (!hasDriver) {
        // Without a driver, only a path with a SQLite suffix is accepted, and it is opened with
        // QSQLITE.
        if (!LooksLikeSqliteFile(text))
            throw DataSourceError(
                QStringLiteral("The database connection '%1' names no driver: write it as "
                               "DRIVER:SETTINGS, such as QPSQL:host=127.0.0.1;dbname=shop or "
                               "QSQLITE:/path/file.db.")
                    .arg(text));
        c.Driver = QStringLiteral("QSQLITE");
        c.DatabaseName = text;
        return c;
    }
    c.Driver = prefix;
    const QString rest = text.mid(colon + 1);
    if (!QSqlDatabase::isDriverAvailable(c.Driver))
        throw DataSourceError(
            QStringLiteral("The database driver %1 is not installed (installed: %2).")
                .arg(c.Driver, AvailableDatabaseDrivers().join(QStringLiteral(", "))));
    // For SQLite the whole rest is the file path, including any ';' or '='.
    if (c.Driver == QLatin1String("QSQLITE")) {
        c.DatabaseName = rest;
        return c;
    }
    QStringList options;
    // Empty parts from ";;" are dropped; a part without '=' gets an empty value, so "ssl" becomes
    // "ssl=" in the options.
    for (const QString& part : rest.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QString key = part.section(QLatin1Char('='), 0, 0).trimmed();
        // A section from 1 onward keeps any later '=' in the value: "a=b=c" gives the value "b=c".
        const QString value = part.section(QLatin1Char('='), 1).trimmed();
        const QString lower = key.toLower();
        // Refused for every driver except SQLite, ODBC included; the password comes only from the
        // PasswordProvider.
        if (lower == QLatin1String("password") || lower == QLatin1String("pwd"))
            throw DataSourceError(
                QStringLiteral("The database connection must not hold a password: remove '%1=' "
                               "from it; the password is asked for when the connection opens.")
                    .arg(key));
        // For ODBC only UID is taken out, as the user name; every key, UID too, stays in the ODBC
        // text that becomes the database name.
        if (c.Driver == QLatin1String("QODBC")) {
            if (lower == QLatin1String("uid"))
                c.User = value;
            continue;
        }
        // Keys match case-insensitively; a port that is not a number becomes 0, and the
        // constructor then sets no port.
        if (lower == QLatin1String("host") || lower == QLatin1String("hostname"))
            c.Host = value;
        else if (lower == QLatin1String("port"))
            c.Port = value.toInt();
        else if (lower == QLatin1String("dbname") || lower == QLatin1String("database"))
            c.DatabaseName = value;
        else if (lower == QLatin1String("user") || lower == QLatin1String("username"))
            c.User = value;
        else
            options.append(key + QLatin1Char('=') + value);
    }
    if (c.Driver == QLatin1String("QODBC"))
        c.DatabaseName = rest; // the driver reads the ODBC text itself
    c.ConnectOptions = options.join(QLatin1Char(';'));
    return c;
}

// Opens the connection at once. On failure the name is removed from Qt's registry again, so a
// failed session leaves no connection behind.
DatabaseSession::DatabaseSession(const QString& connection, const PasswordProvider& password)
    : FConnectionName(NextConnectionName()), FDisplay(connection.trimmed()) {
    const DatabaseConnection c = ParseConnection(connection);
    if (c.Driver == QLatin1String("QSQLITE") && !QFileInfo(c.DatabaseName).isFile())
        // SQLite would create an empty file; a missing database is an error here.
        throw DataSourceError(
            QStringLiteral("The database file %1 does not exist.").arg(c.DatabaseName));
    {
        // Registered under this session's own name, so two sessions never share or replace each
        // other's connection.
        QSqlDatabase db = QSqlDatabase::addDatabase(c.Driver, FConnectionName);
        db.setDatabaseName(c.DatabaseName);
        if (!c.Host.isEmpty())
            db.setHostName(c.Host);
        if (c.Port > 0)
            db.setPort(c.Port);
        if (!c.User.isEmpty())
            db.setUserName(c.User);
        // Every connection only reads (PostgreSQL: each query's transaction is read-only).
        QString options = c.ConnectOptions;
        // For SQLite and ODBC the read-only option replaces the parsed options; other drivers keep
        // the options as given.
        if (c.Driver == QLatin1String("QSQLITE"))
            options = QStringLiteral("QSQLITE_OPEN_READONLY");
        else if (c.Driver == QLatin1String("QODBC"))
            options = QStringLiteral("SQL_ATTR_ACCESS_MODE=SQL_MODE_READ_ONLY");
        db.setConnectOptions(options);
        // The provider is asked only for drivers other than SQLite, once per session, and its
        // answer goes straight to the driver.
        if (c.Driver != QLatin1String("QSQLITE") && password)
            db.setPassword(password(FDisplay));
        if (!db.open()) {
            const QString error = db.lastError().text();
            // The local handle is dropped before removeDatabase, which expects no QSqlDatabase
            // copy to remain in use.
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(FConnectionName);
            throw DataSourceError(QStringLiteral("Cannot connect to the database %1: %2")
                                      .arg(FDisplay, error.trimmed()));
        }
    }
}

DatabaseSession::~DatabaseSession() {
    {
        // The false argument looks the connection up without opening it; the inner scope ends this
        // handle before removeDatabase, for the same reason as in the constructor.
        QSqlDatabase db = QSqlDatabase::database(FConnectionName, false);
        if (db.isValid())
            db.close();
    }
    QSqlDatabase::removeDatabase(FConnectionName);
}

QStringList DatabaseSession::Tables() const {
    // Only tables (QSql::Tables), sorted case-insensitively.
    QStringList tables = QSqlDatabase::database(FConnectionName, false).tables(QSql::Tables);
    tables.sort(Qt::CaseInsensitive);
    return tables;
}

QStringList DatabaseSession::Fields(const QString& table) const {
    // A table the database does not know gives an empty record, and so an empty list.
    const QSqlRecord record = QSqlDatabase::database(FConnectionName, false).record(table);
    QStringList fields;
    for (int i = 0; i < record.count(); ++i)
        fields.append(record.fieldName(i));
    return fields;
}

QString DatabaseSession::QuoteIdentifier(const QString& name) const {
    QSqlDatabase db = QSqlDatabase::database(FConnectionName, false);
    QString quoted = name;
    // Example: my"tab becomes "my""tab".
    quoted.replace(QLatin1String("\""), QLatin1String("\"\""));
    quoted = QLatin1Char('"') + quoted + QLatin1Char('"');
    // MySQL-style drivers quote with back-ticks; every other driver here takes double quotes.
    if (db.driverName().startsWith(QLatin1String("QMYSQL")) ||
        db.driverName() == QLatin1String("QMARIADB"))
        quoted = db.driver()->escapeIdentifier(name, QSqlDriver::TableName);
    return quoted;
}

void DatabaseSession::LoadQuery(const QString& sql, TDataTable& table, HeadRows* head) const {
    QSqlDatabase db = QSqlDatabase::database(FConnectionName, false);
    const QString driver = db.driverName();
    // Checked before anything is sent; this raises for an empty text, several statements, or a
    // statement that does not read.
    const QString statement = SingleReadingStatement(sql, driver, FDisplay);
    const QueryLimits limits = DefaultQueryLimits();
    // One snapshot of the limits and one deadline cover the whole load, every PostgreSQL batch
    // included.
    const QDeadlineTimer deadline(std::chrono::seconds(limits.Seconds));
    TableBuilder builder;
    builder.SetSource(QStringLiteral("The result of the query on %1").arg(FDisplay));
    if (head)
        builder.KeepRows(head->Keep);
    RowReader reader(builder, limits, deadline, FDisplay);
    {
        // Every statement below runs inside this transaction; its destructor rolls back when the
        // block is left, whether by completion or by exception.
        RollbackTransaction transaction(db);
        auto run = [&](QSqlQuery& query, const QString& text, const char* what) {
            // Forward-only lets the driver drop each row once it has been read.
            query.setForwardOnly(true);
            // Exact numbers as the database writes them ("1.50", not 1.5).
            query.setNumericalPrecisionPolicy(QSql::HighPrecision);
            if (!query.exec(text))
                throw QueryError(QString::fromLatin1(what), FDisplay, query.lastError(), limits,
                                 deadline.hasExpired());
        };
        if (driver == QLatin1String("QPSQL")) {
            // A read-only transaction with a time limit; the rows come through a cursor, a
            // batch at a time, so a large result never sits whole in memory.
            if (!transaction.Open())
                throw DataSourceError(
                    QStringLiteral("Cannot start a read-only transaction on %1: %2")
                        .arg(FDisplay, db.lastError().text().trimmed()));
            // SET LOCAL lasts only for this transaction; the timeout is given in milliseconds, so
            // a limit of 30 seconds gives 30000.
            for (const QString& setting : {QStringLiteral("SET TRANSACTION READ ONLY"),
                                           QStringLiteral("SET LOCAL statement_timeout = %1")
                                               .arg(qint64(limits.Seconds) * 1000)}) {
                QSqlQuery set(db);
                run(set, setting, "Preparing the query on");
            }
            {
                QSqlQuery declare(db);
                // The statement becomes the body of a cursor declared inside the transaction; the
                // FETCH statements below read from it.
                run(declare,
                    QStringLiteral("DECLARE strellis_rows NO SCROLL CURSOR FOR ") + statement,
                    "The query on");
            }
            constexpr int kBatch = 1000;
            for (;;) {
                QSqlQuery fetch(db);
                run(fetch, QStringLiteral("FETCH FORWARD %1 FROM strellis_rows").arg(kBatch),
                    "Reading the result from");
                // A batch shorter than kBatch ends the loop, so a result of exactly 2000 rows
                // takes a third, empty fetch; total 0 reports progress as not known in advance.
                if (reader.Read(fetch, 0) < kBatch)
                    break;
                // The deadline is also checked between batches.
                if (deadline.hasExpired())
                    throw DataSourceError(TimeLimitMessage(FDisplay, limits.Seconds));
            }
        } else {
            // SQLite stops a statement whose time is up; other drivers are checked between rows.
            sqlite3* handle = driver == QLatin1String("QSQLITE") ? SqliteHandle(db) : nullptr;
            // SQLite keeps this copy's address; it is declared before the guard, so the guard
            // removes the handler before the copy is destroyed.
            QDeadlineTimer sqliteDeadline = deadline;
            struct HandlerGuard {
                sqlite3* handle;
                ~HandlerGuard() {
                    if (handle)
                        sqlite3_progress_handler(handle, 0, nullptr, nullptr);
                }
            } guard{handle};
            // SQLite calls SqliteProgress about every 10000 virtual-machine instructions while a
            // statement runs.
            if (handle)
                sqlite3_progress_handler(handle, 10000, SqliteProgress, &sqliteDeadline);
            QSqlQuery query(db);
            run(query, statement, "The query on");
            // Refuses a statement that ran but gives no result set.
            if (!query.isSelect())
                throw DataSourceError(
                    QStringLiteral("The query on %1 returns no rows: give a SELECT statement.")
                        .arg(FDisplay));
            reader.Read(query, std::max(query.size(), 0)); // the size is not known everywhere
            // A row error ends next() inside Read and surfaces here; when the deadline has already
            // expired it is reported as the time-out.
            if (query.lastError().isValid())
                throw QueryError(QStringLiteral("Reading the result from"), FDisplay,
                                 query.lastError(), limits, deadline.hasExpired());
        }
    }
    // Total is every row read, including those beyond what the builder keeps.
    if (head)
        head->Total = reader.Rows();
    // Reached only after the whole result was read and the transaction rolled back; only then is
    // `table` replaced.
    builder.Finish(table);
}

void LoadFromDatabase(const QString& connection, const QString& sql, TDataTable& table,
                      const PasswordProvider& password, HeadRows* head) {
    // Checked before connecting, so an empty query never asks for a password.
    if (sql.trimmed().isEmpty())
        throw DataSourceError(
            QStringLiteral("No query is given for the database %1.").arg(connection.trimmed()));
    DatabaseSession session(connection, password);
    session.LoadQuery(sql, table, head);
}

} // namespace strellis::data
