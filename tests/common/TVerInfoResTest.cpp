/*
 * Checks version resources decoded from byte blocks registered under a made-up path, so no file on
 * disk is read. The helpers build each block from nested VersionNode records. A root node holds a
 * fixed part with version numbers, flags and OS. It also holds a StringFileInfo node of string
 * tables and a VarFileInfo node whose Translation value lists four-byte entries. Each test
 * registers a block, constructs TVerInfoRes for the path, and compares versions, string keys, flag
 * names and OS text, or the exception type and message a broken block raises.
 */
#include "TVerInfoRes.h"

#include <gtest/gtest.h>
#include <typeinfo>

namespace {

// The path does not exist, so a TVerInfoRes for it finds only what RegisterVersionInfo put there.
// With nothing registered it throws ENoVerInfoError.
const QString File = QStringLiteral("/nonexistent/quelbo-test/Program");

// Registers a block under File for the lifetime of the guard.
class TRegistered {
public:
    // The registration lasts until the guard is destroyed, so a failing ASSERT that leaves a test
    // early still unregisters the path.
    explicit TRegistered(const QByteArray& Block) { RegisterVersionInfo(File, Block); }
    ~TRegistered() { UnregisterVersionInfo(File); }
};

// Packs each value as four little-endian bytes, so 0x04E40809 becomes 09 08 E4 04.
QByteArray U32s(std::initializer_list<quint32> Values) {
    QByteArray out;
    for (quint32 v : Values)
        for (int i = 0; i < 4; ++i)
            out.append(char(v >> (8 * i)));
    return out;
}

QByteArray Fixed(quint32 Flags = 0, quint32 Mask = 0x3F, quint32 OS = 0x00040004) {
    TVSFixedFileInfo f;
    f.dwFileVersionMS = 0x00020001;
    f.dwFileVersionLS = 0x0000000F;
    f.dwProductVersionMS = 0xFFFF0000;
    f.dwProductVersionLS = 0x0001FFFE;
    f.dwFileFlags = Flags;
    f.dwFileFlagsMask = Mask;
    f.dwFileOS = OS;
    return f.Bytes();
}

// Builds a string table with three entries. Comments is present with an empty value, which differs
// from a key left out entirely.
QByteArray Table(const char* Name, const QString& Product) {
    return VersionNode(QLatin1String(Name), 1, {}, 0,
                       {VersionTextNode(QStringLiteral("CompanyName"), QStringLiteral("Quelbo")),
                        VersionTextNode(QStringLiteral("ProductName"), Product),
                        VersionTextNode(QStringLiteral("Comments"), QString())});
}

QByteArray Strings(const QList<QByteArray>& Tables) {
    return VersionNode(QStringLiteral("StringFileInfo"), 1, {}, 0, Tables);
}

// The Translation value is the raw entries, four bytes each, and its value length is their byte
// count.
QByteArray Translation(const QByteArray& Entries) {
    return VersionNode(QStringLiteral("VarFileInfo"), 1, {}, 0,
                       {VersionNode(QStringLiteral("Translation"), 0, Entries, quint16(Entries.size()))});
}

// The root node carries the fixed part as its value, with that part's size as its value length (0
// when the part is left out).
QByteArray Block(const QByteArray& FixedPart, const QList<QByteArray>& Children) {
    return VersionNode(QStringLiteral("VS_VERSION_INFO"), 0, FixedPart, quint16(FixedPart.size()), Children);
}

// Builds a complete block whose single translation entry names its single string table.
QByteArray GoodBlock(quint32 Flags = 0, quint32 Mask = 0x3F, quint32 OS = 0x00040004) {
    return Block(Fixed(Flags, Mask, OS),
                 {Strings({Table("080904E4", QStringLiteral("Quelbo+"))}), Translation(U32s({0x04E40809}))});
}

} // namespace

TEST(TVerInfoResTest, ReadsVersionsAndKeysOfTheFirstTranslation) {
    TRegistered reg(GoodBlock());
    TVerInfoRes info(File);
    EXPECT_EQ(info.FileVersion(), QStringLiteral("2.1.0.15"));
    EXPECT_EQ(info.ProductVersion(), QStringLiteral("65535.0.1.65534"));
    EXPECT_EQ(info.GetPreDefKeyString(viProductName), QStringLiteral("Quelbo+"));
    EXPECT_EQ(info.GetPreDefKeyString(viCompanyName), QStringLiteral("Quelbo"));
    EXPECT_EQ(info.GetUserDefKeyString(QStringLiteral("ProductName")), QStringLiteral("Quelbo+"));
    // Comments holds an empty value and LegalTrademarks has no entry, yet both compare equal to an
    // empty string.
    EXPECT_EQ(info.GetPreDefKeyString(viComments), QString());
    EXPECT_EQ(info.GetPreDefKeyString(viLegalTrademarks), QString()); // absent
    EXPECT_EQ(info.GetUserDefKeyString(QStringLiteral("NoSuchKey")), QString());
    EXPECT_TRUE(info.FileFlags().isEmpty());
}

TEST(TVerInfoResTest, KeyPathCarriesLanguageAndCodePageOfTheFirstTranslationEntry) {
    // The table name puts the entry's low word first and its high word second, each as four
    // upper-case hex digits. So 0x04E40809 gives 080904E4, and 0x04B0000A gives 000A04B0.
    EXPECT_EQ(TVerInfoRes::StringKeyPath(0x04E40809, QStringLiteral("ProductName")),
              QStringLiteral("\\StringFileInfo\\080904E4\\ProductName"));
    EXPECT_EQ(TVerInfoRes::StringKeyPath(0x04B0000A, QStringLiteral("Comments")),
              QStringLiteral("\\StringFileInfo\\000A04B0\\Comments"));

    // Two tables: the first translation entry picks its own, not the first table of the block.
    TRegistered reg(Block(Fixed(), {Strings({Table("080904E4", QStringLiteral("British")),
                                             Table("040904b0", QStringLiteral("American"))}),
                                    Translation(U32s({0x04B00409, 0x04E40809}))}));
    EXPECT_EQ(TVerInfoRes(File).GetPreDefKeyString(viProductName), QStringLiteral("American"));
}

// Only flags inside the mask are named. 0x2B & 0x0A leaves 0x0A, which gives two names, and 0x01
// under mask 0x3E leaves nothing. 0x14 passes the mask, but its bits have no names.
TEST(TVerInfoResTest, FlagsOutsideTheMaskAreNotListed) {
    struct {
        quint32 Flags, Mask;
        QStringList Names;
    } cases[] = {
        {0x3F, 0x3F, {"Pre-release", "Private build", "Special build", "Debug"}},
        {0x01, 0x3E, {}},
        {0x2B, 0x0A, {"Pre-release", "Private build"}},
        {0x14, 0x3F, {}}, // patched and "info inferred" have no names
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Flags);
        TRegistered reg(GoodBlock(c.Flags, c.Mask));
        EXPECT_EQ(TVerInfoRes(File).FileFlags(), c.Names);
    }
}

// Each pairing in the table maps to a fixed text. Other values, such as 0x00040001, fall back to
// "Unknown".
TEST(TVerInfoResTest, FileOSTexts) {
    struct {
        quint32 OS;
        const char* Text;
    } cases[] = {
        {0x00040004, "Designed for Win32 API, running on Windows/NT"},
        {0x00000004, "Designed for 32-bit Windows"},
        {0x00010001, "Designed for 16-bit Windows, running on MS-DOS"},
        {0x00020002, "Designed for 16-bit PM, running on 16-bit OS/2"},
        {0x00030003, "Designed for 32-bit PM, running on 32-bit OS/2"},
        {0x00040000, "Designed for Windows NT"},
        {0x00000000, "Unknown"},
        {0x00040001, "Unknown"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.OS);
        TRegistered reg(GoodBlock(0, 0x3F, c.OS));
        EXPECT_EQ(TVerInfoRes(File).FileOS(), QLatin1String(c.Text));
    }
}

// Each case registers its block (or nothing) and expects the constructor to throw. typeid compares
// the exact dynamic type, so a subclass of the expected exception would fail. Unregistering runs
// for every case, including the unregistered ones.
TEST(TVerInfoResTest, BrokenBlocksRaiseTheirErrors) {
    const QByteArray good = GoodBlock();
    QByteArray rootTooLong = good;
    // The first two bytes are the root node's length. Little-endian FF 7F makes it 0x7FFF, far
    // more bytes than the block holds.
    rootTooLong[0] = char(0xFF);
    rootTooLong[1] = char(0x7F);
    const QByteArray strings = Strings({Table("080904E4", QStringLiteral("Quelbo+"))});
    // A Translation value shorter than one four-byte entry counts as no language info. A fixed
    // part cut to 48 bytes counts as no fixed part at all.
    struct {
        const char* Name;
        bool Registered;
        QByteArray Block;
        // Held by reference; typeid results live for the whole program, so the references stay
        // valid.
        const std::type_info& Type;
        const char* Message;
    } cases[] = {
        {"no block", false, {}, typeid(ENoVerInfoError), "No Version Info Available."},
        {"empty block", true, {}, typeid(ENoVerInfoError), "No Version Info Available."},
        {"truncated", true, good.left(good.size() / 2), typeid(EVerInfoError), "Cannot obtain version info."},
        {"root longer than block", true, rootTooLong, typeid(EVerInfoError), "Cannot obtain version info."},
        {"not a version block", true, VersionNode(QStringLiteral("Other"), 0, Fixed(), 52), typeid(EVerInfoError),
         "Cannot obtain version info."},
        {"no translation", true, Block(Fixed(), {strings}), typeid(EVerInfoError), "No language info."},
        {"short translation", true, Block(Fixed(), {strings, Translation(QByteArray(2, '\0'))}), typeid(EVerInfoError),
         "No language info."},
        {"short fixed part", true, Block(Fixed().left(48), {strings, Translation(U32s({0x04E40809}))}),
         typeid(eNoFixeVerInfo), "No fixed file info"},
        {"no fixed part", true, Block({}, {strings, Translation(U32s({0x04E40809}))}), typeid(eNoFixeVerInfo),
         "No fixed file info"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        if (c.Registered)
            RegisterVersionInfo(File, c.Block);
        try {
            TVerInfoRes info(File);
            ADD_FAILURE() << "no exception";
        } catch (const Exception& e) {
            EXPECT_EQ(typeid(e), c.Type) << typeid(e).name();
            EXPECT_EQ(e.Message, QLatin1String(c.Message));
        }
        UnregisterVersionInfo(File);
    }
}

TEST(TVerInfoResTest, BuiltRecordReadsBack) {
    TVersionRecord r;
    const quint16 version[4] = {1, 0, 0, 1};
    std::copy(std::begin(version), std::end(version), r.FileVersion);
    r.Strings = {{QStringLiteral("ProductName"), QStringLiteral("Quelbo Calc+")},
                 {QStringLiteral("FileDescription"), QStringLiteral("Zürich ±½ 水")}};
    TRegistered reg(BuildVersionBlock(r));
    TVerInfoRes info(File);
    EXPECT_EQ(info.FileVersion(), QStringLiteral("1.0.0.1"));
    EXPECT_EQ(info.ProductVersion(), QStringLiteral("0.0.0.0"));
    EXPECT_EQ(info.GetPreDefKeyString(viProductName), QStringLiteral("Quelbo Calc+"));
    EXPECT_EQ(info.GetPreDefKeyString(viFileDescription), QStringLiteral("Zürich ±½ 水"));
}
