#include "model/stream/document_stream.h"

#include "model/document.h"
#include "model/graph.h"
#include "model/root_graph.h"
#include "model/stream/stream_error.h"
#include "model/stream/stream_tables.h"
#include "model/stream/text_form.h"

#include <QFile>
#include <QIODevice>

#include <memory>

namespace strellis {

using namespace stream;

namespace {

const void* AsObject(const TGraph& graph) {
    return static_cast<const TGraph*>(&graph);
}
void* AsObject(TGraph& graph) {
    return static_cast<TGraph*>(&graph);
}

QString RecordName(const QString& componentName, const QString& className) {
    return componentName.isEmpty() ? className : componentName;
}

void WriteGraphRecord(TBinaryWriter& writer, const TGraph& graph) {
    writer.WriteStr(graph.ClassName());
    writer.WriteStr(graph.Name());
    WriteProperties(writer, AsObject(graph), ElementTableFor(graph));
    writer.WriteListEnd();
    for (const TGraph* child : graph.GetChildren())
        WriteGraphRecord(writer, *child);
    writer.WriteListEnd();
}

// Reads element records. Each element is created through the class registry, read in loading
// mode, then attached to its parent; its members follow.
class TGraphReader {
public:
    explicit TGraphReader(const QByteArray& bytes) : FReader(bytes) {}

    TBinaryReader& Reader() { return FReader; }

    // Reads one element record. With a document as the parent the record must be the root,
    // which replaces the document's root; otherwise the element joins parent (when parent
    // accepts members). Returns the element when nothing owns it (no parent given).
    std::unique_ptr<TGraph> ReadRecord(TDocument* document, TGraph* parent, int depth) {
        if (depth > kMaxNesting)
            ThrowStreamError(kInvalidStreamFormat);
        std::uint8_t flags;
        std::int64_t childPos;
        FReader.ReadPrefix(flags, childPos);
        const QString className = FReader.ReadStr();
        const QString name = FReader.ReadStr();
        std::unique_ptr<TGraph> graph(CreateGraphByClassName(className));
        if (!graph)
            ThrowStreamError(className.compare(QLatin1String("TDocument"), Qt::CaseInsensitive)
                                 ? QString::fromLatin1(kClassNotFound).arg(className)
                                 : QString::fromLatin1(kInvalidStreamFormat));
        // A root belongs directly below the document and nowhere else.
        if (graph->IsRootGraph() != (document != nullptr))
            ThrowStreamError(kInvalidStreamFormat);
        graph->SetName(name);
        graph->SetLoading(true);
        const QString recordName = RecordName(name, className);
        const double builtWidth = graph->Width();
        const double builtHeight = graph->Height();
        const int builtClears = graph->CtrlHandles().ClearCount();
        while (!FReader.EndOfList())
            ReadProperty(FReader, AsObject(*graph), ElementTableFor(*graph), recordName);
        FReader.ReadListEnd();
        // Without stored handles the built ones still describe the constructor's box.
        const bool builtHandles = graph->CtrlHandles().ClearCount() == builtClears &&
                                  graph->CtrlHandles().Count() > 0;

        TGraph* self = graph.get();
        if (document) {
            document->SetGraphRoot(static_cast<TRootGraph*>(graph.release()));
        } else if (parent) {
            self->SetParentComponent(parent);
            if (self->Parent() == parent) {
                graph.release();
                if (builtHandles && (self->Width() != builtWidth || self->Height() != builtHeight)) {
                    const double width = self->Width();
                    const double height = self->Height();
                    self->SetGeometryDirect(self->Left(), self->Top(), builtWidth, builtHeight,
                                            self->Angle());
                    self->SetGraphBounds(false, self->Left(), self->Top(), width, height,
                                         self->Angle());
                }
            }
        }
        while (!FReader.EndOfList())
            ReadRecord(nullptr, self, depth + 1);
        FReader.ReadListEnd();
        // An element no parent took (a text element does not take members) is dropped here.
        if (graph && parent)
            graph.reset();
        return graph;
    }

private:
    TBinaryReader FReader;
};

void ReadDocument(TDocument& document, const QByteArray& bytes) {
    document.Clear();
    TGraphReader graphs(bytes);
    TBinaryReader& reader = graphs.Reader();
    try {
        reader.ReadSignature();
        std::uint8_t flags;
        std::int64_t childPos;
        reader.ReadPrefix(flags, childPos);
        const QString className = reader.ReadStr();
        const QString name = reader.ReadStr();
        document.SetName(name);
        while (!reader.EndOfList())
            ReadProperty(reader, &document, DocumentTable(), RecordName(name, className));
        reader.ReadListEnd();
        while (!reader.EndOfList())
            graphs.ReadRecord(&document, nullptr, 1);
        reader.ReadListEnd();
    } catch (...) {
        // What was read stays, usable: loading ends for every element read so far.
        document.GraphRoot()->Loaded();
        throw;
    }
    document.GraphRoot()->Loaded();
}

QByteArray ReadFile(const QString& fileName) {
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        ThrowStreamError(
            QStringLiteral("Cannot open file \"%1\". %2").arg(fileName, file.errorString()));
    return file.readAll();
}

void WriteFile(const QString& fileName, const QByteArray& bytes) {
    QFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        ThrowStreamError(
            QStringLiteral("Cannot create file \"%1\". %2").arg(fileName, file.errorString()));
    if (file.write(bytes) != bytes.size() || !file.flush())
        ThrowStreamError(
            QStringLiteral("Cannot write file \"%1\". %2").arg(fileName, file.errorString()));
}

TGraph* AddCopyOfFirstElement(TDocument& document, const TDocument& source) {
    const TRootGraph* root = source.GraphRoot();
    if (root->Graphs().Count() == 0)
        return nullptr;
    const TGraph* first = root->Graphs()[0];
    TGraph* copy = first->NewInstance();
    copy->CopyFrom(first);
    document.AddGraph(copy);
    return copy;
}

} // namespace

QByteArray SaveDocumentToBinary(const TDocument& document) {
    QByteArray bytes;
    TBinaryWriter writer(bytes);
    writer.WriteSignature();
    writer.WriteStr(QStringLiteral("TDocument"));
    writer.WriteStr(document.Name());
    WriteProperties(writer, &document, DocumentTable());
    writer.WriteListEnd();
    WriteGraphRecord(writer, *document.GraphRoot());
    writer.WriteListEnd();
    return bytes;
}

void LoadDocumentFromBinary(TDocument& document, const QByteArray& bytes) {
    ReadDocument(document, bytes);
}

QByteArray SaveDocumentToText(const TDocument& document) {
    return ObjectBinaryToText(SaveDocumentToBinary(document));
}

void LoadDocumentFromText(TDocument& document, const QByteArray& text) {
    document.Clear();
    ReadDocument(document, ObjectTextToBinary(text));
}

void SaveToStream(const TDocument& document, QIODevice& stream) {
    const QByteArray text = SaveDocumentToText(document);
    if (stream.write(text) != text.size())
        ThrowStreamError(QStringLiteral("Stream write error"));
}

void LoadFromStream(TDocument& document, QIODevice& stream) {
    document.Clear();
    if (!stream.isSequential())
        stream.seek(0);
    LoadDocumentFromText(document, stream.readAll());
}

void SaveToBinFile(const TDocument& document, const QString& fileName) {
    WriteFile(fileName, SaveDocumentToBinary(document));
}

void LoadFromBinFile(TDocument& document, const QString& fileName) {
    const QByteArray bytes = ReadFile(fileName);
    LoadDocumentFromBinary(document, bytes);
}

void SaveToTextFile(const TDocument& document, const QString& fileName) {
    WriteFile(fileName, SaveDocumentToText(document));
}

void LoadFromTextFile(TDocument& document, const QString& fileName) {
    const QByteArray text = ReadFile(fileName);
    LoadDocumentFromText(document, text);
}

TGraph* AddFromBinFile(TDocument& document, const QString& fileName) {
    TDocument source;
    LoadFromBinFile(source, fileName);
    return AddCopyOfFirstElement(document, source);
}

TGraph* AddFromTextFile(TDocument& document, const QString& fileName) {
    TDocument source;
    LoadFromTextFile(source, fileName);
    return AddCopyOfFirstElement(document, source);
}

QByteArray SaveGraphToBinary(const TGraph& graph) {
    QByteArray bytes;
    TBinaryWriter writer(bytes);
    writer.WriteSignature();
    WriteGraphRecord(writer, graph);
    return bytes;
}

TGraph* LoadGraphFromBinary(const QByteArray& bytes) {
    TGraphReader graphs(bytes);
    graphs.Reader().ReadSignature();
    std::unique_ptr<TGraph> graph = graphs.ReadRecord(nullptr, nullptr, 1);
    graph->Loaded();
    return graph.release();
}

} // namespace strellis
