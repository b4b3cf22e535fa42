/*
 * Keeps per-device answers that simulators register and a count of live TSilentDevice guards.
 * UseTestReplyWindows installs rules that consult both for every reply window and every wait for
 * unasked lines.
 */
#include "TTestClock.h"

#include <QHash>

namespace {
QHash<QString, TAnswersCommand> GDevices;
QHash<QString, TSendsUnasked> GSenders;
int GSilentScopes = 0;

bool Answers(const QString& DevicePath, const QByteArray& Command) {
    const auto it = GDevices.constFind(DevicePath);
    // A device with no registered function counts as answering.
    return it == GDevices.constEnd() || it.value()(Command);
}

bool SendsUnasked(const QString& DevicePath) {
    const auto it = GSenders.constFind(DevicePath);
    return it == GSenders.constEnd() || it.value()();
}
} // namespace

void UseTestReplyWindows() {
    Timing::SetReplyWindowRule([](qint64 Ticks, const QString& DevicePath, const QByteArray& Command) {
        // While any TSilentDevice lives, every device gets its ticks on the clock. Otherwise a
        // device that answers this command gets AnswerWindowMs.
        return GSilentScopes == 0 && Answers(DevicePath, Command) ? AnswerWindowMs : Timing::TicksToMs(Ticks);
    });
    Timing::SetUnaskedWindowRule([](qint64 Ticks, const QString& DevicePath) {
        return GSilentScopes == 0 && SendsUnasked(DevicePath) ? AnswerWindowMs : Timing::TicksToMs(Ticks);
    });
}

void SetDeviceAnswers(const QString& DevicePath, TAnswersCommand Answers) {
    // An empty function removes the entry, and the device goes back to answering everything.
    if (Answers)
        GDevices.insert(DevicePath, std::move(Answers));
    else
        GDevices.remove(DevicePath);
}

void SetDeviceSendsUnasked(const QString& DevicePath, TSendsUnasked Sends) {
    if (Sends)
        GSenders.insert(DevicePath, std::move(Sends));
    else
        GSenders.remove(DevicePath);
}

TSilentDevice::TSilentDevice() {
    // A counter rather than a flag, so nested guards work; the windows change back only when the
    // last guard ends.
    ++GSilentScopes;
}
TSilentDevice::~TSilentDevice() {
    --GSilentScopes;
}
