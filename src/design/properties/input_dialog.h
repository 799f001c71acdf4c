#pragma once
// The multi-line input dialog of memo rows: a text with Load, Save and Clear buttons.

#include <QDialog>

class QPlainTextEdit;

namespace strellis::design {

class TDlg_Input : public QDialog {
    Q_OBJECT
public:
    explicit TDlg_Input(QWidget* parent = nullptr);
    QString Text() const;
    void SetText(const QString& text);
    QPlainTextEdit* Memo() const { return FMemo; }

private:
    void LoadFile();
    void SaveFile();
    QPlainTextEdit* FMemo;
};

} // namespace strellis::design
