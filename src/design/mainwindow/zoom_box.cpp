/*
 * Keeps the combo box's text in step with the surface's scale and turns a picked item or a typed
 * entry into a signal. The constructor adds four percentage items, each carrying its scale as item
 * data, and a last item for fitting. Picking an item and pressing Enter both go through Take. Take
 * emits FitChosen for the last item and ScaleChosen for a valid percentage; for anything else it
 * puts back the text of the stored scale.
 */
#include "design/mainwindow/zoom_box.h"

#include <QLineEdit>
#include <QSignalBlocker>

#include <cmath>

namespace strellis::design {
namespace {

constexpr int kLevels[] = {50, 100, 200, 400};
// Levels a typed entry may ask for.
constexpr double kMinPercent = 5;
constexpr double kMaxPercent = 3200;

QString PercentText(double scale) {
    return QStringLiteral("%1 %").arg(std::lround(scale * 100));
}

} // namespace

TZoomBox::TZoomBox(QWidget* parent) : QComboBox(parent) {
    setObjectName(QStringLiteral("CBox_Zoom"));
    setToolTip(QStringLiteral("Zoom: choose a level, or type one and press Enter"));
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    for (int level : kLevels)
        addItem(QStringLiteral("%1 %").arg(level), level / 100.0);
    addItem(QStringLiteral("Fit label"));
    setMinimumContentsLength(8);
    connect(this, &QComboBox::activated, this, [this](int index) { Take(itemText(index)); });
    connect(lineEdit(), &QLineEdit::returnPressed, this, [this] { Take(lineEdit()->text()); });
    SetScale(1.0);
}

void TZoomBox::SetScale(double scale) {
    FScale = scale;
    // Index -1 lets the text show a level that is not in the list. For example, 1.5 shows as "150
    // %".
    const QSignalBlocker block(this);
    setCurrentIndex(-1);
    setEditText(PercentText(scale));
}

double TZoomBox::ParseLevel(const QString& text) {
    QString digits = text.trimmed();
    if (digits.endsWith(QLatin1Char('%')))
        digits.chop(1);
    bool ok = false;
    const double percent = digits.trimmed().toDouble(&ok);
    // Example: "150 %" trims to "150 " and then to "150", which gives 1.5. An entry of "2" is
    // below the 5 % floor, so it gives 0.
    if (!ok || !std::isfinite(percent) || percent < kMinPercent || percent > kMaxPercent)
        return 0;
    return percent / 100;
}

void TZoomBox::Take(const QString& text) {
    if (text == itemText(count() - 1)) {
        emit FitChosen();
        return;
    }
    const double scale = ParseLevel(text);
    if (scale > 0)
        emit ScaleChosen(scale);
    else
        SetScale(FScale); // not a level: the box shows the current one again
}

} // namespace strellis::design
