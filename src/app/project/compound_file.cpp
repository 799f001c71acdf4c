#include "app/project/compound_file.h"

#include <gsf/gsf-infile-msole.h>
#include <gsf/gsf-infile.h>
#include <gsf/gsf-input-stdio.h>
#include <gsf/gsf-outfile-msole.h>
#include <gsf/gsf-outfile.h>
#include <gsf/gsf-output-stdio.h>
#include <gsf/gsf-utils.h>

#include <QFileInfo>

namespace strellis::app {

namespace {

void EnsureGsf() {
    static const bool initialised = [] {
        gsf_init();
        return true;
    }();
    (void)initialised;
}

QString TakeError(GError* error, const QString& fallback) {
    if (!error)
        return fallback;
    const QString text = QString::fromUtf8(error->message);
    g_error_free(error);
    return text;
}

} // namespace

void CheckElementName(const QString& name) {
    if (name.isEmpty())
        throw CompoundFileError(QStringLiteral("The name is empty."));
    if (name.size() > 31)
        throw CompoundFileError(
            QStringLiteral("The specified name is greater than 31 characters\r\n'%1'").arg(name));
}

TStgStorageWriter::~TStgStorageWriter() {
    if (!FCommitted && FOutfile)
        gsf_output_close(GSF_OUTPUT(FOutfile));
    if (FOutfile)
        g_object_unref(FOutfile);
    if (FSink) {
        if (!gsf_output_is_closed(GSF_OUTPUT(FSink)))
            gsf_output_close(GSF_OUTPUT(FSink));
        g_object_unref(FSink);
    }
}

std::unique_ptr<TStgStorageWriter> TStgStorageWriter::CreateFile(const QString& path) {
    EnsureGsf();
    GError* error = nullptr;
    GsfOutput* sink = gsf_output_stdio_new(QFile::encodeName(path).constData(), &error);
    if (!sink)
        throw CompoundFileError(QStringLiteral("Cannot create the file %1: %2")
                                    .arg(path, TakeError(error, QStringLiteral("unknown error"))));
    GsfOutfile* outfile = gsf_outfile_msole_new_full(sink, 512, 64);
    if (!outfile) {
        g_object_unref(sink);
        throw CompoundFileError(QStringLiteral("Cannot create the compound file %1").arg(path));
    }
    std::unique_ptr<TStgStorageWriter> writer(new TStgStorageWriter);
    writer->FSink = sink;
    writer->FOutfile = outfile;
    return writer;
}

void TStgStorageWriter::WriteStream(const QString& name, const QByteArray& bytes) {
    CheckElementName(name);
    GsfOutput* child =
        gsf_outfile_new_child(GSF_OUTFILE(FOutfile), name.toUtf8().constData(), FALSE);
    if (!child)
        throw CompoundFileError(QStringLiteral("Cannot create the stream %1").arg(name));
    const bool written =
        bytes.isEmpty() || gsf_output_write(child, static_cast<size_t>(bytes.size()),
                                            reinterpret_cast<const guint8*>(bytes.constData()));
    const bool closed = gsf_output_close(child);
    g_object_unref(child);
    if (!written || !closed)
        throw CompoundFileError(QStringLiteral("Cannot write the stream %1").arg(name));
}

std::unique_ptr<TStgStorageWriter> TStgStorageWriter::CreateStorage(const QString& name) {
    CheckElementName(name);
    GsfOutput* child =
        gsf_outfile_new_child(GSF_OUTFILE(FOutfile), name.toUtf8().constData(), TRUE);
    if (!child)
        throw CompoundFileError(QStringLiteral("Cannot create the storage %1").arg(name));
    std::unique_ptr<TStgStorageWriter> writer(new TStgStorageWriter);
    writer->FOutfile = child;
    return writer;
}

void TStgStorageWriter::Commit() {
    if (FCommitted)
        return;
    FCommitted = true;
    bool ok = gsf_output_close(GSF_OUTPUT(FOutfile));
    // Closing the compound file also closes the file it writes to.
    if (FSink && !gsf_output_is_closed(GSF_OUTPUT(FSink)))
        ok = gsf_output_close(GSF_OUTPUT(FSink)) && ok;
    if (!ok)
        throw CompoundFileError(QStringLiteral("Cannot finish writing the compound file"));
}

TStgStorageReader::~TStgStorageReader() {
    if (FInfile)
        g_object_unref(FInfile);
    if (FSource)
        g_object_unref(FSource);
}

std::unique_ptr<TStgStorageReader> TStgStorageReader::OpenFile(const QString& path) {
    EnsureGsf();
    if (!QFileInfo(path).isFile())
        return nullptr;
    GError* error = nullptr;
    GsfInput* source = gsf_input_stdio_new(QFile::encodeName(path).constData(), &error);
    if (!source) {
        if (error)
            g_error_free(error);
        return nullptr;
    }
    GsfInfile* infile = gsf_infile_msole_new(source, &error);
    if (!infile) {
        if (error)
            g_error_free(error);
        g_object_unref(source);
        return nullptr;
    }
    std::unique_ptr<TStgStorageReader> reader(new TStgStorageReader);
    reader->FSource = source;
    reader->FInfile = infile;
    return reader;
}

bool TStgStorageReader::IsCompoundFile(const QString& path) {
    return OpenFile(path) != nullptr;
}

QStringList TStgStorageReader::Names() const {
    QStringList names;
    const int count = gsf_infile_num_children(GSF_INFILE(FInfile));
    for (int i = 0; i < count; ++i)
        if (const char* name = gsf_infile_name_by_index(GSF_INFILE(FInfile), i))
            names.append(QString::fromUtf8(name));
    return names;
}

void* TStgStorageReader::ChildByName(const QString& name) const {
    const int count = gsf_infile_num_children(GSF_INFILE(FInfile));
    for (int i = 0; i < count; ++i) {
        const char* childName = gsf_infile_name_by_index(GSF_INFILE(FInfile), i);
        if (childName && QString::fromUtf8(childName).compare(name, Qt::CaseInsensitive) == 0)
            return gsf_infile_child_by_index(GSF_INFILE(FInfile), i);
    }
    return nullptr;
}

bool TStgStorageReader::Exists(const QString& name) const {
    GsfInput* child = static_cast<GsfInput*>(ChildByName(name));
    if (!child)
        return false;
    g_object_unref(child);
    return true;
}

bool TStgStorageReader::IsStorage(const QString& name) const {
    GsfInput* child = static_cast<GsfInput*>(ChildByName(name));
    if (!child)
        return false;
    const bool storage = GSF_IS_INFILE(child) && gsf_infile_num_children(GSF_INFILE(child)) >= 0;
    g_object_unref(child);
    return storage;
}

QByteArray TStgStorageReader::ReadStream(const QString& name, qint64 maxBytes) const {
    GsfInput* child = static_cast<GsfInput*>(ChildByName(name));
    if (!child)
        throw CompoundFileError(QStringLiteral("The stream \"%1\" is missing.").arg(name));
    const gsf_off_t size = gsf_input_size(child);
    if (size < 0 || size > maxBytes) {
        g_object_unref(child);
        throw CompoundFileError(QStringLiteral("The stream \"%1\" is too large.").arg(name));
    }
    QByteArray bytes(static_cast<qsizetype>(size), Qt::Uninitialized);
    const bool ok = size == 0 || gsf_input_read(child, static_cast<size_t>(size),
                                                reinterpret_cast<guint8*>(bytes.data())) != nullptr;
    g_object_unref(child);
    if (!ok)
        throw CompoundFileError(QStringLiteral("The stream \"%1\" cannot be read.").arg(name));
    return bytes;
}

std::unique_ptr<TStgStorageReader> TStgStorageReader::OpenStorage(const QString& name) const {
    GsfInput* child = static_cast<GsfInput*>(ChildByName(name));
    if (!child)
        return nullptr;
    if (!GSF_IS_INFILE(child) || gsf_infile_num_children(GSF_INFILE(child)) < 0) {
        g_object_unref(child);
        return nullptr;
    }
    std::unique_ptr<TStgStorageReader> reader(new TStgStorageReader);
    reader->FInfile = child;
    return reader;
}

} // namespace strellis::app
