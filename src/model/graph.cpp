// Element base: tree, geometry, bounds, hit testing, drawing, unit conversion and copying.
#include "model/graph.h"
#include "model/document.h"
#include "model/root_graph.h"

#include <QTransform>

#include <algorithm>
#include <cmath>

namespace strellis {

namespace {
double gPixelSize = 1.0 / 96.0;
double gGridStep = 0.1;
constexpr double kBig = 16777215;

TGPPointF Rotate(double x, double y, double angle) {
    const double a = angle * M_PI / 180.0;
    const double c = std::cos(a), s = std::sin(a);
    return TGPPointF(float(x * c - y * s), float(x * s + y * c));
}

void Include(TFloatRect& r, double x, double y) {
    r.Left = std::min(r.Left, x);
    r.Top = std::min(r.Top, y);
    r.Right = std::max(r.Right, x);
    r.Bottom = std::max(r.Bottom, y);
}
} // namespace

double PixelSize() {
    return gPixelSize;
}
void SetPixelSize(double value) {
    if (value > 0)
        gPixelSize = value;
}
double GridStep() {
    return gGridStep;
}
void SetGridStep(double value) {
    if (value > 0)
        gGridStep = value;
}

// ---------------------------------------------------------------------------------------------

TGraph::TGraph(bool createPoints) : FCtrlHandles(this) {
    FGraphName = QStringLiteral("TGraph");
    FBorder.Width = 0.01;
    if (createPoints)
        CreateStandardHandles();
}

TGraph::~TGraph() {
    if (TRootGraph* root = RootOf(); root && root != this && root->FMoveGraph == this)
        root->FMoveGraph = nullptr;
    if (FParent)
        FParent->FGraphs.Remove(this);
    FParent = nullptr;
    FGraphs.Clear();
    FCtrlHandles.Clear();
}

TGraph* TGraph::NewInstance() const {
    if (TGraph* g = CreateGraphByClassName(ClassName()))
        return g;
    return new TGraph();
}

void TGraph::CreateStandardHandles() {
    struct H {
        const char* name;
        THandleKind kind;
        double x, y;
        THandleAlgin align;
    };
    static const H handles[] = {
        {"lefttop", pkLeftTop, 0, 0, paScale},
        {"top", pkTop, 0.5, 0, paScale},
        {"righttop", pkRightTop, 1, 0, paScale},
        {"right", pkRight, 1, 0.5, paScale},
        {"rightbottom", pkRightBottom, 1, 1, paScale},
        {"bottom", pkBottom, 0.5, 1, paScale},
        {"leftbottom", pkLeftBottom, 0, 1, paScale},
        {"left", pkLeft, 0, 0.5, paScale},
        {"", pkRotateLeftTop, 0, 0, paScale},
        {"", pkRotateRightTop, 1, 0, paScale},
        {"", pkRotateRightBottom, 1, 1, paScale},
        {"", pkRotateLeftBottom, 0, 1, paScale},
        {"rotate", pkRotate, 0.5, -0.2, paTop},
        {"rotatecenter", pkRotateCenter, 0.5, 0.5, paScale},
    };
    for (const H& h : handles)
        FCtrlHandles.Add(QString::fromLatin1(h.name), h.kind, h.x, h.y, h.align);
}

void TGraph::AddOutlineSnaps() {
    FCtrlHandles.Add(QString(), pkSnapHandle, 0, 0.5);
    FCtrlHandles.Add(QString(), pkSnapHandle, 0.5, 0);
    FCtrlHandles.Add(QString(), pkSnapHandle, 1, 0.5);
    FCtrlHandles.Add(QString(), pkSnapHandle, 0.5, 1);
    FCtrlHandles.Add(QString(), pkGraphSnapHandle, 0.5, 0.5);
}

std::vector<TCtrlHandle*> TGraph::VertexHandles() const {
    std::vector<TCtrlHandle*> out;
    for (const auto& h : FCtrlHandles)
        if (h->Name.contains(QLatin1String("vertex"), Qt::CaseInsensitive))
            out.push_back(h.get());
    return out;
}

std::vector<TGPPointF> TGraph::VertexPoints() const {
    std::vector<TGPPointF> out;
    for (TCtrlHandle* h : VertexHandles())
        out.emplace_back(float(h->X), float(h->Y));
    return out;
}

// --- tree -------------------------------------------------------------------------------------

void TGraph::AddGraph(TGraph* graph) {
    if (!graph || graph == this)
        return;
    if (graph->FParent)
        graph->FParent->RemoveGraph(graph);
    if (HasState(dsDesignMode))
        graph->SetDesignState(graph->DesignState() + TDesignStates{dsDesignMode});
    graph->SetSnapToGrid(FSnapToGrid);
    graph->SetEditMode(FEditMode);
    FGraphs.Add(graph);
    graph->FParent = this;
}

void TGraph::RemoveGraph(TGraph* graph) {
    if (graph && FGraphs.Remove(graph))
        graph->FParent = nullptr;
}

void TGraph::GetAllChildDataGraphs(std::vector<TGraph*>* list) const {
    if (!list)
        return;
    for (TGraph* g : FGraphs) {
        if (g->FGraphs.Count() > 0)
            g->GetAllChildDataGraphs(list);
        else if (g->IsDataGraph())
            list->push_back(g);
    }
}

TGraph* TGraph::GraphByName(const QString& name) {
    TNotifyValue data;
    data.Text = name;
    return Notify(deFindGraphByName, data).Graph;
}

TGraph* TGraph::TextGraphLink() const {
    if (FGraphs.Count() > 0 && FGraphs[0]->IsTextGraph())
        return FGraphs[0];
    if (IsTextGraph())
        return const_cast<TGraph*>(this);
    return nullptr;
}

TGraph* TGraph::CreateInnerText() {
    if (FGraphs.Count() > 0 && FGraphs[0]->IsTextGraph())
        return nullptr;
    TGraph* text = CreateGraphByClassName(QStringLiteral("TTextGraph"));
    if (!text)
        return nullptr;
    AddGraph(text);
    FGraphs.Move(FGraphs.IndexOf(text), 0);
    text->FGrouped = true;
    text->SetGraphBounds(false, 0, 0, FWidth, FHeight, 0);
    return text;
}

QString TGraph::Text() const {
    TGraph* t = TextGraphLink();
    return t ? t->GetDataValue() : QString();
}

void TGraph::SetText(const QString& text) {
    if (TGraph* t = TextGraphLink())
        t->SetDataValue(text);
}

TRootGraph* TGraph::RootOf() const {
    const TGraph* g = this;
    while (g->FParent)
        g = g->FParent;
    return g->IsRootGraph() ? static_cast<TRootGraph*>(const_cast<TGraph*>(g)) : nullptr;
}

TDocument* TGraph::DocumentOf() const {
    TRootGraph* root = RootOf();
    return root ? root->FDocument : nullptr;
}

TUnitType TGraph::DocumentUnit() const {
    TDocument* d = DocumentOf();
    return d ? d->UnitType() : Inch;
}

TGraph* TGraph::Focused() {
    return Notify(deGetFocused).Graph;
}

std::vector<TGraph*> TGraph::GetChildren() const {
    return std::vector<TGraph*>(FGraphs.begin(), FGraphs.end());
}

void TGraph::SetParentComponent(TGraph* value) {
    if (FParent)
        FParent->RemoveGraph(this);
    if (!value || value->IsTextGraph())
        return;
    value->AddGraph(this);
}

void TGraph::Loaded() {
    FLoading = false;
    for (TGraph* g : FGraphs)
        g->Loaded();
}

// --- states -----------------------------------------------------------------------------------

void TGraph::SetDesignState(TDesignStates v) {
    FDesignState = v;
    const bool design = v.Contains(dsDesignMode);
    for (TGraph* g : FGraphs) {
        TDesignStates s = g->DesignState();
        if (design)
            s.Include(dsDesignMode);
        else
            s.Exclude(dsDesignMode);
        g->SetDesignState(s);
    }
}

void TGraph::AddDesignStateToAll(TDesignStates flags) {
    SetDesignState(FDesignState + flags);
    for (TGraph* g : FGraphs)
        g->SetDesignState(g->DesignState() + flags);
}

void TGraph::RemoveDesignStateToAll(TDesignStates flags) {
    SetDesignState(FDesignState - flags);
    for (TGraph* g : FGraphs)
        g->SetDesignState(g->DesignState() - flags);
}

void TGraph::SetSnapToGrid(bool v) {
    FSnapToGrid = v;
    for (TGraph* g : FGraphs)
        g->SetSnapToGrid(v);
}

void TGraph::SetShowSnapPoint(bool v) {
    FShowSnapPoint = v;
    for (TGraph* g : FGraphs)
        g->SetShowSnapPoint(v);
}

void TGraph::SetLocked(bool v) {
    SaveUndoState();
    FLocked = v;
}

// --- geometry ---------------------------------------------------------------------------------

void TGraph::SetGeometryDirect(double left, double top, double width, double height, int angle) {
    FLeft = left;
    FTop = top;
    FWidth = width;
    FHeight = height;
    FAngle = angle;
}

void TGraph::SetLeft(double v) {
    if (FLoading)
        FLeft = v;
    else
        SetGraphBounds(true, v, FTop, FWidth, FHeight, FAngle);
}

void TGraph::SetTop(double v) {
    if (FLoading)
        FTop = v;
    else
        SetGraphBounds(true, FLeft, v, FWidth, FHeight, FAngle);
}

void TGraph::SetWidth(double v) {
    if (FLoading)
        FWidth = v;
    else
        SetGraphBounds(true, FLeft, FTop, v, FHeight, FAngle);
}

void TGraph::SetHeight(double v) {
    if (FLoading)
        FHeight = v;
    else
        SetGraphBounds(true, FLeft, FTop, FWidth, v, FAngle);
}

void TGraph::SetAngle(int v) {
    if (FLoading)
        FAngle = v;
    else
        SetGraphBounds(true, FLeft, FTop, FWidth, FHeight, v);
}

void TGraph::SetBounds(const TFloatRect& r) {
    SetGraphBounds(false, r.Left, r.Top, FWidth, FHeight, FAngle);
    SetGraphBounds(true, r.Left, r.Top, r.Right - r.Left, r.Bottom - r.Top, FAngle);
}

TGPSizeF TGraph::CorrectSize(double width, double height) {
    return TGPSizeF(float(width), float(height));
}

void TGraph::SetGraphBounds(bool notify, double left, double top, double width, double height,
                            double angle) {
    if (width <= 0 || height <= 0 || !FParent)
        return;
    const TGPSizeF size = CorrectSize(width, height);
    const double newW = size.Width, newH = size.Height;
    TFloatRect oldBox;
    if (notify)
        oldBox = GetRedrawBounds();
    const TGPPointF p0 = FromGraphCoord(FRotateCenter.X, FRotateCenter.Y);
    const int a0 = FAngle;

    const bool scaleX = newW != FWidth && FWidth != 0;
    const bool scaleY = newH != FHeight && FHeight != 0;
    const double kx = scaleX ? newW / FWidth : 1, ky = scaleY ? newH / FHeight : 1;
    const double sx = scaleX ? newW - FWidth : 0, sy = scaleY ? newH - FHeight : 0;
    for (const auto& hp : FCtrlHandles) {
        TCtrlHandle* h = hp.get();
        if (h->DisableAlign)
            continue;
        switch (h->Align) {
        case paScale:
            h->X *= kx;
            h->Y *= ky;
            break;
        case paLeft:
            h->Y *= ky;
            break;
        case paTop:
            h->X *= kx;
            break;
        case paRight:
            h->X += sx;
            h->Y *= ky;
            break;
        case paBottom:
            h->X *= kx;
            h->Y += sy;
            break;
        case paLeftBottom:
            h->Y += sy;
            break;
        case paRightTop:
            h->X += sx;
            break;
        case paRightBottom:
            h->X += sx;
            h->Y += sy;
            break;
        case paLeftTop:
        case paNone:
        default:
            break;
        }
    }
    if (TCtrlHandle* c = FCtrlHandles.ByKind(pkRotateCenter))
        FRotateCenter = TGPPointF(float(c->X), float(c->Y));
    Aligning(newW, newH);

    FLeft = left;
    FTop = top;
    FWidth = newW;
    FHeight = newH;
    // Whole degrees, halves to even, reduced into 0..359.
    const long rounded = std::lrint(std::nearbyint(angle));
    FAngle = int(((rounded % 360) + 360) % 360);

    if (FAngle != a0) {
        const TGPPointF p1 = FromGraphCoord(FRotateCenter.X, FRotateCenter.Y);
        FLeft += double(p0.X) - double(p1.X);
        FTop += double(p0.Y) - double(p1.Y);
    }
    UpdateConnections(true);
    const std::vector<TGraph*> members(FGraphs.begin(), FGraphs.end());
    for (TGraph* g : members)
        g->SetGraphBounds(false, g->FLeft, g->FTop, g->FWidth, g->FHeight, g->FAngle);
    if (notify) {
        RepaintRect(oldBox);
        Repaint();
    }
}

void TGraph::Aligning(double newWidth, double newHeight) {
    if ((newWidth == FWidth && newHeight == FHeight) || FWidth == 0 || FHeight == 0)
        return;
    const double kx = newWidth / FWidth, ky = newHeight / FHeight;
    const std::vector<TGraph*> members(FGraphs.begin(), FGraphs.end());
    for (TGraph* m : members) {
        if (m->FAlign != salScale)
            continue;
        const TGPPointF c = m->LocalToParent(TGPPointF(float(m->FWidth), float(m->FHeight)));
        m->SetGraphBounds(false, m->FLeft * kx, m->FTop * ky, m->FWidth, m->FHeight, m->FAngle);
        const TGPPointF size = m->ParentToLocal(TGPPointF(float(c.X * kx), float(c.Y * ky)));
        m->SetGraphBounds(false, m->FLeft, m->FTop, size.X, size.Y, m->FAngle);
    }
}

void TGraph::FitToHandles() {
    const TFloatRect oldBox = GetRedrawBounds();
    // The rotate handle floats above the box by design; counting it would grow every fitted
    // box upward and pull the resize handles off its corners.
    double minX = kBig, minY = kBig;
    for (const auto& h : FCtrlHandles) {
        if (h->Kind == pkRotate)
            continue;
        minX = std::min(minX, h->X);
        minY = std::min(minY, h->Y);
    }
    if (minX == kBig)
        return;
    for (const auto& h : FCtrlHandles) {
        h->X -= minX;
        h->Y -= minY;
    }
    if (TCtrlHandle* c = FCtrlHandles.ByKind(pkRotateCenter))
        FRotateCenter = TGPPointF(float(c->X), float(c->Y));
    double maxX = -kBig, maxY = -kBig;
    for (const auto& h : FCtrlHandles) {
        if (h->Kind == pkRotate)
            continue;
        maxX = std::max(maxX, h->X);
        maxY = std::max(maxY, h->Y);
    }
    Aligning(maxX, maxY);
    const TGPPointF origin = LocalToParent(TGPPointF(float(minX), float(minY)));
    FLeft = origin.X;
    FTop = origin.Y;
    FWidth = maxX;
    FHeight = maxY;
    RepaintRect(oldBox);
    Repaint();
}

TGPPointF TGraph::ParentToLocal(TGPPointF p) const {
    return Rotate(double(p.X) - FLeft, double(p.Y) - FTop, -double(FAngle));
}

TGPPointF TGraph::LocalToParent(TGPPointF q) const {
    const TGPPointF r = Rotate(q.X, q.Y, FAngle);
    return TGPPointF(float(r.X + FLeft), float(r.Y + FTop));
}

TGPPointF TGraph::ToGraphCoord(double x, double y) const {
    std::vector<const TGraph*> chain;
    for (const TGraph* g = this; g && !g->IsRootGraph(); g = g->FParent)
        chain.push_back(g);
    TGPPointF p{float(x), float(y)};
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        p = (*it)->ParentToLocal(p);
    return p;
}

TGPPointF TGraph::FromGraphCoord(double x, double y) const {
    TGPPointF p{float(x), float(y)};
    for (const TGraph* g = this; g && !g->IsRootGraph(); g = g->FParent)
        p = g->LocalToParent(p);
    return p;
}

double TGraph::SnapValue(double x) const {
    if (!FSnapToGrid || GridStep() <= 0)
        return x;
    return std::round(x / GridStep()) * GridStep();
}

TFloatRect TGraph::GetAbsoluteBounds() const {
    TFloatRect r{kBig, kBig, -kBig, -kBig};
    const double xs[] = {0, FWidth, 0, FWidth}, ys[] = {0, 0, FHeight, FHeight};
    for (int i = 0; i < 4; ++i) {
        const TGPPointF p = FromGraphCoord(xs[i], ys[i]);
        Include(r, p.X, p.Y);
    }
    return r;
}

TFloatRect TGraph::GetRedrawBounds() const {
    TFloatRect r = GetAbsoluteBounds();
    const double m = std::max(7 * PixelSize(), FBorder.Width);
    r.Left -= m;
    r.Top -= m;
    r.Right += m;
    r.Bottom += m;
    for (TGraph* g : FGraphs) {
        const TFloatRect b = g->GetRedrawBounds();
        Include(r, b.Left, b.Top);
        Include(r, b.Right, b.Bottom);
    }
    const TGPPointF c = FromGraphCoord(FRotateCenter.X, FRotateCenter.Y);
    Include(r, c.X, c.Y);
    if (TCtrlHandle* h = FCtrlHandles.ByName(QStringLiteral("rotate")); h && h->Enabled) {
        const TGPPointF p = FromGraphCoord(h->X, h->Y);
        Include(r, p.X, p.Y);
    }
    return r;
}

void TGraph::ChangeUnit(TUnitType src, TUnitType dst) {
    auto cv = [&](double v) { return double(ConvertUnit(src, dst, float(v))); };
    for (const auto& h : FCtrlHandles) {
        h->X = cv(h->X);
        h->Y = cv(h->Y);
    }
    FBorder.Width = cv(FBorder.Width);
    FLeft = cv(FLeft);
    FTop = cv(FTop);
    FWidth = cv(FWidth);
    FHeight = cv(FHeight);
    FRotateCenter = TGPPointF(float(cv(FRotateCenter.X)), float(cv(FRotateCenter.Y)));
    for (TGraph* g : FGraphs)
        g->ChangeUnit(src, dst);
}

double TGraph::HandleX(const QString& name) const {
    TCtrlHandle* h = FCtrlHandles.ByName(name);
    return h ? h->X : 0;
}

double TGraph::HandleY(const QString& name) const {
    TCtrlHandle* h = FCtrlHandles.ByName(name);
    return h ? h->Y : 0;
}

// --- hit testing ------------------------------------------------------------------------------

TGraph* TGraph::GraphByPoint(double x, double y) {
    if (FLocked)
        return nullptr;
    for (int i = FGraphs.Count() - 1; i >= 0; --i)
        if (TGraph* g = FGraphs[i]->GraphByPoint(x, y))
            return g;
    if (FGrouped)
        return nullptr;
    const TGPPointF p = ToGraphCoord(x, y);
    if ((IsFocused() || IsSelected()) && HandleAtPoint(p.X, p.Y))
        return this;
    if (p.X >= 0 && p.X <= FWidth && p.Y >= 0 && p.Y <= FHeight && PtOnGraph(p.X, p.Y))
        return this;
    return nullptr;
}

bool TGraph::PtOnGraph(double x, double y) {
    if (FGraphs.Count() > 0) {
        for (TGraph* g : FGraphs) {
            const TGPPointF p = g->ParentToLocal(TGPPointF(float(x), float(y)));
            if (g->PtOnGraph(p.X, p.Y))
                return true;
        }
        return false;
    }
    return x >= 0 && x <= FWidth && y >= 0 && y <= FHeight;
}

TFloatRect TGraph::HandleRect(TCtrlHandle* handle) {
    TNotifyValue data;
    data.Graph = this;
    data.Handle = handle;
    const TNotifyValue r = Notify(deGetPointRect, data);
    if (r.Numbers.size() >= 4)
        return {r.Numbers[0], r.Numbers[1], r.Numbers[2], r.Numbers[3]};
    const double p = 6 * PixelSize();
    return {handle->X - p, handle->Y - p, handle->X + p, handle->Y + p};
}

TCtrlHandle* TGraph::HandleAtPoint(double x, double y) {
    for (int i = FCtrlHandles.Count() - 1; i >= 0; --i) {
        TCtrlHandle* h = FCtrlHandles[i];
        if (!h->Enabled)
            continue;
        const TFloatRect r = HandleRect(h);
        if (x > r.Left && x < r.Right && y > r.Top && y < r.Bottom)
            return h;
    }
    return nullptr;
}

TCtrlHandle* TGraph::GrabHandleAtPoint(double x, double y) {
    for (int i = FCtrlHandles.Count() - 1; i >= 0; --i) {
        TCtrlHandle* h = FCtrlHandles[i];
        if (!h->Enabled || h->Kind == pkSnapHandle || h->Kind == pkGraphSnapHandle)
            continue;
        const TFloatRect r = HandleRect(h);
        if (x > r.Left && x < r.Right && y > r.Top && y < r.Bottom)
            return h;
    }
    return nullptr;
}

// --- drawing ----------------------------------------------------------------------------------

void TGraph::Draw(TGPGraphics& g) {
    const TGraphicsState state = g.Save();
    g.TranslateTransform(float(FLeft), float(FTop));
    g.RotateTransform(float(FAngle % 360));
    DrawGraph(g);
    if (HasState(dsDesignMode) && FShowSnapPoint) {
        const float p = float(PixelSize());
        TGPPen blue(0xFF0000FF, p);
        TGPPen red(0xFFFF0000, 2 * p);
        for (const auto& hp : FCtrlHandles) {
            const TCtrlHandle* h = hp.get();
            if (!h->Enabled || (h->Kind != pkSnapHandle && h->Kind != pkGraphSnapHandle))
                continue;
            const float x = float(h->X), y = float(h->Y);
            g.DrawLine(blue, x - 2 * p, y - 2 * p, x + 2 * p, y + 2 * p);
            g.DrawLine(blue, x + 2 * p, y - 2 * p, x - 2 * p, y + 2 * p);
            if (h->SnapHighlight) {
                if (h->Kind == pkGraphSnapHandle)
                    g.DrawRectangle(red, TGPRectF(0, 0, float(FWidth), float(FHeight)));
                else
                    g.DrawRectangle(red, TGPRectF(x - 4 * p, y - 4 * p, 8 * p, 8 * p));
            }
        }
    }
    // An inner text (first member) is drawn above the other members.
    const bool innerText = FGraphs.Count() > 0 && FGraphs[0]->IsTextGraph();
    for (int i = innerText ? 1 : 0; i < FGraphs.Count(); ++i)
        FGraphs[i]->Draw(g);
    if (innerText)
        FGraphs[0]->Draw(g);
    g.Restore(state);
}

void TGraph::SetGraphics(TGPGraphics& g) const {
    std::vector<const TGraph*> chain;
    for (const TGraph* e = this; e && !e->IsRootGraph(); e = e->FParent)
        chain.push_back(e);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        g.TranslateTransform(float((*it)->FLeft), float((*it)->FTop));
        g.RotateTransform(float((*it)->FAngle % 360));
    }
}

void TGraph::DrawSelection(TGPGraphics& g) {
    const TGraphicsState state = g.Save();
    SetGraphics(g);
    if (!HasState(dsDesignMode)) {
        g.Restore(state);
        return;
    }
    TGPPen pen(0x99C0C0C0, float(PixelSize()));
    pen.DashStyle = DashStyleDot;
    std::vector<TGPPointF> outline;
    for (const auto& h : FCtrlHandles)
        if ((h->Kind >= pkLeft && h->Kind <= pkRightBottom) ||
            (h->Kind >= pkLeftRotate && h->Kind <= pkBottomRotate))
            outline.emplace_back(float(h->X), float(h->Y));
    if (outline.size() >= 2)
        g.DrawPolygon(pen, outline);
    if (TCtrlHandle* r = FCtrlHandles.ByName(QStringLiteral("rotate")); r && r->Enabled) {
        if (TDocument* d = DocumentOf())
            r->Y = ConvertUnit(Inch, d->UnitType(), -0.2f);
        if (TCtrlHandle* c = FCtrlHandles.ByKind(pkRotateCenter))
            FRotateCenter = TGPPointF(float(c->X), float(c->Y));
        g.DrawLine(pen, FRotateCenter.X, FRotateCenter.Y, float(r->X), float(r->Y));
    }
    for (int i = FCtrlHandles.Count() - 1; i >= 0; --i) {
        TCtrlHandle* h = FCtrlHandles[i];
        if (!h->Enabled)
            continue;
        TNotifyValue data; // the host draws the handle at its own position
        data.Graphics = &g;
        data.Graph = this;
        data.Handle = h;
        Notify(deDrawCtrlHandle, data);
    }
    g.Restore(state);
}

void TGraph::Repaint() {
    TFloatRect r = GetRedrawBounds();
    const double m = std::max(FBorder.Width, 12 * PixelSize());
    TNotifyValue data;
    data.Numbers = {r.Left - m, r.Top - m, r.Right + m, r.Bottom + m};
    Notify(deRepaintRect, data);
}

void TGraph::RepaintRect(const TFloatRect& box) {
    const double m = std::max(FBorder.Width, 12 * PixelSize());
    TNotifyValue data;
    data.Numbers = {box.Left - m, box.Top - m, box.Right + m, box.Bottom + m};
    Notify(deRepaintRect, data);
}

// --- copying ----------------------------------------------------------------------------------

void TGraph::CopyFrom(const TGraph* source) {
    if (!source || source == this)
        return;
    FBorder = source->FBorder;
    FFill = source->FFill;
    FLeft = source->FLeft;
    FTop = source->FTop;
    FWidth = source->FWidth;
    FHeight = source->FHeight;
    TGraph* myText = (FGraphs.Count() > 0 && FGraphs[0]->IsTextGraph()) ? FGraphs[0] : nullptr;
    TGraph* srcText = (source->FGraphs.Count() > 0 && source->FGraphs[0]->IsTextGraph())
                          ? source->FGraphs[0]
                          : nullptr;
    if (myText && srcText)
        myText->CopyFrom(srcText);
    for (TGraph* m : source->FGraphs) {
        if (m->IsTextGraph())
            continue;
        TGraph* copy = m->NewInstance();
        AddGraph(copy);
        copy->CopyFrom(m);
        copy->FLeft = m->FLeft;
        copy->FTop = m->FTop;
        copy->FWidth = m->FWidth;
        copy->FHeight = m->FHeight;
        copy->FGrouped = true;
    }
    FCtrlHandles.Clear();
    for (const auto& h : source->FCtrlHandles)
        FCtrlHandles.Add()->CopyFrom(*h);
    for (const auto& h : FCtrlHandles)
        h->RelinkCenterHandle();
}

} // namespace strellis
