#pragma once
// First / previous / next / last record and the record number, so the design page shows each
// record's label without going to the data grid.

#include <QWidget>

class QLabel;
class QSpinBox;
class QToolButton;

namespace strellis::design {

class TRecordNavigator : public QWidget {
    Q_OBJECT
public:
    explicit TRecordNavigator(QWidget* parent = nullptr);

    // `count` records, `current` (1-based) shown; no records disables the navigator.
    void SetRecords(int count, int current);
    int Current() const;
    int Count() const { return FCount; }

signals:
    // The user chose another record (1-based).
    void RecordChosen(int record);

private:
    void Choose(int record);

    int FCount = 0;
    QToolButton* FFirst;
    QToolButton* FPrevious;
    QToolButton* FNext;
    QToolButton* FLast;
    QSpinBox* FNumber;
    QLabel* FOf;
};

} // namespace strellis::design
