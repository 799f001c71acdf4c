/*
 * Shows the pictures of an image library as a sorted icon list with Add and Delete buttons, and
 * lets a thumbnail be dragged out as the picture's bytes. TImageListview owns the library object;
 * every change made through it (path, add, delete) is followed by a full rebuild of the list from
 * the library's items. When the library then reports a last error, the view emits LibraryError.
 * TLibraryPanel builds the buttons around the list, takes their captions from the language, and
 * turns that signal into a warning box. Delete is enabled only while the list has a selection, and
 * each action ends by checking that again.
 */
#include "design/library/image_listview.h"

#include "design/surface/document_editor.h"

#include <QFileDialog>
#include <QHBoxLayout>
#include <QImageReader>
#include <QMessageBox>
#include <QMimeData>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

namespace strellis::design {

// Icon mode with a static, self-adjusting layout and single selection. The grid cell is larger
// than the thumbnail to leave room for the wrapped name under it. Dragging out is allowed;
// dropping in is not.
TImageListview::TImageListview(QWidget* parent) : QListWidget(parent) {
    setObjectName(QStringLiteral("LV_Images"));
    setViewMode(QListView::IconMode);
    setIconSize(QSize(app::kLibraryThumbnailSize, app::kLibraryThumbnailSize));
    setGridSize(QSize(app::kLibraryThumbnailSize + 36, app::kLibraryThumbnailSize + 34));
    setResizeMode(QListView::Adjust);
    setMovement(QListView::Static);
    setWordWrap(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setDragEnabled(true);
    setDragDropMode(QAbstractItemView::DragOnly);
    setSortingEnabled(true);
    setUniformItemSizes(true);
}

// Only a path the library accepts as new leads to a reload. Errors are reported after the rebuild,
// so the list already shows whatever could be read.
void TImageListview::SetLibFileName(const QString& path) {
    if (FLibrary.SetFileName(path)) {
        ReloadItems();
        if (!FLibrary.LastError().isEmpty())
            emit LibraryError(FLibrary.LastError());
    }
}

void TImageListview::ReloadItems() {
    // Every entry is rebuilt from the library rather than patched, so list and library cannot
    // drift apart; clear() also drops the current selection.
    clear();
    for (const app::TLibraryItem& item : FLibrary.Items()) {
        auto* entry = new QListWidgetItem(QIcon(QPixmap::fromImage(item.Thumbnail)), item.Name);
        entry->setToolTip(item.Name);
        addItem(entry);
    }
    // Sorts by item text, which is the picture name, in ascending order.
    sortItems();
}

// The list is rebuilt even when adding failed, because files added before the failure may already
// be in the library. The return value is the library's own result.
bool TImageListview::AddImgItems(const QStringList& files) {
    const bool ok = FLibrary.AddFiles(files);
    ReloadItems();
    if (!FLibrary.LastError().isEmpty())
        emit LibraryError(FLibrary.LastError());
    return ok;
}

// With an empty name and no current item, this returns false without touching the library.
bool TImageListview::DelImgItem(const QString& name) {
    QString target = name;
    if (target.isEmpty() && currentItem())
        target = currentItem()->text();
    if (target.isEmpty())
        return false;
    const bool ok = FLibrary.Delete(target);
    ReloadItems();
    if (!FLibrary.LastError().isEmpty())
        emit LibraryError(FLibrary.LastError());
    return ok;
}

QByteArray TImageListview::LoadImgItemToStream(const QString& name) const {
    return FLibrary.PictureBytes(name);
}

// The one MIME type this view produces; it matches the key under which mimeData stores the bytes.
QStringList TImageListview::mimeTypes() const {
    return {QString::fromLatin1(kLibraryImageMimeType)};
}

// Only the first item counts, and with single selection a drag carries at most one anyway. A null
// result when the picture has no bytes means no drag payload is produced.
QMimeData* TImageListview::mimeData(const QList<QListWidgetItem*>& items) const {
    if (items.isEmpty())
        return nullptr;
    const QByteArray bytes = LoadImgItemToStream(items.constFirst()->text());
    if (bytes.isEmpty())
        return nullptr;
    auto* data = new QMimeData;
    data->setData(QString::fromLatin1(kLibraryImageMimeType), bytes);
    return data;
}

// ---------------------------------------------------------------------------------------------

TLibraryPanel::TLibraryPanel(TLanguage& language, QWidget* parent)
    : QWidget(parent), FLanguage(language) {
    setObjectName(QStringLiteral("Pnl_Library"));
    FList = new TImageListview(this);
    FAdd = new QPushButton(QStringLiteral("Add"), this);
    FAdd->setObjectName(QStringLiteral("Btn_AddImg"));
    FAdd->setToolTip(QStringLiteral("Add a picture to the library"));
    FDelete = new QPushButton(QStringLiteral("Delete"), this);
    FDelete->setObjectName(QStringLiteral("Btn_DelImg"));
    FDelete->setToolTip(QStringLiteral("Delete the selected picture from the library"));
    // Names shown by the current language where it has them.
    QString caption, hint;
    // Each button keeps its English text and tooltip unless the language has an entry for
    // Form_Main under that button's object name. Caption and hint are reused across both lookups.
    for (QPushButton* b : {FAdd, FDelete})
        if (language.ControlText(QStringLiteral("Form_Main"), b->objectName(), caption, hint)) {
            b->setText(caption);
            b->setToolTip(hint);
        }

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(FAdd);
    buttons->addWidget(FDelete);
    buttons->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addLayout(buttons);
    layout->addWidget(FList, 1);

    connect(FAdd, &QPushButton::clicked, this, &TLibraryPanel::AddPictures);
    connect(FDelete, &QPushButton::clicked, this, &TLibraryPanel::DeleteSelected);
    connect(FList, &QListWidget::itemSelectionChanged, this, &TLibraryPanel::UpdateButtons);
    connect(FList, &TImageListview::LibraryError, this, &TLibraryPanel::ShowError);
    // Runs once here so that Delete starts disabled while nothing is selected.
    UpdateButtons();
}

void TLibraryPanel::UpdateButtons() {
    FDelete->setEnabled(!FList->selectedItems().isEmpty());
}

void TLibraryPanel::ShowError(const QString& message) {
    // Not modal: a damaged library found at start-up must not stop the window from coming up.
    auto* box = new QMessageBox(QMessageBox::Warning, QStringLiteral("Library"), message,
                                QMessageBox::Ok, this);
    box->setObjectName(QStringLiteral("LibraryErrorBox"));
    // The box deletes itself when closed, because nothing else keeps the pointer.
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
}

void TLibraryPanel::AddPictures() {
    QStringList patterns;
    // Builds one pattern per format Qt can read, so "png" becomes "*.png"; the patterns are joined
    // by spaces into the first filter.
    for (const QByteArray& format : QImageReader::supportedImageFormats())
        patterns << QStringLiteral("*.") + QString::fromLatin1(format);
    QFileDialog dialog(this);
    dialog.setObjectName(QStringLiteral("LibraryFileDialog"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::ExistingFiles);
    dialog.setNameFilters({QStringLiteral("Pictures (%1)").arg(patterns.join(QLatin1Char(' '))),
                           QStringLiteral("All files (*)")});
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
        FList->AddImgItems(dialog.selectedFiles());
    // Checked again because the reload clears the selection.
    UpdateButtons();
}

void TLibraryPanel::DeleteSelected() {
    if (FList->selectedItems().isEmpty())
        return;
    QMessageBox box(QMessageBox::Question, QStringLiteral("Confirm"),
                    FLanguage.Message(pmConf_DelImage), QMessageBox::Yes | QMessageBox::No, this);
    box.setObjectName(QStringLiteral("LibraryConfirmBox"));
    // DelImgItem is called without a name, so it removes the list's current item.
    if (box.exec() == QMessageBox::Yes)
        FList->DelImgItem();
    UpdateButtons();
}

} // namespace strellis::design
