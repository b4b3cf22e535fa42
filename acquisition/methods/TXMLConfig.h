#pragma once
// A section/key settings store over one XML document: the root element "Configuration", one child element per
// section, one attribute per key. Method files are kept in it.

#include <QString>
#include <memory>
#include <stdexcept>

namespace pugi {
class xml_document;
class xml_node;
} // namespace pugi

// The file is not well-formed XML, or the document could not be written.
class EXMLConfigError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A stored text that does not convert to the type asked for.
class EXMLConvertError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class TXMLConfig {
public:
    // Parses FileName when it exists (EXMLConfigError when it is not well-formed); otherwise starts an empty
    // document. Nothing is written to disk here.
    explicit TXMLConfig(const QString& FileName);
    // The program file's path with its extension replaced by "_cfg.xml".
    TXMLConfig();
    // Saves what changed; a failure here is swallowed, so callers that must know call Save() first.
    virtual ~TXMLConfig();
    TXMLConfig(const TXMLConfig&) = delete;
    TXMLConfig& operator=(const TXMLConfig&) = delete;

    // Writes only when something changed. The new document replaces the file in one step, so a failed write
    // leaves the old file as it was; with Backup on, the old file is first copied beside it as ".bak".
    void Save();

    QString ReadString(const QString& Section, const QString& Key, const QString& Default) const;
    int32_t ReadInteger(const QString& Section, const QString& Key, int32_t Default) const;
    bool ReadBoolean(const QString& Section, const QString& Key, bool Default) const;
    double ReadFloat(const QString& Section, const QString& Name, double Default) const;
    QChar ReadChar(const QString& Section, const QString& Key, QChar Default) const;
    // A colour name such as "clBlue" or a number, as a TColor ($00BBGGRR).
    uint32_t ReadColour(const QString& Section, const QString& Key, uint32_t Default) const;

    void WriteString(const QString& Section, const QString& Key, const QString& Value);
    void WriteInteger(const QString& Section, const QString& Key, int32_t Value);
    void WriteBoolean(const QString& Section, const QString& Key, bool Value);
    void WriteFloat(const QString& Section, const QString& Name, double Value);
    // Format 'G' is the general format, the only one in use: Precision significant digits, at least Digits
    // exponent digits when the text turns scientific.
    void WriteFloatF(const QString& Section, const QString& Name, double Value, char Format, int Precision, int Digits);

    bool Backup() const { return FBackup; }
    void SetBackup(bool Value) { FBackup = Value; }
    bool Modified() const { return FModified; }
    QString FileName() const { return FFileName; }
    static QString Version() { return QStringLiteral("1.00"); }

    bool FExists = false; // the file existed when the store was created

private:
    pugi::xml_node Root() const;

    bool FModified = false;
    QString FFileName;
    std::unique_ptr<pugi::xml_document> FXMLDoc;
    bool FBackup = true;
};

// The text read as a number in the user's locale (group separators rejected).
bool TryStrToFloat(const QString& Text, double& Value);
