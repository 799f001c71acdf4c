#include "model/text_graph.h"

#include <QGuiApplication>

namespace strellis {

QString FormatTextValue(const QString& pattern, const QString& value) {
    QString out;
    const int n = int(pattern.size());
    int i = 0;
    auto fail = [&](int at) {
        throw ETextFormatError(
            QStringLiteral("Format '%1' invalid or incompatible with argument (at %2)")
                .arg(pattern)
                .arg(at + 1)
                .toStdString());
    };
    while (i < n) {
        const QChar c = pattern[i];
        if (c != QLatin1Char('%')) {
            out += c;
            ++i;
            continue;
        }
        const int start = i++;
        if (i < n && pattern[i] == QLatin1Char('%')) {
            out += QLatin1Char('%');
            ++i;
            continue;
        }
        // Optional argument index: only 0 exists.
        int j = i;
        while (j < n && pattern[j].isDigit())
            ++j;
        if (j < n && j > i && pattern[j] == QLatin1Char(':')) {
            if (pattern.mid(i, j - i).toInt() != 0)
                fail(start);
            i = j + 1;
        }
        bool left = false;
        if (i < n && pattern[i] == QLatin1Char('-')) {
            left = true;
            ++i;
        }
        int width = -1;
        j = i;
        while (j < n && pattern[j].isDigit())
            ++j;
        if (j > i)
            width = pattern.mid(i, j - i).toInt();
        i = j;
        int precision = -1;
        if (i < n && pattern[i] == QLatin1Char('.')) {
            ++i;
            j = i;
            while (j < n && pattern[j].isDigit())
                ++j;
            precision = j > i ? pattern.mid(i, j - i).toInt() : 0;
            i = j;
        }
        if (i >= n || pattern[i].toLower() != QLatin1Char('s'))
            fail(start);
        ++i;
        QString s = precision >= 0 ? value.left(precision) : value;
        if (width > s.size()) {
            const QString pad(width - s.size(), QLatin1Char(' '));
            s = left ? s + pad : pad + s;
        }
        out += s;
    }
    return out;
}

TTextGraph::TTextGraph() {
    FGraphName = QStringLiteral("TTextGraph");
    FDataValue = QStringLiteral("Sample Text");
    FFont.setFamily(QStringLiteral("Verdana"));
    FFont.setPointSize(10);
    FFill.Color = 0;
    FFill.Alpha = 255;
    FBorder.Color = 0;
    FBorder.Alpha = 0;
}

void TTextGraph::SetPL_FontScale(int v) {
    if (v < 1 || v > 6 || v == FPL_FontScale)
        return;
    FPL_FontScale = v;
}

QString TTextGraph::DrawFamily() const {
    if (TGPFontFamily::Exists(FFont.family()))
        return FFont.family();
    const QString ui = QGuiApplication::font().family();
    return TGPFontFamily::Resolve(ui);
}

int TTextGraph::FontStyleBits() const {
    int style = FontStyleRegular;
    if (FFont.bold())
        style |= FontStyleBold;
    if (FFont.italic())
        style |= FontStyleItalic;
    if (FFont.underline())
        style |= FontStyleUnderline;
    if (FFont.strikeOut())
        style |= FontStyleStrikeout;
    return style;
}

QString TTextGraph::FormattedText() const {
    return FormatTextValue(FTextFormat, FDataValue);
}

void TTextGraph::DrawGraph(TGPGraphics& g) {
    FLastDrawError.clear();
    if (FDataValue.isEmpty())
        return;
    if (FDrawStyle == ttStretch)
        DrawStretch(g);
    else
        DrawParagraph(g);
}

void TTextGraph::DrawStretch(TGPGraphics& g) {
    FTextPath.Reset();
    FTextPath.StartFigure();
    TGPStringFormat format;
    format.FormatFlags = StringFormatFlagsNoWrap | StringFormatFlagsNoClip;
    FTextPath.AddString(FDataValue, TGPFontFamily(DrawFamily()), FontStyleBits(), 0.1f,
                        TGPRectF(0, 0, 0, 0), format);
    const TGPRectF b = FTextPath.GetBounds();
    if (b.Width != 0 && b.Height != 0) {
        TGPMatrix m;
        m.Translate(-b.X, -b.Y, MatrixOrderAppend);
        m.Scale(float(FWidth / b.Width), float(FHeight / b.Height), MatrixOrderAppend);
        FTextPath.Transform(m);
    }
    FTextPath.CloseFigure();
    const TGPRectF box(0, 0, float(FWidth), float(FHeight));
    g.FillPath(FFill.GetBrush(box), FTextPath);
    g.DrawPath(FBorder.GetPen(), FTextPath);
}

void TTextGraph::DrawParagraph(TGPGraphics& g) {
    QString text;
    try {
        text = FormattedText();
    } catch (const ETextFormatError& e) {
        // Only this element stays undrawn; the host reports the error.
        FLastDrawError = QString::fromStdString(e.what());
        FParagraphBounds = TGPRectF();
        return;
    }
    TGPStringFormat format;
    format.FormatFlags = StringFormatFlagsNoClip;
    if (!FWordWrap)
        format.FormatFlags |= StringFormatFlagsNoWrap;
    const float w = float(FWidth), h = float(FHeight);
    TGPRectF layout(0, 0, w, h);
    switch (FTextAlignH) {
    case TextAlignLeft:
        format.Alignment = StringAlignmentNear;
        if (!FWordWrap)
            layout.Width = 20000;
        break;
    case TextAlignHCenter:
        format.Alignment = StringAlignmentCenter;
        if (!FWordWrap) {
            layout.X = w / 2 - 10000;
            layout.Width = 20000;
        }
        break;
    case TextAlignRight:
        format.Alignment = StringAlignmentFar;
        if (!FWordWrap) {
            layout.X = -20000;
            layout.Width = w + 20000;
        }
        break;
    }
    switch (FTextAlignV) {
    case TextAlignTop:
        format.LineAlignment = StringAlignmentNear;
        layout.Y = 0;
        layout.Height = 20000;
        break;
    case TextAlignVCenter:
        format.LineAlignment = StringAlignmentCenter;
        layout.Y = h / 2 - 10000;
        layout.Height = 20000;
        break;
    case TextAlignBottom:
        format.LineAlignment = StringAlignmentFar;
        layout.Y = -20000;
        layout.Height = h + 20000;
        break;
    }
    const float size = float(FFont.pointSizeF() > 0 ? FFont.pointSizeF() : 10) * g.GetPageScale();
    const TGPFont font(DrawFamily(), size, FontStyleBits(), UnitPoint);
    FParagraphBounds = g.MeasureString(text, font, layout, format);
    // Laid out from the box's edges, but only what lies inside the box shows: a text longer
    // than its box never runs over its neighbours or off the label.
    const TGraphicsState state = g.Save();
    g.IntersectClip(TGPRectF(0, 0, w, h));
    g.DrawString(text, font, layout, format, FFill.GetBrush(TGPRectF(0, 0, w, h)));
    g.Restore(state);
}

TFloatRect TTextGraph::GetTextBounds() const {
    if (FDataValue.isEmpty())
        return {};
    const TGPRectF b = FDrawStyle == ttStretch ? FTextPath.GetBounds() : FParagraphBounds;
    return {b.X, b.Y, double(b.X) + b.Width, double(b.Y) + b.Height};
}

TFloatRect TTextGraph::GetRedrawBounds() const {
    TFloatRect r = TGraph::GetRedrawBounds();
    if (FDataValue.isEmpty())
        return r;
    const TFloatRect t = GetTextBounds();
    for (const auto& [x, y] : {std::pair{t.Left, t.Top}, std::pair{t.Right, t.Top},
                               std::pair{t.Left, t.Bottom}, std::pair{t.Right, t.Bottom}}) {
        const TGPPointF p = FromGraphCoord(x, y);
        r.Left = std::min(r.Left, double(p.X));
        r.Top = std::min(r.Top, double(p.Y));
        r.Right = std::max(r.Right, double(p.X));
        r.Bottom = std::max(r.Bottom, double(p.Y));
    }
    return r;
}

void TTextGraph::CopyFrom(const TGraph* source) {
    TDataGraph::CopyFrom(source);
    if (!source || !source->IsTextGraph())
        return;
    const auto* s = dynamic_cast<const TTextGraph*>(source);
    if (!s)
        return;
    FDataValue = s->FDataValue;
    FDataType = s->FDataType;
    FDataExpression = s->FDataExpression;
    FFont = s->FFont;
    FTextAlignH = s->FTextAlignH;
    FTextAlignV = s->FTextAlignV;
}

} // namespace strellis
