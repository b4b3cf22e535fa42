#pragma once
// Collecting the SSI pump's replies from the characters that arrive: every reply ends with "/" (for example
// "OK,1234/" or "Er/"), and a reply that holds "Er" is an error reply. The collector is fed one character at a
// time; the reply so far and whether it ran over its limit are the caller's state.

#include <QString>
#include <QtGlobal>

// A pump reply longer than this is line noise: what follows is not kept, and the whole is dropped at its "/".
constexpr qsizetype MaxPumpReply = 4096;

enum TPumpReplyKind {
    prPending, // the character was kept and no reply is complete
    prReply,   // a reply is complete: Reply (with its "/") and Error are set
    prNoise,   // a "/" ended an over-long run of characters, which is dropped
};

struct TPumpReplyStep {
    TPumpReplyKind Kind = prPending;
    QString Reply;
    bool Error = false;
};

// Feeds one character. After prReply and prNoise, Pending is empty and Overflow false.
TPumpReplyStep DecodePumpChar(QString& Pending, bool& Overflow, char C);

bool IsPumpErrorReply(const QString& Reply);
