// Fill and border records, control handles, element lists and the class registry.
#include "model/graph.h"
#include "model/root_graph.h"

#include <QHash>
#include <QStringList>

#include <algorithm>
#include <cmath>

namespace strellis {

// ---------------------------------------------------------------------------------------------

TFillStyle::TFillStyle() : Texture(1, 1, QImage::Format_RGB888) {
    // The default texture is a single black pixel, so a texture is always present.
    Texture.fill(Qt::black);
}

// Alpha applies to every colour. A hatch draws PatternColor over Color, a gradient runs from Color
// to GradientColor at GradientAngle, and any other style is solid.
TGPBrush TFillStyle::GetBrush(const TGPRectF& rect) const {
    switch (Style) {
    case FillPattern:
        return TGPBrush::Hatch(int(Pattern), MakeARGB(PatternColor, Alpha), MakeARGB(Color, Alpha));
    case FillGradient:
        return TGPBrush::LinearGradient(rect, MakeARGB(Color, Alpha),
                                        MakeARGB(GradientColor, Alpha), float(GradientAngle));
    case FillSolid:
    default:
        return TGPBrush::Solid(MakeARGB(Color, Alpha));
    }
}

TGPPen TBorderStyle::GetPen() const {
    TGPPen pen(MakeARGB(Color, Alpha), float(Width));
    pen.DashStyle = Pattern;
    // The same cap is used at both ends of the line.
    pen.SetLineCap(Cap, Cap);
    return pen;
}

// ---------------------------------------------------------------------------------------------

TCtrlHandle::TCtrlHandle(TCtrlHandles* collection) : FCollection(collection) {}

TCtrlHandle::~TCtrlHandle() {
    // Drop both directions of every connection so no list keeps a dangling handle.
    for (TCtrlHandle* s : FConnectedTo)
        s->FConnected.erase(std::remove(s->FConnected.begin(), s->FConnected.end(), this),
                            s->FConnected.end());
    for (TCtrlHandle* h : FConnected) {
        h->FConnectedTo.erase(std::remove(h->FConnectedTo.begin(), h->FConnectedTo.end(), this),
                              h->FConnectedTo.end());
        // A dock is cleared only if it points to this handle's owner.
        if (h->FDockGraph == Owner())
            h->FDockGraph = nullptr;
    }
}

TGraph* TCtrlHandle::Owner() const {
    // A handle outside any collection has no owner, and Index returns -1 for it.
    return FCollection ? FCollection->Owner() : nullptr;
}

int TCtrlHandle::Index() const {
    return FCollection ? FCollection->IndexOf(this) : -1;
}

void TCtrlHandle::SetCenterHandle(TCtrlHandle* h) {
    FCenterHandle = h;
    // The name is kept so the centre can be found again once the pointer has been reset.
    FCenterHandleName = h ? h->Name : QString();
}

QString TCtrlHandle::CenterHandleName() const {
    return FCenterHandle ? FCenterHandle->Name : FCenterHandleName;
}

void TCtrlHandle::AddConnected(TCtrlHandle* h) {
    // Null, self and duplicate links are ignored. Each link is recorded on both sides, in
    // FConnected here and in FConnectedTo on h.
    if (!h || h == this || std::find(FConnected.begin(), FConnected.end(), h) != FConnected.end())
        return;
    FConnected.push_back(h);
    h->FConnectedTo.push_back(this);
}

// The return value tells whether h was linked. The link is removed on both sides.
bool TCtrlHandle::RemoveConnected(TCtrlHandle* h) {
    auto it = std::find(FConnected.begin(), FConnected.end(), h);
    if (it == FConnected.end())
        return false;
    FConnected.erase(it);
    h->FConnectedTo.erase(std::remove(h->FConnectedTo.begin(), h->FConnectedTo.end(), this),
                          h->FConnectedTo.end());
    return true;
}

void TCtrlHandle::ClearConnected() {
    while (!FConnected.empty())
        RemoveConnected(FConnected.back());
}

// Each entry is written as "owner name=handle name", and entries are joined with commas; a handle
// without an owner gets an empty name before '='.
QString TCtrlHandle::ConnectedCtrlHandlesList() const {
    QStringList entries;
    for (TCtrlHandle* h : FConnected)
        entries << (h->Owner() ? h->Owner()->Name() : QString()) + QLatin1Char('=') + h->Name;
    return entries.join(QLatin1Char(','));
}

void TCtrlHandle::RelinkConnections() {
    if (FConnectedText.isEmpty())
        return;
    TGraph* owner = Owner();
    const QStringList entries = FConnectedText.split(QLatin1Char(','), Qt::SkipEmptyParts);
    // The text is cleared before the owner check, so the links are rebuilt at most once, even when
    // there is no owner.
    FConnectedText.clear();
    if (!owner)
        return;
    // Existing links are replaced. Entries without '=', or naming an element or handle that is not
    // found, are skipped.
    ClearConnected();
    for (const QString& entry : entries) {
        const int eq = entry.indexOf(QLatin1Char('='));
        if (eq < 0)
            continue;
        TGraph* g = owner->GraphByName(entry.left(eq).trimmed());
        if (!g)
            continue;
        TCtrlHandle* h = g->HandleByName(entry.mid(eq + 1).trimmed());
        if (!h)
            continue;
        AddConnected(h);
        h->FDockGraph = owner;
    }
}

void TCtrlHandle::RelinkCenterHandle() {
    if (FCenterHandle || FCenterHandleName.isEmpty() || !FCollection)
        return;
    // The centre is looked up only in this handle's own collection, and only while no pointer is
    // set.
    FCenterHandle = FCollection->ByName(FCenterHandleName);
}

TGPPointF TCtrlHandle::AbsolutePos() const {
    TGraph* owner = Owner();
    // Without an owner, the local position is returned as it is.
    return owner ? owner->FromGraphCoord(X, Y) : TGPPointF(float(X), float(Y));
}

void TCtrlHandle::CopyFrom(const TCtrlHandle& source) {
    Name = source.Name;
    X = source.X;
    Y = source.Y;
    Kind = source.Kind;
    Style = source.Style;
    MoveStyle = source.MoveStyle;
    Align = source.Align;
    Enabled = source.Enabled;
    // The centre handle is resolved by name among this collection's handles.
    FCenterHandle = nullptr;
    FCenterHandleName = source.CenterHandleName();
    FConnectedText = source.ConnectedCtrlHandlesList();
}

// ---------------------------------------------------------------------------------------------

TCtrlHandles::~TCtrlHandles() {
    Clear();
}

TCtrlHandle* TCtrlHandles::Add() {
    // The counter is shared by every collection, so generated names such as the class name
    // followed by 1, 2 and so on do not repeat within a run.
    static unsigned counter = 0;
    auto h = std::make_unique<TCtrlHandle>(this);
    h->Name =
        (FOwner ? FOwner->ClassName() : QStringLiteral("TGraph")) + QString::number(++counter);
    FItems.push_back(std::move(h));
    return FItems.back().get();
}

TCtrlHandle* TCtrlHandles::Add(const QString& name, THandleKind kind, double x, double y,
                               THandleAlgin align) {
    TCtrlHandle* h = Add();
    // An empty name keeps the generated one.
    if (!name.isEmpty())
        h->Name = name;
    h->Kind = kind;
    h->X = x;
    h->Y = y;
    h->Align = align;
    return h;
}

int TCtrlHandles::IndexOf(const TCtrlHandle* h) const {
    for (size_t i = 0; i < FItems.size(); ++i)
        if (FItems[i].get() == h)
            return int(i);
    return -1;
}

// This clears the pointers that others hold to h: centre handle references and the owner's
// FDownHandle. Connections are undone by the handle's destructor.
void TCtrlHandles::Forget(TCtrlHandle* h) {
    for (auto& other : FItems)
        if (other->FCenterHandle == h)
            other->FCenterHandle = nullptr;
    if (FOwner && FOwner->FDownHandle == h)
        FOwner->FDownHandle = nullptr;
}

void TCtrlHandles::Delete(int index) {
    if (index < 0 || index >= Count())
        return;
    Forget(FItems[size_t(index)].get());
    FItems.erase(FItems.begin() + index);
}

void TCtrlHandles::Clear() {
    ++FClearCount;
    // The press handle and centre references are dropped first, so no pointer is left aimed at a
    // handle that is being destroyed.
    if (FOwner)
        FOwner->FDownHandle = nullptr;
    for (auto& h : FItems)
        h->FCenterHandle = nullptr;
    FItems.clear();
}

TCtrlHandle* TCtrlHandles::ByName(const QString& name) const {
    // The match ignores case, and the first match wins.
    for (const auto& h : FItems)
        if (h->Name.compare(name, Qt::CaseInsensitive) == 0)
            return h.get();
    return nullptr;
}

TCtrlHandle* TCtrlHandles::ByKind(THandleKind kind) const {
    // The search runs from the end, so the last handle of the given kind wins.
    for (auto it = FItems.rbegin(); it != FItems.rend(); ++it)
        if ((*it)->Kind == kind)
            return it->get();
    return nullptr;
}

// ---------------------------------------------------------------------------------------------

TGraphList::~TGraphList() {
    Clear();
}

int TGraphList::GetGraphIndex(const TGraph* g) const {
    for (size_t i = 0; i < FItems.size(); ++i)
        if (FItems[i] == g)
            return int(i);
    return -1;
}

void TGraphList::Insert(int index, TGraph* g) {
    // An index out of range is clamped, so -1 inserts at the front and any index past the end
    // appends.
    index = std::clamp(index, 0, Count());
    FItems.insert(FItems.begin() + index, g);
}

bool TGraphList::Remove(TGraph* g) {
    auto it = std::find(FItems.begin(), FItems.end(), g);
    if (it == FItems.end())
        return false;
    FItems.erase(it);
    return true;
}

void TGraphList::Exchange(int i, int j) {
    if (i < 0 || j < 0 || i >= Count() || j >= Count())
        return;
    std::swap(FItems[size_t(i)], FItems[size_t(j)]);
}

void TGraphList::Move(int from, int to) {
    if (from < 0 || to < 0 || from >= Count() || to >= Count() || from == to)
        return;
    TGraph* g = FItems[size_t(from)];
    FItems.erase(FItems.begin() + from);
    FItems.insert(FItems.begin() + to, g);
}

void TGraphList::Clear() {
    // The list is swapped out first, so each child is deleted while this list is already empty.
    // Its FParent is cleared before the delete.
    std::vector<TGraph*> items;
    items.swap(FItems);
    for (TGraph* g : items) {
        g->FParent = nullptr;
        delete g;
    }
}

// ---------------------------------------------------------------------------------------------

namespace {

struct Registry {
    // Lookups are case-insensitive, and the original spelling is kept for RegisteredGraphClasses.
    QHash<QString, std::pair<QString, TGraphFactory>> byKey; // lower-case name -> (name, factory)
};

Registry& GetRegistry() {
    static Registry r;
    return r;
}

} // namespace

void RegisterStandardGraphClasses(); // graph_registry.cpp

static void EnsureStandardClasses() {
    static bool done = false;
    // The running flag stops recursion when RegisterStandardGraphClasses itself calls
    // RegisterGraphClass.
    static bool running = false;
    if (!done && !running) {
        running = true;
        RegisterStandardGraphClasses();
        done = true;
        running = false;
    }
}

void RegisterGraphClass(const QString& className, TGraphFactory factory) {
    // The standard classes go in first, so a later registration always wins.
    EnsureStandardClasses();
    // Inserting under an existing key replaces the earlier factory.
    GetRegistry().byKey.insert(className.toLower(), {className, std::move(factory)});
}

TGraph* CreateGraphByClassName(const QString& className) {
    EnsureStandardClasses();
    auto it = GetRegistry().byKey.constFind(className.toLower());
    // An entry with an empty factory is treated as if the class were not registered.
    if (it == GetRegistry().byKey.constEnd() || !it->second)
        return nullptr;
    return it->second();
}

bool IsGraphClassRegistered(const QString& className) {
    EnsureStandardClasses();
    return GetRegistry().byKey.contains(className.toLower());
}

QStringList RegisteredGraphClasses() {
    EnsureStandardClasses();
    QStringList names;
    for (const auto& v : GetRegistry().byKey)
        names << v.first;
    names.sort();
    return names;
}

// The result is in degrees, in the range 0 up to but not including 360, and a zero vector gives 0.
// For example, (0,-1) gives -90 from atan2, which becomes 270.
double VectorDirection(double dx, double dy) {
    if (dx == 0 && dy == 0)
        return 0;
    double d = std::atan2(dy, dx) * 180.0 / M_PI;
    if (d < 0)
        d += 360;
    if (d >= 360)
        d -= 360;
    return d;
}

} // namespace strellis
