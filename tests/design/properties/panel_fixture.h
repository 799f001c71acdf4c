#pragma once
// A property panel following a design surface over an example project, with helpers that drive
// the real editors and answer the dialogs and message boxes they open.

#include "app/language/language.h"
#include "app/project/label_project.h"
#include "design/properties/virtual_property_tree.h"
#include "design/surface/document_editor.h"
#include "model/document.h"

#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include <gtest/gtest.h>

#include <functional>

namespace strellis::testing {

// Runs `act` on the first modal window that opens (polling), e.g. to fill and accept a dialog.
class ModalHandler {
public:
    explicit ModalHandler(std::function<void(QWidget*)> act) : FAct(std::move(act)) {
        QObject::connect(&FTimer, &QTimer::timeout, [this] {
            if (QWidget* w = QApplication::activeModalWidget()) {
                FTimer.stop();
                Seen = true;
                FAct(w);
            }
        });
        FTimer.start(10);
    }
    bool Seen = false;

private:
    std::function<void(QWidget*)> FAct;
    QTimer FTimer;
};

// Records the text of the next message box and closes it.
class MessageCatcher {
public:
    MessageCatcher()
        : FHandler([this](QWidget* w) {
              if (auto* box = qobject_cast<QMessageBox*>(w)) {
                  Text = box->text();
                  box->accept();
              } else {
                  w->close();
              }
          }) {}
    QString Text;

private:
    ModalHandler FHandler;
};

class PanelTest : public ::testing::Test {
protected:
    void SetUp() override {
        project.Open(QStringLiteral(STRELLIS_SOURCE_DIR "/examples/price-labels.kzt7"));
        project.UpdateDataGraphs(1, QStringLiteral("1"));
        editor.resize(500, 400);
        editor.SetDocument(&project.Document());
        panel.SetHasPrinters(false);
        panel.SetDataColumns(project.Table().GetDataColumns());
        panel.RefreshDataGraphs = [this] {
            project.UpdateDataGraphs(project.Table().CurrentRow(), QStringLiteral("1"));
        };
        panel.FollowEditor(&editor);
        panel.resize(300, 640);
        panel.show();
    }

    TDocument& Doc() { return project.Document(); }
    TGraph* Element(int i) { return Doc().GraphRoot()->Graphs().Items(i); }
    void Focus(TGraph* g) {
        editor.SetFocusedGraph(g);
        Settle();
    }
    static void Settle() {
        for (int i = 0; i < 5; ++i)
            QApplication::processEvents();
    }

    QStringList Captions() {
        QStringList names;
        for (int i = 0; i < panel.Fields().Count(); ++i)
            names << panel.Fields().Field(i).Name;
        return names;
    }
    int Row(const QString& caption) {
        const int i = panel.GetFieldIndex(caption);
        EXPECT_GE(i, 0) << "no row " << caption.toStdString() << " in "
                        << Captions().join(QStringLiteral(", ")).toStdString();
        return i;
    }
    QString Shown(const QString& caption) {
        const int i = panel.GetFieldIndex(caption);
        return i < 0 ? QStringLiteral("<missing>")
                     : panel.Tree()->model()->data(panel.ValueIndex(i)).toString();
    }
    // Focuses the row, as a click does, and returns the editor shown over its value.
    template <typename W> W* OpenEditor(const QString& caption) {
        const QModelIndex index = panel.ValueIndex(Row(caption));
        panel.Tree()->setFocus();
        panel.Tree()->setCurrentIndex(QModelIndex());
        panel.Tree()->setCurrentIndex(index);
        Settle();
        auto* w = qobject_cast<W*>(panel.Tree()->indexWidget(index));
        EXPECT_NE(w, nullptr) << "no editor of the expected kind for " << caption.toStdString();
        return w;
    }

    TLanguage language;
    app::TLabelProject project;
    design::TDocumentEditor editor;
    design::TVirtualPropertyTree panel{language};
};

} // namespace strellis::testing
