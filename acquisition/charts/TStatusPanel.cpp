#include "TStatusPanel.h"

#include "TStatusHtml.h"

#include <QPalette>

TStatusPanel::TStatusPanel(QWidget* Parent) : QLabel(Parent), FBaseFont(font()) {
    setTextFormat(Qt::PlainText);
}

void TStatusPanel::SetFragment(const QString& Html) {
    FFragment = Html;
    const std::optional<TStatusText> plain = ReadStatusFragment(Html);
    const Qt::TextFormat format = plain ? Qt::PlainText : Qt::RichText;
    if (textFormat() != format) {
        // Changed with no text in it, so that the old text is not read again in the new format.
        setText(QString());
        setTextFormat(format);
    }
    QFont shownFont = FBaseFont;
    QPalette shownPalette;
    if (plain) {
        shownFont.setBold(plain->Bold);
        shownFont.setItalic(plain->Italic);
        if (plain->PointSize > 0)
            shownFont.setPointSize(plain->PointSize);
        shownPalette = palette();
        shownPalette.setColor(QPalette::WindowText, plain->Colour);
    }
    // Only a fragment of another shape changes the font or the colour: the countdown's seconds change the text.
    if (shownFont != font())
        setFont(shownFont);
    if (plain ? palette().color(QPalette::WindowText) != plain->Colour : testAttribute(Qt::WA_SetPalette))
        setPalette(shownPalette);
    if (plain) {
        setText(plain->Text);
        return;
    }
    setText(DisplayHtml(Html));
    // A rich text is laid out when it is first needed: laid out while the panel paints, it has the panel painted a
    // second time. Asked for its size now, the panel lays its text out at once and paints once.
    static_cast<void>(sizeHint());
}
