#pragma once
// Base of the elements whose content is a data value that can change from label to label
// (text, image, barcode): where the value comes from and the value itself.

#include "model/graph.h"

namespace strellis {

enum TGraphDataType { dtConstant, dtDataTable, dtScript };

// Names of the date and time formats a dtScript expression may name, with their patterns.
enum TDateTimeFormat { FUN_DATE_MDY, FUN_DATE_DMY, FUN_DATE_YMD, FUN_TIME_HMS, FUN_TIME_HM };
QString DateTimeFormatName(TDateTimeFormat f);
// The pattern of a format ("mm-dd-yyyy" ...); empty for an unknown name.
QString DateTimeFormatPattern(const QString& name);

class TDataGraph : public TGraph {
public:
    explicit TDataGraph(bool createPoints = true);
    QString ClassName() const override { return QStringLiteral("TDataGraph"); }
    bool IsDataGraph() const override { return true; }

    TGraphDataType DataType() const { return FDataType; }
    QString DataExpression() const { return FDataExpression; }
    QString DataValue() const { return GetDataValue(); }

    // Setters in the order subclasses override them; each stores only a changed value.
    virtual void SetDataType(TGraphDataType value);
    virtual void SetDataExpression(const QString& value);
    void SetDataValue(const QString& value) override;
    virtual void DataChanged() {}
    QString GetDataValue() const override { return FDataValue; }

    void CopyFrom(const TGraph* source) override;

protected:
    TGraphDataType FDataType = dtConstant;
    QString FDataExpression;
    QString FDataValue = QStringLiteral("TempValue");
};

} // namespace strellis
