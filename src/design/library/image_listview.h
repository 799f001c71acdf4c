#pragma once
// The element library panel: 48 x 48 thumbnails of the user's library pictures, sorted by name,
// with Add and Delete buttons. Dragging a thumbnail carries the picture's bytes to the design
// surface, which inserts an image element at the picture's natural size.

#include "app/language/language.h"
#include "app/library/image_library.h"

#include <QListWidget>
#include <QWidget>

class QPushButton;

namespace strellis::design {

// The icon list itself.
class TImageListview : public QListWidget {
    Q_OBJECT
public:
    explicit TImageListview(QWidget* parent = nullptr);

    app::TImageLibrary& Library() { return FLibrary; }
    // Sets the library path (a path differing only in case does not reload) and shows it.
    void SetLibFileName(const QString& path);
    QString LibFileName() const { return FLibrary.FileName(); }
    // Shows the library's items again.
    void ReloadItems();

    bool AddImgItems(const QStringList& files);
    // Deletes the named picture (the selected one when empty).
    bool DelImgItem(const QString& name = QString());
    // The picture's bytes (a copy); empty when the library has no such picture.
    QByteArray LoadImgItemToStream(const QString& name) const;
    // The drag payload of items: the first item's picture bytes under the library MIME type.
    QMimeData* mimeData(const QList<QListWidgetItem*>& items) const override;
    QStringList mimeTypes() const override;

signals:
    // The library could not be read or written; the text says what happened.
    void LibraryError(const QString& message);

private:
    app::TImageLibrary FLibrary;
};

// The panel: the list and its two buttons.
class TLibraryPanel : public QWidget {
    Q_OBJECT
public:
    explicit TLibraryPanel(TLanguage& language, QWidget* parent = nullptr);
    TImageListview* ListView() const { return FList; }
    QPushButton* AddButton() const { return FAdd; }
    QPushButton* DeleteButton() const { return FDelete; }

    // Opens the picture dialog and adds the chosen files.
    void AddPictures();
    // Asks pmConf_DelImage and deletes the selected picture on Yes.
    void DeleteSelected();

private:
    void UpdateButtons();
    void ShowError(const QString& message);

    TLanguage& FLanguage;
    TImageListview* FList;
    QPushButton* FAdd;
    QPushButton* FDelete;
};

} // namespace strellis::design
