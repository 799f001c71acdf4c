/*
 * Builds the property panel: a two-level item model over the panel's rows (category headings at
 * the top, one child per row), a delegate that makes each row kind's editor and dialog, and the
 * panel widget that fills the rows from the focused graph of a document and writes committed
 * values back to it. Model and delegate hold the same TPropertyFields object the panel owns, so
 * every change to its rows must be followed by RefreshFields, which resets the model. A value
 * flows from an editor or dialog to CommitValue, then through a queued ProcessCommits to
 * TPropertyFields::Commit, then to ApplyField (check, undo step, apply). After that,
 * UpdateGraphProperties rebuilds all rows from the graph. Commits are queued so no editor sees its
 * row rebuilt while it is still handling an event.
 */
#include "design/properties/virtual_property_tree.h"

#include "app/language/language.h"
#include "design/properties/property_editors.h"
#include "design/surface/document_editor.h"
#include "design/widgets/prompts.h"
#include "layout/printers.h"
#include "model/barcode_graph.h"
#include "model/document.h"
#include "model/graph.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QFontDialog>
#include <QHeaderView>
#include <QImageReader>
#include <QMessageBox>
#include <QPainter>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include <algorithm>

namespace strellis::design {

namespace {
// Background of the tree and of read-only text editors, so a read-only editor blends into the
// panel.
const QColor kPanelColor(234, 242, 251);
const QColor kGridColor(192, 192, 192);
// Indentation step of the tree, which the caption column's width also counts.
constexpr int kMarginColumn = 15;
} // namespace

// ---------------------------------------------------------------------------------------------
// Model: one top-level row per category, one child per field; column 0 the caption, column 1
// the value.

class TPropertyModel : public QAbstractItemModel {
public:
    // The model holds a reference to the owner's rows and a snapshot of their categories,
    // refreshed only by Reset.
    TPropertyModel(TVirtualPropertyTree* owner, TPropertyFields& fields)
        : QAbstractItemModel(owner), FOwner(owner), FFields(fields) {}

    // The snapshot is taken between begin and end of the reset so views drop every old index
    // first; without a Reset after the rows change, FieldOf would map through stale row lists.
    void Reset() {
        beginResetModel();
        FCategories = FFields.Categories();
        endResetModel();
    }

    // Internal ids encode the level: 0 for a category row, c + 1 for a field row under category c.
    // Example: row 1 with id 1 is Fields[1] of category 0; rows beyond the list give -1.
    int FieldOf(const QModelIndex& index) const {
        if (!index.isValid() || index.internalId() == 0)
            return -1;
        const auto& cat = FCategories.at(size_t(index.internalId() - 1));
        return index.row() < int(cat.Fields.size()) ? cat.Fields[size_t(index.row())] : -1;
    }

    // Linear search over all categories; gives an invalid index when no category lists the row, as
    // after ClearFields.
    QModelIndex IndexOfField(int field, int column) const {
        for (size_t c = 0; c < FCategories.size(); ++c) {
            const auto& f = FCategories[c].Fields;
            const auto it = std::find(f.begin(), f.end(), field);
            if (it != f.end())
                return createIndex(int(it - f.begin()), column, quintptr(c + 1));
        }
        return {};
    }

    QModelIndex index(int row, int column, const QModelIndex& parent) const override {
        if (!hasIndex(row, column, parent))
            return {};
        if (!parent.isValid())
            return createIndex(row, column, quintptr(0));
        // A child's id is its parent's row plus one, the encoding FieldOf and parent decode.
        return createIndex(row, column, quintptr(parent.row() + 1));
    }
    QModelIndex parent(const QModelIndex& index) const override {
        if (!index.isValid() || index.internalId() == 0)
            return {};
        // A field row's parent is the category row at id - 1, in column 0.
        return createIndex(int(index.internalId() - 1), 0, quintptr(0));
    }
    int rowCount(const QModelIndex& parent) const override {
        if (!parent.isValid())
            return int(FCategories.size());
        // Only column 0 of a category row has children; field rows have none.
        if (parent.internalId() == 0 && parent.column() == 0)
            return int(FCategories.at(size_t(parent.row())).Fields.size());
        return 0;
    }
    int columnCount(const QModelIndex&) const override { return 2; }

    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid())
            return {};
        // Heading rows show their name in column 0 and a bold copy of the panel's font in every
        // column.
        if (index.internalId() == 0) {
            if (role == Qt::DisplayRole && index.column() == 0)
                return FCategories.at(size_t(index.row())).Name;
            if (role == Qt::FontRole) {
                QFont font = FOwner->font();
                font.setBold(true);
                return font;
            }
            return {};
        }
        const int i = FieldOf(index);
        if (i < 0)
            return {};
        const TField& f = FFields.Field(i);
        if (index.column() == 0)
            return role == Qt::DisplayRole ? QVariant(f.Name) : QVariant();
        switch (role) {
        case Qt::DisplayRole:
            // Yes/no rows read in the current language.
            if (f.DataType == dtBoolean)
                return FOwner->Language().FixedText(f.Data.toBool() ? QStringLiteral("True")
                                                                    : QStringLiteral("False"));
            // Other rows show the same text the editor starts from.
            return TPropertyFields::DisplayText(f);
        case Qt::EditRole:
            return TPropertyFields::DisplayText(f);
        case Qt::DecorationRole:
            // Colour rows get a 12x12 opaque swatch of the stored colour with a grey outline.
            if (f.DataType == dtColor) {
                QPixmap swatch(12, 12);
                swatch.fill(ColorFromBgr(f.Data.toUInt()));
                QPainter p(&swatch);
                p.setPen(Qt::gray);
                p.drawRect(0, 0, 11, 11);
                return swatch;
            }
            return {};
        case Qt::ForegroundRole:
            return f.DataType == dtConstText ? QVariant(QColor(80, 80, 80)) : QVariant();
        default:
            return {};
        }
    }

    Qt::ItemFlags flags(const QModelIndex& index) const override {
        if (!index.isValid())
            return Qt::NoItemFlags;
        // Heading rows can be neither selected nor edited; only the value column of a field row is
        // editable.
        if (index.internalId() == 0)
            return Qt::ItemIsEnabled;
        Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
        if (index.column() == 1)
            flags |= Qt::ItemIsEditable;
        return flags;
    }

    bool setData(const QModelIndex& index, const QVariant& value, int role) override {
        const int i = FieldOf(index);
        if (i < 0 || role != Qt::EditRole)
            return false;
        // Only a changed text is a commit.
        if (value.toString() == TPropertyFields::DisplayText(FFields.Field(i)))
            return false;
        // The value is only queued here; true is returned before the row is actually checked or
        // stored.
        FOwner->CommitValue(i, value);
        return true;
    }

private:
    TVirtualPropertyTree* FOwner;
    TPropertyFields& FFields;
    std::vector<TCategory> FCategories;
};

// ---------------------------------------------------------------------------------------------
// Delegate: the editor of each row type, the grid lines and the row height.

class TPropertyDelegate : public QStyledItemDelegate {
public:
    TPropertyDelegate(TVirtualPropertyTree* owner, TPropertyModel* model)
        : QStyledItemDelegate(owner), FOwner(owner), FModel(model) {}

    // Gives no editor for heading rows or the caption column. Combo boxes and check boxes commit
    // as they change, while the text-based editors commit through setModelData.
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&,
                          const QModelIndex& index) const override {
        const int i = FModel->FieldOf(index);
        if (i < 0 || index.column() != 1)
            return nullptr;
        const TField& f = FOwner->Fields().Field(i);
        const bool readOnly = FOwner->Options().ReadOnlyEditor;
        QWidget* editor = nullptr;
        switch (f.DataType) {
        case dtInteger:
        case dtExtended: {
            auto* spin = f.DataType == dtInteger
                             ? new TSpinEdit(f.MinIntValue, f.MaxIntValue, f.IncInt, -1, parent)
                             : new TSpinEdit(f.MinExtValue, f.MaxExtValue, f.IncExt, 3, parent);
            spin->setReadOnly(readOnly);
            editor = spin;
            break;
        }
        case dtCombo: {
            auto* combo = new QComboBox(parent);
            combo->addItems(f.ComboItems);
            // The index is set before the signal is connected, and activated fires only on a user
            // choice, so opening the editor commits nothing.
            combo->setCurrentIndex(f.Data.toInt());
            combo->setEnabled(!readOnly);
            QObject::connect(combo, &QComboBox::activated, FOwner,
                             [owner = FOwner, i](int item) { owner->CommitValue(i, item); });
            editor = combo;
            break;
        }
        case dtBoolean: {
            auto* check = new QCheckBox(parent);
            check->setAutoFillBackground(true);
            // Checked before connecting because toggled also fires on a programmatic change, which
            // would commit the row's own value.
            check->setChecked(f.Data.toBool());
            check->setEnabled(!readOnly);
            QObject::connect(check, &QCheckBox::toggled, FOwner,
                             [owner = FOwner, i](bool on) { owner->CommitValue(i, on); });
            editor = check;
            break;
        }
        case dtConstText: {
            // A plain read-only line edit: setModelData skips read-only edits, so this row never
            // commits.
            auto* edit = new QLineEdit(parent);
            edit->setFrame(false);
            edit->setReadOnly(true);
            QPalette pal = edit->palette();
            pal.setColor(QPalette::Base, kPanelColor);
            edit->setPalette(pal);
            editor = edit;
            break;
        }
        case dtString: {
            auto* edit = new TEllipsisEdit(parent);
            // Plain text rows use the same edit with its button hidden.
            edit->Button()->setVisible(false);
            edit->setReadOnly(readOnly);
            editor = edit;
            break;
        }
        default: {
            auto* edit = new TEllipsisEdit(parent);
            // Memo, colour, font and file rows get the ellipsis button; font rows cannot be typed
            // into, so their font changes only through the dialog.
            edit->setReadOnly(readOnly || f.DataType == dtFont);
            edit->Button()->setEnabled(!readOnly);
            // The view may close the editor while a dialog is open (the editor loses the
            // focus): the dialog gets a guarded pointer.
            QObject::connect(
                edit, &TEllipsisEdit::EllipsisClicked, FOwner,
                [this, i, edit = QPointer<TEllipsisEdit>(edit)] { OpenDialog(i, edit); });
            editor = edit;
            break;
        }
        }
        // Every editor gets this name, whatever its kind.
        editor->setObjectName(QStringLiteral("PropertyEditor"));
        return editor;
    }

    // Spin and line edits are reloaded from the row's display text; combo boxes and check boxes
    // match neither cast and keep the state set when they were created.
    void setEditorData(QWidget* editor, const QModelIndex& index) const override {
        const int i = FModel->FieldOf(index);
        if (i < 0)
            return;
        const TField& f = FOwner->Fields().Field(i);
        const QString text = TPropertyFields::DisplayText(f);
        if (auto* spin = qobject_cast<TSpinEdit*>(editor))
            spin->SetText(text);
        else if (auto* edit = qobject_cast<QLineEdit*>(editor))
            edit->setText(text);
    }

    // Spin edits always send their text and setData drops it when unchanged. Read-only line edits
    // (constant text, font rows, or the read-only option) send nothing.
    void setModelData(QWidget* editor, QAbstractItemModel* model,
                      const QModelIndex& index) const override {
        // Combo boxes and check boxes commit as they change.
        if (auto* spin = qobject_cast<TSpinEdit*>(editor))
            model->setData(index, spin->Text(), Qt::EditRole);
        else if (auto* edit = qobject_cast<QLineEdit*>(editor); edit && !edit->isReadOnly())
            model->setData(index, edit->text(), Qt::EditRole);
    }

    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                              const QModelIndex&) const override {
        // One pixel inside the cell, two in from the left.
        editor->setGeometry(option.rect.adjusted(2, 1, -1, -1));
    }

    // Rows are the font's height plus 6 pixels, at least 16.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        size.setHeight(std::max(16, option.fontMetrics.height() + 6));
        return size;
    }

    // Grid lines: a bottom line under every cell, and a divider right of the caption on field rows
    // only, since heading rows span both columns.
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        QStyledItemDelegate::paint(painter, option, index);
        painter->save();
        painter->setPen(kGridColor);
        const QRect r = option.rect;
        painter->drawLine(r.bottomLeft(), r.bottomRight());
        if (index.column() == 0 && index.parent().isValid())
            painter->drawLine(r.topRight(), r.bottomRight());
        painter->restore();
    }

private:
    // The dialog of a row's ellipsis button; a value chosen there is committed at once and
    // shown in the row's editor if that is still open.
    void OpenDialog(int i, const QPointer<TEllipsisEdit>& edit) const {
        // A copy, because the dialogs below run their own event loop, where queued commits may
        // rebuild the rows.
        const TField f = FOwner->Fields().Field(i);
        switch (f.DataType) {
        case dtColor: {
            // The alpha is offered and preset only when the row names an alpha row; otherwise the
            // colour starts opaque.
            QColorDialog dialog(ColorFromBgr(f.Data.toUInt(), f.AlphaTag >= 0 ? f.Alpha : 255),
                                FOwner);
            dialog.setObjectName(QStringLiteral("PropertyColorDialog"));
            dialog.setOption(QColorDialog::DontUseNativeDialog);
            dialog.setOption(QColorDialog::ShowAlphaChannel, f.AlphaTag >= 0);
            if (dialog.exec() == QDialog::Accepted)
                FOwner->CommitValue(i, QVariant::fromValue(dialog.currentColor()));
            break;
        }
        case dtFont: {
            QFontDialog dialog(f.Data.value<TFontInfo>().Font, FOwner);
            dialog.setObjectName(QStringLiteral("PropertyFontDialog"));
            dialog.setOption(QFontDialog::DontUseNativeDialog);
            if (dialog.exec() == QDialog::Accepted) {
                // Only the font is replaced; the colour kept in the row's TFontInfo is committed
                // unchanged.
                TFontInfo info = f.Data.value<TFontInfo>();
                info.Font = dialog.currentFont();
                FOwner->CommitValue(i, QVariant::fromValue(info));
            }
            break;
        }
        case dtFileName:
        case dtPicFileName: {
            // An empty filter for plain file rows. For picture rows, formats such as png and jpg
            // give "Pictures (*.png *.jpg);;All files (*)".
            QString filter;
            if (f.DataType == dtPicFileName) {
                QStringList patterns;
                for (const QByteArray& format : QImageReader::supportedImageFormats())
                    patterns << QStringLiteral("*.") + QString::fromLatin1(format);
                filter = QStringLiteral("Pictures (%1);;All files (*)").arg(patterns.join(' '));
            }
            const QString path =
                PromptsFor(FOwner).ChooseOpenFile(FOwner, f.Name, QString(), filter);
            // An empty path means the dialog was cancelled and nothing is committed.
            if (!path.isEmpty()) {
                // The editor may have closed while the dialog was open; the text is set only if it
                // still exists, and the commit goes ahead either way.
                if (edit)
                    edit->setText(path);
                FOwner->CommitValue(i, path);
            }
            break;
        }
        case dtMemoText: {
            // No value when the text dialog is cancelled.
            if (const std::optional<QString> text =
                    PromptsFor(FOwner).EditText(FOwner, QString(), f.Data.toString())) {
                if (edit)
                    edit->setText(*text);
                FOwner->CommitValue(i, *text);
            }
            break;
        }
        default:
            break;
        }
    }

    TVirtualPropertyTree* FOwner;
    TPropertyModel* FModel;
};

// ---------------------------------------------------------------------------------------------

TVirtualPropertyTree::TVirtualPropertyTree(TLanguage& language, QWidget* parent)
    : QWidget(parent), FLanguage(language) {
    setObjectName(QStringLiteral("VPT_Properties"));
    FTree = new QTreeView(this);
    FTree->setObjectName(QStringLiteral("PropertyTree"));
    // Model and delegate are parented to the panel and share its rows.
    FModel = new TPropertyModel(this, FFields);
    FDelegate = new TPropertyDelegate(this, FModel);
    FTree->setModel(FModel);
    FTree->setItemDelegate(FDelegate);
    FTree->setHeaderHidden(true);
    FTree->setIndentation(kMarginColumn);
    FTree->setRootIsDecorated(true);
    FTree->setUniformRowHeights(true);
    FTree->setAllColumnsShowFocus(true);
    FTree->setSelectionBehavior(QAbstractItemView::SelectRows);
    // CurrentChanged opens an editor as soon as a value cell becomes current, which the redirect
    // below relies on.
    FTree->setEditTriggers(QAbstractItemView::CurrentChanged | QAbstractItemView::SelectedClicked |
                           QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    FTree->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    FTree->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    FTree->header()->setStretchLastSection(true);
    QPalette pal = FTree->palette();
    pal.setColor(QPalette::Base, kPanelColor);
    pal.setColor(QPalette::AlternateBase, kPanelColor);
    pal.setColor(QPalette::Highlight, QColor(204, 224, 246));
    pal.setColor(QPalette::HighlightedText, Qt::black);
    FTree->setPalette(pal);
    // A row focused by the keyboard or the mouse opens its editor in the value cell.
    connect(FTree->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) {
                // A field row made current in its caption column is moved to its value column, so
                // its editor opens; heading rows have no parent and are left alone.
                if (current.isValid() && current.column() == 0 && current.parent().isValid())
                    FTree->setCurrentIndex(current.siblingAtColumn(1));
            });
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(FTree);
}

TVirtualPropertyTree::~TVirtualPropertyTree() {
    // The view goes first: closing an open editor reads the rows, which die with this object.
    delete FTree;
    // Cleared so nothing later reaches the deleted view through this pointer.
    FTree = nullptr;
}

// Graph pointers and queued commits belong to the previous document, so they are dropped before
// the rows are rebuilt.
void TVirtualPropertyTree::SetDocument(TDocument* document) {
    FDocument = document;
    FFocused = nullptr;
    FSelection.clear();
    FPending.clear();
    UpdateGraphProperties();
}

void TVirtualPropertyTree::FollowEditor(TDocumentEditor* editor) {
    // Removes every connection from the previous editor to this panel, including the lambdas
    // below.
    if (FEditor)
        disconnect(FEditor, nullptr, this, nullptr);
    FEditor = editor;
    if (!editor)
        return;
    // Takes the editor's current document and graphs; SetGraphs also drops queued commits and
    // rebuilds the rows.
    const auto follow = [this] {
        if (!FEditor)
            return;
        if (FEditor->Document() != FDocument)
            FDocument = FEditor->Document();
        SetGraphs(FEditor->SelectedGraphs(), FEditor->FocusedGraph());
    };
    connect(editor, &TDocumentEditor::FocusChanged, this, follow);
    connect(editor, &TDocumentEditor::SelectionChanged, this, follow);
    connect(editor, &TDocumentEditor::DocumentReplaced, this, follow);
    // Every length row shows the document's unit.
    connect(editor, &TDocumentViewer::UnitTypeChanged, this, follow);
    // Once the editor is gone, its document and graphs are dropped and the rows are rebuilt from
    // nothing.
    connect(editor, &QObject::destroyed, this, [this] {
        FDocument = nullptr;
        SetGraphs({}, nullptr);
    });
    // ApplyField calls this just before a checked value is applied, so each applied change becomes
    // one undo step.
    BeforeChange = [this] {
        if (FEditor)
            FEditor->SaveUndoState();
    };
    FDocument = editor->Document();
    // Fills the rows at once, without waiting for the editor's first signal.
    follow();
}

void TVirtualPropertyTree::SetDataColumns(const QStringList& columns) {
    // An identical list keeps the rows as they are.
    if (columns == FDataColumns)
        return;
    FDataColumns = columns;
    UpdateGraphProperties();
}

void TVirtualPropertyTree::SetGraphs(const QList<TGraph*>& selection, TGraph* focused) {
    FSelection = selection;
    FFocused = focused;
    FPending.clear();
    UpdateGraphProperties();
}

TPropertyContext TVirtualPropertyTree::Context() const {
    TPropertyContext c;
    c.Language = &FLanguage;
    // Without a document, lengths read in millimetres and there are no page options.
    c.Unit = FDocument ? FDocument->UnitType() : Millimeter;
    c.DataColumns = FDataColumns;
    c.PageOptions = FDocument ? FDocument->PageOptions() : nullptr;
    // False until the printers have been probed.
    c.HasPrinters = FHasPrinters.value_or(false);
    return c;
}

void TVirtualPropertyTree::UpdateGraphProperties() {
    // Following an editor, take its document and graphs now: after an undo or a new project
    // the pointers held here are stale, and the window may ask before the editor's own
    // signal has reached the panel.
    if (FEditor) {
        FDocument = FEditor->Document();
        TGraph* focused = FEditor->FocusedGraph();
        // Queued commits hold row indexes of the previous graph's rows; they are dropped so they
        // cannot land on another graph's rows.
        if (focused != FFocused)
            FPending.clear();
        FFocused = focused;
        FSelection = FEditor->SelectedGraphs();
    }
    // The optional is tested for having a value, so the probe runs at most once, even when it
    // finds no printers. It runs only with a document and no focused graph.
    if (!FFocused && !FHasPrinters && FDocument)
        FHasPrinters = TAdvPrinter().HasPrinters();
    // Keep the row the user is on across the rebuild.
    int currentTag = -1;
    // The tag is kept, not the index, because row indexes change across the rebuild; rows with tag
    // -1 are not restored.
    const QModelIndex current = FTree->currentIndex();
    if (const int i = FModel->FieldOf(current); i >= 0)
        currentTag = FFields.Field(i).Tag;
    // A barcode's bar sizes follow its box and the document's unit once drawn: fitted now,
    // the rows show what the label will print, also before the next drawing.
    if (auto* barcode = dynamic_cast<TBarcodeGraph*>(FFocused); barcode && FDocument)
        barcode->FitSymbolToBox();
    // With a document but no focused graph, the rows are still filled, with a null graph.
    if (FDocument)
        FillGraphProperties(FFields, FFocused, Context());
    else
        FFields.ClearFields();
    RefreshFields();
    if (currentTag >= 0) {
        const int i = FFields.FieldIndexOfTag(currentTag);
        if (i >= 0)
            FTree->setCurrentIndex(ValueIndex(i)); // the user stays on the row
    }
}

void TVirtualPropertyTree::ClearFields() {
    FFields.ClearFields();
    RefreshFields();
}

void TVirtualPropertyTree::RefreshFields() {
    // Reset first, since the model's category snapshot must match the new rows before the view is
    // expanded.
    FModel->Reset();
    FTree->expandAll();
    for (int r = 0; r < FModel->rowCount({}); ++r)
        FTree->setFirstColumnSpanned(r, {}, true);
    // First column: room for the widest caption in the current language as the style draws
    // it (its text margins on both sides), beside the indentation of a row under its heading
    // (two steps when the headings have branch marks), and a few pixels to spare.
    const QFontMetrics fm(FTree->font());
    int widest = 0;
    for (int i = 0; i < FFields.Count(); ++i)
        widest = std::max(widest, fm.horizontalAdvance(FFields.Field(i).Name));
    const int textMargin =
        FTree->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, FTree) + 1;
    const int indent = FTree->indentation() * (FTree->rootIsDecorated() ? 2 : 1);
    // Example: a widest caption of 80 pixels, a focus margin of 2 (so textMargin 3) and
    // indentation 15 doubled give 80 + 6 + 30 + 6 = 122 pixels.
    FTree->setColumnWidth(0, widest + 2 * textMargin + indent + 6);
}

QModelIndex TVirtualPropertyTree::ValueIndex(int fieldIndex) const {
    return FModel->IndexOfField(fieldIndex, 1);
}

void TVirtualPropertyTree::CommitValue(int fieldIndex, const QVariant& value) {
    // Several commits made before the event loop runs are applied together, in order, by one
    // queued call.
    FPending.append({fieldIndex, value});
    if (!FCommitQueued) {
        FCommitQueued = true;
        // Applied from the event loop, so an editor never sees its row rebuilt under it.
        QMetaObject::invokeMethod(this, "ProcessCommits", Qt::QueuedConnection);
    }
}

// The queued flag is cleared first, so a commit made during this run queues another call.
void TVirtualPropertyTree::ProcessCommits() {
    FCommitQueued = false;
    // A call that arrives while a run is busy returns at once, leaving its commits in FPending.
    if (FBusy)
        return;
    FBusy = true;
    // A copy is taken and cleared before the loop, so commits made while a message box runs go to
    // a later batch.
    const auto pending = FPending;
    FPending.clear();
    bool rebuild = false;
    for (const auto& [index, value] : pending) {
        // Rows queued before a rebuild may no longer exist.
        if (index < 0 || index >= FFields.Count())
            continue;
        const TCommitResult result = FFields.Commit(index, value, FOptions);
        if (!result.Error.isEmpty())
            ShowMessage(result.Error);
        // Emitted for every commit, including refused ones.
        emit NewText(index);
        if (result.Error.isEmpty() && result.Stored)
            ApplyField(index);
        // Any commit rebuilds the rows, so a refused value is replaced by the stored one.
        rebuild = true;
    }
    FBusy = false;
    if (rebuild)
        UpdateGraphProperties();
}

void TVirtualPropertyTree::ApplyField(int fieldIndex) {
    if (!FFocused || !FDocument)
        return;
    // A copy of the row; the graph is changed only through ApplyGraphProperty.
    const TField field = FFields.Field(fieldIndex);
    const TPropertyContext context = Context();
    try {
        // Refused values are found before the undo step, so they leave no empty step behind.
        CheckGraphProperty(FFocused, field, context);
        if (BeforeChange)
            BeforeChange();
        // A change that touches data-bound graphs asks the owner to refresh them, when a handler
        // is set.
        const TApplyEffect effect = ApplyGraphProperty(FFocused, field, context);
        if (effect.RefreshData && RefreshDataGraphs)
            RefreshDataGraphs();
        if (FEditor)
            FEditor->update();
    } catch (const EPropertyRefused& refused) {
        ShowMessage(refused.Message);
    }
    // Emitted whether the value was applied or refused.
    emit Changed();
}

void TVirtualPropertyTree::ShowMessage(const QString& text) {
    // A modal warning under the options' title; its own event loop can run queued commits.
    QMessageBox box(QMessageBox::Warning, FOptions.ErrorTitle, text, QMessageBox::Ok, this);
    box.setObjectName(QStringLiteral("PropertyErrorBox"));
    box.exec();
}

} // namespace strellis::design
