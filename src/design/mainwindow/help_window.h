#pragma once
// The bundled help, shown in a window of its own: it needs no browser and no network.

#include <QDialog>

class QTextBrowser;

namespace strellis::design {

class TForm_Help : public QDialog {
    Q_OBJECT
public:
    explicit TForm_Help(QWidget* parent = nullptr);
    QTextBrowser* Browser() const { return FBrowser; }

private:
    QTextBrowser* FBrowser = nullptr;
};

// The help text as bundled with the program (Markdown).
QString BundledHelpText();

} // namespace strellis::design
