#pragma once
// A two-state (on/off) switch, painted as a lever with an ON or OFF label.
// Every change of state, by a click or by the program, first asks OnChanging, which may refuse it by clearing
// AllowChange. A change made by the program (SetOn, the StateOn property) raises no click; a click raises
// OnClick after the switch shows its new state. OnOn and OnOff follow every change to that state, whoever made
// it. A disabled switch takes no clicks. While OnChanging is still deciding (it may show a question box), further
// clicks are ignored.

#include <QWidget>
#include <functional>

class TSwitch : public QWidget {
    Q_OBJECT
    Q_PROPERTY(bool StateOn READ StateOn WRITE SetStateOn NOTIFY StateChanged)
    Q_PROPERTY(QString Caption READ Caption WRITE SetCaption)
    Q_PROPERTY(int Tag READ Tag WRITE SetTag)

public:
    using TChangingEvent = std::function<void(TSwitch* Sender, bool NewStateOn, bool& AllowChange)>;
    using TNotifyEvent = std::function<void(TSwitch* Sender)>;

    explicit TSwitch(QWidget* Parent = nullptr);

    TChangingEvent OnChanging;
    TNotifyEvent OnClick;
    TNotifyEvent OnOn;
    TNotifyEvent OnOff;

    bool StateOn() const { return FStateOn; }
    // Asks OnChanging first; returns whether the switch now shows Value. Raises no click.
    bool SetOn(bool Value);
    void SetStateOn(bool Value) { SetOn(Value); }

    // A text shown beside the lever (empty: none).
    QString Caption() const { return FCaption; }
    void SetCaption(const QString& Value);

    // A free number for the program's own use, as controls had on Windows.
    int Tag() const { return FTag; }
    void SetTag(int Value) { FTag = Value; }

    QSize sizeHint() const override;

signals:
    void StateChanged(bool StateOn);
    void Clicked();

protected:
    void paintEvent(QPaintEvent* Event) override;
    void mousePressEvent(QMouseEvent* Event) override;
    void mouseReleaseEvent(QMouseEvent* Event) override;
    void keyPressEvent(QKeyEvent* Event) override;

private:
    bool FStateOn = false;
    bool FAsking = false;
    bool FPressed = false;
    QString FCaption;
    int FTag = 0;

    bool Change(bool Value);
    void UserToggle();
};
