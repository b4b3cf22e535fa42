/*
 * Converts between QString and Windows-1252 bytes, one byte per character. Both directions share
 * the High table, which covers the bytes 0x80 to 0x9F. Every other byte maps to the code point of
 * the same number, so only that range needs a lookup.
 */
#include "CodePage1252.h"

namespace {

// Characters of the bytes 0x80 to 0x9F; 0 marks the undefined ones.
constexpr char16_t High[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
                               0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
                               0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

char EncodeChar(char16_t C) {
    if (C < 0x80 || (C >= 0xA0 && C <= 0xFF))
        return static_cast<char>(C);
    // The characters 0x80 to 0x9F themselves fail the range test above and fall through to this
    // search too.
    for (int i = 0; i < 32; ++i)
        if (High[i] != 0 && High[i] == C)
            return static_cast<char>(0x80 + i);
    return '?';
}

} // namespace

QByteArray EncodeCp1252(const QString& Text) {
    QByteArray out;
    out.reserve(Text.size());
    for (qsizetype i = 0; i < Text.size(); ++i) {
        const QChar c = Text[i];
        // A lone surrogate is not skipped as a pair; it goes on to EncodeChar one unit at a time.
        if (c.isHighSurrogate() && i + 1 < Text.size() && Text[i + 1].isLowSurrogate()) {
            out.append('?');
            ++i;
            continue;
        }
        out.append(EncodeChar(c.unicode()));
    }
    return out;
}

QString DecodeCp1252(const QByteArray& Bytes) {
    QString out;
    out.reserve(Bytes.size());
    for (char b : Bytes) {
        const auto u = static_cast<unsigned char>(b);
        if (u >= 0x80 && u <= 0x9F && High[u - 0x80] != 0)
            out.append(QChar(High[u - 0x80]));
        else
            out.append(QChar(u));
    }
    return out;
}
