#include "data/sources/database_source.h"

#include "data/progress.h"
#include "data/sources/table_builder.h"

#include <QAtomicInteger>
#include <QDate>
#include <QDateTime>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTime>

namespace strellis::data {

namespace {

QString NextConnectionName() {
    static QAtomicInteger<int> counter;
    return QStringLiteral("strellis-data-%1").arg(counter.fetchAndAddRelaxed(1));
}

bool LooksLikeSqliteFile(const QString& text) {
    const QString suffix = QFileInfo(text).suffix().toLower();
    return suffix == QLatin1String("sqlite") || suffix == QLatin1String("sqlite3") ||
           suffix == QLatin1String("db");
}

// A value as text: numbers in plain notation, dates in ISO form, NULL empty.
QString ValueText(const QVariant& value) {
    if (value.isNull())
        return {};
    switch (value.metaType().id()) {
    case QMetaType::Double:
    case QMetaType::Float:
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
        return QString::fromUtf8(value.toByteArray());
    default:
        return value.toString();
    }
}

} // namespace

QStringList AvailableDatabaseDrivers() {
    return QSqlDatabase::drivers();
}

DatabaseConnection ParseConnection(const QString& connection) {
    DatabaseConnection c;
    const QString text = connection.trimmed();
    if (text.isEmpty())
        throw DataSourceError(QStringLiteral("No database connection is given."));
    const qsizetype colon = text.indexOf(QLatin1Char(':'));
    const QString prefix = colon > 0 ? text.left(colon) : QString();
    const bool hasDriver =
        prefix.size() > 1 && prefix.startsWith(QLatin1Char('Q')) && prefix == prefix.toUpper();
    if (!hasDriver) {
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
    if (c.Driver == QLatin1String("QSQLITE")) {
        c.DatabaseName = rest;
        return c;
    }
    QStringList options;
    for (const QString& part : rest.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QString key = part.section(QLatin1Char('='), 0, 0).trimmed();
        const QString value = part.section(QLatin1Char('='), 1).trimmed();
        const QString lower = key.toLower();
        if (lower == QLatin1String("password") || lower == QLatin1String("pwd"))
            throw DataSourceError(
                QStringLiteral("The database connection must not hold a password: remove '%1=' "
                               "from it; the password is asked for when the connection opens.")
                    .arg(key));
        if (c.Driver == QLatin1String("QODBC")) {
            if (lower == QLatin1String("uid"))
                c.User = value;
            continue;
        }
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

DatabaseSession::DatabaseSession(const QString& connection, const PasswordProvider& password)
    : FConnectionName(NextConnectionName()), FDisplay(connection.trimmed()) {
    const DatabaseConnection c = ParseConnection(connection);
    if (c.Driver == QLatin1String("QSQLITE") && !QFileInfo(c.DatabaseName).isFile())
        // SQLite would create an empty file; a missing database is an error here.
        throw DataSourceError(
            QStringLiteral("The database file %1 does not exist.").arg(c.DatabaseName));
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(c.Driver, FConnectionName);
        db.setDatabaseName(c.DatabaseName);
        if (!c.Host.isEmpty())
            db.setHostName(c.Host);
        if (c.Port > 0)
            db.setPort(c.Port);
        if (!c.User.isEmpty())
            db.setUserName(c.User);
        QString options = c.ConnectOptions;
        if (c.Driver == QLatin1String("QSQLITE"))
            options = QStringLiteral("QSQLITE_OPEN_READONLY");
        db.setConnectOptions(options);
        if (c.Driver != QLatin1String("QSQLITE") && password)
            db.setPassword(password(FDisplay));
        if (!db.open()) {
            const QString error = db.lastError().text();
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(FConnectionName);
            throw DataSourceError(QStringLiteral("Cannot connect to the database %1: %2")
                                      .arg(FDisplay, error.trimmed()));
        }
    }
}

DatabaseSession::~DatabaseSession() {
    {
        QSqlDatabase db = QSqlDatabase::database(FConnectionName, false);
        if (db.isValid())
            db.close();
    }
    QSqlDatabase::removeDatabase(FConnectionName);
}

QStringList DatabaseSession::Tables() const {
    QStringList tables = QSqlDatabase::database(FConnectionName, false).tables(QSql::Tables);
    tables.sort(Qt::CaseInsensitive);
    return tables;
}

QStringList DatabaseSession::Fields(const QString& table) const {
    const QSqlRecord record = QSqlDatabase::database(FConnectionName, false).record(table);
    QStringList fields;
    for (int i = 0; i < record.count(); ++i)
        fields.append(record.fieldName(i));
    return fields;
}

QString DatabaseSession::QuoteIdentifier(const QString& name) const {
    QSqlDatabase db = QSqlDatabase::database(FConnectionName, false);
    QString quoted = name;
    quoted.replace(QLatin1String("\""), QLatin1String("\"\""));
    quoted = QLatin1Char('"') + quoted + QLatin1Char('"');
    // MySQL-style drivers quote with back-ticks; every other driver here takes double quotes.
    if (db.driverName().startsWith(QLatin1String("QMYSQL")) ||
        db.driverName() == QLatin1String("QMARIADB"))
        quoted = db.driver()->escapeIdentifier(name, QSqlDriver::TableName);
    return quoted;
}

void DatabaseSession::LoadQuery(const QString& sql, TDataTable& table) const {
    QSqlDatabase db = QSqlDatabase::database(FConnectionName, false);
    QSqlQuery query(db);
    query.setForwardOnly(true);
    // Exact numbers as the database writes them ("1.50", not 1.5).
    query.setNumericalPrecisionPolicy(QSql::HighPrecision);
    if (!query.exec(sql.trimmed()))
        throw DataSourceError(QStringLiteral("The query on %1 failed: %2")
                                  .arg(FDisplay, query.lastError().text().trimmed()));
    if (!query.isSelect())
        throw DataSourceError(
            QStringLiteral("The query on %1 returns no rows: give a SELECT statement.")
                .arg(FDisplay));
    const QSqlRecord record = query.record();
    QStringList headers;
    for (int i = 0; i < record.count(); ++i)
        headers.append(record.fieldName(i));
    TableBuilder builder;
    builder.AddRecord(headers);
    const qint64 total = std::max(query.size(), 0); // not known for every driver
    qint64 rows = 0;
    while (query.next()) {
        if (++rows % 1024 == 0)
            ReportProgress(rows, total);
        QStringList fields;
        fields.reserve(record.count());
        for (int i = 0; i < record.count(); ++i)
            fields.append(ValueText(query.value(i)));
        builder.AddRecord(std::move(fields));
    }
    if (query.lastError().isValid())
        throw DataSourceError(QStringLiteral("Reading the result from %1 failed: %2")
                                  .arg(FDisplay, query.lastError().text().trimmed()));
    builder.Finish(table);
}

void LoadFromDatabase(const QString& connection, const QString& sql, TDataTable& table,
                      const PasswordProvider& password) {
    if (sql.trimmed().isEmpty())
        throw DataSourceError(
            QStringLiteral("No query is given for the database %1.").arg(connection.trimmed()));
    DatabaseSession session(connection, password);
    session.LoadQuery(sql, table);
}

} // namespace strellis::data
