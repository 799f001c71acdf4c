#pragma once
// Royal Mail four-state customer code (RM4SCC), also used for KIX and Singapore Post.

#include "barcode/abstract_barcode.h"

namespace strellis::barcode {

class TRoyalMail : public TAbstractBarcode {
public:
    TRoyalMail();
    void Encode() override;
    // The check character of the data (row and column sums).
    QChar GetChecksum() const;
    // Four bar letters of a character, or an empty text.
    static QString BarsOf(QChar ch);

    bool AddStartStopChar = true;
};

} // namespace strellis::barcode
