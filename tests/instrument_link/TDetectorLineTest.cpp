/*
 * Checks DecodeDetectorChar, which takes a detector line one byte at a time and keeps the partial
 * line and the signal in the caller's variables between calls. A line is four hex signal digits, a
 * comma and three status characters, ended by a carriage return. Each byte yields a step kind,
 * which Decode gathers into complete lines, their signals, a bad-hex count and the last over-range
 * flag. Bad digits, wrong lengths and noise drop the line, and the partial line is held to
 * DetectorLineCap.
 */
#include "TDetectorLine.h"

#include <QByteArray>
#include <QStringList>
#include <gtest/gtest.h>

namespace {

struct TDecoded {
    QStringList Lines; // packets of complete data lines
    QList<float> Signals;
    int BadHex = 0;
    bool OverRange = false;
};

// Line and Signal are passed by reference so a line split across calls carries over. OverRange
// keeps the flag of the last value step seen.
TDecoded Decode(const QByteArray& Bytes, bool OverRangeBit, QString& Line, float& Signal) {
    TDecoded d;
    for (char c : Bytes) {
        const TDetectorStep s = DecodeDetectorChar(Line, Signal, c, OverRangeBit);
        if (s.Kind == dsValue)
            d.OverRange = s.OverRange;
        if (s.Kind == dsLine) {
            d.Lines.append(s.Packet);
            d.Signals.append(s.Signal);
        }
        if (s.Kind == dsBadHex)
            ++d.BadHex;
    }
    return d;
}

struct TCase {
    const char* Name;
    QByteArray Bytes;
    bool OverRangeBit;
    QStringList Lines;
    QList<float> Signals;
    bool OverRange;
};

// The signal is the hex value over ten: 0x1234 = 4660 gives 466.0, and 0x00ff = 255 gives 25.5.
// With OverRangeBit on, bit 15 is taken as the flag and left out of the signal, so 0x8010 gives
// 1.6. With it off, 0x8010 = 32784 gives 3278.4.
const TCase Cases[] = {
    {"plain line", "1234,B40\r", false, {"1234,B40"}, {466.0f}, false},
    {"lower-case digits", "00ff,b4a\r", false, {"00ff,b4a"}, {25.5f}, false},
    {"two lines", "0001,B40\r000A,B40\r", false, {"0001,B40", "000A,B40"}, {0.1f, 1.0f}, false},
    {"over-range bit set", "8010,B40\r", true, {"8010,B40"}, {1.6f}, true},
    {"over-range bit clear", "0010,B40\r", true, {"0010,B40"}, {1.6f}, false},
    {"bit 15 is signal without over-range", "8010,B40\r", false, {"8010,B40"}, {3278.4f}, false},
    {"three digits: comma dropped, line discarded", "123,B40\r", false, {}, {}, false},
    {"seven characters", "1234,B4\r", false, {}, {}, false},
    {"nine characters", "1234,B401\r", false, {}, {}, false},
    {"eight characters without comma are no value", "12345678\r", false, {}, {}, false},
    {"second comma dropped", "1234,,B40\r", false, {"1234,B40"}, {466.0f}, false},
    {"carriage return alone", "\r\r", false, {}, {}, false},
    {"line feed is an ordinary character", "\n1234,B40\r", false, {}, {}, false},
    {"noise then a line", QByteArray(5000, 'x') + "\r1234,B40\r", false, {"1234,B40"}, {466.0f}, false},
    {"bad signal digit, then a good line", "12G4,B40\r1234,B40\r", false, {"1234,B40"}, {466.0f}, false},
    {"bad status digits", "1234,BZZ\r0001,B40\r", false, {"0001,B40"}, {0.1f}, false},
};

} // namespace

TEST(TDetectorLineTest, DecodesLinesAndRejectsMalformedOnes) {
    for (const TCase& c : Cases) {
        SCOPED_TRACE(c.Name);
        QString line;
        float signal = 0;
        const TDecoded d = Decode(c.Bytes, c.OverRangeBit, line, signal);
        EXPECT_EQ(d.Lines, c.Lines);
        ASSERT_EQ(d.Signals.size(), c.Signals.size());
        for (qsizetype i = 0; i < c.Signals.size(); ++i)
            EXPECT_FLOAT_EQ(d.Signals[i], c.Signals[i]);
        EXPECT_EQ(d.OverRange, c.OverRange);
        EXPECT_TRUE(line.isEmpty()) << "a carriage return always ends the line";
        // The caller's signal ends at 0 too, so nothing of one case carries into the next.
        EXPECT_EQ(signal, 0.0f);
    }
}

TEST(TDetectorLineTest, LineCarriesOverBetweenFeedsAndStaysBounded) {
    QString line;
    float signal = 0;
    EXPECT_TRUE(Decode("12", false, line, signal).Lines.isEmpty());
    EXPECT_EQ(line, "12");
    const TDecoded d = Decode("34,B40\r", false, line, signal);
    EXPECT_EQ(d.Lines, QStringList{"1234,B40"});

    // A hundred thousand digits with no carriage return leave the partial line no longer than
    // DetectorLineCap.
    Decode(QByteArray(100000, '7'), false, line, signal);
    EXPECT_LE(line.size(), DetectorLineCap);
    // However long the noise, it is not a data line when it ends.
    EXPECT_TRUE(Decode("\r", false, line, signal).Lines.isEmpty());
}

// A non-hex signal digit is counted once, when the comma is reached, and empties the line.
TEST(TDetectorLineTest, BadSignalDigitsDropTheLineAtTheComma) {
    QString line;
    float signal = 0;
    const TDecoded d = Decode("12G4,", false, line, signal);
    EXPECT_EQ(d.BadHex, 1);
    EXPECT_TRUE(line.isEmpty());
    // The rest of that line is a fragment of another length, discarded at its carriage return.
    EXPECT_TRUE(Decode("B40\r", false, line, signal).Lines.isEmpty());
}
