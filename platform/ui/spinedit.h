#pragma once

#include <QSpinBox>

namespace ui {

/// The host platform's spin edit: a whole number with up and down buttons.
/// An empty text is a value of 0, as the platform reads it, so a cleared
/// edit never falls back to the number it held before.
class SpinEdit : public QSpinBox
{
    Q_OBJECT
public:
    explicit SpinEdit(QWidget *parent = nullptr) : QSpinBox(parent) {}

protected:
    QValidator::State validate(QString &input, int &pos) const override;
    int valueFromText(const QString &text) const override;
};

} // namespace ui
