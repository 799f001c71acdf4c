#include "design/widgets/controls.h"

#include <QLabel>
#include <QRadioButton>
#include <QSpinBox>

namespace strellis::design {

QSpinBox* SpinEdit(const char* name, int minimum, int maximum, QWidget* parent) {
    auto* edit = Named(new QSpinBox(parent), name);
    edit->setRange(minimum, maximum);
    edit->setValue(minimum);
    return edit;
}

QRadioButton* Radio(const char* name, const QString& text, QWidget* parent) {
    return Named(new QRadioButton(text, parent), name);
}

QLabel* ValueLabel(const char* name, const QString& text, QWidget* parent) {
    auto* label = Named(new QLabel(text, parent), name);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

} // namespace strellis::design
