#pragma once

#include <QLineEdit>

// The value field of the sliders. The user may type only digits, "." and "-", up to a length;
// texts the program puts in (with units or names) are shown whole. Leaving the field (Tab, a
// click elsewhere, Return) commits; switching windows or opening the field's own menu does not.
class FilteredLineEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit FilteredLineEdit(QWidget* parent = nullptr);

    void setMaxInputLength(int length) { maxInputLength_ = length; }
    int maxInputLength() const { return maxInputLength_; }

    // Shows a text of the program's, cursor at the end; the text counts as not typed.
    void setProgramText(const QString& text);
    // True when the user changed the text since the program last set it.
    bool userEdited() const { return userEdited_; }
    // True from the moment the user enters the field (focus, click or typing) until it commits.
    bool isEditing() const { return editing_; }

    // Keeps the allowed characters, then cuts to the length.
    static QString sanitised(const QString& text, int maxLength);

signals:
    void committed();

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void onTextEdited(const QString& text);

    int maxInputLength_ = 10;
    bool userEdited_ = false;
    bool editing_ = false;
};

// Largest number of characters a value of the range may need when typed with `precision`
// decimals, plus one for the minus sign of a negative minimum.
int sliderInputLength(double min, double max, int precision);
