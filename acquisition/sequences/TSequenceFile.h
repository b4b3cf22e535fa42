#pragma once
// Sequence files (*.seq): one comma-separated line per row of the sequence table, header row first, twelve
// fields a line (the row-number column, then the sample columns, "Y" or "N" for the Run box, an empty Status).
// A field holding a comma, a line break or a double quote is enclosed in double quotes, inner quotes doubled.
// Files come from anywhere, so reading is bounded and never fails on content: a broken line reads as the
// fields it holds.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace SequenceFile {

constexpr int FieldCount = 12;
// Bounds of a readable file: far above any real sequence (an autosampler holds a few hundred tubes), low enough
// that a stray large file cannot stall or exhaust the program.
constexpr qint64 MaxBytes = 4 * 1024 * 1024;
constexpr int MaxLines = 10000;

// The file's text for these rows (each padded or cut to FieldCount fields), UTF-8 without a byte-order mark,
// lines ending with CR LF.
QByteArray Write(const QList<QStringList>& Rows);

// The rows of a file's bytes, each exactly FieldCount fields (missing ones empty, extra ones dropped). A leading
// byte-order mark is skipped; a final line break ends the last line. Nothing when the bytes exceed MaxBytes or
// hold more than MaxLines lines.
std::optional<QList<QStringList>> Read(const QByteArray& Bytes);

} // namespace SequenceFile
