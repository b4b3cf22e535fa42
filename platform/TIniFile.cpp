#include "TIniFile.h"

#include "TFileWrite.h"
#include "TUserLocale.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
// Only the narrow (UTF-8) store is used; this spares the wide-character converter that SimpleIni would
// otherwise need compiled in. This is the one file that uses SimpleIni, so its template bodies live here.
#define SI_NO_CONVERSION
#define SI_IMPLEMENTATION
#include <SimpleIni.h>
#include <charconv>
#include <cmath>
#include <string>

namespace {

// Names and values are single lines without outer blanks (spaces and tabs, as the parser drops them): that is
// what a reload of the file gives back.
QByteArray Line(const QString& Text) {
    QByteArray s = Text.toUtf8();
    if (const qsizetype nul = s.indexOf('\0'); nul >= 0) // a file line ends there
        s.truncate(nul);
    s.replace('\r', ' ');
    s.replace('\n', ' ');
    qsizetype begin = 0, end = s.size();
    while (begin < end && (s[begin] == ' ' || s[begin] == '\t'))
        ++begin;
    while (end > begin && (s[end - 1] == ' ' || s[end - 1] == '\t'))
        --end;
    return s.mid(begin, end - begin);
}

// Text from the store. QString::fromUtf8 would drop a byte-order mark at the start of a name or value.
QString Unicode(const char* Utf8) {
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
    return decoder.decode(QByteArrayView(Utf8));
}

// Windows matches file names without regard to case; the programs name one file "Config.ini" and "config.ini".
QString ResolveFileName(const QString& Name) {
    const QFileInfo info(Name);
    if (info.exists())
        return Name;
    const QDir dir = info.absoluteDir();
    const QStringList entries = dir.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    for (const QString& entry : entries)
        if (entry.compare(info.fileName(), Qt::CaseInsensitive) == 0)
            return dir.filePath(entry);
    return Name;
}

// Integer text as Delphi's StrToIntDef reads it: optional sign, decimal digits, or hexadecimal after "$" or "0x"
// (up to 32 bits, so "$FFFFFFFF" is -1). Anything else, and a decimal out of the 32-bit range, is no integer.
bool ParseInteger(const QString& Text, int& Value) {
    const QString s = Text.trimmed();
    qsizetype i = 0;
    bool negative = false;
    if (i < s.size() && (s[i] == QLatin1Char('+') || s[i] == QLatin1Char('-'))) {
        negative = s[i] == QLatin1Char('-');
        ++i;
    }
    int base = 10;
    if (i < s.size() && s[i] == QLatin1Char('$')) {
        base = 16;
        ++i;
    } else if (i + 1 < s.size() && s[i] == QLatin1Char('0') &&
               (s[i + 1] == QLatin1Char('x') || s[i + 1] == QLatin1Char('X'))) {
        base = 16;
        i += 2;
    }
    if (i >= s.size())
        return false;
    quint64 v = 0;
    for (; i < s.size(); ++i) {
        const char16_t c = s[i].toLower().unicode();
        int digit = -1;
        if (c >= u'0' && c <= u'9')
            digit = c - u'0';
        else if (base == 16 && c >= u'a' && c <= u'f')
            digit = c - u'a' + 10;
        if (digit < 0)
            return false;
        v = v * base + digit;
        if (v > (base == 16 ? 0xFFFFFFFFull : 2147483648ull))
            return false;
    }
    if (base == 10 && !negative && v > 2147483647ull)
        return false;
    const quint32 bits = static_cast<quint32>(v);
    Value = static_cast<int>(negative ? 0u - bits : bits);
    return true;
}

// SimpleIni keeps a comment with the entry that follows it, so comment lines after the last entry would be
// dropped on the next write; they are kept here and written at the end again. A file of comments only has
// them in SimpleIni's own file comment.
QByteArray TrailingComment(QByteArray Data) {
    Data.replace('\r', '\n');
    const QList<QByteArray> lines = Data.split('\n');
    qsizetype first = lines.size();
    bool comment = false;
    while (first > 0) {
        const QByteArray line = lines[first - 1].trimmed();
        if (!line.isEmpty() && line[0] != ';' && line[0] != '#')
            break;
        comment = comment || !line.isEmpty();
        --first;
    }
    if (first == 0 || !comment)
        return QByteArray();
    while (lines[first].trimmed().isEmpty())
        ++first;
    QByteArray text;
    for (qsizetype i = first; i < lines.size(); ++i)
        if (!lines[i].trimmed().isEmpty())
            text += lines[i].trimmed() + '\n';
    return text;
}

// A "[" line without its "]" would leave SimpleIni's current section pointing into that line, so the keys
// after it land in a section named by the rest of the line. Such a line names no section; it is kept as a
// comment.
QByteArray CommentOutBrokenSections(const QByteArray& Data) {
    QByteArray out;
    out.reserve(Data.size());
    qsizetype i = 0;
    while (i < Data.size()) {
        qsizetype end = i;
        while (end < Data.size() && Data[end] != '\r' && Data[end] != '\n')
            ++end;
        qsizetype first = i;
        while (first < end && (Data[first] == ' ' || Data[first] == '\t'))
            ++first;
        const QByteArray line = Data.mid(i, end - i);
        if (first < end && Data[first] == '[' && !line.contains(']'))
            out += ';';
        out += line;
        while (end < Data.size() && (Data[end] == '\r' || Data[end] == '\n'))
            out += Data[end++];
        i = end;
    }
    return out;
}

struct TStamp {
    bool Exists = false;
    qint64 Size = -1;
    qint64 Modified = -1;
    bool operator==(const TStamp&) const = default;
};

TStamp StampOf(const QString& FileName) {
    const QFileInfo info(FileName);
    TStamp stamp;
    stamp.Exists = info.exists();
    if (stamp.Exists) {
        stamp.Size = info.size();
        stamp.Modified = info.fileTime(QFileDevice::FileModificationTime).toMSecsSinceEpoch();
    }
    return stamp;
}

} // namespace

bool IsIniText(const QByteArray& Data) {
    if (Data.contains('\0'))
        return false;
    bool other = false;
    for (const QByteArray& raw : Data.split('\n')) {
        QByteArray line = raw.trimmed();
        if (line.startsWith("\xEF\xBB\xBF"))
            line = line.mid(3).trimmed();
        if (line.isEmpty() || line.startsWith(';') || line.startsWith('#'))
            continue;
        if ((line.startsWith('[') && line.contains(']')) || line.indexOf('=') > 0)
            return true;
        other = true;
    }
    return !other;
}

struct TIniFile::TData {
    QString FileName;
    TIniWriteMode Mode = iwAtOnce;
    CSimpleIniA Ini{true, false, false};
    bool Modified = false;
    QString LastError;
    TStamp Stamp;      // the file as last read or written
    QString ReadError; // why the existing file could not be read; it is then never written over
    QByteArray Trailing;

    bool Serialize(std::string& Text) const {
        if (Ini.Save(Text) < 0)
            return false;
        // A reader drops a byte-order mark at the start, so a name that begins with one needs another before it.
        if (Text.starts_with("\xEF\xBB\xBF"))
            Text.insert(0, "\xEF\xBB\xBF");
        if (!Trailing.isEmpty())
            Text.append("\n").append(Trailing.constData(), static_cast<size_t>(Trailing.size()));
        return true;
    }

    const char* Value(const QString& Section, const QString& Ident) const {
        return Ini.GetValue(Line(Section).constData(), Line(Ident).constData(), nullptr);
    }
    CSimpleIniA::TNamesDepend Keys(const QString& Section) const {
        CSimpleIniA::TNamesDepend keys;
        Ini.GetAllKeys(Line(Section).constData(), keys);
        keys.sort(CSimpleIniA::Entry::LoadOrder());
        return keys;
    }
};

TIniFile::TIniFile(const QString& FileName, TIniWriteMode Mode) : F(std::make_unique<TData>()) {
    F->FileName = ResolveFileName(FileName);
    F->Mode = Mode;
    F->Ini.SetSpaces(false);
    Load();
}

TIniFile::~TIniFile() = default;

QString TIniFile::FileName() const {
    return F->FileName;
}

TIniWriteMode TIniFile::WriteMode() const {
    return F->Mode;
}

void TIniFile::Parse(QByteArray Data) const {
    F->Ini.Reset();
    if (const qsizetype nul = Data.indexOf('\0'); nul >= 0) // the parser stops there too
        Data.truncate(nul);
    if (Data.startsWith("\xEF\xBB\xBF"))
        Data.remove(0, 3);
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString decoded = utf8.decode(Data); // decoding is lazy: only the conversion finds the errors
    if (utf8.hasError())
        Data = QString::fromLatin1(Data).toUtf8();
    Data = CommentOutBrokenSections(Data);
    // One mark is dropped above; SimpleIni would drop a second one, which belongs to the first name.
    if (Data.startsWith("\xEF\xBB\xBF"))
        Data.prepend("\xEF\xBB\xBF");
    F->Ini.LoadData(Data.constData(), static_cast<size_t>(Data.size()));
    F->Trailing = TrailingComment(Data);
}

void TIniFile::Load() const {
    F->Stamp = StampOf(F->FileName);
    F->Modified = false;
    F->ReadError.clear();
    // Something that is there but no file (a folder, a pipe, a device) reads as empty and is never written over;
    // it is not even opened, as opening a pipe waits for a writer that may never come.
    if (F->Stamp.Exists && !QFileInfo(F->FileName).isFile()) {
        F->ReadError = QStringLiteral("it is not a file");
        Parse(QByteArray());
        return;
    }
    QFile file(F->FileName);
    QByteArray data;
    if (file.open(QIODevice::ReadOnly)) {
        data = file.readAll();
        if (file.error() != QFileDevice::NoError)
            data.clear();
    }
    // A missing or unreadable file reads as empty; but writing our few keys over a file that exists and could not
    // be read would lose the rest of it.
    if (F->Stamp.Exists && (!file.isOpen() || file.error() != QFileDevice::NoError))
        F->ReadError = file.errorString();
    Parse(data);
}

void TIniFile::Refresh() const {
    if (F->Mode == iwAtOnce && !F->Modified && !(StampOf(F->FileName) == F->Stamp))
        Load();
}

bool TIniFile::Changed() {
    F->Modified = true;
    return F->Mode == iwAtOnce ? Save() : true;
}

// A write that changes nothing still retries a change that an earlier write failed to put in the file.
bool TIniFile::Unchanged() {
    return F->Modified && F->Mode == iwAtOnce ? Save() : true;
}

bool TIniFile::Save() {
    if (!F->ReadError.isEmpty()) {
        F->LastError = QStringLiteral("Unable to write to %1: it could not be read (%2)")
                           .arg(QDir::toNativeSeparators(F->FileName), F->ReadError);
        return false;
    }
    std::string text;
    QString reason = F->Serialize(text) ? QString() : QStringLiteral("the settings could not be written out");
    if (reason.isEmpty())
        reason = WriteFileWhole(F->FileName, QByteArray(text.data(), static_cast<qsizetype>(text.size())));
    if (!reason.isEmpty()) {
        F->LastError = QStringLiteral("Unable to write to %1: %2").arg(QDir::toNativeSeparators(F->FileName), reason);
        return false;
    }
    F->LastError.clear();
    F->Modified = false;
    F->Stamp = StampOf(F->FileName);
    return true;
}

QString TIniFile::ReadString(const QString& Section, const QString& Ident, const QString& Default) const {
    Refresh();
    const char* value = F->Value(Section, Ident);
    return value ? Unicode(value) : Default;
}

int TIniFile::ReadInteger(const QString& Section, const QString& Ident, int Default) const {
    int value = 0;
    return ParseInteger(ReadString(Section, Ident, QString()), value) ? value : Default;
}

bool TIniFile::ReadBool(const QString& Section, const QString& Ident, bool Default) const {
    return ReadInteger(Section, Ident, Default ? 1 : 0) != 0;
}

double TIniFile::ReadFloat(const QString& Section, const QString& Ident, double Default) const {
    const QString text = ReadString(Section, Ident, QString()).trimmed();
    if (text.isEmpty())
        return Default;
    bool ok = false;
    const double value = UserLocale().toDouble(text, &ok);
    return ok && std::isfinite(value) ? value : Default;
}

bool TIniFile::WriteString(const QString& Section, const QString& Ident, const QString& Value) {
    Refresh();
    const QByteArray section = Line(Section), ident = Line(Ident), value = Line(Value);
    if (ident.isEmpty()) {
        F->LastError = QStringLiteral("An INI key needs a name");
        return false;
    }
    const char* old = F->Ini.GetValue(section.constData(), ident.constData(), nullptr);
    if (old && value == old)
        return Unchanged();
    if (F->Ini.SetValue(section.constData(), ident.constData(), value.constData(), nullptr, true) < 0) {
        F->LastError = QStringLiteral("Out of memory");
        return false;
    }
    return Changed();
}

bool TIniFile::WriteInteger(const QString& Section, const QString& Ident, int Value) {
    return WriteString(Section, Ident, QString::number(Value));
}

bool TIniFile::WriteBool(const QString& Section, const QString& Ident, bool Value) {
    return WriteString(Section, Ident, Value ? QStringLiteral("1") : QStringLiteral("0"));
}

bool TIniFile::WriteFloat(const QString& Section, const QString& Ident, double Value) {
    return WriteString(Section, Ident, UserLocale().toString(Value, 'g', 15));
}

bool TIniFile::WriteFloat(const QString& Section, const QString& Ident, float Value) {
    // The shortest text that reads back as the same single: 0.01, where the fifteen digits of its double would
    // show 0.00999999977648258.
    if (!std::isfinite(Value))
        return WriteFloat(Section, Ident, static_cast<double>(Value));
    char digits[32];
    const std::to_chars_result r = std::to_chars(std::begin(digits), std::end(digits), Value);
    QString text = QString::fromLatin1(digits, r.ptr - digits);
    const QLocale locale = UserLocale();
    text.replace(QLatin1Char('.'), locale.decimalPoint());
    if (text.startsWith(QLatin1Char('-')))
        text.replace(0, 1, locale.negativeSign());
    return WriteString(Section, Ident, text);
}

bool TIniFile::SectionExists(const QString& Section) const {
    Refresh();
    return F->Ini.GetSectionSize(Line(Section).constData()) > 0;
}

bool TIniFile::ValueExists(const QString& Section, const QString& Ident) const {
    Refresh();
    return F->Value(Section, Ident) != nullptr;
}

QStringList TIniFile::ReadSection(const QString& Section) const {
    Refresh();
    QStringList names;
    for (const auto& key : F->Keys(Section))
        names << Unicode(key.pItem);
    return names;
}

QStringList TIniFile::ReadSections() const {
    Refresh();
    CSimpleIniA::TNamesDepend sections;
    F->Ini.GetAllSections(sections);
    sections.sort(CSimpleIniA::Entry::LoadOrder());
    QStringList names;
    for (const auto& section : sections)
        if (*section.pItem)
            names << Unicode(section.pItem);
    return names;
}

QStringList TIniFile::ReadSectionValues(const QString& Section) const {
    Refresh();
    const QByteArray section = Line(Section);
    QStringList lines;
    for (const auto& key : F->Keys(Section))
        lines << Unicode(key.pItem) + QLatin1Char('=') + Unicode(F->Ini.GetValue(section.constData(), key.pItem, ""));
    return lines;
}

bool TIniFile::EraseSection(const QString& Section) {
    Refresh();
    const QByteArray section = Line(Section);
    if (!F->Ini.Delete(section.constData(), nullptr))
        return Unchanged();
    return Changed();
}

bool TIniFile::DeleteKey(const QString& Section, const QString& Ident) {
    Refresh();
    if (!F->Ini.Delete(Line(Section).constData(), Line(Ident).constData()))
        return Unchanged();
    return Changed();
}

bool TIniFile::UpdateFile() {
    return F->Modified ? Save() : true;
}

bool TIniFile::Modified() const {
    return F->Modified;
}

QString TIniFile::LastError() const {
    return F->LastError;
}

QByteArray TIniFile::Text() const {
    Refresh();
    std::string text;
    F->Serialize(text);
    return QByteArray(text.data(), static_cast<qsizetype>(text.size()));
}

bool TIniFile::SetText(const QByteArray& Data) {
    F->ReadError.clear(); // the whole content is given: nothing of the old file is left to lose
    Parse(Data);
    return Changed();
}
