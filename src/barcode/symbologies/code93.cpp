#include "barcode/symbologies/code93.h"

#include "barcode/symbologies/code39.h"

namespace strellis::barcode {

namespace {

// Tokens in value order: 0-9, A-Z, - . space $ / + %, then the shifts ($) (%) (/) (+).
const QStringList& Code93Tokens() {
    static const QStringList tokens = [] {
        QStringList result;
        for (QChar ch : kCode39Charset)
            result.append(QString(ch));
        result << QStringLiteral("_1") << QStringLiteral("_2") << QStringLiteral("_3")
               << QStringLiteral("_4");
        return result;
    }();
    return tokens;
}

const char* const kCode93Patterns[47] = {
    "131112", "111213", "111312", "111411", "121113", "121212", "121311", "111114", "131211",
    "141111", // 0-9
    "211113", "211212", "211311", "221112", "221211", "231111", "112113", "112212", "112311",
    "122112", "132111", "111123", "111222", "111321", "121122", "131121", "212112", "212211",
    "211122", "211221", "221121", "222111", "112122", "112221", "122121", "123111", // A-Z
    "121131", "311112", "311211", "321111", "112131", "113121", "211131", // - . space $ / + %
    "121221", "312111", "311121", "122211",                               // ($) (%) (/) (+)
};

QString ShiftToken(QChar code39Shift) {
    switch (code39Shift.unicode()) {
    case '$':
        return QStringLiteral("_1");
    case '%':
        return QStringLiteral("_2");
    case '/':
        return QStringLiteral("_3");
    default:
        return QStringLiteral("_4");
    }
}

} // namespace

TCode93::TCode93() {
    ValidCharset = kCode39Charset;
    CodeRegex = QStringLiteral("^[\\x01-\\x7f]*$");
}

QString TCode93::PatternOf(const QString& token) {
    const int value = ValueOf(token);
    return value < 0 ? QString() : QString::fromLatin1(kCode93Patterns[value]);
}

int TCode93::ValueOf(const QString& token) {
    return static_cast<int>(Code93Tokens().indexOf(token));
}

QString TCode93::GetValidCode(const QString& code) {
    QString result;
    for (QChar ch : code)
        if (Extended ? ch.unicode() < 128 : kCode39Charset.contains(ch))
            result += ch;
    return result.isEmpty() ? QStringLiteral("0") : result;
}

QStringList TCode93::DataTokens() const {
    QStringList tokens;
    for (QChar ch : RealEncodingCode) {
        if (!Extended) {
            tokens.append(QString(ch));
            continue;
        }
        const QString form = TCode39::ExtendedFormOf(ch);
        if (form.size() == 2) {
            tokens.append(ShiftToken(form[0]));
            tokens.append(QString(form[1]));
        } else {
            tokens.append(form);
        }
    }
    return tokens;
}

QString TCode93::GetChecksum() {
    QStringList tokens = DataTokens();
    if (tokens.isEmpty())
        throw BarcodeError(QStringLiteral("Checksum error!"));
    auto weighted = [](const QStringList& list, int maxWeight) {
        int sum = 0;
        int weight = 1;
        for (auto i = list.size() - 1; i >= 0; --i) {
            sum += std::max(ValueOf(list[i]), 0) * weight;
            weight = weight == maxWeight ? 1 : weight + 1;
        }
        return sum % 47;
    };
    const int c = weighted(tokens, 20);
    tokens.append(Code93Tokens()[c]);
    const int k = weighted(tokens, 15);
    FCheckTokens = {Code93Tokens()[c], Code93Tokens()[k]};
    return FCheckTokens.join(QString());
}

void TCode93::Encode() {
    FCheckTokens.clear();
    ChecksumCode.clear();
    if (AddChecksum) {
        try {
            ChecksumCode = GetChecksum();
        } catch (const BarcodeError&) {
            FCheckTokens.clear();
            ChecksumCode.clear();
        }
    }
    AddBars(QStringLiteral("111141"), FPatternBW);
    for (const QString& token : DataTokens() + FCheckTokens) {
        const QString pattern = PatternOf(token);
        if (pattern.isEmpty())
            throw BarcodeError(
                QStringLiteral("Character '%1' cannot be drawn in Code 93").arg(token));
        AddBars(pattern, FPatternBW);
    }
    AddBars(QStringLiteral("1111411"), QStringLiteral("bwbwbwb"));

    HumanReadableText.clear();
    if (DisplayCode) {
        QString text = RealEncodingCode;
        if (AddChecksum && DisplayChecksum)
            for (const QString& token : FCheckTokens)
                text += token[0];
        HumanReadableText =
            DisplayStartStopChar ? QLatin1Char('*') + text + QLatin1Char('*') : text;
    }
}

} // namespace strellis::barcode
