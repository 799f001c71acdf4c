/*
 * A status-bar strip of four step buttons, a record-number spin box and an "of N" label.
 * SetRecords is the one place that sets the spin box range and value and the enabled states; it
 * blocks the spin box's signals, so these updates never emit RecordChosen. Every user action goes
 * through Choose, which clamps to 1..count, redraws through SetRecords and then emits
 * RecordChosen. With zero records every control shows 0 and is disabled.
 */
#include "design/mainwindow/record_navigator.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStyle>
#include <QToolButton>

#include <algorithm>

namespace strellis::design {
namespace {

// A flat tool button with a standard style icon, an object name and a tooltip.
QToolButton* StepButton(QWidget* parent, const char* name, QStyle::StandardPixmap icon,
                        const QString& tip) {
    auto* button = new QToolButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setIcon(parent->style()->standardIcon(icon));
    button->setToolTip(tip);
    button->setAutoRaise(true);
    return button;
}

} // namespace

TRecordNavigator::TRecordNavigator(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("RecordNavigator"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(1);
    FFirst = StepButton(this, "Btn_FirstRecord", QStyle::SP_MediaSkipBackward,
                        QStringLiteral("First record"));
    FPrevious = StepButton(this, "Btn_PreviousRecord", QStyle::SP_MediaSeekBackward,
                           QStringLiteral("Previous record"));
    FNumber = new QSpinBox(this);
    FNumber->setObjectName(QStringLiteral("SpEdt_Record"));
    FNumber->setToolTip(QStringLiteral("Record shown on the label"));
    // With keyboard tracking off, valueChanged fires only when editing finishes, so typing 123
    // chooses record 123 rather than 1, 12 and then 123.
    FNumber->setKeyboardTracking(false);
    // Room for five digits and the arrows, whatever the scale.
    const QFontMetrics metrics = FNumber->fontMetrics();
    // Width for five digits plus three 'M' widths for the arrows and frame, measured in the box's
    // own font so it follows the scale.
    FNumber->setMinimumWidth(metrics.horizontalAdvance(QStringLiteral("99999")) +
                             3 * metrics.horizontalAdvance(QLatin1Char('M')));
    FOf = new QLabel(this);
    FOf->setObjectName(QStringLiteral("Lab_RecordCount"));
    FNext = StepButton(this, "Btn_NextRecord", QStyle::SP_MediaSeekForward,
                       QStringLiteral("Next record"));
    FLast = StepButton(this, "Btn_LastRecord", QStyle::SP_MediaSkipForward,
                       QStringLiteral("Last record"));
    for (QWidget* w : {static_cast<QWidget*>(FFirst), static_cast<QWidget*>(FPrevious),
                       static_cast<QWidget*>(FNumber), static_cast<QWidget*>(FOf),
                       static_cast<QWidget*>(FNext), static_cast<QWidget*>(FLast)})
        row->addWidget(w);
    connect(FFirst, &QToolButton::clicked, this, [this] { Choose(1); });
    connect(FPrevious, &QToolButton::clicked, this, [this] { Choose(Current() - 1); });
    connect(FNext, &QToolButton::clicked, this, [this] { Choose(Current() + 1); });
    connect(FLast, &QToolButton::clicked, this, [this] { Choose(FCount); });
    connect(FNumber, &QSpinBox::valueChanged, this, [this](int value) { Choose(value); });
    // Starts empty and disabled.
    SetRecords(0, 0);
}

int TRecordNavigator::Current() const {
    // The spin box shows 0 when empty; Current returns 0 then, whatever its value.
    return FCount > 0 ? FNumber->value() : 0;
}

void TRecordNavigator::SetRecords(int count, int current) {
    // A negative count is treated as no records.
    FCount = std::max(count, 0);
    const QSignalBlocker block(FNumber);
    FNumber->setRange(FCount > 0 ? 1 : 0, FCount);
    // Clamped into range: with 10 records, current 15 shows 10 and current 0 shows 1.
    FNumber->setValue(FCount > 0 ? std::clamp(current, 1, FCount) : 0);
    FOf->setText(QStringLiteral("of %1").arg(FCount));
    const int shown = Current();
    // With 5 records and record 1 shown, First and Previous are disabled while Next and Last stay
    // enabled.
    FFirst->setEnabled(shown > 1);
    FPrevious->setEnabled(shown > 1);
    FNext->setEnabled(shown < FCount);
    FLast->setEnabled(shown < FCount);
    FNumber->setEnabled(FCount > 0);
}

void TRecordNavigator::Choose(int record) {
    // With no records nothing is chosen and no signal is sent.
    if (FCount == 0)
        return;
    record = std::clamp(record, 1, FCount);
    // The navigator is redrawn before the signal, so receivers already see the new Current.
    SetRecords(FCount, record);
    emit RecordChosen(record);
}

} // namespace strellis::design
