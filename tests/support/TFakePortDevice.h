#pragma once
// A port device whose modem lines and incoming bytes the test sets, for what a pseudo-terminal cannot show (DSR
// and DCD) and for floods larger than a real line delivers at once. Header only: for test executables that link
// instrument_link.

#include "TPortDevice.h"

#include <memory>
#include <utility>

class TFakePortDevice : public TPortDevice {
public:
    TModemLines Lines{mlOn, mlOn};
    QByteArray Written;
    bool Opened = false;

    bool OpenDevice(const QString&, const TPortSettings&, QString&) override { return Opened = true; }
    void CloseDevice() override { Opened = false; }
    bool IsOpen() const override { return Opened; }
    bool ApplySettings(const TPortSettings&) override { return true; }
    void SetDtr(bool) override {}
    void SetRts(bool) override {}
    bool ClearInput() override {
        FIn.clear();
        return true;
    }
    bool WriteBytes(const QByteArray& Bytes, QString&) override {
        Written += Bytes;
        return true;
    }
    QByteArray ReadAvailable() override { return std::exchange(FIn, QByteArray()); }
    TModemLines ModemLines() override { return Opened ? Lines : TModemLines{}; }

    // Bytes arrive from the device.
    void Feed(const QByteArray& Bytes) {
        FIn += Bytes;
        emit DataReady();
    }

    // Bytes the driver holds that no notification has announced yet (an event loop held up): a poll takes them.
    QByteArray Held;
    bool PollData() override {
        if (Held.isEmpty() || !Opened)
            return false;
        Feed(std::exchange(Held, QByteArray()));
        return true;
    }

    // The device goes away (unplugged, hung up): closed, then reported.
    void GoAway() {
        Opened = false;
        emit Lost();
    }

private:
    QByteArray FIn;
};

// Puts a fake device behind Link under the name "fake" and opens the link; the link owns the device.
template <typename TLink> TFakePortDevice* OpenOnFakeDevice(TLink& Link) {
    auto device = std::make_unique<TFakePortDevice>();
    TFakePortDevice* fake = device.get();
    Link.SetPortDevice(std::move(device));
    Link.SetDeviceName("fake");
    Link.SetOpen(true);
    return fake;
}
