#pragma once
// A document with host callbacks that count what the model asks for, for the model tests.

#include "model/document.h"
#include "model/shapes.h"

#include <gtest/gtest.h>

#include <cmath>

namespace strellis::testing {

class ModelTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetPixelSize(0.01);
        SetGridStep(0.25);
        root = doc.GraphRoot();
        root->OnRepaintRect = [this](TRootGraph*, double, double, double, double) { ++repaints; };
        root->OnUndoSaveState = [this](TRootGraph*) { ++undoPoints; };
        root->OnChangeFocus = [this](TRootGraph*, TGraph* g) {
            ++focusChanges;
            lastFocus = g;
        };
        root->OnGraphAddedEvent = [this](TRootGraph*, TGraph*) { ++added; };
        root->OnEditText = [this](TRootGraph*, TGraph* g) { editedText = g; };
    }

    template <typename T> T* Add(double l, double t, double w, double h, double angle = 0) {
        T* g = new T();
        root->AddGraph(g);
        g->SetGraphBounds(false, l, t, w, h, 0);
        if (angle != 0) // turned about its centre
            g->SetGraphBounds(false, l, t, w, h, angle);
        return g;
    }

    // Press, move in steps and release in document coordinates, as the viewer does.
    void Drag(double x0, double y0, double x1, double y1, TShiftState shift = {}, int steps = 4) {
        root->MouseDown(mbLeft, shift, x0, y0);
        for (int i = 1; i <= steps; ++i)
            root->MouseMove(TShiftState{ssLeft}, x0 + (x1 - x0) * i / steps,
                            y0 + (y1 - y0) * i / steps);
        root->MouseUp(mbLeft, {}, x1, y1);
    }
    void Click(double x, double y, TShiftState shift = {}) {
        root->MouseDown(mbLeft, shift, x, y);
        root->MouseUp(mbLeft, shift, x, y);
    }

    static TGPPointF Doc(const TGraph* g, double x, double y) { return g->FromGraphCoord(x, y); }

    TDocument doc;
    TRootGraph* root = nullptr;
    int repaints = 0;
    int undoPoints = 0;
    int focusChanges = 0;
    int added = 0;
    TGraph* lastFocus = nullptr;
    TGraph* editedText = nullptr;
};

#define EXPECT_PT(p, x, y)                                                                         \
    do {                                                                                           \
        EXPECT_NEAR((p).X, (x), 1e-3);                                                             \
        EXPECT_NEAR((p).Y, (y), 1e-3);                                                             \
    } while (0)

} // namespace strellis::testing
