#include "TSerialPorts.h"
#include "TIniFile.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <pty.h>
#include <unistd.h>

namespace {

// A pseudo-terminal pair; the slave end's path is the device a port number is mapped to.
class TPty {
public:
    TPty() {
        char name[256] = {};
        if (openpty(&FMaster, &FSlave, name, nullptr, nullptr) == 0)
            Path = QString::fromLocal8Bit(name);
    }
    ~TPty() {
        if (FMaster >= 0)
            ::close(FMaster);
        if (FSlave >= 0)
            ::close(FSlave);
    }
    TPty(const TPty&) = delete;
    TPty& operator=(const TPty&) = delete;
    QString Path;

private:
    int FMaster = -1;
    int FSlave = -1;
};

class TSerialPortsTest : public ::testing::Test {
protected:
    QTemporaryDir Dir;
    QString Config = Dir.filePath("Config.ini");
    QList<TListedSerialPort> Listed; // what the "system" lists

    void SetUp() override {
        SetSerialPortLister([this] { return Listed; });
        SetSerialPortConfig(Config);
    }
    void TearDown() override {
        SetSerialPortLister({});
        SetSerialPortConfig(QString());
    }
    void WriteConfig(const QByteArray& Text) {
        QFile f(Config);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(Text);
    }
    // A stable name for a device, as udev gives a USB adapter under /dev/serial/by-id.
    QString ById(const TPty& Pty, const QString& Name) {
        const QString link = Dir.filePath(Name);
        QFile::link(Pty.Path, link);
        return link;
    }
};

TEST_F(TSerialPortsTest, EntriesNameDevicesTheSystemDoesNotList) {
    TPty a, b;
    ASSERT_FALSE(a.Path.isEmpty());
    const QString missing = Dir.filePath("unplugged");
    WriteConfig("[Setup]\nPort_I=3\n[SerialPorts]\nCOM3=" + a.Path.toUtf8() + "\ncom7=" + b.Path.toUtf8() +
                "\nCOM5=" + missing.toUtf8() + "\nCOM0=/dev/null\nCOMx=/dev/null\nOther=/dev/null\n");
    SetSerialPortLister({}); // the real system list: it never holds a pseudo-terminal

    struct TCase {
        int Number;
        QString Device;
        bool Exists;
    } const cases[] = {{3, a.Path, true}, {7, b.Path, true}, {5, missing, false}, {0, {}, false}, {-1, {}, false}};
    for (const TCase& c : cases) {
        EXPECT_EQ(SerialPortDevice(c.Number), c.Device) << c.Number;
        EXPECT_EQ(SerialPortExists(c.Number), c.Exists) << c.Number;
    }
    const QList<int> available = AvailableSerialPortNumbers();
    EXPECT_TRUE(available.contains(3) && available.contains(7));
    EXPECT_FALSE(available.contains(5) || available.contains(0));

    EXPECT_EQ(SerialPortNumber(a.Path), 3);
    EXPECT_EQ(SerialPortNumber(ById(a, "link-to-a")), 3); // another path to the same device
    EXPECT_EQ(SerialPortNumber(missing), 5);
    EXPECT_EQ(SerialPortNumber(Dir.filePath("nothing")), 0);
    EXPECT_EQ(SerialPortNumber(QString()), 0);
}

TEST_F(TSerialPortsTest, ListedPortsGetTheLowestFreeNumbersAndKeepThem) {
    TPty a, b, c, d;
    const QString idA = ById(a, "usb-FTDI_A"), idB = ById(b, "usb-FTDI_B"), idC = ById(c, "usb-FTDI_C");
    // COM1 names adapter A by its device file, COM3 an adapter that is unplugged now.
    WriteConfig("[Setup]\nPort_I=1\n\n[SerialPorts]\nCOM1=" + a.Path.toUtf8() + "\nCOM3=/dev/gone\n");
    Listed = {{idC, c.Path}, {idA, a.Path}, {idB, b.Path}};
    EXPECT_EQ(AvailableSerialPortNumbers(), (QList<int>{1, 2, 4}));
    EXPECT_EQ(SerialPortDevice(2), b.Path < c.Path ? idB : idC);
    EXPECT_EQ(SerialPortNumber(idA), 1);

    // Saved back beside the other settings, and the numbers stay across a restart whatever order the system
    // lists the ports in.
    const TIniFile ini(Config);
    EXPECT_EQ(ini.ReadInteger("Setup", "Port_I", 0), 1);
    EXPECT_EQ(ini.ReadSection("SerialPorts"), (QStringList{"COM1", "COM3", "COM2", "COM4"}));
    const int numberOfB = SerialPortNumber(idB), numberOfC = SerialPortNumber(idC);
    SetSerialPortConfig(Config);
    std::reverse(Listed.begin(), Listed.end());
    EXPECT_EQ(SerialPortNumber(b.Path), numberOfB);
    EXPECT_EQ(SerialPortNumber(c.Path), numberOfC);

    // B unplugged (its stable link goes away): its number stays its own; a new adapter takes the next free one.
    QFile::remove(idB);
    Listed = {{idA, a.Path}, {idC, c.Path}, {d.Path, d.Path}};
    EXPECT_FALSE(SerialPortExists(numberOfB));
    EXPECT_EQ(SerialPortDevice(numberOfB), idB);
    EXPECT_EQ(SerialPortNumber(d.Path), 5);
    EXPECT_EQ(AvailableSerialPortNumbers(), (QList<int>{1, numberOfC, 5}));
}

TEST_F(TSerialPortsTest, NumbersLiveInMemoryWhenNoFileCanHoldThem) {
    TPty a, b;
    Listed = {{a.Path, a.Path}};
    for (const QString& config : {QString(), Dir.filePath("missing/Config.ini")}) {
        SCOPED_TRACE(config.toStdString());
        SetSerialPortConfig(config);
        EXPECT_EQ(SerialPortNumber(a.Path), 1);
        Listed.prepend({b.Path, b.Path});
        EXPECT_EQ(SerialPortNumber(a.Path), 1); // stays, though b now sorts or lists first
        EXPECT_EQ(SerialPortNumber(b.Path), 2);
        Listed.removeFirst();
    }
    EXPECT_FALSE(QFile::exists(Dir.filePath("missing")));
}

TEST(TSerialPortsStablePath, PrefersALinkThatLeadsToTheDevice) {
    QTemporaryDir dir;
    TPty a, b;
    QFile::link(a.Path, dir.filePath("usb-FTDI_FT232R_USB_UART_A1-if00-port0"));
    QFile::link("/nonexistent", dir.filePath("usb-dangling"));
    EXPECT_EQ(StableSerialPortPath(a.Path, dir.path()), dir.filePath("usb-FTDI_FT232R_USB_UART_A1-if00-port0"));
    EXPECT_EQ(StableSerialPortPath(b.Path, dir.path()), b.Path);
    EXPECT_EQ(StableSerialPortPath(b.Path, dir.filePath("no-such-folder")), b.Path);
}

} // namespace
