/*
 * Dialog that edits a database connection string of the form "DRIVER:rest". It offers a driver
 * combo filled from the installed drivers, and a file row or a server box shown by UpdateFields.
 * It fills its fields from an existing string through ParseConnection. Connection rebuilds the
 * string from the fields, and both TestConnection and accept call it first, so an invalid entry
 * shows a message instead of closing or connecting.
 */
#include "design/datapage/connection_dialog.h"

#include "data/sources/database_source.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>

namespace strellis::design {

namespace {
bool IsFileDriver(const QString& driver) {
    // Only SQLite is file-based; every other driver shows the server fields.
    return driver == QLatin1String("QSQLITE");
}

// What the user picks: the kind of database, not the name of the Qt driver.
QString DriverCaption(const QString& driver) {
    if (driver == QLatin1String("QSQLITE"))
        return QStringLiteral("SQLite file");
    if (driver == QLatin1String("QPSQL"))
        return QStringLiteral("PostgreSQL server");
    if (driver == QLatin1String("QODBC"))
        return QStringLiteral("ODBC data source");
    if (driver == QLatin1String("QMYSQL") || driver == QLatin1String("QMARIADB"))
        return QStringLiteral("MySQL or MariaDB server");
    // Unknown drivers lose a leading 'Q': "QOCI" becomes "OCI database".
    return QStringLiteral("%1 database")
        .arg(driver.startsWith(QLatin1Char('Q')) ? driver.mid(1) : driver);
}
} // namespace

TForm_DataLink::TForm_DataLink(const QString& connection, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("Form_DataLink"));
    setWindowTitle(QStringLiteral("Data Link Properties"));
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    layout->addLayout(form);
    FDriver = new QComboBox(this);
    FDriver->setObjectName(QStringLiteral("CBox_Driver"));
    for (const QString& driver : data::AvailableDatabaseDrivers())
        FDriver->addItem(DriverCaption(driver), driver);
    form->addRow(QStringLiteral("Driver:"), FDriver);

    FFileRow = new QWidget(this);
    auto* fileLayout = new QHBoxLayout(FFileRow);
    fileLayout->setContentsMargins(0, 0, 0, 0);
    FFile = new QLineEdit(FFileRow);
    FFile->setObjectName(QStringLiteral("Edt_File"));
    auto* browse = new QPushButton(QStringLiteral("..."), FFileRow);
    browse->setObjectName(QStringLiteral("Btn_Browse"));
    fileLayout->addWidget(FFile);
    fileLayout->addWidget(browse);
    form->addRow(QStringLiteral("Database file:"), FFileRow);

    FServerBox = new QWidget(this);
    auto* server = new QFormLayout(FServerBox);
    server->setContentsMargins(0, 0, 0, 0);
    FHost = new QLineEdit(FServerBox);
    FHost->setObjectName(QStringLiteral("Edt_Host"));
    FPort = new QSpinBox(FServerBox);
    FPort->setObjectName(QStringLiteral("SEdt_Port"));
    FPort->setRange(0, 65535);
    // Port 0 displays as "default" and is left out of the connection string.
    FPort->setSpecialValueText(QStringLiteral("default"));
    FDatabase = new QLineEdit(FServerBox);
    FDatabase->setObjectName(QStringLiteral("Edt_Database"));
    FUser = new QLineEdit(FServerBox);
    FUser->setObjectName(QStringLiteral("Edt_User"));
    FOptions = new QLineEdit(FServerBox);
    FOptions->setObjectName(QStringLiteral("Edt_Options"));
    FOptions->setPlaceholderText(QStringLiteral("key=value;key=value"));
    server->addRow(QStringLiteral("Server:"), FHost);
    server->addRow(QStringLiteral("Port:"), FPort);
    server->addRow(QStringLiteral("Database:"), FDatabase);
    server->addRow(QStringLiteral("User name:"), FUser);
    server->addRow(QStringLiteral("Options:"), FOptions);
    form->addRow(FServerBox);

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* test =
        buttons->addButton(QStringLiteral("Test Connection"), QDialogButtonBox::ActionRole);
    test->setObjectName(QStringLiteral("Btn_TestConn"));
    buttons->addButton(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("Btn_OK"));
    buttons->addButton(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("Btn_Cancel"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(test, &QPushButton::clicked, this, [this] { TestConnection(); });
    connect(browse, &QPushButton::clicked, this, &TForm_DataLink::Browse);
    connect(FDriver, &QComboBox::currentIndexChanged, this, &TForm_DataLink::UpdateFields);
    layout->addWidget(buttons);

    if (!connection.trimmed().isEmpty()) {
        try {
            const data::DatabaseConnection parsed = data::ParseConnection(connection);
            // findData gives -1 for a driver that is not installed, and std::max then selects the
            // first entry instead.
            FDriver->setCurrentIndex(std::max(FDriver->findData(parsed.Driver), 0));
            if (IsFileDriver(parsed.Driver))
                FFile->setText(parsed.DatabaseName);
            else
                FDatabase->setText(parsed.DatabaseName);
            FHost->setText(parsed.Host);
            // A port of zero or less shows as "default".
            FPort->setValue(parsed.Port > 0 ? parsed.Port : 0);
            FUser->setText(parsed.User);
            FOptions->setText(parsed.ConnectOptions);
        } catch (const std::exception&) {
            // An unreadable earlier connection just starts the fields blank.
        }
    }
    // The signal fires only on later changes, so the first visibility is applied here.
    UpdateFields();
}

void TForm_DataLink::UpdateFields() {
    const bool file = IsFileDriver(FDriver->currentData().toString());
    FFileRow->setVisible(file);
    FServerBox->setVisible(!file);
}

void TForm_DataLink::Browse() {
    const QString file = QFileDialog::getOpenFileName(
        this, QString(), FFile->text(),
        QStringLiteral("SQLite databases (*.sqlite *.sqlite3 *.db);;All files (*)"));
    // A cancelled file dialog returns an empty name and leaves the field unchanged.
    if (!file.isEmpty())
        FFile->setText(file);
}

QString TForm_DataLink::Connection(QString* error) const {
    const QString driver = FDriver->currentData().toString();
    // Every failure returns an empty string, and the message is stored only when the caller asked
    // for it.
    const auto fail = [error](const QString& text) {
        if (error)
            *error = text;
        return QString();
    };
    if (driver.isEmpty())
        return fail(QStringLiteral("No database driver is installed; install one (for example "
                                   "the Qt SQLite or PostgreSQL driver) and try again."));
    if (IsFileDriver(driver)) {
        if (FFile->text().trimmed().isEmpty())
            return fail(QStringLiteral("Please choose the database file."));
        // For example "QSQLITE:/data/sales.db".
        return driver + QLatin1Char(':') + FFile->text().trimmed();
    }
    if (driver == QLatin1String("QODBC"))
        return driver + QLatin1Char(':') + FDatabase->text().trimmed();
    // Each field is one value: a ';' or '=' in it would add keys of its own.
    const QList<QPair<const char*, QLineEdit*>> fields{
        {"host", FHost}, {"dbname", FDatabase}, {"user", FUser}};
    QStringList parts;
    for (const auto& [key, edit] : fields) {
        const QString value = edit->text().trimmed();
        if (value.contains(QLatin1Char(';')) || value.contains(QLatin1Char('=')))
            return fail(QStringLiteral("The field \"%1\" may not contain ';' or '='.")
                            .arg(QLatin1String(key)));
        if (!value.isEmpty())
            parts << QLatin1String(key) + QLatin1Char('=') + value;
        // The port goes right after the host's slot. Host "db", port 5432, database "sales" gives
        // "QPSQL:host=db;port=5432;dbname=sales".
        if (edit == FHost && FPort->value() > 0)
            parts << QStringLiteral("port=%1").arg(FPort->value());
    }
    // The options text is appended as typed, without the ';' and '=' check.
    if (!FOptions->text().trimmed().isEmpty())
        parts << FOptions->text().trimmed();
    return driver + QLatin1Char(':') + parts.join(QLatin1Char(';'));
}

bool TForm_DataLink::TestConnection() {
    QString error;
    const QString connection = Connection(&error);
    if (connection.isEmpty()) {
        QMessageBox::critical(this, windowTitle(), error);
        return false;
    }
    try {
        // Opening a session is the test; it ends as soon as this block is left.
        data::DatabaseSession session(connection, Password);
        QMessageBox::information(this, windowTitle(), QStringLiteral("Test connection succeeded."));
        return true;
    } catch (const std::exception& e) {
        QMessageBox::critical(this, windowTitle(), QString::fromStdString(e.what()));
        return false;
    }
}

void TForm_DataLink::accept() {
    QString error;
    if (Connection(&error).isEmpty()) {
        QMessageBox::critical(this, windowTitle(), error);
        return;
    }
    try {
        // Closes only on a string that ParseConnection accepts, so the constructor can read it
        // back next time.
        data::ParseConnection(Connection());
    } catch (const std::exception& e) {
        QMessageBox::critical(this, windowTitle(), QString::fromStdString(e.what()));
        return;
    }
    QDialog::accept();
}

} // namespace strellis::design
