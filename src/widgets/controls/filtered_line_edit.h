#pragma once

#include <QLineEdit>

// The value field of the sliders. The user may type only digits, "." and "-", up to a length;
// texts the program puts in (with units or names) are shown whole. Leaving the field (Tab, a
// click elsewhere, Return) commits what the user typed; switching windows or opening the field's
// own menu does not. A field left without typing commits nothing: having the focus alone is no
// edit, so its owner keeps showing each new value in it and nothing stale is sent back.
class FilteredLineEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit FilteredLineEdit(QWidget* parent = nullptr);

    void setMaxInputLength(int length) { maxInputLength_ = length; }
    int maxInputLength() const { return maxInputLength_; }

    // Shows a text of the program's, cursor at the end; the text counts as not typed.
    void setProgramText(const QString& text);
    // True from the user's first keystroke since the program last set the text until the field
    // commits it; while it is true the owner leaves the text alone.
    bool isEditing() const { return userEdited_; }

    // Keeps the allowed characters, then cuts to the length.
    static QString sanitised(const QString& text, int maxLength);

signals:
    void committed();

protected:
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void onTextEdited(const QString& text);

    int maxInputLength_ = 10;
    bool userEdited_ = false;
};

// Largest number of characters a value of the range may need when typed with `precision`
// decimals, plus one for the minus sign of a negative minimum.
int sliderInputLength(double min, double max, int precision);
