#pragma once
// The image element: its data value names a picture file (or marks an embedded picture) and the
// picture is drawn stretched over the box. The picture's bytes are kept exactly as loaded.

#include "model/data_graph.h"

#include <QByteArray>

namespace strellis {

class TImageGraph : public TDataGraph {
public:
    TImageGraph();
    QString ClassName() const override { return QStringLiteral("TImageGraph"); }
    TGraph* NewInstance() const override { return new TImageGraph(); }

    // Marker values of DataValue.
    static QString NoPictureValue() { return QStringLiteral("[No Picture]"); }
    static QString EmbeddedValue() { return QStringLiteral("[Embeded]"); }

    // Loads a picture file; nothing happens when the file does not exist.
    void LoadPictureFile(const QString& fileName);
    // Takes the bytes of a picture file as the picture.
    void LoadPictureStream(const QByteArray& bytes);
    // The embedded bytes read from a document: the picture, and DataValue "[Embeded]".
    void ReadEmbeddedPicture(const QByteArray& bytes);

    void SetDataValue(const QString& value) override;
    void SetDataType(TGraphDataType value) override;

    bool Transparent() const { return FTransparent; }
    void SetTransparent(bool v) { FTransparent = v; }
    bool KeepAspectRatio() const { return FKeepAspectRatio; }
    void SetKeepAspectRatio(bool v);
    bool OriginalSize() const { return FOriginalSize; }
    void SetOriginalSize(bool v);
    bool EmbedPicture() const { return FEmbedPicture; }
    void SetEmbedPicture(bool v) { FEmbedPicture = v; }
    int ImgWidth() const { return FPicture.Width(); }
    int ImgHeight() const { return FPicture.Height(); }

    const QByteArray& PictureBytes() const { return FPictureBytes; }
    const TGPImage& Picture() const { return FPicture; }
    // Why the picture's bytes could not be decoded; empty when they were.
    const QString& PictureError() const { return FPictureError; }

    TGPSizeF CorrectSize(double width, double height) override;
    void DrawGraph(TGPGraphics& g) override;
    void CopyFrom(const TGraph* source) override;

private:
    void Decode();
    void ReapplyGeometry();

    QByteArray FPictureBytes;
    TGPImage FPicture;
    QString FPictureError;
    bool FTransparent = true;
    bool FKeepAspectRatio = false;
    bool FOriginalSize = false;
    bool FEmbedPicture = false;
};

} // namespace strellis
