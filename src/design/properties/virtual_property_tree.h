#pragma once
// The property panel: a two-column list of named values under category headings, edited in
// place with an editor per value type. It shows the focused element of a document (or the label
// stock summary when nothing is focused) and applies committed values to the element.

#include "app/language/language.h"
#include "design/properties/graph_properties.h"
#include "design/properties/property_fields.h"

#include <QList>
#include <QPointer>
#include <QStringList>
#include <QTreeView>
#include <QVariant>
#include <QWidget>

#include <functional>
#include <optional>

namespace strellis {
class TDocument;
class TGraph;
} // namespace strellis

namespace strellis::design {

class TPropertyModel;
class TPropertyDelegate;
class TDocumentEditor;

class TVirtualPropertyTree : public QWidget {
    Q_OBJECT
public:
    explicit TVirtualPropertyTree(TLanguage& language, QWidget* parent = nullptr);
    ~TVirtualPropertyTree() override;

    // --- the element shown ----------------------------------------------------------------------
    // The document whose unit and label stock the panel uses (not owned); clears the elements.
    void SetDocument(TDocument* document);
    TDocument* Document() const { return FDocument; }
    // Header texts of the data table's columns, offered to data-bound rows.
    void SetDataColumns(const QStringList& columns);
    // The selection and its focused element; the panel shows the focused one (the label
    // summary without one) and applies edits to it.
    void SetGraphs(const QList<TGraph*>& selection, TGraph* focused);
    TGraph* FocusedGraph() const { return FFocused; }
    // Whether a printer is installed, for the summary (asked of the system when not set).
    void SetHasPrinters(bool value) { FHasPrinters = value; }
    // Follows a design surface: its document, focus, selection, undo and redo; each change
    // made here records one undo step on it first.
    void FollowEditor(TDocumentEditor* editor);
    // Rebuilds the rows for the current element (after any change made elsewhere, a unit or
    // language switch).
    void UpdateGraphProperties();

    // Called before a value is applied (one undo step per change).
    std::function<void()> BeforeChange;
    // Called after a data binding changed: reload the current data row into data elements.
    std::function<void()> RefreshDataGraphs;

    // --- the generic list -----------------------------------------------------------------------
    TPropertyFields& Fields() { return FFields; }
    TPropertyTreeOptions& Options() { return FOptions; }
    const TLanguage& Language() const { return FLanguage; }
    // Hides the editors, regroups the rows under their categories and resets the tree.
    void RefreshFields();
    void ClearFields();
    int GetFieldIndex(const QString& name) const { return FFields.GetFieldIndex(name); }
    // Model index of a row's value cell (column 1), for tests and keyboard navigation.
    QModelIndex ValueIndex(int fieldIndex) const;
    QTreeView* Tree() const { return FTree; }
    // Commits a value to a row as an editor does (text, index, flag, colour or font).
    void CommitValue(int fieldIndex, const QVariant& value);
    // Shows a warning owned by the panel.
    void ShowMessage(const QString& text);

signals:
    // Raised after a row's value was committed (also when the value was kept).
    void NewText(int fieldIndex);
    // An element was changed through the panel.
    void Changed();

private slots:
    void ProcessCommits();

private:
    TPropertyContext Context() const;
    void ApplyField(int fieldIndex);

    TLanguage& FLanguage;
    TPropertyFields FFields;
    TPropertyTreeOptions FOptions;
    QTreeView* FTree = nullptr;
    TPropertyModel* FModel = nullptr;
    TPropertyDelegate* FDelegate = nullptr;
    TDocument* FDocument = nullptr;
    QPointer<TDocumentEditor> FEditor;
    TGraph* FFocused = nullptr;
    QList<TGraph*> FSelection;
    QStringList FDataColumns;
    std::optional<bool> FHasPrinters;
    QList<QPair<int, QVariant>> FPending;
    bool FCommitQueued = false;
    bool FBusy = false;
};

} // namespace strellis::design
