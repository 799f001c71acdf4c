#include "model/image_graph.h"

#include <QFile>
#include <QFileInfo>

namespace strellis {

namespace {

QByteArray PlaceholderBytes() {
    static const QByteArray bytes = [] {
        QFile f(QStringLiteral(":/images/placeholder.png"));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    return bytes;
}

} // namespace

TImageGraph::TImageGraph() {
    FGraphName = QStringLiteral("TImageGraph");
    FDataValue = NoPictureValue();
    AddOutlineSnaps();
    FPictureBytes = PlaceholderBytes();
    Decode();
}

void TImageGraph::Decode() {
    // An unreadable picture leaves an empty image (0 x 0) that draws nothing.
    FPictureError.clear();
    FPicture = TGPImage::FromBytes(FPictureBytes, &FPictureError);
}

void TImageGraph::ReapplyGeometry() {
    SetGraphBounds(true, FLeft, FTop, FWidth, FHeight, FAngle);
}

void TImageGraph::LoadPictureFile(const QString& fileName) {
    if (fileName.isEmpty() || !QFileInfo(fileName).isFile())
        return;
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return;
    FPictureBytes = file.readAll();
    Decode();
    ReapplyGeometry();
}

void TImageGraph::LoadPictureStream(const QByteArray& bytes) {
    FPictureBytes = bytes;
    Decode();
}

void TImageGraph::ReadEmbeddedPicture(const QByteArray& bytes) {
    FPictureBytes = bytes;
    Decode();
    FDataValue = EmbeddedValue();
    ReapplyGeometry();
}

void TImageGraph::SetDataValue(const QString& value) {
    if (value == FDataValue)
        return;
    FDataValue = value;
    // A record that names no readable file shows no picture, never the previous record's.
    if (FDataType == dtDataTable && (value.isEmpty() || !QFileInfo(value).isFile())) {
        FPictureBytes.clear();
        Decode();
        return;
    }
    LoadPictureFile(value);
}

void TImageGraph::SetDataType(TGraphDataType value) {
    TDataGraph::SetDataType(value);
    // Pictures named by the data table are loaded from their files, not embedded.
    if (value == dtDataTable)
        FEmbedPicture = false;
}

void TImageGraph::SetKeepAspectRatio(bool v) {
    FKeepAspectRatio = v;
    ReapplyGeometry();
}

void TImageGraph::SetOriginalSize(bool v) {
    FOriginalSize = v;
    ReapplyGeometry();
}

TGPSizeF TImageGraph::CorrectSize(double width, double height) {
    const int pw = FPicture.Width(), ph = FPicture.Height();
    if (FOriginalSize && pw != 0 && ph != 0) {
        const TUnitType unit = DocumentUnit();
        return TGPSizeF(ConvertUnit(Pixel, unit, float(pw)), ConvertUnit(Pixel, unit, float(ph)));
    }
    if (FKeepAspectRatio)
        return TGPSizeF(float(width), pw == 0 ? 0.0f : float(width * ph / pw));
    return TGPSizeF(float(width), float(height));
}

void TImageGraph::DrawGraph(TGPGraphics& g) {
    if (FPicture.IsNull())
        return;
    g.DrawImage(FPicture, TGPRectF(0, 0, float(FWidth), float(FHeight)));
}

void TImageGraph::CopyFrom(const TGraph* source) {
    TDataGraph::CopyFrom(source);
    const auto* s = dynamic_cast<const TImageGraph*>(source);
    if (!s)
        return;
    FDataType = s->FDataType;
    FDataExpression = s->FDataExpression;
    FDataValue = s->FDataValue;
    FPictureBytes = s->FPictureBytes;
    FPicture = s->FPicture;
    FTransparent = s->FTransparent;
    FKeepAspectRatio = s->FKeepAspectRatio;
    FOriginalSize = s->FOriginalSize;
    FEmbedPicture = s->FEmbedPicture;
}

} // namespace strellis
