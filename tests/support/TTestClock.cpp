#include "TTestClock.h"

#include <QHash>

namespace {
QHash<QString, TAnswersCommand> GDevices;
int GSilentScopes = 0;

bool Answers(const QString& DevicePath, const QByteArray& Command) {
    const auto it = GDevices.constFind(DevicePath);
    return it == GDevices.constEnd() || it.value()(Command);
}
} // namespace

void UseTestReplyWindows() {
    Timing::SetReplyWindowRule([](qint64 Ticks, const QString& DevicePath, const QByteArray& Command) {
        return GSilentScopes == 0 && Answers(DevicePath, Command) ? AnswerWindowMs : Timing::TicksToMs(Ticks);
    });
}

void SetDeviceAnswers(const QString& DevicePath, TAnswersCommand Answers) {
    if (Answers)
        GDevices.insert(DevicePath, std::move(Answers));
    else
        GDevices.remove(DevicePath);
}

TSilentDevice::TSilentDevice() {
    ++GSilentScopes;
}
TSilentDevice::~TSilentDevice() {
    --GSilentScopes;
}
