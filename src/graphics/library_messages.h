#pragma once
// Warnings and errors of the picture libraries (libpng, libtiff) kept for our own messages:
// left alone they print to standard error, where they mean nothing to the user.

#include <QString>

struct png_struct_def;

namespace strellis {

// Routes libtiff's warnings and errors into the collection of the thread that raised them.
// Called by the readers and writers of pictures; the first call installs, later ones do nothing.
void RouteLibraryMessages();

// Collects the library messages raised on this thread while it lives (scopes nest: the
// innermost one collects).
class LibraryMessages {
public:
    LibraryMessages();
    ~LibraryMessages();
    LibraryMessages(const LibraryMessages&) = delete;
    LibraryMessages& operator=(const LibraryMessages&) = delete;

    // What was collected, one message a line; empty when the libraries said nothing.
    QString Text() const { return FText; }
    // The first message, for a reason in a sentence of ours.
    QString First() const { return FText.section(QLatin1Char('\n'), 0, 0); }

    // Adds a message to the innermost scope of this thread; dropped when there is none.
    static void Add(const QString& message);

private:
    QString FText;
    LibraryMessages* FOuter;
};

// Decodes a PNG image fully with libpng without keeping its pixels, the messages going to
// `error` instead of standard error. True when the image is whole. Qt's PNG reader prints
// libpng's errors, so damaged pictures are found here first.
bool CheckPng(const QByteArray& bytes, QString* error);

// libpng's message handlers for png_create_*_struct: they collect instead of printing; the
// error handler then leaves by png_longjmp, as libpng requires.
void CollectPngError(png_struct_def* png, const char* message);
void CollectPngWarning(png_struct_def* png, const char* message);

} // namespace strellis
