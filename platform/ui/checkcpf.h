#pragma once

#include <QObject>
#include <QString>

namespace ui {

/// The CPF-check component: a text goes into `CPF`, the verdict comes out of
/// `Valid`. Valid exactly when every character is a digit, a blank, "." or
/// "-", and the text holds either no digit or eleven digits whose last two
/// are the revenue service's check digits. A number of one repeated digit
/// passes; callers that refuse those do it themselves.
class TCheckCPF : public QObject
{
    Q_OBJECT
public:
    explicit TCheckCPF(QObject *parent = nullptr);

    const QString &CPF() const { return m_cpf; }
    /// Recomputes Valid when `cpf` differs from the stored text.
    void setCPF(const QString &cpf);
    bool Valid() const { return m_valid; }

    /// The verdict for `cpf`, without a component.
    static bool isValid(const QString &cpf);

private:
    QString m_cpf;
    bool m_valid = true;
};

} // namespace ui
