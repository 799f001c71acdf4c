#pragma once
// In-place editors of the property list: a spin edit that accepts any text (the list checks it
// on commit, so a value out of range or not a number gets the list's own message), and a line
// edit with an ellipsis button that opens the dialog of its row.

#include <QAbstractSpinBox>
#include <QLineEdit>

class QAction;

namespace strellis::design {

class TSpinEdit : public QAbstractSpinBox {
    Q_OBJECT
public:
    // decimals < 0: an integer edit.
    TSpinEdit(double min, double max, double step, int decimals, QWidget* parent = nullptr);
    QString Text() const;
    void SetText(const QString& text);

    QValidator::State validate(QString& input, int& pos) const override;
    void stepBy(int steps) override;

protected:
    StepEnabled stepEnabled() const override;

private:
    double FMin, FMax, FStep;
    int FDecimals;
};

class TEllipsisEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit TEllipsisEdit(QWidget* parent = nullptr);
    // The button; triggering it asks for the dialog.
    QAction* Button() const { return FButton; }

signals:
    void EllipsisClicked();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QAction* FButton;
};

} // namespace strellis::design
