#pragma once
// One-line makers of named controls. The object names are how the language tables find a
// control's caption and how tests find the control.

#include <QString>

class QLabel;
class QRadioButton;
class QSpinBox;
class QWidget;

namespace strellis::design {

template <typename W> W* Named(W* widget, const char* name) {
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

// A whole-number edit of the given range, starting at its minimum.
QSpinBox* SpinEdit(const char* name, int minimum, int maximum, QWidget* parent);
QRadioButton* Radio(const char* name, const QString& text, QWidget* parent);
// A read-only value the user may select and copy.
QLabel* ValueLabel(const char* name, const QString& text, QWidget* parent);

} // namespace strellis::design
