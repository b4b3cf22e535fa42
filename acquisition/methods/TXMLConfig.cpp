/*
 * Implements the XML settings store over a pugixml document. The constructor either parses an
 * existing file or builds a new document with a declaration and a "Configuration" root. Reads look
 * up a child element of the root named for the section, then an attribute named for the key. A
 * write that changes a value creates either one as needed and sets FModified. Save turns the whole
 * document into UTF-8 bytes in memory, copies the old file to ".bak" when backup is on, then
 * writes the new bytes; the destructor calls Save and swallows its errors.
 */
#include "TXMLConfig.h"

#include "TColor.h"
#include "TFileWrite.h"
#include "TUserLocale.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <pugixml.hpp>

namespace {

// The returned array must outlive every use of its constData: callers either use it within one
// full expression or keep it in a local, as WriteString does.
QByteArray Utf8(const QString& Text) {
    return Text.toUtf8();
}

// The path with its extension (the part after the last dot of the file name) replaced by Ext.
QString ChangeFileExt(const QString& Path, const QString& Ext) {
    // Only the file name is searched for the dot, so a dot in a folder name is ignored. Example:
    // "C:/app/prog.exe" with "_cfg.xml" gives name "prog.exe" and dot 4, so cut = 15 - 8 + 4 = 11
    // and the result is "C:/app/prog_cfg.xml". A name without a dot gets Ext appended.
    const QFileInfo info(Path);
    const QString name = info.fileName();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    const qsizetype cut = Path.size() - name.size() + (dot < 0 ? name.size() : dot);
    return Path.left(cut) + Ext;
}

// Collects pugixml's output in memory, so the file is written in one call and only once the whole
// document has been serialized.
struct TByteWriter : pugi::xml_writer {
    QByteArray Bytes;
    void write(const void* data, size_t size) override {
        Bytes.append(static_cast<const char*>(data), static_cast<qsizetype>(size));
    }
};

// Parses into 64 bits first, so an out-of-range value such as "3000000000" is rejected instead of
// wrapping into a negative int32.
bool ParseInteger(const QString& Text, int32_t& Value) {
    qlonglong v = 0;
    if (!ParseDelphiNumber(Text, v) || v < INT32_MIN || v > INT32_MAX)
        return false;
    Value = static_cast<int32_t>(v);
    return true;
}

} // namespace

// Value is left untouched on failure, so a caller can preset its default in it, as ReadFloat does.
bool TryStrToFloat(const QString& Text, double& Value) {
    bool ok = false;
    const double v = UserLocale().toDouble(Text.trimmed(), &ok);
    if (ok)
        Value = v;
    return ok;
}

// Only a regular file is read. An empty name, a missing path or a folder takes the new-document
// branch, with FExists left false.
TXMLConfig::TXMLConfig(const QString& FileName) : FFileName(FileName), FXMLDoc(std::make_unique<pugi::xml_document>()) {
    QFile file(FileName);
    if (!FileName.isEmpty() && QFileInfo(FileName).isFile()) {
        FExists = true;
        if (!file.open(QIODevice::ReadOnly))
            throw EXMLConfigError(
                Utf8(QStringLiteral("Cannot open file \"%1\". %2").arg(FileName, file.errorString())).toStdString());
        const QByteArray data = file.readAll();
        const pugi::xml_parse_result result =
            FXMLDoc->load_buffer(data.constData(), static_cast<size_t>(data.size()),
                                 pugi::parse_default | pugi::parse_declaration | pugi::parse_comments);
        int roots = 0;
        for (pugi::xml_node node = FXMLDoc->first_child(); node; node = node.next_sibling())
            roots += node.type() == pugi::node_element ? 1 : 0;
        // Checked only after a successful parse, because Root() takes the first element; a failed
        // parse falls through to the message with pugixml's description and byte offset.
        if (result && roots != 1)
            throw EXMLConfigError(
                QStringLiteral("%1: the document must have exactly one root element").arg(FileName).toStdString());
        if (!result)
            throw EXMLConfigError(QStringLiteral("%1: %2 at offset %3")
                                      .arg(FileName, QString::fromUtf8(result.description()))
                                      .arg(result.offset)
                                      .toStdString());
    } else {
        // FModified stays false here, so a new document that never gets a value written creates no
        // file on Save or on destruction.
        pugi::xml_node decl = FXMLDoc->append_child(pugi::node_declaration);
        decl.append_attribute("version") = "1.0";
        decl.append_attribute("encoding") = "UTF-8";
        FXMLDoc->append_child("Configuration");
    }
}

// Example: "/opt/prog" has no extension, so the name becomes "/opt/prog_cfg.xml".
TXMLConfig::TXMLConfig() : TXMLConfig(ChangeFileExt(QCoreApplication::applicationFilePath(), "_cfg.xml")) {}

TXMLConfig::~TXMLConfig() {
    try {
        // Errors cannot leave a destructor, so a caller that must know whether the write worked
        // calls Save itself first, as the method store does.
        Save();
    } catch (...) {
    }
}

// The constructor guarantees exactly one element here, either the parsed root or "Configuration".
pugi::xml_node TXMLConfig::Root() const {
    return FXMLDoc->document_element();
}

void TXMLConfig::Save() {
    // With nothing changed there is no write and no backup, so the old ".bak" is kept.
    if (!FModified)
        return;
    // Whatever encoding the file was read in, it is written back as UTF-8.
    for (pugi::xml_node node = FXMLDoc->first_child(); node; node = node.next_sibling())
        if (node.type() == pugi::node_declaration && node.attribute("encoding"))
            node.attribute("encoding") = "UTF-8";
    TByteWriter writer;
    FXMLDoc->save(writer, "  ", pugi::format_default, pugi::encoding_utf8);
    if (FBackup) {
        // A missing or unreadable old file simply gets no backup; one that cannot be written stops the save, so
        // that the old file stays, and its backup as it was.
        QFile old(FFileName);
        // The backup is copied from the bytes on disk, not from the parsed document, so it keeps
        // the old file exactly as it was.
        if (old.open(QIODevice::ReadOnly)) {
            const QByteArray bytes = old.readAll();
            const QString bak = ChangeFileExt(FFileName, QStringLiteral(".bak"));
            if (const QString reason = WriteFileWhole(bak, bytes); !reason.isEmpty())
                throw EXMLConfigError(QStringLiteral("Cannot write file \"%1\": %2").arg(bak, reason).toStdString());
        }
    }
    if (const QString reason = WriteFileWhole(FFileName, writer.Bytes); !reason.isEmpty())
        throw EXMLConfigError(QStringLiteral("Cannot write file \"%1\": %2").arg(FFileName, reason).toStdString());
    // Cleared only after a successful write; after a failure it stays set, so the destructor tries
    // the write once more.
    FModified = false;
}

// A key that is present but holds an empty value returns the empty text, not Default.
QString TXMLConfig::ReadString(const QString& Section, const QString& Key, const QString& Default) const {
    const pugi::xml_node section = Root().child(Utf8(Section).constData());
    if (!section)
        return Default;
    const pugi::xml_attribute attr = section.attribute(Utf8(Key).constData());
    if (!attr)
        return Default;
    return QString::fromUtf8(attr.value());
}

int32_t TXMLConfig::ReadInteger(const QString& Section, const QString& Key, int32_t Default) const {
    // The default goes through the same parse as stored text. A missing key yields Default; a
    // present value that is not a number throws instead of falling back.
    const QString text = ReadString(Section, Key, QString::number(Default));
    int32_t value = 0;
    if (!ParseInteger(text, value))
        throw EXMLConvertError(QStringLiteral("'%1' is not a valid integer value").arg(text).toStdString());
    return value;
}

bool TXMLConfig::ReadBoolean(const QString& Section, const QString& Key, bool Default) const {
    // Only the low byte counts: "1" and "257" read true, while "256" reads false because 256 &
    // 0xFF is 0.
    return (ReadInteger(Section, Key, Default ? 1 : 0) & 0xFF) != 0;
}

// Unlike ReadInteger, text that does not convert returns Default without throwing; range checks
// are left to the caller.
double TXMLConfig::ReadFloat(const QString& Section, const QString& Name, double Default) const {
    const QString text = ReadString(Section, Name, QString());
    double value = Default;
    if (text.isEmpty() || !TryStrToFloat(text, value))
        return Default;
    return value;
}

QChar TXMLConfig::ReadChar(const QString& Section, const QString& Key, QChar Default) const {
    const QString text = ReadString(Section, Key, QString());
    // Only the first character is kept: "BC" reads as 'B'.
    return text.isEmpty() ? Default : text.at(0);
}

uint32_t TXMLConfig::ReadColour(const QString& Section, const QString& Key, uint32_t Default) const {
    const QString text = ReadString(Section, Key, QString());
    if (text.isEmpty())
        return Default;
    TColor colour = Default;
    if (!StringToColor(text, colour))
        throw EXMLConvertError(QStringLiteral("'%1' is not a valid integer value").arg(text).toStdString());
    return colour;
}

void TXMLConfig::WriteString(const QString& Section, const QString& Key, const QString& Value) {
    // Writing the value already stored leaves FModified unset. Because a missing key reads as
    // empty, writing an empty value to a missing key creates no attribute at all.
    if (ReadString(Section, Key, QString()) == Value)
        return;
    pugi::xml_node root = Root();
    const QByteArray section = Utf8(Section);
    pugi::xml_node node = root.child(section.constData());
    if (!node)
        node = root.append_child(section.constData());
    const QByteArray key = Utf8(Key);
    pugi::xml_attribute attr = node.attribute(key.constData());
    if (!attr)
        attr = node.append_attribute(key.constData());
    attr.set_value(Utf8(Value).constData());
    FModified = true;
}

void TXMLConfig::WriteInteger(const QString& Section, const QString& Key, int32_t Value) {
    WriteString(Section, Key, QString::number(Value));
}

void TXMLConfig::WriteBoolean(const QString& Section, const QString& Key, bool Value) {
    WriteInteger(Section, Key, Value ? 1 : 0);
}

void TXMLConfig::WriteFloat(const QString& Section, const QString& Name, double Value) {
    // Written with 15 significant digits in the user's locale, the same locale TryStrToFloat reads
    // with.
    WriteString(Section, Name, FloatToStrGeneral(Value, 15, 0, UserLocale()));
}

void TXMLConfig::WriteFloatF(const QString& Section, const QString& Name, double Value, char Format, int Precision,
                             int Digits) {
    // Only the general format is in use; the fixed formats would take Digits as decimals.
    if (Format == 'F' || Format == 'f')
        WriteString(Section, Name, UserLocale().toString(Value, 'f', Digits));
    else
        WriteString(Section, Name, FloatToStrGeneral(Value, Precision, Digits, UserLocale()));
}
