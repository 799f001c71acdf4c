#pragma once
// The document stream leaves floating-point properties that are exactly 0 out, and a reader
// keeps the creation default for an absent property. A value the user sets to 0 is therefore
// stored as a tiny non-zero number, which is written and reads back as practically 0.

namespace strellis::stream {

inline constexpr double kStoredZero = 1e-12;

// The value to store for a user's entry: 0 becomes kStoredZero, anything else is kept.
inline double StoredZero(double value) {
    return value == 0 ? kStoredZero : value;
}

} // namespace strellis::stream
