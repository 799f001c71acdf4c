#pragma once
// The GS1 Application Identifiers (the table in resources/gs1/application-identifiers.txt) and
// the syntax check of GS1 element strings that GS1-128, GS1 DataBar Expanded and GS1 DataMatrix
// carry: each AI known, each data field of the AI's length and character set, with a valid
// check digit and valid dates where the AI has them.

#include <QString>
#include <QStringView>

#include <vector>

namespace strellis::barcode::gs1 {

// One part of an AI's data field.
struct Part {
    enum Set { Numeric, Set82, Set39, Set64 };
    enum Check { NoCheck, CheckDigit, Date, DateOrMonth, DateHour, Time };
    Set set = Numeric;
    int minLength = 1; // equal to maxLength for a fixed-length part
    int maxLength = 1;
    bool optional = false;
    Check check = NoCheck;
};

struct ApplicationIdentifier {
    QString ai;
    bool predefinedLength = false; // never followed by an FNC1 separator
    std::vector<Part> parts;
    QString title;
    int minLength = 0; // of the data field
    int maxLength = 0;
    // Whether the data field always has the same length (minLength).
    bool FixedLength() const { return minLength == maxLength; }
};

// The AI of exactly these digits; nullptr when GS1 defines none.
const ApplicationIdentifier* Find(QStringView digits);
// The AI that `text` starts with (AIs never start with another AI); nullptr when none does.
const ApplicationIdentifier* FindAtStart(QStringView text);
// Every AI of the table, in the table's order (ranges expanded).
const std::vector<ApplicationIdentifier>& All();

// Why `value` is not a valid data field of `ai`, as one sentence; empty when it is.
QString ValueProblem(const ApplicationIdentifier& ai, QStringView value);

// Why `text` is not valid GS1 element string data, as one sentence naming `symbology`; empty
// when it is. The text is either bracketed, "(01)09501101530003(10)AB-123" (when the encoder
// takes that form: `bracketsAllowed`), or plain, the AIs and data fields run together with
// `separator` after each data field of variable length that another element follows.
// Characters listed in `ignored` (markers that the encoder drops) are left out first.
QString DataProblem(const QString& text, QChar separator, const QString& symbology,
                    const QString& ignored = QString(), bool bracketsAllowed = true);

// A character as a user reads it in a message: "é" in quotes, or its code when unprintable.
QString Shown(QChar ch);

} // namespace strellis::barcode::gs1
