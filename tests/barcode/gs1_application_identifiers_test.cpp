// The bundled table of GS1 Application Identifiers and the syntax check of GS1 element strings:
// each AI known, its length and character set, check digits and dates.
#include "barcode/gs1_application_identifiers.h"

#include <gtest/gtest.h>

#include <ostream>

// Readable QString values in failure messages.
inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

using namespace strellis::barcode;

namespace {

// Plain element strings below put this character between a variable-length field and the next AI,
// and it is the separator handed to DataProblem for the GS1-128 cases.
const QChar kFnc1(200);

} // namespace

// Checks the table entries against expected bounds, that codes outside the table give nullptr,
// that no AI is a prefix of another, and that FindAtStart names the AI at the front of plain
// digits.
TEST(Gs1Table, HoldsTheGeneralSpecificationsAis) {
    // One expected table entry; predefined is compared with predefinedLength and is not the same
    // as equal bounds, since 402, 4309 and 8001 have minLength equal to maxLength yet false.
    struct Fact {
        const char* ai;
        bool predefined;
        int minLength;
        int maxLength;
    };
    // The sample spans two-, three- and four-digit AIs, fixed and variable lengths, and the
    // longest field of 90 characters.
    const Fact facts[] = {
        {"00", true, 18, 18},    {"01", true, 14, 14},    {"10", false, 1, 20},
        {"16", true, 6, 6},      {"17", true, 6, 6},      {"20", true, 2, 2},
        {"235", false, 1, 28},   {"253", false, 13, 30},  {"3103", true, 6, 6},
        {"3375", true, 6, 6},    {"3955", false, 6, 6},   {"402", false, 17, 17},
        {"414", true, 13, 13},   {"417", true, 13, 13},   {"421", false, 4, 12},
        {"4309", false, 20, 20}, {"7007", false, 6, 12},  {"7039", false, 4, 30},
        {"8001", false, 14, 14}, {"8003", false, 14, 30}, {"8030", false, 1, 90},
        {"90", false, 1, 30},    {"99", false, 1, 90},
    };
    for (const Fact& f : facts) {
        // ASSERT_NE ends the test on a missing entry, so ai is never dereferenced as null in the
        // checks below it.
        const gs1::ApplicationIdentifier* ai = gs1::Find(QString::fromLatin1(f.ai));
        ASSERT_NE(ai, nullptr) << f.ai;
        EXPECT_EQ(ai->predefinedLength, f.predefined) << f.ai;
        EXPECT_EQ(ai->minLength, f.minLength) << f.ai;
        EXPECT_EQ(ai->maxLength, f.maxLength) << f.ai;
    }
    // Not AIs: never defined, withdrawn, outside a range, too short or too long.
    for (const char* digits : {"05", "23", "3106", "3944", "7024", "1", "12345", ""})
        EXPECT_EQ(gs1::Find(QString::fromLatin1(digits)), nullptr) << digits;
    // No AI starts with another one, so the start of plain data names one AI.
    for (const auto& a : gs1::All())
        for (const auto& b : gs1::All())
            EXPECT_TRUE(&a == &b || !b.ai.startsWith(a.ai))
                << a.ai.toStdString() << " " << b.ai.toStdString();
    // Because no AI starts with another, at most one entry can match the front: "3103001234" gives
    // 3103, and 31 or 310 alone are not AIs.
    EXPECT_EQ(gs1::FindAtStart(u"3103001234")->ai, QStringLiteral("3103"));
    EXPECT_EQ(gs1::FindAtStart(u"0109501101530003")->ai, QStringLiteral("01"));
    // 23 is not an AI, so nothing matches here even though longer codes could start with these
    // digits.
    EXPECT_EQ(gs1::FindAtStart(u"2312"), nullptr);
    // FindAtStart reads plain digits only, so a bracketed AI at the front is not recognised.
    EXPECT_EQ(gs1::FindAtStart(u"(01)"), nullptr);
}

// Runs DataProblem over bracketed and plain element strings with the FNC1 separator, then over the
// "[" separator with a different symbology name, expecting either an empty string or the exact
// reason.
TEST(Gs1Syntax, ElementStrings) {
    struct Case {
        QString data;
        QString problem; // empty: accepted
    };
    // In the plain form a fixed-length field runs straight into the next AI:
    // "010950110153000310AB", FNC1, "21X" reads (01) as 14 digits, (10) as AB up to the separator,
    // then (21) as X; "010950110153000417150119" reads (01) as 09501101530004 and fails its check
    // digit before (17) is reached.
    const Case cases[] = {
        // Bracketed.
        {QStringLiteral("(01)09501101530003(17)150119(10)AB-123"), {}},
        {QStringLiteral("(00)376123450000000016"), {}},
        {QStringLiteral("(420)12345"), {}},
        {QStringLiteral("(01)09501101530004"),
         QStringLiteral("the check digit of AI (01) should be 3, not 4")},
        {QStringLiteral("(00)376123450000000017"),
         QStringLiteral("the check digit of AI (00) should be 6, not 7")},
        {QStringLiteral("(414)0614141123452"), {}},
        {QStringLiteral("(414)0614141123453"),
         QStringLiteral("the check digit of AI (414) should be 2, not 3")},
        {QStringLiteral("(17)991341"),
         QStringLiteral("AI (17) needs a date YYMMDD; 991341 is not a date")},
        {QStringLiteral("(17)991200"), {}}, // a day of 00: the month as a whole
        {QStringLiteral("(7006)991200"),
         QStringLiteral("AI (7006) needs a date YYMMDD; 991200 is not a date")},
        {QStringLiteral("(11)240229"), {}},
        {QStringLiteral("(11)230229"),
         QStringLiteral("AI (11) needs a date YYMMDD; 230229 is not a date")},
        {QStringLiteral("(11)240431"),
         QStringLiteral("AI (11) needs a date YYMMDD; 240431 is not a date")},
        {QStringLiteral("(7003)2401012359"), {}},
        {QStringLiteral("(7003)2401012460"),
         QStringLiteral("AI (7003) needs a time of day HHMM; 2460 is not one")},
        {QStringLiteral("(8008)24010124"),
         QStringLiteral("AI (8008) needs a date and hour YYMMDDHH; 24010124 is not one")},
        {QStringLiteral("(420)Caf\u00e9"),
         QStringLiteral("GS1-128 data may hold only the GS1 character set; \"\u00e9\" is not in "
                        "it")},
        {QStringLiteral("(10)AB[1]"),
         QStringLiteral("GS1-128 data may hold only the GS1 character set; \"[\" is not in it")},
        {QStringLiteral("(23)12"), QStringLiteral("(23) is not a GS1 Application Identifier")},
        {QStringLiteral("(01)123"), QStringLiteral("AI (01) takes 14 digits, not 3")},
        {QStringLiteral("(10)ABCDEFGHIJKLMNOPQRSTU"),
         QStringLiteral("AI (10) takes 1 to 20 characters, not 21")},
        {QStringLiteral("(10)"), QStringLiteral("AI (10) has no data after it")},
        {QStringLiteral("(01)0950110153000A"),
         QStringLiteral("AI (01) takes digits only; \"A\" is not a digit")},
        {QStringLiteral("(421)250AB12"), {}},
        {QStringLiteral("(421)25AB12"),
         QStringLiteral("AI (421) starts with 3 digits; \"A\" is not a digit")},
        {QStringLiteral("(7007)240101240"),
         QStringLiteral("AI (7007) takes 6 or 12 digits, not 9")},
        {QStringLiteral("(8010)AB#-/12"), {}},
        {QStringLiteral("(8010)ab"),
         QStringLiteral("AI (8010) takes only digits, capital letters, \"#\", \"-\" and \"/\"; "
                        "\"a\" is not one of them")},
        {QStringLiteral("(4330)001234-"), {}},
        {QStringLiteral("(01"), QStringLiteral("the \"(\" before \"01\" opens an AI that no \")\" "
                                               "closes")},
        {QString(), QStringLiteral("there is no data: GS1-128 needs at least one GS1 "
                                   "Application Identifier and its data")},
        // Plain: fixed-length fields run on, FNC1 after the others.
        {QStringLiteral("42012345"), {}},
        {QStringLiteral("010950110153000310AB") + kFnc1 + QStringLiteral("21X"), {}},
        {QStringLiteral("0109501101530003") + kFnc1 + QStringLiteral("17150119"), {}},
        {QStringLiteral("010950110153000417150119"),
         QStringLiteral("the check digit of AI (01) should be 3, not 4")},
        {QStringLiteral("01095011015300"), QStringLiteral("AI (01) takes 14 digits, not 12")},
        {QStringLiteral("2312"),
         QStringLiteral("\"2312\" does not start with a GS1 Application Identifier")},
        {QStringLiteral("0109501101530003(10)AB"),
         QStringLiteral("\"(10)AB\" does not start with a GS1 Application Identifier")},
        {QString(kFnc1), QStringLiteral("there is no data: GS1-128 needs at least one GS1 "
                                        "Application Identifier and its data")},
    };
    // The third argument is the symbology name that goes into the character-set and no-data
    // messages, so these expectations hold only for "GS1-128".
    for (const Case& c : cases)
        EXPECT_EQ(gs1::DataProblem(c.data, kFnc1, QStringLiteral("GS1-128")), c.problem)
            << c.data.toStdString();

    // GS1 DataMatrix writes the separator as "[".
    EXPECT_EQ(gs1::DataProblem(QStringLiteral("[0109501101530003[17150119[10AB-123"),
                               QLatin1Char('['), QStringLiteral("GS1 Data Matrix")),
              QString());
    // After the leading separator, (10) takes AB up to the next "[", then (17) takes 151319, whose
    // month 13 fails the date check; the call after this one adds a fourth argument listing
    // characters removed before checking, which leaves (10)ABC.
    EXPECT_EQ(gs1::DataProblem(QStringLiteral("[10AB[17151319"), QLatin1Char('['),
                               QStringLiteral("GS1 Data Matrix")),
              QStringLiteral("AI (17) needs a date YYMMDD; 151319 is not a date"));
    // Markers the encoder drops are left out first.
    EXPECT_EQ(gs1::DataProblem(QChar(202) + QStringLiteral("10ABC"), kFnc1,
                               QStringLiteral("GS1-128"), QString(QChar(202))),
              QString());
}
