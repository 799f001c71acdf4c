/*
 * Implements the two in-place editors. TSpinEdit keeps its own bounds and step in place of a
 * numeric spin box value: the line edit's text is the value, and any text is accepted. The arrows
 * reparse that text, step it and clamp it. TEllipsisEdit is a frameless line edit whose trailing
 * action emits EllipsisClicked.
 */
#include "design/properties/property_editors.h"

#include "design/properties/property_fields.h"

#include <QAction>
#include <QKeyEvent>
#include <QPainter>
#include <QPixmap>

#include <algorithm>
#include <cmath>

namespace strellis::design {

TSpinEdit::TSpinEdit(double min, double max, double step, int decimals, QWidget* parent)
    : QAbstractSpinBox(parent), FMin(min), FMax(max), FStep(step), FDecimals(decimals) {
    setButtonSymbols(QAbstractSpinBox::UpDownArrows);
    setFrame(false);
    setKeyboardTracking(false);
}

QString TSpinEdit::Text() const {
    return lineEdit()->text();
}

void TSpinEdit::SetText(const QString& text) {
    lineEdit()->setText(text);
}

QValidator::State TSpinEdit::validate(QString&, int&) const {
    return QValidator::Acceptable;
}

void TSpinEdit::stepBy(int steps) {
    double v = 0;
    // Text that is not a number steps from FMin: with min 0 and step 1, one step up on 'abc' gives
    // 1.
    if (!ParseRealText(Text(), v))
        v = FMin;
    v = std::clamp(v + steps * FStep, FMin, FMax);
    // A negative decimals count writes a rounded integer, so 2.6 becomes 3; otherwise the text has
    // exactly FDecimals digits after the point.
    SetText(FDecimals < 0 ? QString::number(std::lround(v)) : QString::number(v, 'f', FDecimals));
}

QAbstractSpinBox::StepEnabled TSpinEdit::stepEnabled() const {
    // A read-only edit disables both arrows.
    return isReadOnly() ? StepNone : (StepUpEnabled | StepDownEnabled);
}

namespace {
QIcon EllipsisIcon() {
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(QColor(60, 60, 60));
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 3; ++i)
        p.drawEllipse(QRectF(2.5 + i * 4.0, 10, 2.6, 2.6));
    return QIcon(pixmap);
}
} // namespace

TEllipsisEdit::TEllipsisEdit(QWidget* parent) : QLineEdit(parent) {
    setFrame(false);
    FButton = addAction(EllipsisIcon(), QLineEdit::TrailingPosition);
    FButton->setObjectName(QStringLiteral("EllipsisButton"));
    FButton->setToolTip(QStringLiteral("..."));
    connect(FButton, &QAction::triggered, this, &TEllipsisEdit::EllipsisClicked);
}

void TEllipsisEdit::keyPressEvent(QKeyEvent* event) {
    // Up and Down move the caret like Left and Right.
    if (event->key() == Qt::Key_Up) {
        // Shift extends the selection, as it does with the Left and Right keys.
        cursorBackward(event->modifiers() & Qt::ShiftModifier);
        return;
    }
    if (event->key() == Qt::Key_Down) {
        cursorForward(event->modifiers() & Qt::ShiftModifier);
        return;
    }
    QLineEdit::keyPressEvent(event);
}

} // namespace strellis::design
