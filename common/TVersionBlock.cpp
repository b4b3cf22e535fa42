/*
 * Builds version blocks in the nested node layout and walks them back by key path. It also keeps
 * one process-wide table of blocks keyed by file path. BuildVersionBlock nests VersionNode calls
 * from the innermost text nodes outward. RegisterVersionInfo stores the result.
 * GetFileVersionInfoSize and GetFileVersionInfo answer from that table. VerQueryValue then
 * descends through the copy with ReadNode, which checks every length against the bounds of the
 * enclosing node before reading.
 */
#include "TVersionBlock.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QtEndian>

namespace {

constexpr qsizetype HeaderSize = 6;
constexpr quint16 TextType = 1;

// Rounds up to the next multiple of 4. For example, 13 becomes 16, and 16 stays 16.
qsizetype Align4(qsizetype Offset) {
    return (Offset + 3) & ~qsizetype(3);
}

void PadTo4(QByteArray& B) {
    while (B.size() % 4)
        B.append('\0');
}

void AppendU16(QByteArray& B, quint16 V) {
    char le[2];
    qToLittleEndian(V, le);
    B.append(le, 2);
}

void AppendU32(QByteArray& B, quint32 V) {
    char le[4];
    qToLittleEndian(V, le);
    B.append(le, 4);
}

QByteArray Utf16Z(const QString& S) {
    QByteArray out;
    for (const QChar c : S)
        AppendU16(out, c.unicode());
    AppendU16(out, 0);
    return out;
}

quint16 U16At(const QByteArray& B, qsizetype At) {
    return qFromLittleEndian<quint16>(B.constData() + At);
}

// Offsets are absolute within the block. ValueSize is always in bytes, even for text nodes, whose
// wValueLength counts characters.
struct TNode {
    qsizetype End = 0;
    quint16 Type = 0;
    QString Key;
    qsizetype ValueStart = 0;
    qsizetype ValueSize = 0;
    qsizetype ChildrenStart = 0;
};

// The node at At, which must lie wholly before Limit.
bool ReadNode(const QByteArray& B, qsizetype At, qsizetype Limit, TNode& N) {
    // Every read stays inside Limit, the end of the parent node. A damaged length therefore makes
    // the read fail instead of running past the buffer.
    if (At < 0 || At + HeaderSize > Limit)
        return false;
    const quint16 length = U16At(B, At);
    if (length < HeaderSize || At + length > Limit)
        return false;
    N.End = At + length;
    const quint16 valueLength = U16At(B, At + 2);
    N.Type = U16At(B, At + 4);
    N.Key.clear();
    qsizetype p = At + HeaderSize;
    for (;; p += 2) {
        if (p + 2 > N.End)
            return false; // key without its terminating zero
        const quint16 c = U16At(B, p);
        if (c == 0)
            break;
        N.Key += QChar(c);
    }
    // The value starts at the next 4-byte boundary after the key's terminating zero. It is capped
    // at End for a node that has no room left for a value.
    N.ValueStart = qMin(Align4(p + 2), N.End);
    // A text node's wValueLength counts UTF-16 characters, so it is doubled to bytes. For example,
    // 4 becomes 8.
    N.ValueSize = N.Type == TextType ? qsizetype(valueLength) * 2 : valueLength;
    if (N.ValueStart + N.ValueSize > N.End)
        return false;
    // This can land past End when there are no children. The sibling loop in VerQueryValue then
    // simply finds nothing.
    N.ChildrenStart = Align4(N.ValueStart + N.ValueSize);
    return true;
}

// The canonical path exists only for files that exist. Otherwise the cleaned absolute path is
// used. Either way, different spellings of one path map to one key for both registering and
// querying.
QString FileKey(const QString& FileName) {
    const QFileInfo fi(FileName);
    const QString canonical = fi.canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(fi.absoluteFilePath()) : canonical;
}

QHash<QString, QByteArray>& Registered() {
    // The table is a function-local static, built on first use, so registration at start-up does
    // not depend on the order in which globals are initialised.
    static QHash<QString, QByteArray> blocks;
    return blocks;
}

} // namespace

QByteArray TVSFixedFileInfo::Bytes() const {
    QByteArray out;
    // 13 fields of 4 bytes make the 52 bytes of FixedFileInfoSize. This order must match the order
    // in FromBytes.
    for (quint32 v :
         {dwSignature, dwStrucVersion, dwFileVersionMS, dwFileVersionLS, dwProductVersionMS, dwProductVersionLS,
          dwFileFlagsMask, dwFileFlags, dwFileOS, dwFileType, dwFileSubtype, dwFileDateMS, dwFileDateLS})
        AppendU32(out, v);
    return out;
}

TVSFixedFileInfo TVSFixedFileInfo::FromBytes(const uchar* Data) {
    TVSFixedFileInfo f;
    quint32* fields[] = {&f.dwSignature,        &f.dwStrucVersion,     &f.dwFileVersionMS, &f.dwFileVersionLS,
                         &f.dwProductVersionMS, &f.dwProductVersionLS, &f.dwFileFlagsMask, &f.dwFileFlags,
                         &f.dwFileOS,           &f.dwFileType,         &f.dwFileSubtype,   &f.dwFileDateMS,
                         &f.dwFileDateLS};
    for (quint32* field : fields) {
        *field = qFromLittleEndian<quint32>(Data);
        Data += 4;
    }
    return f;
}

QByteArray VersionNode(const QString& Key, quint16 Type, const QByteArray& Value, quint16 ValueLength,
                       const QList<QByteArray>& Children) {
    // The 6 header bytes are written as zeros first and filled in at the end, once the total size
    // is known.
    QByteArray node(HeaderSize, '\0');
    node += Utf16Z(Key);
    PadTo4(node);
    node += Value;
    // Each child starts on a 4-byte boundary. Nothing pads after the last child, so wLength ends
    // exactly where the last child ends.
    for (const QByteArray& child : Children) {
        PadTo4(node);
        node += child;
    }
    // The size is clamped to fit the 16-bit wLength field.
    const quint16 length = static_cast<quint16>(qMin<qsizetype>(node.size(), 0xFFFF));
    qToLittleEndian(length, node.data());
    qToLittleEndian(ValueLength, node.data() + 2);
    qToLittleEndian(Type, node.data() + 4);
    return node;
}

QByteArray VersionTextNode(const QString& Key, const QString& Text) {
    const QByteArray value = Utf16Z(Text);
    // The count includes the terminating zero. For example, "1.0" becomes 8 bytes, so wValueLength
    // is 4.
    return VersionNode(Key, TextType, value, static_cast<quint16>(value.size() / 2));
}

QByteArray BuildVersionBlock(const TVersionRecord& Record) {
    TVSFixedFileInfo fixed;
    // Two 16-bit parts are packed into each half. For example, FileVersion {1,2,3,4} gives MS
    // 0x00010002 and LS 0x00030004.
    fixed.dwFileVersionMS = quint32(Record.FileVersion[0]) << 16 | Record.FileVersion[1];
    fixed.dwFileVersionLS = quint32(Record.FileVersion[2]) << 16 | Record.FileVersion[3];
    fixed.dwProductVersionMS = quint32(Record.ProductVersion[0]) << 16 | Record.ProductVersion[1];
    fixed.dwProductVersionLS = quint32(Record.ProductVersion[2]) << 16 | Record.ProductVersion[3];
    fixed.dwFileFlagsMask = Record.FileFlagsMask;
    fixed.dwFileFlags = Record.FileFlags;
    fixed.dwFileOS = Record.FileOS;

    QList<QByteArray> texts;
    for (const auto& [key, value] : Record.Strings)
        texts << VersionTextNode(key, value);
    const QString table = QStringLiteral("%1%2")
                              .arg(Record.Language, 4, 16, QLatin1Char('0'))
                              .arg(Record.CodePage, 4, 16, QLatin1Char('0'));
    // Language first, then code page. Read back as one little-endian 32-bit value, this puts the
    // language in the low half, which matches StringKeyPath's table name.
    QByteArray translation;
    AppendU16(translation, Record.Language);
    AppendU16(translation, Record.CodePage);

    return VersionNode(QStringLiteral("VS_VERSION_INFO"), 0, fixed.Bytes(), FixedFileInfoSize,
                       {VersionNode(QStringLiteral("StringFileInfo"), TextType, {}, 0,
                                    {VersionNode(table.toUpper(), TextType, {}, 0, texts)}),
                        VersionNode(QStringLiteral("VarFileInfo"), TextType, {}, 0,
                                    {VersionNode(QStringLiteral("Translation"), 0, translation, 4)})});
}

bool VerQueryValue(const QByteArray& Block, const QString& SubBlock, const uchar*& Buffer, quint32& Len) {
    TNode node;
    if (!ReadNode(Block, 0, Block.size(), node))
        return false;
    // Empty parts are skipped, so "\" yields no keys and returns the root's own value, the fixed
    // part. A child that fails to parse ends the whole search with false instead of being skipped.
    for (const QString& key : SubBlock.split(QLatin1Char('\\'), Qt::SkipEmptyParts)) {
        bool found = false;
        for (qsizetype at = node.ChildrenStart; at + HeaderSize <= node.End;) {
            TNode child;
            if (!ReadNode(Block, at, node.End, child))
                return false;
            if (child.Key.compare(key, Qt::CaseInsensitive) == 0) {
                node = child;
                found = true;
                break;
            }
            at = Align4(child.End);
        }
        if (!found)
            return false;
    }
    // Buffer points into Block, so it is valid only as long as Block is alive and unchanged.
    Buffer = reinterpret_cast<const uchar*>(Block.constData()) + node.ValueStart;
    Len = static_cast<quint32>(node.ValueSize);
    return true;
}

void RegisterVersionInfo(const QString& FileName, const QByteArray& Block) {
    Registered().insert(FileKey(FileName), Block);
}

void UnregisterVersionInfo(const QString& FileName) {
    Registered().remove(FileKey(FileName));
}

quint32 GetFileVersionInfoSize(const QString& FileName, quint32& Handle) {
    Handle = 0;
    return static_cast<quint32>(Registered().value(FileKey(FileName)).size());
}

bool GetFileVersionInfo(const QString& FileName, quint32 Handle, qint32 Len, QByteArray& Data) {
    Q_UNUSED(Handle);
    const auto it = Registered().constFind(FileKey(FileName));
    if (it == Registered().cend() || Len <= 0)
        return false;
    // If Len is smaller than the block, the copy is cut short. The root's wLength then exceeds the
    // copy, and ReadNode fails.
    Data = it->left(Len);
    TNode root;
    return ReadNode(Data, 0, Data.size(), root) &&
           root.Key.compare(QStringLiteral("VS_VERSION_INFO"), Qt::CaseInsensitive) == 0;
}
