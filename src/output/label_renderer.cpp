#include "output/label_renderer.h"

#include "graphics/gp.h"
#include "model/document.h"
#include "layout/page_options.h"

#include <QPainter>

namespace strellis {

void PaintDocumentToCanvas(TDocument& document, QPainter& canvas, double x, double y, float scale) {
    canvas.save();
    {
        TGPGraphics g(&canvas);
        g.SetPageUnit(GdiPageUnit(document.UnitType()));
        g.SetSmoothingMode(SmoothingModeNone);
        g.SetPageScale(scale);
        g.TranslateTransform(static_cast<float>(x), static_cast<float>(y));

        const TPageOptions& page = *document.PageOptions();
        const QPainterPath outline = page.GetPaperPath(0, 0);
        canvas.setClipPath(outline, Qt::IntersectClip);
        if (page.PrintLabelOutline()) {
            QPen pen(Qt::black);
            pen.setWidthF(ConvertUnit(Pixel, document.UnitType(), 1));
            canvas.setPen(pen);
            canvas.setBrush(Qt::NoBrush);
            canvas.drawPath(outline);
        }
        TRootGraph* root = document.GraphRoot();
        const bool design = root->HasState(dsDesignMode);
        if (design)
            root->RemoveDesignStateToAll(TDesignStates{dsDesignMode});
        document.Draw(g);
        if (design)
            root->AddDesignStateToAll(TDesignStates{dsDesignMode});
    }
    canvas.restore();
}

} // namespace strellis
