#pragma once
// The database connection dialog: a driver, then a database file or the server fields, and a
// test of the connection. It yields the connection text the data sources read; a password is
// never part of it (it is asked when the connection opens).

#include "data/sources/data_source.h"

#include <QDialog>

class QComboBox;
class QLineEdit;
class QSpinBox;

namespace strellis::design {

class TForm_DataLink : public QDialog {
    Q_OBJECT
public:
    // `connection` fills the fields (an earlier connection text); empty starts blank.
    explicit TForm_DataLink(const QString& connection = QString(), QWidget* parent = nullptr);

    // The connection text of the fields; empty with `error` set when a field cannot be used.
    QString Connection(QString* error = nullptr) const;
    // Asks for the password when a connection needs one; replaceable for tests.
    data::PasswordProvider Password;
    // Tries the connection and reports the outcome in a message box; true when it opened.
    bool TestConnection();

    void accept() override;

private:
    void UpdateFields();
    void Browse();

    QComboBox* FDriver = nullptr;
    QLineEdit* FFile = nullptr;
    QLineEdit* FHost = nullptr;
    QSpinBox* FPort = nullptr;
    QLineEdit* FDatabase = nullptr;
    QLineEdit* FUser = nullptr;
    QLineEdit* FOptions = nullptr;
    QWidget* FFileRow = nullptr;
    QWidget* FServerBox = nullptr;
};

} // namespace strellis::design
