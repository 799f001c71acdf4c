#pragma once
// Conversion between the binary document stream ("TPF0" ...) and its text form: UTF-8 lines
// "object ... end" with one property per line.

#include <QByteArray>
#include <QString>

namespace strellis::stream {

// Renders the object record of a binary stream as text (CR LF line ends, two spaces of
// indentation per level, a UTF-8 byte-order mark when a name or identifier is not ASCII).
// Raises EStreamError on a malformed stream.
QByteArray ObjectBinaryToText(const QByteArray& binary);

// Parses the text form (with or without byte-order mark) into a binary stream. Raises
// EStreamError; parse errors end with " on line N".
QByteArray ObjectTextToBinary(const QByteArray& text);

// Text of a floating-point value as the text form writes it: 16 significant digits shown
// with exactly 18 decimals ("0.500000000000000000"); exponent notation beyond 16 integer
// digits.
QByteArray FormatExtendedText(long double value);

} // namespace strellis::stream
