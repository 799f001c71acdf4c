#pragma once
// The zoom level of the design surface, shown and set in the status bar: a list of common levels
// and "Fit label", or a percentage typed in.

#include <QComboBox>

namespace strellis::design {

class TZoomBox : public QComboBox {
    Q_OBJECT
public:
    explicit TZoomBox(QWidget* parent = nullptr);
    // Shows the surface's scale (1 = 100 %).
    void SetScale(double scale);

    // A typed level as a scale: "150", "150%" or "150 %" give 1.5; 0 when it is no level.
    static double ParseLevel(const QString& text);

signals:
    void ScaleChosen(double scale);
    void FitChosen();

private:
    void Take(const QString& text);
    double FScale = 1.0;
};

} // namespace strellis::design
