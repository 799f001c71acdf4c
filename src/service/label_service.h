#pragma once
// The label service: an HTTP interface to the projects of one folder. It lists them, renders
// labels from records sent with the request (PNG, a zip of PNGs, or PDF) and sends print jobs to
// the printers, every job recorded in the print log.

#include "data/sources/data_source.h"

#include <QString>

#include <memory>

namespace strellis::service {

struct ServiceConfig {
    QString TemplatesFolder;
    QString Address = QStringLiteral("127.0.0.1");
    int Port = 8080; // 0: any free port (Port() tells which)
    // Bearer token the clients must send; required when the address is not a loopback one.
    QString Token;
    QString LogLocation; // empty: the default print log
    data::PasswordProvider LogPassword;
    bool LogValues = true;
    int Workers = 0; // 0: one per processor
    qint64 MaxBodyBytes = 8 * 1024 * 1024;
    int MaxRecords = 10000;
    int MaxLabels = 10000;
    int ReadTimeoutSeconds = 10;
    int WriteTimeoutSeconds = 30;
};

class LabelService {
public:
    explicit LabelService(ServiceConfig config);
    ~LabelService();
    LabelService(const LabelService&) = delete;
    LabelService& operator=(const LabelService&) = delete;

    // Checks the configuration, opens the print log and starts listening in the background.
    // Returns an error text (empty when it runs).
    QString Start();
    int Port() const;
    // Refuses new jobs, lets the running ones finish, then stops listening.
    void Stop();

private:
    class Impl;
    std::unique_ptr<Impl> FImpl;
};

// True for an address that only this machine reaches (127.0.0.0/8, ::1, localhost).
bool IsLoopbackAddress(const QString& address);

// Whether two secrets are equal, in a time that does not depend on where they differ.
bool SameSecret(const QByteArray& a, const QByteArray& b);

// A template name is a plain file name in the templates folder: no path separators, no "..",
// no leading dot or blank, printable characters only.
bool IsPlainTemplateName(const QString& name);

} // namespace strellis::service
