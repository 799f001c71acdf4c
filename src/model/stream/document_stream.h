#pragma once
// Saving and loading a document as a component stream, in the binary form ("TPF0") or the
// text form. The text form is always made from the binary form and read back through it.
//
// Every failure raises stream::EStreamError with the message to show. Loading clears the
// document first, so after a failure it holds what had been read up to the error.

#include <QByteArray>
#include <QString>

class QIODevice;

namespace strellis {

class TDocument;
class TGraph;

// Binary form of the whole document.
QByteArray SaveDocumentToBinary(const TDocument& document);
void LoadDocumentFromBinary(TDocument& document, const QByteArray& bytes);
// Text form of the whole document.
QByteArray SaveDocumentToText(const TDocument& document);
void LoadDocumentFromText(TDocument& document, const QByteArray& text);

// Appends the text form to stream (project files keep it compressed).
void SaveToStream(const TDocument& document, QIODevice& stream);
// Reads all of stream from its start as the text form.
void LoadFromStream(TDocument& document, QIODevice& stream);

void SaveToBinFile(const TDocument& document, const QString& fileName);
void LoadFromBinFile(TDocument& document, const QString& fileName);
void SaveToTextFile(const TDocument& document, const QString& fileName);
void LoadFromTextFile(TDocument& document, const QString& fileName);

// Reads the file into a temporary document and appends a copy of its first top-level element
// to document's root. Returns the new element, or null when the file holds no element.
TGraph* AddFromBinFile(TDocument& document, const QString& fileName);
TGraph* AddFromTextFile(TDocument& document, const QString& fileName);

// Binary form of one element and its members ("TPF0", the element's record), as the clipboard
// and element library keep it, and the element read back from it (owned by the caller).
QByteArray SaveGraphToBinary(const TGraph& graph);
TGraph* LoadGraphFromBinary(const QByteArray& bytes);

} // namespace strellis
