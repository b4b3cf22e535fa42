#pragma once
// INI files (Config.ini, chrom.ini) read and written the way the programs knew them on Windows:
// - section and key names match without regard to (ASCII) case; the file keeps its order and its comments;
// - a missing file reads as empty; a missing key gives the caller's default; a file that exists but cannot be
//   read also reads as empty, and is then never written over (every write fails); so does anything at that name
//   that is no file (a folder, a pipe: it is never opened);
// - integers are decimal text ("$1F" and "0x1F" are read as hexadecimal too); a value that is not an integer
//   gives the default;
// - booleans are written "1" and "0"; any integer other than 0 reads as true, anything else gives the default;
// - decimals are written with up to 15 significant digits in the user's locale (UserLocale()) and read in it; a
//   single-precision value is written as the shortest text that reads back as it (0.01, not the 15 digits of its
//   double); a value that does not convert, or is not finite, gives the default;
// - texts are kept whole ("S1,450,5,2" stays one value); non-ASCII text is stored as UTF-8, and a file that is
//   not valid UTF-8 (an old one written in a single-byte code page) is read as Latin-1;
// - a value cannot span lines: line breaks in a written name or value become spaces, so no value can add a
//   section or a key of its own; leading and trailing blanks are dropped, as a reload would drop them;
// - the file name itself matches without regard to case when the exact name does not exist, as on Windows
//   ("config.ini" finds "Config.ini").
//
// Writing. In the default mode (iwAtOnce) every change goes to the file at once, as Delphi's TIniFile did with
// each value, and every read and write first picks up a change that another program made to the file; a write
// that changes nothing does not touch the file. In mode iwOnUpdateFile (Delphi's TMemIniFile) changes stay in
// memory until UpdateFile(); the destructor never writes. Either way the whole file is replaced through the
// checked write of TFileWrite, so a failed write leaves the old file as it was: the call returns false and
// LastError() says why (the change stays in memory and the next write tries again).

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <memory>

enum TIniWriteMode { iwAtOnce, iwOnUpdateFile };

// Whether Data can be the text of an INI file: nothing but blank lines and comments, or at least one section or
// key line. Binary data (a zero byte, as in a file a power cut left full of zeros, or text saved as UTF-16) and
// text without a single section or key are not: read as an INI file they would give nothing but defaults.
bool IsIniText(const QByteArray& Data);

class TIniFile {
public:
    explicit TIniFile(const QString& FileName, TIniWriteMode Mode = iwAtOnce);
    ~TIniFile();
    TIniFile(const TIniFile&) = delete;
    TIniFile& operator=(const TIniFile&) = delete;

    // The file in use: the name given, or the existing file whose name differs from it only in case.
    QString FileName() const;
    TIniWriteMode WriteMode() const;

    QString ReadString(const QString& Section, const QString& Ident, const QString& Default) const;
    int ReadInteger(const QString& Section, const QString& Ident, int Default) const;
    bool ReadBool(const QString& Section, const QString& Ident, bool Default) const;
    double ReadFloat(const QString& Section, const QString& Ident, double Default) const;

    // Each returns false when the file could not be written (iwAtOnce) or the name is empty.
    bool WriteString(const QString& Section, const QString& Ident, const QString& Value);
    bool WriteInteger(const QString& Section, const QString& Ident, int Value);
    bool WriteBool(const QString& Section, const QString& Ident, bool Value);
    bool WriteFloat(const QString& Section, const QString& Ident, double Value);
    bool WriteFloat(const QString& Section, const QString& Ident, float Value);

    // True when the section holds at least one key (an empty "[Name]" line does not count, as on Windows).
    bool SectionExists(const QString& Section) const;
    bool ValueExists(const QString& Section, const QString& Ident) const;
    // Key names of a section, in file order.
    QStringList ReadSection(const QString& Section) const;
    // Section names in file order (keys above the first section belong to no section and are not listed).
    QStringList ReadSections() const;
    // "key=value" lines of a section, in file order.
    QStringList ReadSectionValues(const QString& Section) const;

    bool EraseSection(const QString& Section);
    bool DeleteKey(const QString& Section, const QString& Ident);

    // Writes the whole file now when it holds changes not yet written; true when nothing is left unwritten.
    bool UpdateFile();
    // Changes not yet in the file.
    bool Modified() const;
    // Why the last failed write failed; empty when every write reached the file.
    QString LastError() const;

    // The file's text as it would be written, and replacing the whole content from text (as if the file held
    // it); SetText is a change like any write (in iwAtOnce it goes to the file at once).
    QByteArray Text() const;
    bool SetText(const QByteArray& Data);

private:
    struct TData;
    std::unique_ptr<TData> F;

    void Refresh() const;
    void Load() const;
    void Parse(QByteArray Data) const;
    bool Changed();
    bool Unchanged();
    bool Save();
};
