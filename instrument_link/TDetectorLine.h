#pragma once
// Decoding of the detector's continuous data lines: four hexadecimal signal digits, a comma, a letter, two
// hexadecimal status digits and a carriage return, for example "1234,B40". The decoder is fed one character
// at a time; the line so far and the value taken at its comma are the caller's state (Line, Signal).

#include <QString>
#include <QtGlobal>

// A line longer than this can never become a data line again before its carriage return, so nothing past it is
// kept: noise without line ends cannot grow the line.
constexpr qsizetype DetectorLineCap = 9;

enum TDetectorStepKind {
    dsKept,      // the character was kept (or dropped) and nothing is complete
    dsValue,     // a comma after four hexadecimal digits: Signal and OverRange are set
    dsLine,      // a complete data line: Packet, Signal, Letter and Status are set
    dsDiscarded, // a carriage return ended a line that is not a data line
    dsBadHex,    // hexadecimal digits were expected and something else came: the line is dropped
};

struct TDetectorStep {
    TDetectorStepKind Kind = dsKept;
    QString Packet;
    float Signal = 0;
    bool OverRange = false;
    QChar Letter;
    quint8 Status = 0;
};

// Feeds one character. OverRangeBit: bit 15 of the signal is the over-range flag (version 70 of the itVastrel
// detector) rather than part of the value. After dsLine, dsDiscarded and dsBadHex, Line is empty and Signal 0.
TDetectorStep DecodeDetectorChar(QString& Line, float& Signal, char C, bool OverRangeBit);

// Exactly Digits hexadecimal digits (either case) as a number; false for anything else.
bool ParseHexDigits(const QString& Text, qsizetype From, qsizetype Digits, quint32& Value);
