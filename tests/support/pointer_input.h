#pragma once
// Pointer gestures on a design surface, sent to its drawing area as the window system would,
// at document coordinates.

#include "design/surface/document_editor.h"
#include "model/graph.h"

#include <QApplication>
#include <QMouseEvent>

#include <gtest/gtest.h>

namespace strellis::testing {

inline void Mouse(design::TDocumentEditor& e, QEvent::Type type, QPointF pos,
                  Qt::MouseButton button, Qt::MouseButtons buttons,
                  Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QWidget* vp = e.viewport();
    QMouseEvent ev(type, pos, vp->mapToGlobal(pos), button, buttons, mods);
    QApplication::sendEvent(vp, &ev);
}

inline QPointF Screen(const design::TDocumentEditor& e, QPointF doc) {
    return e.Metrics().DocumentToScreen(doc.x(), doc.y());
}

// Press at `from`, move in steps, release at `to` (document coordinates).
inline void Drag(design::TDocumentEditor& e, QPointF from, QPointF to, int steps = 6) {
    const QPointF a = Screen(e, from), b = Screen(e, to);
    Mouse(e, QEvent::MouseButtonPress, a, Qt::LeftButton, Qt::LeftButton);
    for (int i = 1; i <= steps; ++i)
        Mouse(e, QEvent::MouseMove, a + (b - a) * i / steps, Qt::NoButton, Qt::LeftButton);
    Mouse(e, QEvent::MouseButtonRelease, b, Qt::LeftButton, Qt::NoButton);
}

inline void Click(design::TDocumentEditor& e, QPointF doc,
                  Qt::KeyboardModifiers mods = Qt::NoModifier) {
    const QPointF p = Screen(e, doc);
    Mouse(e, QEvent::MouseMove, p, Qt::NoButton, Qt::NoButton, mods);
    Mouse(e, QEvent::MouseButtonPress, p, Qt::LeftButton, Qt::LeftButton, mods);
    Mouse(e, QEvent::MouseButtonRelease, p, Qt::LeftButton, Qt::NoButton, mods);
}

inline void DoubleClick(design::TDocumentEditor& e, QPointF doc) {
    const QPointF p = Screen(e, doc);
    Mouse(e, QEvent::MouseButtonPress, p, Qt::LeftButton, Qt::LeftButton);
    Mouse(e, QEvent::MouseButtonRelease, p, Qt::LeftButton, Qt::NoButton);
    Mouse(e, QEvent::MouseButtonDblClick, p, Qt::LeftButton, Qt::LeftButton);
    Mouse(e, QEvent::MouseButtonRelease, p, Qt::LeftButton, Qt::NoButton);
}

// The document position of a handle of an element (its screen position once drawn).
inline QPointF HandlePos(TGraph* g, THandleKind kind) {
    TCtrlHandle* h = g->HandleByKind(kind);
    EXPECT_NE(h, nullptr);
    if (!h)
        return {};
    const TGPPointF p = g->FromGraphCoord(h->X, h->Y);
    return {p.X, p.Y};
}

} // namespace strellis::testing
