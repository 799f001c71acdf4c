#pragma once
// Failure of reading, writing or converting a document stream. The message is the text the
// user sees.

#include <QString>

#include <stdexcept>

namespace strellis::stream {

class EStreamError : public std::runtime_error {
public:
    explicit EStreamError(const QString& message)
        : std::runtime_error(message.toStdString()), text(message) {}
    QString text;
};

// A property could not be read; the message already names the record and property.
class EPropertyError : public EStreamError {
public:
    using EStreamError::EStreamError;
};

// Message texts of the stream layer.
inline const char* const kInvalidStreamFormat = "Invalid stream format";
inline const char* const kStreamReadError = "Stream read error";
inline const char* const kClassNotFound = "Class %1 not found";
inline const char* const kPropertyDoesNotExist = "Property %1 does not exist";
inline const char* const kErrorReading = "Error reading %1%2%3: %4";
inline const char* const kInvalidPropertyValue = "Invalid property value";
inline const char* const kInvalidPropertyPath = "Invalid property path";

[[noreturn]] void ThrowStreamError(const char* message);
[[noreturn]] void ThrowStreamError(const QString& message);

} // namespace strellis::stream
