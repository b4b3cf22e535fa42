#pragma once
// One panel of the main window's status bar, showing an HTML fragment as the program writes it. A fragment of the
// usual shape (a left-aligned paragraph, bold or italic, one FONT with a colour and perhaps a size, plain text in
// it) is shown as plain text in that font and colour: the countdown changes its panel every second, and its text
// then costs a repaint of the panel, where rich text would be parsed and laid out anew each time. Any other
// fragment is shown as rich text.

#include <QFont>
#include <QLabel>
#include <QString>

class TStatusPanel : public QLabel {
    Q_OBJECT
public:
    explicit TStatusPanel(QWidget* Parent = nullptr);

    // The fragment shown, as written (colour names and all).
    QString Fragment() const { return FFragment; }
    void SetFragment(const QString& Html);

    // The font a fragment's size and weight apply to: the panel's own when it was made.
    QFont BaseFont() const { return FBaseFont; }
    void SetBaseFont(const QFont& Value) { FBaseFont = Value; }

private:
    QString FFragment;
    QFont FBaseFont;
};
