#pragma once
// A thin wrapper over libgsf for compound files (MS-CFB, 512-byte sectors): named streams
// and storages in one file. Element names are compared without regard to case.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>
#include <stdexcept>

namespace strellis::app {

class CompoundFileError : public std::runtime_error {
public:
    explicit CompoundFileError(const QString& message)
        : std::runtime_error(message.toStdString()) {}
};

// Checks an element name: not empty, at most 31 characters.
void CheckElementName(const QString& name);

// Writing: streams are written whole; storages nest.
class TStgStorageWriter {
public:
    ~TStgStorageWriter();
    TStgStorageWriter(const TStgStorageWriter&) = delete;
    TStgStorageWriter& operator=(const TStgStorageWriter&) = delete;

    // Creates the file (replacing one of that name).
    static std::unique_ptr<TStgStorageWriter> CreateFile(const QString& path);

    void WriteStream(const QString& name, const QByteArray& bytes);
    std::unique_ptr<TStgStorageWriter> CreateStorage(const QString& name);
    // Finishes this storage (children first); a root storage also closes the file.
    void Commit();

private:
    TStgStorageWriter() = default;
    void* FOutfile = nullptr; // GsfOutfile*
    void* FSink = nullptr;    // GsfOutput* of the file (root only)
    bool FCommitted = false;
};

// Reading.
class TStgStorageReader {
public:
    ~TStgStorageReader();
    TStgStorageReader(const TStgStorageReader&) = delete;
    TStgStorageReader& operator=(const TStgStorageReader&) = delete;

    // nullptr when the file is missing or is not a compound file.
    static std::unique_ptr<TStgStorageReader> OpenFile(const QString& path);
    static bool IsCompoundFile(const QString& path);

    QStringList Names() const;
    bool Exists(const QString& name) const;
    bool IsStorage(const QString& name) const;
    // Whole stream; raises CompoundFileError when missing or larger than maxBytes.
    QByteArray ReadStream(const QString& name, qint64 maxBytes = 512 * 1024 * 1024) const;
    // nullptr when missing.
    std::unique_ptr<TStgStorageReader> OpenStorage(const QString& name) const;

private:
    TStgStorageReader() = default;
    void* ChildByName(const QString& name) const; // GsfInput*, referenced
    void* FInfile = nullptr;                      // GsfInfile*
    void* FSource = nullptr;                      // GsfInput* of the file (root only)
};

} // namespace strellis::app
