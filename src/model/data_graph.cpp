#include "model/data_graph.h"

namespace strellis {

QString DateTimeFormatName(TDateTimeFormat f) {
    static const char* const names[] = {"FUN_DATE_MDY", "FUN_DATE_DMY", "FUN_DATE_YMD",
                                        "FUN_TIME_HMS", "FUN_TIME_HM"};
    return QString::fromLatin1(names[int(f)]);
}

QString DateTimeFormatPattern(const QString& name) {
    static const char* const patterns[] = {"mm-dd-yyyy", "dd-mm-yyyy", "yyyy-mm-dd", "hh:nn:ss",
                                           "hh:nn"};
    for (int i = FUN_DATE_MDY; i <= FUN_TIME_HM; ++i)
        if (DateTimeFormatName(TDateTimeFormat(i)).compare(name, Qt::CaseInsensitive) == 0)
            return QString::fromLatin1(patterns[i]);
    return {};
}

TDataGraph::TDataGraph(bool createPoints) : TGraph(createPoints) {}

void TDataGraph::SetDataType(TGraphDataType value) {
    if (value != FDataType)
        FDataType = value;
}

void TDataGraph::SetDataExpression(const QString& value) {
    if (value != FDataExpression)
        FDataExpression = value;
}

void TDataGraph::SetDataValue(const QString& value) {
    if (value != FDataValue)
        FDataValue = value;
}

void TDataGraph::CopyFrom(const TGraph* source) {
    TGraph::CopyFrom(source);
}

} // namespace strellis
