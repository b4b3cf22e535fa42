/*
 * Turns the detector's character stream into data-line events. DecodeDetectorChar adds each
 * character to the caller's Line. When the comma arrives it reads the four signal digits, and at
 * the carriage return it reads the two status digits and reports the whole line; both reads go
 * through ParseHexDigits. Line and Signal carry the state from one call to the next, so each
 * stream needs its own pair, fed in the order the characters arrive.
 */
#include "TDetectorLine.h"

namespace {

// Maps one hexadecimal digit of either case to 0 to 15. Any other character gives -1, which makes
// ParseHexDigits return false.
int HexDigit(QChar C) {
    const ushort u = C.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    return -1;
}

constexpr qsizetype SignalDigits = 4;
constexpr qsizetype DataLineLength = 8; // "1234,B40"

} // namespace

bool ParseHexDigits(const QString& Text, qsizetype From, qsizetype Digits, quint32& Value) {
    // More than eight digits could not fit a quint32, and a window past the end of the text has
    // nothing to read; on every false return Value is left as it was.
    if (From < 0 || Digits <= 0 || Digits > 8 || From + Digits > Text.size())
        return false;
    quint32 v = 0;
    for (qsizetype i = From; i < From + Digits; ++i) {
        const int d = HexDigit(Text.at(i));
        if (d < 0)
            return false;
        // Shifts one hexadecimal place per digit: "1234" runs 1, 18, 291, 4660.
        v = v * 16 + static_cast<quint32>(d);
    }
    Value = v;
    return true;
}

TDetectorStep DecodeDetectorChar(QString& Line, float& Signal, char C, bool OverRangeBit) {
    TDetectorStep step;
    if (C == ',') {
        // The comma only belongs to the line after exactly four signal digits; elsewhere it is dropped.
        if (Line.size() != SignalDigits)
            return step;
        quint32 v = 0;
        if (!ParseHexDigits(Line, 0, SignalDigits, v)) {
            Line.clear();
            Signal = 0;
            step.Kind = dsBadHex;
            return step;
        }
        if (OverRangeBit) {
            // With the flag, bit 15 leaves the value: digits "8005" are reported over range with
            // 5, which is a signal of 0.5.
            step.OverRange = (v & 0x8000u) != 0;
            if (step.OverRange)
                v -= 32768;
        }
        // The signal is counted in tenths: digits "1234" are 4660 and give 466.0.
        Signal = static_cast<float>(v * 0.1);
        // Keeping the comma makes the line five long, so any later comma fails the size check
        // above and is dropped.
        Line.append(QLatin1Char(','));
        step.Kind = dsValue;
        step.Signal = Signal;
        return step;
    }
    if (C == '\r') {
        // A comma is only ever kept in fifth place, so an eight-character line with one there had its value read.
        if (Line.size() == DataLineLength && Line.at(SignalDigits) == QLatin1Char(',')) {
            quint32 status = 0;
            // Positions 6 and 7 hold the status digits of "1234,B40"; the letter at position 5 is
            // taken as it comes, unchecked.
            if (!ParseHexDigits(Line, 6, 2, status)) {
                Line.clear();
                Signal = 0;
                step.Kind = dsBadHex;
                return step;
            }
            step.Kind = dsLine;
            step.Packet = Line;
            step.Signal = Signal;
            step.Letter = Line.at(5);
            step.Status = static_cast<quint8>(status);
        } else {
            step.Kind = dsDiscarded;
        }
        Line.clear();
        Signal = 0;
        return step;
    }
    // Past the cap, characters are dropped and the step stays dsKept until a carriage return
    // clears the line.
    if (Line.size() < DetectorLineCap)
        Line.append(QLatin1Char(C));
    return step;
}
